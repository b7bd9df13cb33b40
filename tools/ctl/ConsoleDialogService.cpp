/*
 * Answers dialog requests without interaction: questions get a preset answer, other messages go to
 * standard error, and input dialogs return empty values.
 */
#include "ConsoleDialogService.h"

#include <QTextStream>

ConsoleDialogService::ConsoleDialogService(int questionAnswer, bool printQuestions)
    : m_questionAnswer(questionAnswer)
    , m_printQuestions(printQuestions)
{
}

int ConsoleDialogService::messageBox(const QString &, const QString &text, Icon, int buttons, int)
{
    // Only a box offering both Yes and No counts as a question; its text reaches standard output
    // only when printQuestions was set.
    if ((buttons & (Yes | No)) == (Yes | No)) {
        if (m_printQuestions)
            QTextStream(stdout) << text << '\n';
        return m_questionAnswer;
    }
    QTextStream(stderr) << text << '\n';
    // Other boxes answer Ok when Ok is among the buttons, and the preset answer otherwise.
    return (buttons & Ok) != 0 ? Ok : m_questionAnswer;
}

// Like the other input dialogs, it returns an empty value (an empty string, or an invalid QColor)
// without prompting.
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
