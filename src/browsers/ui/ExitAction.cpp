/*
 * Adds the same Escape-bound "退出" action as the frame's exit button and returns it; triggering the
 * action rejects the dialog.
 */
#include "browsers/ui/ExitAction.h"

#include <QAction>
#include <QDialog>
#include <QToolBar>

namespace ExitAction {

QAction *add(QToolBar *toolBar, QDialog *window)
{
    QAction *exit = toolBar->addAction(QStringLiteral("退出"));
    exit->setObjectName(QStringLiteral("tbtn_exit"));
    exit->setToolTip(QStringLiteral("按ESC退出"));
    exit->setShortcut(QKeySequence(Qt::Key_Escape));
    exit->setShortcutContext(Qt::WindowShortcut);
    QObject::connect(exit, &QAction::triggered, window, &QDialog::reject);
    return exit;
}

} // namespace ExitAction
