/*
 * Sorts the displays from the displays hook into a blue online list and a red offline list, placed
 * in a vertical splitter. The status bar shows both counts and the refresh time. The lists are
 * filled on every show, and again after the query button runs the refreshOnline hook under a wait
 * cursor. If neither hook is set, nothing is refreshed and both counts read zero.
 */
#include "browsers/ui/Tfrm_online_led.h"

#include "browsers/ui/BrowserStatusBar.h"
#include "browsers/ui/BrowserWindowFrame.h"
#include "common/Clock.h"
#include "gui/dialogs/WaitCursor.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// Shown first; listDisplays overwrites it with the counts once listing ends.
const QString kRefreshing = QStringLiteral("正在刷新LED在线信息...");

// The text colour marks the list, blue or red, and read-only keeps the operator from editing the
// names.
QPlainTextEdit *listBox(const QString &name, const QColor &colour, QWidget *parent)
{
    auto *box = new QPlainTextEdit(parent);
    box->setObjectName(name);
    box->setReadOnly(true);
    QPalette palette = box->palette();
    palette.setColor(QPalette::Text, colour);
    box->setPalette(palette);
    return box;
}

QWidget *titledList(const QString &title, QPlainTextEdit *box, QWidget *parent)
{
    auto *pane = new QWidget(parent);
    auto *layout = new QVBoxLayout(pane);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *bar = new QLabel(title, pane);
    // The filled, raised panel sets the title apart from the list beneath it.
    bar->setAutoFillBackground(true);
    bar->setFrameShape(QFrame::Panel);
    bar->setFrameShadow(QFrame::Raised);
    layout->addWidget(bar);
    layout->addWidget(box, 1);
    return pane;
}

} // namespace

Tfrm_online_led::Tfrm_online_led(Hooks hooks, QWidget *parent)
    : QDialog(parent)
    , m_hooks(std::move(hooks))
    , m_online(listBox(QStringLiteral("mmo_online"), Qt::blue, this))
    , m_offline(listBox(QStringLiteral("mmo_offline"), Qt::red, this))
    , m_status(new BrowserStatusBar(QStringLiteral("st_info"), this))
{
    setObjectName(QStringLiteral("frm_online_led"));
    setWindowTitle(QStringLiteral("在线屏查看"));
    resize(870, 500);
    BrowserWindowFrame::arrange(this, buildToolBar(), buildLists(), m_status);
}

QToolBar *Tfrm_online_led::buildToolBar()
{
    QToolBar *toolBar = BrowserWindowFrame::newToolBar(this);
    toolBar->addAction(QStringLiteral("查询在线屏"), this, &Tfrm_online_led::tbtn_queryClick)
        ->setObjectName(QStringLiteral("tbtn_query"));
    BrowserWindowFrame::addExitButton(toolBar, this);
    return toolBar;
}

QWidget *Tfrm_online_led::buildLists()
{
    auto *splitter = new QSplitter(Qt::Vertical, this);
    // Neither list can be dragged down to zero height.
    splitter->setChildrenCollapsible(false);
    splitter->addWidget(titledList(QStringLiteral("  在线屏列表 "), m_online, splitter));
    splitter->addWidget(titledList(QStringLiteral("  不在线屏列表 "), m_offline, splitter));
    return splitter;
}

void Tfrm_online_led::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    m_status->setMessage(kRefreshing);
    listDisplays();
}

void Tfrm_online_led::tbtn_queryClick()
{
    m_status->setMessage(kRefreshing);
    {
        const WaitCursor wait;
        // The wait cursor covers only the refresh hook; listDisplays sets its own.
        if (m_hooks.refreshOnline)
            m_hooks.refreshOnline();
    }
    listDisplays();
}

void Tfrm_online_led::listDisplays()
{
    const WaitCursor wait;
    m_online->clear();
    m_offline->clear();
    int online = 0;
    int offline = 0;
    // An unset hook gives an empty list, so both lists are cleared and the counts are 0 and 0.
    const QList<OnlineDisplay> displays = m_hooks.displays ? m_hooks.displays() : QList<OnlineDisplay>();
    for (const OnlineDisplay &display : displays) {
        (display.online ? m_online : m_offline)->appendPlainText(display.caption);
        // Each display goes into exactly one list and one counter, so the counts add up to the
        // number of displays. For example, three displays with one online give 在线总数:1 脱机总数:2.
        ++(display.online ? online : offline);
    }
    m_status->setMessage(QStringLiteral("在线总数:%1 脱机总数:%2 (刷新时间):%3")
                             .arg(online)
                             .arg(offline)
                             .arg(Clock::now().toString(QStringLiteral(" hh:mm:ss"))));
}
