/*
 * Encodes and checks operator passwords. matches sends a value starting with "$argon2id$" to
 * libsodium's verifier and compares any other value with the legacy DES hex form, so both stored
 * forms keep working. New hashes come only from hashArgon2.
 */
#include "users/PasswordCodec.h"

#include "common/AnsiText.h"
#include "common/AppError.h"

#include <cryptopp/des.h>
#include <sodium.h>

#include <array>

namespace PasswordCodec {

QString EncryptPasswordHex(const QString &password, const QString &keyText)
{
    QByteArray data = AnsiText::toGbk(password);
    if (!data.isEmpty() && data.back() == '\0')
        throw AppError(QStringLiteral("Error: the last char is NULL char."));
    if (data.isEmpty())
        return {};
    QByteArray key = AnsiText::toGbk(keyText);
    // A short key is padded with zero bytes up to 8; DES reads only the first 8, so a longer key
    // is cut.
    key.append(QByteArray(qMax<qsizetype>(0, 8 - key.size()), '\0'));
    CryptoPP::DESEncryption des(reinterpret_cast<const CryptoPP::byte *>(key.constData()), 8);
    // Data is padded up to a multiple of 8: 3 bytes gain 5 zeros and give 16 hex characters, while
    // 8 bytes gain none.
    data.append(QByteArray((8 - data.size() % 8) % 8, '\0'));
    QByteArray cipher(data.size(), '\0');
    for (qsizetype pos = 0; pos < data.size(); pos += 8)
        des.ProcessBlock(reinterpret_cast<const CryptoPP::byte *>(data.constData() + pos),
                         reinterpret_cast<CryptoPP::byte *>(cipher.data() + pos));
    return QString::fromLatin1(cipher.toHex());
}

bool isArgon2(const QString &stored)
{
    return stored.startsWith(QLatin1String("$argon2id$"));
}

QString hashArgon2(const QString &password)
{
    // sodium_init may be called repeatedly; only a negative result means failure.
    if (sodium_init() < 0)
        throw AppError(QStringLiteral("libsodium 初始化失败"));
    const QByteArray bytes = password.toUtf8();
    std::array<char, crypto_pwhash_STRBYTES> out{};
    if (crypto_pwhash_str(out.data(), bytes.constData(), static_cast<unsigned long long>(bytes.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE)
        != 0)
        throw AppError(QStringLiteral("密码加密失败"));
    return QString::fromLatin1(out.data());
}

bool matches(const QString &stored, const QString &password, const QString &keyText)
{
    if (isArgon2(stored)) {
        // Here a failed initialisation counts as a mismatch instead of throwing.
        if (sodium_init() < 0)
            return false;
        const QByteArray hash = stored.toLatin1();
        const QByteArray bytes = password.toUtf8();
        return crypto_pwhash_str_verify(hash.constData(), bytes.constData(),
                                        static_cast<unsigned long long>(bytes.size()))
            == 0;
    }
    return stored == EncryptPasswordHex(password, keyText);
}

} // namespace PasswordCodec
