/*
 * Builds the frame that browser dialogs share: a text-only toolbar, an exit action that rejects
 * the dialog, and a zero-margin vertical layout. The layout stacks the toolbar, the body and the
 * status bar.
 */
#include "browsers/ui/BrowserWindowFrame.h"

#include <QAction>
#include <QDialog>
#include <QToolBar>
#include <QVBoxLayout>

namespace BrowserWindowFrame {

QToolBar *newToolBar(QDialog *window)
{
    auto *toolBar = new QToolBar(window);
    toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return toolBar;
}

void addExitButton(QToolBar *toolBar, QDialog *window)
{
    QAction *exit = toolBar->addAction(QStringLiteral("退出"));
    exit->setObjectName(QStringLiteral("tbtn_exit"));
    exit->setToolTip(QStringLiteral("按ESC退出"));
    exit->setShortcut(QKeySequence(Qt::Key_Escape));
    // With the window context, Escape fires from any focused child of the dialog, not only from
    // the toolbar.
    exit->setShortcutContext(Qt::WindowShortcut);
    QObject::connect(exit, &QAction::triggered, window, &QDialog::reject);
}

void arrange(QDialog *window, QToolBar *toolBar, QWidget *body, QWidget *statusBar)
{
    auto *layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolBar);
    // Stretch 1 gives the body every bit of height that the toolbar and status bar leave.
    layout->addWidget(body, 1);
    layout->addWidget(statusBar);
}

} // namespace BrowserWindowFrame
