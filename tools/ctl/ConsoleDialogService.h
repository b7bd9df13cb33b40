#pragma once

#include "common/DialogService.h"

// The dialog service of a command-line run: every message goes to standard error, a question gets
// the answer the command chose beforehand (the command line itself is the operator's confirmation),
// and nothing is ever prompted for.
class ConsoleDialogService final : public DialogService
{
public:
    // printQuestions: a dry run shows each question on standard output.
    explicit ConsoleDialogService(int questionAnswer, bool printQuestions = false);

    int messageBox(const QString &caption, const QString &text, Icon icon, int buttons,
                   int defaultButton = NoButton) override;
    QString promptText(const QString &caption, const QString &prompt, const QString &initial) override;
    QString openFileName(const QString &caption, const QString &filter) override;
    QString saveFileName(const QString &caption, const QString &filter, const QString &suggested) override;
    QColor chooseColor(const QColor &initial) override;

private:
    int m_questionAnswer;
    bool m_printQuestions;
};
