#pragma once

#include "common/InstallLayout.h"
#include "data/DatabaseTarget.h"

#include <QDialog>

class QLineEdit;

// The first start of an installed console: creates the local database with the operator "admin"
// and asks for that operator's password in a window, so no command line is needed. It stays open
// until the database is created or the operator cancels.
class TfrmFirstRun final : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmFirstRun(const DatabaseTarget &target, QWidget *parent = nullptr);

    // True when the console runs from its per-user folders and the SQLite database is still missing.
    static bool isNeeded(const DatabaseTarget &target, const InstallLayout::Folders &folders);

private:
    void btnOkClick();

    DatabaseTarget m_target;
    QLineEdit *m_password;
    QLineEdit *m_confirmation;
};
