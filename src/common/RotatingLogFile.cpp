#include "common/RotatingLogFile.h"

#include "common/Clock.h"
#include "common/Settings.h"
#include "common/TextFormat.h"

RotatingLogFile::RotatingLogFile(QString path, Limits limits, Report report)
    : m_path(std::move(path))
    , m_limits(limits)
    , m_report(std::move(report))
    , m_file(m_path)
{
}

RotatingLogFile::Limits RotatingLogFile::limitsFromSettings()
{
    const SettingsValues settings = Settings::instance().values();
    return {qint64(settings.logFileSizeKb) * 1024, settings.logFileGenerations};
}

void RotatingLogFile::write(const QString &line)
{
    const QByteArray bytes =
        (TextFormat::dateTime(Clock::now()) + QLatin1Char(' ') + line + QLatin1Char('\n')).toUtf8();
    QString problem;
    {
        const std::lock_guard lock(m_mutex);
        problem = append(bytes);
        const bool firstFailure = !problem.isEmpty() && !m_failing;
        m_failing = !problem.isEmpty();
        if (!firstFailure)
            problem.clear();
    }
    if (!problem.isEmpty() && m_report)
        m_report(problem);
}

QString RotatingLogFile::append(const QByteArray &bytes)
{
    if (!m_file.isOpen() && !open())
        return QStringLiteral("无法写入日志文件 %1：%2").arg(m_path, m_file.errorString());
    // A line longer than the bound still goes out whole, into a file of its own.
    if (m_file.size() > 0 && m_file.size() + bytes.size() > m_limits.maxBytes) {
        rotate();
        if (!open())
            return QStringLiteral("无法写入日志文件 %1：%2").arg(m_path, m_file.errorString());
    }
    if (m_file.write(bytes) != bytes.size() || !m_file.flush()) {
        const QString problem = QStringLiteral("无法写入日志文件 %1：%2").arg(m_path, m_file.errorString());
        // Opened again for the next line: the cause (a full disk, a removed folder) may pass.
        m_file.close();
        return problem;
    }
    return {};
}

bool RotatingLogFile::open()
{
    // The lines name operators, displays and the gateway: for the owner's eyes only, a file left
    // readable by an earlier version included. Its generations are renamed from it and stay so.
    constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Append, kOwnerOnly))
        return false;
    if ((m_file.permissions() & ~(kOwnerOnly | QFileDevice::ReadUser | QFileDevice::WriteUser)).toInt() != 0)
        m_file.setPermissions(kOwnerOnly);
    return true;
}

void RotatingLogFile::reopen()
{
    const std::lock_guard lock(m_mutex);
    m_file.close();
}

void RotatingLogFile::rotate()
{
    m_file.close();
    if (m_limits.generations <= 0) {
        QFile::remove(m_path);
        return;
    }
    QFile::remove(generation(m_limits.generations));
    for (int number = m_limits.generations - 1; number >= 1; --number)
        QFile::rename(generation(number), generation(number + 1));
    QFile::rename(m_path, generation(1));
}

QString RotatingLogFile::generation(int number) const
{
    return m_path + QLatin1Char('.') + QString::number(number);
}
