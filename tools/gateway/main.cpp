#include "GatewaySimulator.h"
#include "SimulatorOptions.h"

#include "common/StandardOptions.h"

#include <QGuiApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    // Drawing the time-area font and pages needs a GUI application; no window is ever
    // shown, so no screen is needed, whatever platform the environment names.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    if (const auto text = StandardOptions::answer(application.arguments(), QStringLiteral("marqueelink-gateway"),
                                                  SimulatorOptions::helpText())) {
        std::fputs(text->toUtf8().constData(), stdout);
        return 0;
    }
    SimulatorOptions options;
    QString error;
    if (!options.parse(application.arguments(), error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 2;
    }
    GatewaySimulator simulator(options);
    if (!simulator.start(error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    std::printf("listening on %s:%d\n", qPrintable(options.bindAddress), options.port);
    std::fflush(stdout);
    return application.exec();
}
