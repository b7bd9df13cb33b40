#include "transmission/sending/DeliveryContent.h"

#include <QCryptographicHash>

namespace {

// 128 bits of SHA-256 in hexadecimal: enough to tell contents apart, half the room in every entry.
constexpr int kHashHexDigits = 32;

QString hashOf(const QString &kind, const QStringList &parts)
{
    // Every part is preceded by its length, so that no two lists of parts hash alike. The bytes
    // are gathered first: one hash over one buffer, for the thousands of programs of a fleet.
    QByteArray bytes = kind.toUtf8();
    for (const QString &part : parts) {
        const QByteArray utf8 = part.toUtf8();
        bytes.append(QByteArray::number(utf8.size())).append(':').append(utf8);
    }
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex().left(kHashHexDigits));
}

} // namespace

namespace DeliveryContent {

QString programColumns()
{
    return QStringLiteral("Tab_ProgramInfo.PI_Hash,Tab_ProgramInfo.PI_Single,Tab_ProgramInfo.PI_EnterModel,"
                          "Tab_ProgramInfo.PI_Step,Tab_ProgramInfo.PI_StayTime,Tab_ProgramInfo.StartDate,"
                          "Tab_ProgramInfo.StartTime,Tab_ProgramInfo.EndDate,Tab_ProgramInfo.EndTime");
}

Program programAt(const SqlStatement &row, int first)
{
    return {row.value(first).toString(),         row.value(first + 1).toInt(),    row.value(first + 2).toInt(),
            row.value(first + 3).toInt(),        row.value(first + 4).toInt(),    row.value(first + 5).toString(),
            row.value(first + 6).toString(),     row.value(first + 7).toString(), row.value(first + 8).toString()};
}

QString programHash(const Program &program)
{
    return hashOf(QStringLiteral("program"),
                  {program.pageHash, QString::number(program.single), QString::number(program.enterModel),
                   QString::number(program.step), QString::number(program.stayTime), program.startDate,
                   program.startTime, program.endDate, program.endTime});
}

QString playListHash(const QStringList &entries)
{
    return hashOf(QStringLiteral("playlist"), entries);
}

QString scheduleHash(const QString &schedule)
{
    return hashOf(QStringLiteral("schedule"), {schedule});
}

QString brightnessHash(int level)
{
    return hashOf(QStringLiteral("brightness"), {QString::number(level)});
}

QString commandHash(const QString &caption)
{
    return hashOf(QStringLiteral("command"), {caption});
}

} // namespace DeliveryContent
