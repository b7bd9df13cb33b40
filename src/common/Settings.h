#pragma once

#include <QString>

#include <mutex>

// The values of the settings file "marqueelink.ini" (section INFORMATION): the one in the working
// directory, or in the user's configuration folder when the program runs installed (InstallLayout).
struct SettingsValues
{
    QString serverIp = QStringLiteral("127.0.0.1");
    int serverPort = 15065;
    QString password; // USERPASSWD, decrypted
    QString lastOperator = QStringLiteral("admin");
    bool debug = false;
    int sendWaitMs = 1000;
    int sendTimeoutMs = 8000;
    int recvTimeoutMs = 1000;
    int tcpConnTimeoutMs = 0;
    int repeatCountFailed = 1;
    int threadSendCount = 20;
    QString databaseUrl;          // empty: the SQLite file in the program folder
    QString serverDatabaseUrl;    // empty: no server database
    int logFileSizeKb = 5120;     // the log file's size bound (RotatingLogFile)
    int logFileGenerations = 5;   // older log files kept
    bool produceOnly = false;     // ProduceOnly=1: the console queues tasks, marqueelinkctl serve sends them
    int servePollMs = 2000;       // how often serve looks for waiting rows
    int serveResultSeconds = 300; // how often serve asks the gateway for receive results
    int deliveryHistoryDays = 30; // delivery history entries older than this go unless still needed
    int claimReleaseSeconds = 60; // PostgreSQL: a desk silent this long loses its displays' claims
    QString settingsKeyText = QStringLiteral("Qx7mPw3Zk8");
    QString passwordKeyText = QStringLiteral("QuillMarsTendor5417");
};

// The process-wide settings, read once at start and changed in memory by the settings dialogs.
// Any thread may read a copy; only the interface thread changes them.
class Settings final
{
public:
    static inline const QString kSection = QStringLiteral("INFORMATION");

    static Settings &instance();

    // The settings file of this process.
    static QString filePath();

    static QString readSettingValue(const QString &section, const QString &key, const QString &defaultValue);
    // 0 when written, -1 when the write failed.
    static int writeSettingValue(const QString &section, const QString &key, const QString &value);

    // Fills every value from the file. Throws AppError naming the key and quoting the text when a
    // numeric key holds no whole number or USERPASSWD is not valid Base64; the values stay unchanged then.
    void readSettings();
    // Reads the file again for its time-outs alone (SendWaitMS, SendTimeoutMS, RecvTimeoutMS,
    // TcpConnTimeoutMS): a running service keeps its queues, database and gateway. Throws as
    // readSettings() does, the values unchanged then.
    void rereadTimeouts();

    SettingsValues values() const;
    void setValues(const SettingsValues &values);

    QString encryptSettingText(const QString &plain) const;
    QString decryptSettingText(const QString &stored) const;

private:
    // Every value as the file holds it now; throws as readSettings() does.
    static SettingsValues readValues();

    mutable std::mutex m_mutex;
    SettingsValues m_values;
};
