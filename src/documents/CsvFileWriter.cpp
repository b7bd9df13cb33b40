#include "documents/CsvFileWriter.h"

#include <QSaveFile>

namespace {

// Spreadsheet programs take a cell starting with one of these as a formula; a leading apostrophe
// makes them show it as the text it is.
QString asText(const QString &text)
{
    static const QString formulaStarts = QStringLiteral("=+-@\t\r");
    if (!text.isEmpty() && formulaStarts.contains(text.front()))
        return QLatin1Char('\'') + text;
    return text;
}

QString field(const QString &cell)
{
    static const QString special = QStringLiteral(",\"\r\n");
    const QString text = asText(cell);
    const bool needsQuotes = std::any_of(text.begin(), text.end(), [](QChar c) { return special.contains(c); });
    if (!needsQuotes)
        return text;
    QString quoted = text;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

} // namespace

namespace CsvFileWriter {

QString write(const QList<QStringList> &rows, const QString &path)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    QByteArray bytes("\xEF\xBB\xBF");
    for (const QStringList &row : rows) {
        QStringList fields;
        fields.reserve(row.size());
        for (const QString &text : row)
            fields << field(text);
        bytes += fields.join(QLatin1Char(',')).toUtf8() + "\r\n";
    }
    if (file.write(bytes) != bytes.size() || !file.commit())
        return file.errorString();
    return {};
}

} // namespace CsvFileWriter
