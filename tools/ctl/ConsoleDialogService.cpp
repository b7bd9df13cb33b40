#include "ConsoleDialogService.h"

#include <QTextStream>

ConsoleDialogService::ConsoleDialogService(int questionAnswer)
    : m_questionAnswer(questionAnswer)
{
}

int ConsoleDialogService::messageBox(const QString &, const QString &text, Icon, int buttons, int)
{
    if ((buttons & (Yes | No)) == (Yes | No))
        return m_questionAnswer;
    QTextStream(stderr) << text << '\n';
    return (buttons & Ok) != 0 ? Ok : m_questionAnswer;
}

QString ConsoleDialogService::promptText(const QString &, const QString &, const QString &)
{
    return {};
}

QString ConsoleDialogService::openFileName(const QString &, const QString &)
{
    return {};
}

QString ConsoleDialogService::saveFileName(const QString &, const QString &, const QString &)
{
    return {};
}

QColor ConsoleDialogService::chooseColor(const QColor &)
{
    return {};
}
