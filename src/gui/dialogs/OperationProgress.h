#pragma once

#include <QPointer>
#include <QString>

class QProgressBar;
class QWidget;

// A progress bar in the status bar of a long operation's window, for as long as the object lives
// (errors included), on the interface thread. Code deep inside the operation reports through the
// static pulse() and step(), which reach the innermost operation in progress; between them the
// window repaints, at most every 100 ms, without taking user input. Without an operation in
// progress they do nothing.
class OperationProgress final
{
public:
    // The bar goes into the status bar of context's window, or of the application's main window
    // when that window has none; without any status bar the operation still repaints.
    OperationProgress(QWidget *context, const QString &what);
    ~OperationProgress();
    OperationProgress(const OperationProgress &) = delete;
    OperationProgress &operator=(const OperationProgress &) = delete;

    // Work goes on, with no measure of how much is left: the bar runs as a busy indicator.
    static void pulse();
    // done of total units of work are finished.
    static void step(qint64 done, qint64 total);

    // The operation in progress, if any; for tests.
    static const OperationProgress *current() { return s_current; }
    QProgressBar *bar() const;

private:
    static inline OperationProgress *s_current = nullptr;
    OperationProgress *m_outer;
    QPointer<QProgressBar> m_bar;
};
