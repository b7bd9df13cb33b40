// The start of every fuzz target that needs Qt: one QApplication on the offscreen platform unless
// QT_QPA_PLATFORM names another (fonts, text documents and widgets need it), and the process's
// scratch folder as its program folder, so that layout files are written there.
#include "ScratchFolder.h"

#include <QApplication>
#include <QFile>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "fuzz";
    static char *argv[] = {name, nullptr};
    // Lives as long as the process: libFuzzer never returns to a caller that could end it.
    static QApplication *application = new QApplication(argc, argv);
    Q_UNUSED(application);
    qputenv("MARQUEELINK_HOME", QFile::encodeName(ScratchFolder::path()));
    return 0;
}
