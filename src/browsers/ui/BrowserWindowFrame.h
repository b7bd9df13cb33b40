#pragma once

class QDialog;
class QToolBar;
class QWidget;

// The frame every browser window shares: a text toolbar ending in "退出", the window's body, and
// its status bar below.
namespace BrowserWindowFrame {

QToolBar *newToolBar(QDialog *window);
// "退出": hint "按ESC退出", pressed by Escape, closes the window.
void addExitButton(QToolBar *toolBar, QDialog *window);
// Toolbar on top, body filling the window, status bar at the bottom.
void arrange(QDialog *window, QToolBar *toolBar, QWidget *body, QWidget *statusBar);

} // namespace BrowserWindowFrame
