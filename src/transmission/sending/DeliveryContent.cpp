/*
 * Derives 32-digit hexadecimal content hashes for programs, play lists, schedules, brightness
 * levels and command captions. Each hash feeds a kind word and length-prefixed parts into one
 * SHA-256 input and keeps the first 16 digest bytes. programColumns and programAt must name and
 * read the same nine columns in the same order. The part order in programHash fixes every program
 * hash.
 */
#include "transmission/sending/DeliveryContent.h"

#include <cryptopp/sha.h>

#include <array>
#include <charconv>

namespace {

// 128 bits of SHA-256 in hexadecimal: enough to tell contents apart, half the room in every entry.
constexpr int kHashHexDigits = 32;

// What a hash is taken over: the kind of content, then every part preceded by its length, so that
// no two lists of parts hash alike. Built in one buffer without a string per part, for the
// thousands of programs of a fleet.
class HashInput final
{
public:
    // The kind word goes in first with no length or separator, so the same parts under different
    // kinds, such as a schedule and a command caption with equal text, hash differently.
    explicit HashInput(const char *kind)
        : m_bytes(kind)
    {
    }

    HashInput &text(const QString &part)
    {
        // The length is counted in UTF-8 bytes, not characters: "年" appends "3:" and its three
        // bytes, and an empty text appends "0:".
        const QByteArray utf8 = part.toUtf8();
        appendNumber(utf8.size());
        m_bytes.append(':').append(utf8);
        return *this;
    }

    HashInput &number(int part)
    {
        // Sixteen characters hold any int, which takes at most 11 including the sign; -15 appends
        // "3:-15".
        std::array<char, 16> digits{};
        const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), part).ptr;
        appendNumber(end - digits.data());
        m_bytes.append(':').append(digits.data(), end - digits.data());
        return *this;
    }

    QString digest() const
    {
        std::array<CryptoPP::byte, CryptoPP::SHA256::DIGESTSIZE> digest{};
        // The full 32-byte digest is computed, but only its first 16 bytes are hex-encoded, in
        // lower case. fromRawData only points at the local array, and toHex copies the bytes
        // before the array goes away.
        CryptoPP::SHA256().CalculateDigest(digest.data(), reinterpret_cast<const CryptoPP::byte *>(m_bytes.constData()),
                                           static_cast<size_t>(m_bytes.size()));
        return QString::fromLatin1(
            QByteArray::fromRawData(reinterpret_cast<const char *>(digest.data()), kHashHexDigits / 2).toHex());
    }

private:
    void appendNumber(qsizetype value)
    {
        // Twenty-four characters hold any 64-bit count, which takes at most 20 digits.
        std::array<char, 24> digits{};
        const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), value).ptr;
        m_bytes.append(digits.data(), end - digits.data());
    }

    QByteArray m_bytes;
};

} // namespace

namespace DeliveryContent {

QString programColumns()
{
    return QStringLiteral("Tab_ProgramInfo.PI_Hash,Tab_ProgramInfo.PI_Single,Tab_ProgramInfo.PI_EnterModel,"
                          "Tab_ProgramInfo.PI_Step,Tab_ProgramInfo.PI_StayTime,Tab_ProgramInfo.StartDate,"
                          "Tab_ProgramInfo.StartTime,Tab_ProgramInfo.EndDate,Tab_ProgramInfo.EndTime");
}

// first is the column of PI_Hash in the select, and the eight columns after it follow the order of
// programColumns.
Program programAt(const SqlStatement &row, int first)
{
    return {row.value(first).toString(),         row.value(first + 1).toInt(),    row.value(first + 2).toInt(),
            row.value(first + 3).toInt(),        row.value(first + 4).toInt(),    row.value(first + 5).toString(),
            row.value(first + 6).toString(),     row.value(first + 7).toString(), row.value(first + 8).toString()};
}

QString programHash(const Program &program)
{
    // Reordering or adding parts here changes the hash of every program.
    return HashInput("program")
        .text(program.pageHash)
        .number(program.single)
        .number(program.enterModel)
        .number(program.step)
        .number(program.stayTime)
        .text(program.startDate)
        .text(program.startTime)
        .text(program.endDate)
        .text(program.endTime)
        .digest();
}

QString playListHash(const QStringList &entries)
{
    // An empty list hashes the kind word alone, which still differs from the hash of any non-empty
    // list.
    HashInput input("playlist");
    for (const QString &entry : entries)
        input.text(entry);
    return input.digest();
}

QString scheduleHash(const QString &schedule)
{
    return HashInput("schedule").text(schedule).digest();
}

QString brightnessHash(int level)
{
    return HashInput("brightness").number(level).digest();
}

QString commandHash(const QString &caption)
{
    return HashInput("command").text(caption).digest();
}

} // namespace DeliveryContent
