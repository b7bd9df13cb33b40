#pragma once

#include <QDialog>

class QCheckBox;
class QLineEdit;

// The time-out dialog: the gateway waits and time-outs, which take effect in the running console at
// once when confirmed, and are written to the settings file.
class Tfrmtcptimeout final : public QDialog
{
    Q_OBJECT

public:
    explicit Tfrmtcptimeout(QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void btnSetDefaultClick();
    void btnOkClick();
    void applyAndSave();

    QLineEdit *m_sendWait;
    QLineEdit *m_sendTimeout;
    QLineEdit *m_recvTimeout;
    QLineEdit *m_connTimeout;
    QCheckBox *m_debug;
};
