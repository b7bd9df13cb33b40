/*
 * Reads a display list by its extension. A .csv file is loaded here, capped in size, and parsed
 * from memory. An .xlsx file is passed to its reader by path after an existence check. Any other
 * ending is refused with AppError.
 */
#include "displays/import/DisplayTableFile.h"

#include "common/AppError.h"
#include "documents/CsvTableReader.h"
#include "documents/XlsxTableReader.h"

#include <QFile>

namespace {

// A CSV file larger than this is no display list.
constexpr qint64 kMaxCsvSize = 64 * 1024 * 1024;

QByteArray csvContent(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("不能打开文件：") + path + QStringLiteral("（") + file.errorString()
                       + QStringLiteral("）"));
    // The size is checked after opening and before readAll, so a file over 67,108,864 bytes is
    // never loaded.
    if (file.size() > kMaxCsvSize)
        throw AppError(QStringLiteral("文件太大：") + path);
    return file.readAll();
}

} // namespace

QString DisplayTableFile::filter()
{
    return QStringLiteral("显示屏表格 (*.csv *.xlsx)");
}

TableRows DisplayTableFile::read(const QString &path)
{
    if (path.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive))
        return CsvTableReader::read(csvContent(path));
    if (path.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive)) {
        // A missing .xlsx file gets the same open-failure message that the CSV path uses.
        if (!QFile::exists(path))
            throw AppError(QStringLiteral("不能打开文件：") + path);
        return XlsxTableReader::read(path);
    }
    throw AppError(QStringLiteral("只能导入 .csv 或 .xlsx 文件：") + path);
}
