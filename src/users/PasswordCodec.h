#pragma once

#include <QString>

// Operator password encodings: the legacy DES hexadecimal form that older databases hold, and the
// Argon2id strings stored from now on.
namespace PasswordCodec {

// DES (ECB) of the password's GBK bytes, zero-padded to whole blocks, under the first 8 bytes of the
// key text, as lowercase hexadecimal; empty for an empty password. Throws AppError when the
// password's last byte is 0.
QString EncryptPasswordHex(const QString &password, const QString &keyText);

bool isArgon2(const QString &stored);
QString hashArgon2(const QString &password);
// True when the password matches the stored value in either form.
bool matches(const QString &stored, const QString &password, const QString &keyText);

} // namespace PasswordCodec
