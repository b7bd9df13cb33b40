#pragma once

#include "data/DatabaseTarget.h"

#include <QDialog>

#include <functional>

class QLineEdit;

// The connection settings dialog: gateway address, port, the stored password and the addresses of
// the local and the server database, which "测试连接" tries before they are saved, the gateway on
// its three ports. Saving writes the settings file and ends the console with a restart, so that
// the new values take effect at once.
class TfrmConnect final : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmConnect(QWidget *parent = nullptr);

    // What ends the console after a save; by default the application's event loop is left.
    void setQuitFunction(std::function<void()> quit);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void btSaveClick();
    void btTestClick();
    void save();
    // The address a field holds: a stored address shown with its password hidden and left as it
    // was is the stored address itself.
    QString address(const QLineEdit *field, const QString &stored) const;
    DatabaseTarget target(const QLineEdit *field, const QString &stored) const;

    QLineEdit *m_address;
    QLineEdit *m_port;
    QLineEdit *m_password;
    QLineEdit *m_databaseUrl;
    QLineEdit *m_serverDatabaseUrl;
    // The addresses as read from the settings when the dialog was shown.
    QString m_storedDatabaseUrl;
    QString m_storedServerDatabaseUrl;
    std::function<void()> m_quit;
};
