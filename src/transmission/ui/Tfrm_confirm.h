#pragma once

#include "transmission/sending/SendConfirmation.h"

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;

// The confirmation window listing the displays a command is about to address, with the estimate
// of its delivery and the waiting tasks it contradicts.
class Tfrm_confirm final : public QDialog
{
    Q_OBJECT

public:
    explicit Tfrm_confirm(QWidget *parent = nullptr);

    // Titles the window for the action, lists the lines, shows the estimate and, when there are
    // conflicts, names them and offers to replace the waiting tasks.
    void prepare(const SendConfirmation &confirmation);
    QPlainTextEdit *memo() const { return m_memo; }
    SendConfirmation::Answer answer() const;

    // ConfirmSelectedDisplays: shows the window modally; the button the operator pressed.
    static SendConfirmation::Answer ConfirmSelectedDisplays(QWidget *parent, const SendConfirmation &confirmation);

private:
    static constexpr int kReplaced = QDialog::Accepted + 1;

    QPlainTextEdit *m_memo;
    QLabel *m_estimate;
    QLabel *m_conflicts;
    QPushButton *m_replace;
};
