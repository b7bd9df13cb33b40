#pragma once

#include <QDialog>

#include <functional>

class QLineEdit;

// The connection settings dialog: gateway address, port and the stored password. Saving writes the
// settings file and ends the console, so the new values take effect at the next start.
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
    void save();

    QLineEdit *m_address;
    QLineEdit *m_port;
    QLineEdit *m_password;
    std::function<void()> m_quit;
};
