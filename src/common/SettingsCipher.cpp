/*
 * Encrypts and decrypts a setting text by converting it to GBK bytes, running those bytes through
 * a Blowfish feedback cipher and carrying the result as Base64. The Blowfish key is the RIPEMD-256
 * digest of the key text. Each encrypt or decrypt builds a new FeedbackCipher, so every text
 * starts from the same feedback block, and the same plain text and key always give the same stored
 * text.
 */
#include "common/SettingsCipher.h"

#include "common/AnsiText.h"
#include "common/AppError.h"

#include <cryptopp/blowfish.h>
#include <cryptopp/ripemd.h>

#include <QRegularExpression>

#include <array>

namespace {

using Block = std::array<CryptoPP::byte, 8>;

// Feedback mode: each full block is C = E(P xor F), after which F becomes C xor F; a final short
// block is xored with the start of E(F). The cipher text has the length of the plain text.
class FeedbackCipher final
{
public:
    explicit FeedbackCipher(const QString &keyText)
    {
        // The digest fixes the Blowfish key at 32 bytes whatever the length of the key text.
        const QByteArray keyBytes = keyText.toLatin1();
        CryptoPP::RIPEMD256 hash;
        std::array<CryptoPP::byte, CryptoPP::RIPEMD256::DIGESTSIZE> digest{};
        hash.CalculateDigest(digest.data(), reinterpret_cast<const CryptoPP::byte *>(keyBytes.constData()),
                             static_cast<size_t>(keyBytes.size()));
        m_enc.SetKey(digest.data(), digest.size());
        m_dec.SetKey(digest.data(), digest.size());
        Block ones;
        ones.fill(0xFF);
        // Encryption and decryption both start from the same encrypted all-0xFF block, which keeps
        // them in step block by block.
        m_enc.ProcessBlock(ones.data(), m_feedback.data());
    }

    QByteArray run(const QByteArray &input, bool encrypting)
    {
        QByteArray out(input.size(), '\0');
        const auto *in = reinterpret_cast<const CryptoPP::byte *>(input.constData());
        auto *dst = reinterpret_cast<CryptoPP::byte *>(out.data());
        // e.g. 11 input bytes: full is 8, so one block goes through the cipher and the last 3
        // bytes are xored with the first 3 bytes of E(F).
        const qsizetype full = input.size() / 8 * 8;
        for (qsizetype pos = 0; pos < full; pos += 8) {
            Block result;
            if (encrypting) {
                Block mixed;
                for (int i = 0; i < 8; ++i)
                    mixed[i] = in[pos + i] ^ m_feedback[i];
                m_enc.ProcessBlock(mixed.data(), result.data());
                for (int i = 0; i < 8; ++i)
                    m_feedback[i] ^= result[i];
            } else {
                // Undoes C = E(P xor F) as P = D(C) xor F, then updates F with C exactly as the
                // encrypting side did.
                m_dec.ProcessBlock(in + pos, result.data());
                for (int i = 0; i < 8; ++i) {
                    result[i] ^= m_feedback[i];
                    m_feedback[i] ^= in[pos + i];
                }
            }
            std::copy(result.begin(), result.end(), dst + pos);
        }
        if (full < input.size()) {
            Block pad;
            // The tail uses encryption in both directions, since xoring with the same pad undoes
            // itself.
            m_enc.ProcessBlock(m_feedback.data(), pad.data());
            for (qsizetype i = full; i < input.size(); ++i)
                dst[i] = in[i] ^ pad[static_cast<size_t>(i - full)];
        }
        return out;
    }

private:
    CryptoPP::BlowfishEncryption m_enc;
    CryptoPP::BlowfishDecryption m_dec;
    Block m_feedback{};
};

bool isBase64(const QString &text)
{
    // Accepts only padded Base64 whose length is a multiple of four.
    static const QRegularExpression pattern(
        QStringLiteral("^(?:[A-Za-z0-9+/]{4})*(?:[A-Za-z0-9+/]{2}==|[A-Za-z0-9+/]{3}=)?$"));
    return pattern.match(text).hasMatch();
}

} // namespace

namespace SettingsCipher {

QString encrypt(const QString &plain, const QString &keyText)
{
    if (plain.isEmpty())
        return {};
    FeedbackCipher cipher(keyText);
    return QString::fromLatin1(cipher.run(AnsiText::toGbk(plain), true).toBase64());
}

QString decrypt(const QString &stored, const QString &keyText)
{
    // Empty in gives empty out in both directions, so an unset password round-trips as empty.
    if (stored.isEmpty())
        return {};
    if (!isBase64(stored))
        throw AppError(QStringLiteral("\"%1\" 不是有效的 Base64 文本").arg(stored));
    FeedbackCipher cipher(keyText);
    return AnsiText::fromGbk(cipher.run(QByteArray::fromBase64(stored.toLatin1()), false));
}

} // namespace SettingsCipher
