#include "FuzzApplication.h"

#include <QApplication>

namespace FuzzApplication {

void start()
{
    if (QApplication::instance() != nullptr)
        return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "fuzz";
    static char *argv[] = {name, nullptr};
    // Lives until the process ends; libFuzzer never returns to a caller that could destroy it.
    static QApplication *application = new QApplication(argc, argv);
    Q_UNUSED(application);
}

} // namespace FuzzApplication
