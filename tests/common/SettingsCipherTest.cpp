/*
 * Checks that SettingsCipher round-trips settings values as Base64 text under the key text below.
 * The stored text is deterministic and as long as the plain text, its 8-byte blocks are chained,
 * and it depends on the key text. Empty input gives empty output, and malformed Base64 is refused
 * with AppError.
 */
#include "common/AppError.h"
#include "QtPrinters.h"
#include "common/SettingsCipher.h"

#include <gtest/gtest.h>

namespace {

const QString key = QStringLiteral("Qx7mPw3Zk8");

TEST(SettingsCipher, RoundTripsEveryBlockShape)
{
    // Lengths around the 8-byte block edges, and Chinese text (two GBK bytes per character).
    const char *cases[] = {"a",
                           "abcdefg",
                           "abcdefgh",
                           "abcdefghi",
                           "0123456789abcdef",
                           "0123456789abcdefg",
                           "密码",
                           "数据库连接密码1234",
                           " spaces kept "};
    for (const char *c : cases) {
        const QString plain = QString::fromUtf8(c);
        const QString stored = SettingsCipher::encrypt(plain, key);
        EXPECT_NE(stored, plain) << c;
        EXPECT_EQ(SettingsCipher::decrypt(stored, key), plain) << c;
    }
}

TEST(SettingsCipher, CipherTextHasThePlainTextsLength)
{
    for (int n = 1; n <= 25; ++n) {
        const QString stored = SettingsCipher::encrypt(QString(n, 'p'), key);
        // ASCII input makes one byte per character, so the decoded length equals n for every
        // length from 1 to 25 and nothing is padded.
        EXPECT_EQ(QByteArray::fromBase64(stored.toLatin1()).size(), n) << n;
    }
}

TEST(SettingsCipher, SameTextTwiceGivesSameStoredText)
{
    EXPECT_EQ(SettingsCipher::encrypt("password", key), SettingsCipher::encrypt("password", key));
}

TEST(SettingsCipher, BlocksAreChainedSoEqualBlocksDiffer)
{
    const QByteArray bytes = QByteArray::fromBase64(SettingsCipher::encrypt("AAAAAAAAAAAAAAAA", key).toLatin1());
    // Two identical 8-byte plain blocks must give different cipher blocks.
    EXPECT_NE(bytes.left(8), bytes.mid(8, 8));
}

TEST(SettingsCipher, KeyTextMatters)
{
    EXPECT_NE(SettingsCipher::encrypt("password", key), SettingsCipher::encrypt("password", "other"));
}

TEST(SettingsCipher, EmptyValuesAreNoError)
{
    EXPECT_EQ(SettingsCipher::encrypt("", key), "");
    EXPECT_EQ(SettingsCipher::decrypt("", key), "");
}

TEST(SettingsCipher, InvalidBase64IsRefused)
{
    // These cover a wrong length, characters outside the alphabet, padding in the middle and
    // excess padding.
    for (const char *bad : {"abc", "@@@@", "ab=c", "abcd===="})
        EXPECT_THROW(SettingsCipher::decrypt(QString::fromLatin1(bad), key), AppError) << bad;
}

} // namespace
