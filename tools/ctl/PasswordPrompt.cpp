/*
 * Reads a password from the environment variable when it is set, else with echo off from a
 * terminal, else per WhenNoTerminal either as a plain line from standard input or by refusing.
 */
#include "PasswordPrompt.h"

#include "common/AppError.h"

#include <QTextStream>

#include <cstdio>
#include <termios.h>
#include <unistd.h>

PasswordPrompt::PasswordPrompt(const char *variable, QString prompt, WhenNoTerminal noTerminal)
    : m_variable(variable)
    , m_prompt(std::move(prompt))
    , m_noTerminal(noTerminal)
{
}

QString PasswordPrompt::read() const
{
    // A variable set to an empty value still wins and returns empty text; callers such as init-db
    // then refuse it.
    if (qEnvironmentVariableIsSet(m_variable))
        return qEnvironmentVariable(m_variable);
    if (isatty(STDIN_FILENO))
        return readHidden();
    if (m_noTerminal == WhenNoTerminal::Refuse)
        throw AppError(QStringLiteral("未提供密码：标准输入不是终端，请设置环境变量 ") + QLatin1String(m_variable));
    return QTextStream(stdin).readLine();
}

QString PasswordPrompt::readHidden() const
{
    // The prompt goes to standard error, so standard output stays free for the command's results.
    std::fputs(m_prompt.toUtf8().constData(), stderr);
    termios saved{};
    tcgetattr(STDIN_FILENO, &saved);
    termios silent = saved;
    silent.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    // Echo is off only while the line is read and is restored from the saved settings right after.
    tcsetattr(STDIN_FILENO, TCSANOW, &silent);
    const QString line = QTextStream(stdin).readLine();
    tcsetattr(STDIN_FILENO, TCSANOW, &saved);
    // The newline replaces the one the user's Enter did not echo.
    std::fputs("\n", stderr);
    return line;
}
