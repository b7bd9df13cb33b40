#pragma once

#include <QString>

// Reads a password from an environment variable, or else from one line of standard input with the
// echo turned off when it is a terminal.
class PasswordPrompt final
{
public:
    enum class WhenNoTerminal { ReadLine, Refuse };

    PasswordPrompt(const char *variable, QString prompt, WhenNoTerminal noTerminal);

    // Throws AppError when standard input is not a terminal and the prompt refuses to read it.
    QString read() const;

private:
    QString readHidden() const;

    const char *m_variable;
    QString m_prompt;
    WhenNoTerminal m_noTerminal;
};
