/*
 * Runs a command and turns an AppError or a standard exception into an error box; the result tells
 * whether the command finished.
 */
#include "gui/dialogs/CommandGuard.h"

#include "common/AppError.h"
#include "common/DialogService.h"

#include <QApplication>

namespace {

void showError(const QString &text)
{
    // Pops every override cursor, nested ones included, so the error box is not shown under the
    // wait cursor.
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    DialogService::instance().showMessageBox(text, DialogService::KindError, DialogService::Ok);
}

} // namespace

namespace CommandGuard {

bool run(const std::function<void()> &command)
{
    try {
        command();
        return true;
    } catch (const AppError &e) {
        showError(e.message());
    } catch (const std::exception &e) {
        showError(QString::fromUtf8(e.what()));
    }
    return false;
}

} // namespace CommandGuard
