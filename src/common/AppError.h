#pragma once

#include <QString>
#include <stdexcept>

// An error that carries the text shown to the operator (Chinese where the system speaks to the
// operator) and, for diagnostics, the same text as UTF-8 in what().
class AppError : public std::runtime_error
{
public:
    explicit AppError(const QString &message)
        : std::runtime_error(message.toStdString())
        , m_message(message)
    {
    }

    const QString &message() const { return m_message; }

private:
    QString m_message;
};
