/*
 * Builds a status bar with a fixed caption, a message label that stretches, and a panel at least
 * 200 pixels wide that holds a progress bar. The bar stays hidden until showProgress resets it to
 * zero of a given maximum. advanceProgress then adds one for each step, and hideProgress hides it
 * again.
 */
#include "browsers/ui/BrowserStatusBar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>

BrowserStatusBar::BrowserStatusBar(const QString &name, QWidget *parent)
    : QStatusBar(parent)
    , m_message(new QLabel(this))
    , m_third(new QWidget(this))
    , m_progress(new QProgressBar(m_third))
{
    setObjectName(name);
    setSizeGripEnabled(false);
    addWidget(new QLabel(QStringLiteral("系统提示:"), this));
    m_message->setObjectName(name + QStringLiteral("_message"));
    m_message->setMinimumWidth(300);
    // Stretch 1 gives the message all the spare width, while the third panel keeps its minimum
    // width.
    addWidget(m_message, 1);
    auto *layout = new QHBoxLayout(m_third);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_progress);
    m_third->setMinimumWidth(200);
    addWidget(m_third);
    m_progress->setObjectName(name + QStringLiteral("_progress"));
    m_progress->hide();
}

void BrowserStatusBar::setMessage(const QString &text)
{
    m_message->setText(text);
}

QString BrowserStatusBar::message() const
{
    return m_message->text();
}

void BrowserStatusBar::showProgress(int maximum)
{
    m_progress->setRange(0, maximum);
    m_progress->setValue(0);
    m_progress->show();
}

void BrowserStatusBar::advanceProgress()
{
    // Each call adds exactly one, so a run of n steps needs showProgress(n) for the bar to end
    // full.
    m_progress->setValue(m_progress->value() + 1);
    // The operation runs on this thread: paint the step now.
    m_progress->repaint();
}

void BrowserStatusBar::hideProgress()
{
    m_progress->hide();
}

bool BrowserStatusBar::progressShown() const
{
    // isHidden reads the bar's own flag, so this is true after showProgress even while the window
    // itself is not yet visible.
    return !m_progress->isHidden();
}

int BrowserStatusBar::progressValue() const
{
    return m_progress->value();
}
