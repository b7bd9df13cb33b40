/*
 * Reads the INFORMATION section of the settings file into one SettingsValues, kept behind a mutex
 * in a process-wide instance, and encrypts or decrypts setting texts with the key text it holds.
 * readSettings builds a fresh value set from the defaults, reading each key through IniFile. It
 * publishes that set with setValues only after every key has parsed, so a throw leaves the earlier
 * values in place. values() hands out a copy under the lock, so a reader on another thread never
 * sees a half-written set.
 */
#include "common/Settings.h"

#include "common/AppError.h"
#include "common/IniFile.h"
#include "common/InstallLayout.h"
#include "common/OwnerOnlyFile.h"
#include "common/SettingsCipher.h"

namespace {

QString read(const char *key, const QString &defaultValue)
{
    return Settings::readSettingValue(Settings::kSection, QString::fromLatin1(key), defaultValue);
}

// A missing key reads back as the default's own digits, so only text that is really in the file
// can fail; e.g. " 8000 " reads 8000 once trimmed, while "8s" throws naming the key and quoting
// the text.
int readInt(const char *key, int defaultValue)
{
    const QString text = read(key, QString::number(defaultValue));
    bool ok = false;
    const int value = text.trimmed().toInt(&ok, 10);
    if (!ok)
        throw AppError(QStringLiteral("设置文件 %1 中 [%2] %3 的值 \"%4\" 不是有效的整数")
                           .arg(Settings::filePath(), Settings::kSection, QString::fromLatin1(key), text));
    return value;
}

} // namespace

Settings &Settings::instance()
{
    static Settings settings;
    return settings;
}

QString Settings::filePath()
{
    return InstallLayout::current().settingsFile;
}

QString Settings::readSettingValue(const QString &section, const QString &key, const QString &defaultValue)
{
    return IniFile::readValue(filePath(), section, key, defaultValue);
}

int Settings::writeSettingValue(const QString &section, const QString &key, const QString &value)
{
    return IniFile::writeValue(filePath(), section, key, value);
}

void Settings::readSettings()
{
    // Tightens the file's access before any value is read from it.
    OwnerOnlyFile::tighten(filePath());
    SettingsValues v;
    v.serverIp = read("ServerIP", v.serverIp);
    v.serverPort = readInt("ServerPort", v.serverPort);
    v.lastOperator = read("LastOpr", v.lastOperator);
    // DEBUG and ProduceOnly are on only for exactly 1; 2 or any other whole number leaves them
    // off, while non-numeric text still throws.
    v.debug = readInt("DEBUG", 0) == 1;
    v.sendWaitMs = readInt("SendWaitMS", v.sendWaitMs);
    v.sendTimeoutMs = readInt("SendTimeoutMS", v.sendTimeoutMs);
    v.recvTimeoutMs = readInt("RecvTimeoutMS", v.recvTimeoutMs);
    v.tcpConnTimeoutMs = readInt("TcpConnTimeoutMS", v.tcpConnTimeoutMs);
    v.repeatCountFailed = readInt("RepeatCountFailed", v.repeatCountFailed);
    v.threadSendCount = readInt("ThreadSendCount", v.threadSendCount);
    v.databaseUrl = read("DatabaseUrl", v.databaseUrl);
    v.serverDatabaseUrl = read("ServerDatabaseUrl", v.serverDatabaseUrl);
    v.logFileSizeKb = readInt("LogFileSizeKB", v.logFileSizeKb);
    v.logFileGenerations = readInt("LogFileGenerations", v.logFileGenerations);
    v.produceOnly = readInt("ProduceOnly", 0) == 1;
    v.servePollMs = readInt("ServePollMS", v.servePollMs);
    v.serveResultSeconds = readInt("ServeResultSeconds", v.serveResultSeconds);
    v.deliveryHistoryDays = readInt("DeliveryHistoryDays", v.deliveryHistoryDays);
    v.claimReleaseSeconds = readInt("ClaimReleaseSeconds", v.claimReleaseSeconds);
    v.settingsKeyText = read("SettingsKey", v.settingsKeyText);
    v.passwordKeyText = read("PasswordKey", v.passwordKeyText);
    // USERNAME, ROWSPACE, VERSIONNUM, PingTimeout, DBConnTimeoutMS, MaxLineCount, ShowCompany and
    // RefreshResultMin may stand in older files; nothing depends on them and they are never written.
    const QString stored = read("USERPASSWD", QString());
    try {
        v.password = SettingsCipher::decrypt(stored, v.settingsKeyText);
    } catch (const AppError &) {
        throw AppError(QStringLiteral("设置文件 %1 中 [%2] USERPASSWD 的值 \"%3\" 不是有效的 Base64 文本")
                           .arg(filePath(), kSection, stored));
    }
    // Reached only when every key has parsed and the password has decrypted.
    setValues(v);
}

SettingsValues Settings::values() const
{
    std::lock_guard lock(m_mutex);
    return m_values;
}

void Settings::setValues(const SettingsValues &values)
{
    std::lock_guard lock(m_mutex);
    m_values = values;
}

QString Settings::encryptSettingText(const QString &plain) const
{
    // The key text is read anew on each call, so a key changed through setValues applies to the
    // next encryption.
    return SettingsCipher::encrypt(plain, values().settingsKeyText);
}

QString Settings::decryptSettingText(const QString &stored) const
{
    return SettingsCipher::decrypt(stored, values().settingsKeyText);
}
