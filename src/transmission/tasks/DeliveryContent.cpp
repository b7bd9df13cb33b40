#include "transmission/tasks/DeliveryContent.h"

#include <QVarLengthArray>

#include <cryptopp/sha.h>

#include <array>
#include <charconv>

namespace {

// 128 bits of SHA-256 in hexadecimal: enough to tell contents apart, half the room in every entry.
constexpr int kHashHexDigits = 32;

// What a hash is taken over: the kind of content, then every part preceded by its length, so that
// no two lists of parts hash alike. Built in one buffer, for the thousands of programs of a fleet.
class HashInput final
{
public:
    explicit HashInput(const char *kind) { m_bytes.append(kind, qstrlen(kind)); }

    HashInput &text(const QString &part) { return utf8(part.toUtf8()); }

    HashInput &utf8(QByteArrayView part)
    {
        const Digits length(part.size());
        m_bytes.append(length.view().data(), length.view().size());
        m_bytes.append(':');
        m_bytes.append(part.data(), part.size());
        return *this;
    }

    HashInput &number(int part) { return utf8(Digits(part).view()); }

    // The first kHashHexDigits hexadecimal digits of the SHA-256, in lower case.
    QString digest() const
    {
        std::array<CryptoPP::byte, CryptoPP::SHA256::DIGESTSIZE> digest{};
        CryptoPP::SHA256().CalculateDigest(digest.data(), reinterpret_cast<const CryptoPP::byte *>(m_bytes.constData()),
                                           static_cast<size_t>(m_bytes.size()));
        static constexpr char kDigits[] = "0123456789abcdef";
        QString hex(kHashHexDigits, Qt::Uninitialized);
        QChar *out = hex.data();
        for (int i = 0; i < kHashHexDigits / 2; ++i) {
            *out++ = QLatin1Char(kDigits[digest[i] >> 4]);
            *out++ = QLatin1Char(kDigits[digest[i] & 0xf]);
        }
        return hex;
    }

private:
    // A number's decimal digits, written without an allocation.
    class Digits final
    {
    public:
        explicit Digits(qsizetype value)
            : m_end(std::to_chars(m_digits.data(), m_digits.data() + m_digits.size(), value).ptr)
        {
        }
        QByteArrayView view() const { return QByteArrayView(m_digits.data(), m_end - m_digits.data()); }

    private:
        std::array<char, 24> m_digits{};
        const char *m_end;
    };

    // On the stack for a program's or a setting's input, so hashing thousands of them allocates
    // nothing but the result.
    QVarLengthArray<char, 512> m_bytes;
};

} // namespace

namespace DeliveryContent {

QString programColumns(const QSqlDatabase &db)
{
    const QString utf8 = db.driverName() == QLatin1String("QPSQL")
        ? QStringLiteral("convert_to(Tab_ProgramInfo.%1,'UTF8')")
        : QStringLiteral("CAST(Tab_ProgramInfo.%1 AS BLOB)");
    const QString number = QStringLiteral("Tab_ProgramInfo.%1");
    return QStringList{utf8.arg(QLatin1String("PI_Hash")),         number.arg(QLatin1String("PI_Single")),
                       number.arg(QLatin1String("PI_EnterModel")), number.arg(QLatin1String("PI_Step")),
                       number.arg(QLatin1String("PI_StayTime")),   utf8.arg(QLatin1String("StartDate")),
                       utf8.arg(QLatin1String("StartTime")),       utf8.arg(QLatin1String("EndDate")),
                       utf8.arg(QLatin1String("EndTime"))}
        .join(QLatin1Char(','));
}

QString programHash(const Program &program)
{
    return HashInput("program")
        .utf8(program.pageHash)
        .number(program.single)
        .number(program.enterModel)
        .number(program.step)
        .number(program.stayTime)
        .utf8(program.startDate)
        .utf8(program.startTime)
        .utf8(program.endDate)
        .utf8(program.endTime)
        .digest();
}

QString playListHash(const QStringList &entries)
{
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
