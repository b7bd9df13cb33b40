// Renders the application icon's SVG into the PNG sizes of the hicolor theme at build time, so the
// SVG stays the only drawing of the icon.
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>

// Exit code 2 marks a usage error and 1 a failed read or write. The program name, the SVG, the
// output folder and at least one size make the four arguments required.
int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() < 4) {
        std::fputs("usage: ml_icon_renderer ICON.svg OUTPUT_FOLDER SIZE...\n", stderr);
        return 2;
    }
    QSvgRenderer renderer(arguments[1]);
    if (!renderer.isValid()) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(arguments[1]));
        return 1;
    }
    const QString name = QFileInfo(arguments[1]).completeBaseName() + QStringLiteral(".png");
    for (const QString &sizeText : arguments.mid(3)) {
        const int size = sizeText.toInt();
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        // With no target rectangle, the renderer scales the SVG's view box to the whole image, so
        // each size gets the full drawing.
        renderer.render(&painter);
        // Painting ends before the save, so the image is no longer held by an active painter.
        painter.end();
        // For size 48 and output folder "out", the file goes to out/48x48/apps/<SVG base
        // name>.png, the hicolor layout.
        const QString folder = QDir(arguments[2]).filePath(QStringLiteral("%1x%1/apps").arg(size));
        // mkpath also succeeds when the folder already exists. The first size that fails ends the
        // run, and the sizes already written stay.
        if (!QDir().mkpath(folder) || !image.save(QDir(folder).filePath(name))) {
            std::fprintf(stderr, "cannot write the %d pixel icon into %s\n", size, qPrintable(folder));
            return 1;
        }
    }
    return 0;
}
