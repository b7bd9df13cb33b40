#pragma once

#include <QDialog>

class QLineEdit;

// The change-password window: replaces the current operator's password after checking the old one.
// It reports by message boxes and closes after every attempt.
class TfrmChangePWD final : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmChangePWD(QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void btnOkClick();
    QString changePassword(const QString &oldPassword, const QString &newPassword);

    QLineEdit *m_oldPassword;
    QLineEdit *m_newPassword;
    QLineEdit *m_confirmation;
};
