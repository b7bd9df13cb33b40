#pragma once

#include "browsers/ui/OnlineDisplay.h"

#include <QList>
#include <QObject>

#include <functional>

class QWidget;

// What the main window's menu items "节目回收站", "在线屏查看" and "发送节目记录" do: each creates its
// window, shows it modally and frees it. What lies outside these windows reaches them through hooks;
// a hook not set does nothing.
class BrowserCommands final : public QObject
{
    Q_OBJECT

public:
    struct Hooks
    {
        std::function<QList<OnlineDisplay>()> displays; // the display tree's nodes in tree order
        std::function<void()> refreshOnline;            // the main window's "刷新在线状态"
        std::function<void()> recycleBinClosed;         // refresh the program lists and the selected display's view
    };

    explicit BrowserCommands(QWidget *window);

    Hooks &hooks() { return m_hooks; }

    void mu_program_crashClick();
    void mu_refreshonline_viewClick();
    void mu_sendlogClick();

private:
    QWidget *m_window;
    Hooks m_hooks;
};
