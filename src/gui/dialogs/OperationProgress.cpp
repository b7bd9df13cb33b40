/*
 * Shows a status-bar progress bar for an operation and lets code deep inside it report through
 * static calls. Each object links itself in front of s_current through m_outer, so nested
 * operations report to the innermost one, and the outer one is current again when the inner ends.
 * pulse() and step() adjust that bar, then repaint through one shared timer.
 */
#include "gui/dialogs/OperationProgress.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QProgressBar>
#include <QStatusBar>

#include <algorithm>

namespace {

constexpr qint64 kRepaintIntervalMs = 100;
// The bar's own range; large counts are scaled into it.
constexpr int kBarMaximum = 1000;

QStatusBar *statusBarFor(QWidget *context)
{
    // The context's own window comes first; otherwise the first visible main window, whose
    // statusBar() makes a status bar if it has none.
    if (context) {
        if (auto *bar = context->window()->findChild<QStatusBar *>())
            return bar;
    }
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (auto *main = qobject_cast<QMainWindow *>(top); main && main->isVisible())
            return main->statusBar();
    }
    return nullptr;
}

void letTheWindowRepaint()
{
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

QElapsedTimer &sinceRepaint()
{
    static QElapsedTimer timer;
    return timer;
}

// Repaints at most every kRepaintIntervalMs of the operation, however often it reports. A short
// operation never processes events, so nothing queued (a timer, a posted call) runs in its middle.
void repaintNowAndThen()
{
    if (sinceRepaint().elapsed() < kRepaintIntervalMs)
        return;
    letTheWindowRepaint();
    sinceRepaint().restart();
}

} // namespace

OperationProgress::OperationProgress(QWidget *context, const QString &what)
    : m_outer(s_current)
{
    s_current = this;
    if (QStatusBar *status = statusBarFor(context)) {
        m_bar = new QProgressBar(status);
        m_bar->setObjectName(QStringLiteral("operation_progress"));
        m_bar->setFormat(what + QStringLiteral(" %p%"));
        m_bar->setMaximumWidth(240);
        // A 0..0 range turns the bar into a busy indicator until step() sets a real range.
        m_bar->setRange(0, 0);
        status->addPermanentWidget(m_bar);
        m_bar->show();
    }
    sinceRepaint().start();
}

OperationProgress::~OperationProgress()
{
    s_current = m_outer;
    // QPointer gives null when the bar was already destroyed with its status bar, and deleting
    // null does nothing.
    delete m_bar.data();
}

QProgressBar *OperationProgress::bar() const
{
    return m_bar;
}

void OperationProgress::pulse()
{
    if (!s_current)
        return;
    if (s_current->m_bar && s_current->m_bar->maximum() != 0)
        s_current->m_bar->setRange(0, 0);
    repaintNowAndThen();
}

void OperationProgress::step(qint64 done, qint64 total)
{
    if (!s_current)
        return;
    if (QProgressBar *bar = s_current->m_bar) {
        bar->setRange(0, kBarMaximum);
        // done is clamped to 0..total and scaled to 0..1000, so 3 of 7 gives 428; a total of zero
        // or less shows 0.
        bar->setValue(total > 0 ? int(std::clamp<qint64>(done, 0, total) * kBarMaximum / total) : 0);
    }
    repaintNowAndThen();
}
