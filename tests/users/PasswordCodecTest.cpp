/*
 * Tests PasswordCodec. EncryptPasswordHex must equal DES in ECB mode with zero padding under the
 * first eight key bytes, giving sixteen hex digits per started eight-byte block; a short key is
 * zero-padded, and a trailing NUL throws AppError. matches must accept both Argon2 hashes and
 * legacy hex values.
 */
#include "common/AppError.h"
#include "QtPrinters.h"
#include "users/PasswordCodec.h"

#include <gtest/gtest.h>

namespace {

const QString key = QStringLiteral("QuillMarsTendor5417");

TEST(EncryptPasswordHex, MatchesStandardDesUnderTheFirstEightKeyBytes)
{
    // Reference values from an independent DES implementation, key "QuillMar", ECB, zero padding.
    EXPECT_EQ(PasswordCodec::EncryptPasswordHex("ABCDEFGH", key), "b860164763187dfb");
    EXPECT_EQ(PasswordCodec::EncryptPasswordHex("admin", key), "01825a4b15c68f0a");
}

TEST(EncryptPasswordHex, SixteenDigitsPerStartedBlock)
{
    struct Case
    {
        int length;
        int digits;
    };
    // Worked sizes: 9 bytes start two blocks, so 32 digits; an empty password gives an empty
    // string rather than one padded block.
    for (const Case c : {Case{0, 0}, Case{1, 16}, Case{8, 16}, Case{9, 32}, Case{16, 32}, Case{17, 48}})
        EXPECT_EQ(PasswordCodec::EncryptPasswordHex(QString(c.length, 'x'), key).size(), c.digits) << c.length;
    // Chinese characters are two bytes each in the code page.
    EXPECT_EQ(PasswordCodec::EncryptPasswordHex("密码密码密", key).size(), 32);
}

TEST(EncryptPasswordHex, ShortKeyIsPaddedWithZeros)
{
    EXPECT_EQ(PasswordCodec::EncryptPasswordHex("abc", "k").size(), 16);
    // Keys differing in their only byte give different values, so padding keeps that byte instead
    // of replacing it.
    EXPECT_NE(PasswordCodec::EncryptPasswordHex("abc", "k"), PasswordCodec::EncryptPasswordHex("abc", "m"));
}

TEST(EncryptPasswordHex, TrailingNulIsRefused)
{
    // A password ending in NUL is refused with AppError instead of being encoded.
    EXPECT_THROW(PasswordCodec::EncryptPasswordHex(QString("ab") + QChar(0), key), AppError);
}

TEST(PasswordCodec, Argon2AndLegacyValuesBothMatch)
{
    const QString argon = PasswordCodec::hashArgon2("secret");
    EXPECT_TRUE(PasswordCodec::isArgon2(argon));
    EXPECT_TRUE(PasswordCodec::matches(argon, "secret", key));
    // Argon2 matching is case-sensitive.
    EXPECT_FALSE(PasswordCodec::matches(argon, "Secret", key));
    const QString legacy = PasswordCodec::EncryptPasswordHex("secret", key);
    EXPECT_TRUE(PasswordCodec::matches(legacy, "secret", key));
    EXPECT_FALSE(PasswordCodec::matches(legacy, "secret2", key));
    // An empty stored value matches an empty password.
    EXPECT_TRUE(PasswordCodec::matches("", "", key));
}

} // namespace
