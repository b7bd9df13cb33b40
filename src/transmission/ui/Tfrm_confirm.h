#pragma once

#include <QDialog>
#include <QStringList>

class QPlainTextEdit;

// The confirmation window listing the displays a command is about to address.
class Tfrm_confirm final : public QDialog
{
    Q_OBJECT

public:
    explicit Tfrm_confirm(QWidget *parent = nullptr);

    // Titles the window for the action and lists the display names, one per line.
    void prepare(const QString &caption, const QStringList &names);
    QPlainTextEdit *memo() const { return m_memo; }

    // ConfirmSelectedDisplays: shows the window modally; true when closed with "确认".
    static bool ConfirmSelectedDisplays(QWidget *parent, const QString &caption, const QStringList &names);

private:
    QPlainTextEdit *m_memo;
};
