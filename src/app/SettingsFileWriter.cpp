/*
 * Writes the entries one by one in list order; the first nonzero write result throws, leaving
 * earlier entries written.
 */
#include "app/SettingsFileWriter.h"

#include "common/AppError.h"
#include "common/Settings.h"

namespace SettingsFileWriter {

void writeInOrder(const QList<Entry> &entries)
{
    for (const Entry &entry : entries)
        if (Settings::writeSettingValue(Settings::kSection, entry.first, entry.second) != 0)
            throw AppError(QStringLiteral("无法写入设置文件 %1").arg(Settings::filePath()));
}

} // namespace SettingsFileWriter
