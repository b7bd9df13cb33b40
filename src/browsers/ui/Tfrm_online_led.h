#pragma once

#include "browsers/ui/OnlineDisplay.h"

#include <QDialog>
#include <QList>

#include <functional>

class BrowserStatusBar;
class QPlainTextEdit;
class QToolBar;

// The window "在线屏查看": the displays the display tree shows online (blue) and the others (red),
// with their counts, and a fresh online refresh on request. Created for one use and shown modally.
class Tfrm_online_led final : public QDialog
{
    Q_OBJECT

public:
    struct Hooks
    {
        std::function<QList<OnlineDisplay>()> displays; // the tree's display nodes in tree order
        std::function<void()> refreshOnline;            // the main window's "刷新在线状态"
    };

    explicit Tfrm_online_led(Hooks hooks, QWidget *parent = nullptr);

    void tbtn_queryClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QToolBar *buildToolBar();
    QWidget *buildLists();
    void listDisplays();

    Hooks m_hooks;
    QPlainTextEdit *m_online;
    QPlainTextEdit *m_offline;
    BrowserStatusBar *m_status;
};
