#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

// The login window: checks a name and password against the operators who may log in. Accepted when
// the login succeeded; the name is then the current operator, also remembered as LastOpr.
class TfrmLogin final : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmLogin(QWidget *parent = nullptr);

    void setOperatorName(const QString &name);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void btnLoginClick();
    bool checkLogin(const QString &name, const QString &password);

    QLineEdit *m_name;
    QLineEdit *m_password;
};
