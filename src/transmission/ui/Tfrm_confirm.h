#pragma once

#include "transmission/sending/SendConfirmation.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

// The confirmation window listing the displays a command is about to address, with the estimate
// of what really goes out, the waiting tasks it contradicts and the tasks that equal submitted
// ones keep out, which the operator may send again. With nothing to send it says why and offers
// no confirmation.
class Tfrm_confirm final : public QDialog
{
    Q_OBJECT

public:
    explicit Tfrm_confirm(QWidget *parent = nullptr);

    // Titles the window for the action, lists the lines, shows the estimate and, when there are
    // conflicts, names them and offers to replace the waiting tasks; names the existing tasks and
    // offers to send them again.
    void prepare(const SendConfirmation &confirmation);
    QPlainTextEdit *memo() const { return m_memo; }
    SendConfirmation::Reply answer() const;

    // ConfirmSelectedDisplays: shows the window modally; the operator's reply.
    static SendConfirmation::Reply ConfirmSelectedDisplays(QWidget *parent, const SendConfirmation &confirmation);

private:
    static constexpr int kReplaced = QDialog::Accepted + 1;

    // The estimate, or why nothing goes out, as the re-arm box stands.
    void showFigures();

    SendConfirmation m_confirmation{{}, {}, {}};
    QPlainTextEdit *m_memo;
    QLabel *m_estimate;
    QLabel *m_conflicts;
    QLabel *m_existing;
    QCheckBox *m_rearm;
    QPushButton *m_replace;
    QPushButton *m_confirm;
};
