#include <QApplication>
#include <gtest/gtest.h>

// Every test binary runs inside a QApplication (offscreen under CTest), so core and widget
// tests alike can use fonts, images, timers and event loops.
int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
