#pragma once

#include <QString>

// The reversible encoding of the stored connection password: Blowfish keyed with the RIPEMD-256
// digest of the key text, in the stealing feedback mode described in SettingsCipher.cpp, as Base64.
namespace SettingsCipher {

QString encrypt(const QString &plain, const QString &keyText);
// Throws AppError when the stored text is not valid Base64.
QString decrypt(const QString &stored, const QString &keyText);

} // namespace SettingsCipher
