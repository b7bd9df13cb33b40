/*
 * Checks OperationProgress, a scoped object that puts a progress bar named operation_progress into
 * a status bar while it lives. The bar is removed when the object is destroyed, including by an
 * exception. The static step, pulse and current calls act on the innermost live operation, so
 * nested operations form a stack that unwinds back to the outer one.
 */
#include "gui/dialogs/OperationProgress.h"

#include <QDialog>
#include <QMainWindow>
#include <QProgressBar>
#include <QStatusBar>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

QProgressBar *barIn(QWidget &window)
{
    return window.findChild<QProgressBar *>(QStringLiteral("operation_progress"));
}

TEST(OperationProgress, ShowsABarInTheWindowsStatusBarForTheOperationsLifetime)
{
    QMainWindow window;
    // QMainWindow::statusBar creates the status bar if there is none yet, which gives the bar
    // somewhere to go.
    window.statusBar();
    window.show();
    {
        const OperationProgress progress(&window, QStringLiteral("发送节目"));
        QProgressBar *bar = barIn(window);
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->parentWidget(), window.statusBar());
        EXPECT_TRUE(bar->isVisible());
        EXPECT_TRUE(bar->format().startsWith(QStringLiteral("发送节目")));
        EXPECT_EQ(bar->maximum(), 0); // a busy indicator until a step says how far it is

        // Steps are scaled to a maximum of 1000: 250 of 1000 stays 250, 3 of 3 becomes 1000, and 1
        // of 2 becomes 500.
        OperationProgress::step(250, 1000);
        EXPECT_EQ(bar->maximum(), 1000);
        EXPECT_EQ(bar->value(), 250);
        OperationProgress::step(3, 3);
        EXPECT_EQ(bar->value(), 1000);
        OperationProgress::step(7, 3); // more than the total counts as done
        EXPECT_EQ(bar->value(), 1000);
        // pulse switches the bar back to the busy indicator.
        OperationProgress::pulse();
        EXPECT_EQ(bar->maximum(), 0);
    }
    EXPECT_EQ(barIn(window), nullptr);
    EXPECT_EQ(OperationProgress::current(), nullptr);
}

TEST(OperationProgress, ReportsReachTheInnermostOperationAndAnErrorStillRemovesItsBar)
{
    QMainWindow window;
    window.statusBar();
    window.show();
    const OperationProgress outer(&window, QStringLiteral("查询"));
    try {
        const OperationProgress inner(&window, QStringLiteral("导出"));
        OperationProgress::step(1, 2);
        EXPECT_EQ(inner.bar()->value(), 500);
        EXPECT_EQ(outer.bar()->maximum(), 0);
        throw std::runtime_error("export failed");
    } catch (const std::runtime_error &) {
    }
    // Unwinding destroyed inner, so reports go to outer again and only outer's bar is left.
    EXPECT_EQ(OperationProgress::current(), &outer);
    EXPECT_EQ(window.findChildren<QProgressBar *>(QStringLiteral("operation_progress")).size(), 1);
    OperationProgress::step(1, 4);
    EXPECT_EQ(outer.bar()->value(), 250);
}

TEST(OperationProgress, AWindowWithoutStatusBarUsesTheMainWindows)
{
    QMainWindow main;
    main.statusBar();
    main.show();
    QDialog browser;
    browser.show();

    const OperationProgress progress(&browser, QStringLiteral("查询"));

    // The dialog has no status bar, so the bar is placed in the shown main window's status bar
    // instead.
    EXPECT_EQ(barIn(browser), nullptr);
    ASSERT_NE(barIn(main), nullptr);
}

TEST(OperationProgress, WithoutAnyStatusBarOrOperationReportsAreHarmless)
{
    OperationProgress::pulse();
    OperationProgress::step(1, 0);
    QDialog lone;
    const OperationProgress progress(&lone, QStringLiteral("导出"));
    // With no main window or status bar, the operation has no bar but still becomes current. Steps
    // with a total of 0 and pulses do no harm either with or without an operation.
    EXPECT_EQ(progress.bar(), nullptr);
    OperationProgress::step(1, 0);
    OperationProgress::pulse();
    EXPECT_EQ(OperationProgress::current(), &progress);
}

} // namespace
