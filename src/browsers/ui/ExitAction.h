#pragma once

class QDialog;
class QToolBar;
class QAction;

// The "退出" button of a browser window's toolbar: hint "按ESC退出", pressed by Escape, closes the window.
namespace ExitAction {

QAction *add(QToolBar *toolBar, QDialog *window);

} // namespace ExitAction
