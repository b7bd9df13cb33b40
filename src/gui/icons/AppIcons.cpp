/*
 * Draws the console's icons from SVG resources, a base picture with an optional badge painted over
 * it, and caches one QIcon per name. icon() builds an icon on its first request: buildIcon renders
 * each size in kSizes through render() and adds a greyed copy from disabled() as the Disabled
 * pixmap.
 */
#include "gui/icons/AppIcons.h"

#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

#include <array>
#include <map>

namespace {

struct Drawing
{
    const char *base;
    const char *badge; // nullptr: none
};

// The add, edit and delete names share a base drawing and differ only by their badge.
Drawing drawingOf(AppIcons::Name name)
{
    using N = AppIcons::Name;
    switch (name) {
    case N::Login:
        return {"login", nullptr};
    case N::DisplayAdd:
        return {"display-online", "badge-add"};
    case N::DisplayEdit:
        return {"display-online", "badge-edit"};
    case N::DisplayDelete:
        return {"display-online", "badge-delete"};
    case N::Group:
        return {"group", nullptr};
    case N::ProgramAdd:
        return {"program", "badge-add"};
    case N::ProgramEdit:
        return {"program", "badge-edit"};
    case N::ProgramDelete:
        return {"program", "badge-delete"};
    case N::PowerOn:
        return {"power-on", nullptr};
    case N::PowerOff:
        return {"power-off", nullptr};
    case N::Send:
        return {"send", nullptr};
    case N::Refresh:
        return {"refresh", nullptr};
    case N::Exit:
        return {"exit", nullptr};
    case N::DisplayOnline:
        return {"display-online", nullptr};
    case N::DisplayOffline:
        return {"display-offline", nullptr};
    }
    // Reached only for a value outside the enumerators, which is then drawn as an offline display.
    return {"display-offline", nullptr};
}

void paintSvg(QPainter &painter, const char *file, int size)
{
    // "badge-add" loads ":/icons/badge-add.svg"; every drawing is stretched over the whole size x
    // size square, so a badge covers the same square as its base.
    QSvgRenderer renderer(QStringLiteral(":/icons/%1.svg").arg(QLatin1String(file)));
    renderer.render(&painter, QRectF(0, 0, size, size));
}

constexpr std::array<int, 4> kSizes{16, 24, 32, 48};

QIcon buildIcon(AppIcons::Name name)
{
    QIcon icon;
    for (int size : kSizes) {
        const QImage image = AppIcons::render(name, size);
        icon.addPixmap(QPixmap::fromImage(image), QIcon::Normal);
        icon.addPixmap(QPixmap::fromImage(AppIcons::disabled(image)), QIcon::Disabled);
    }
    return icon;
}

} // namespace

QImage AppIcons::render(Name name, int size)
{
    // The image starts transparent so that only what the SVGs paint shows; the badge is painted
    // second and lies on top.
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const Drawing drawing = drawingOf(name);
    paintSvg(painter, drawing.base, size);
    if (drawing.badge != nullptr)
        paintSvg(painter, drawing.badge, size);
    return image;
}

QImage AppIcons::disabled(const QImage &image)
{
    // Straight ARGB lets grey and alpha be set per pixel without premultiplied rescaling; an alpha
    // of 255 becomes 85.
    QImage grey = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < grey.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(grey.scanLine(y));
        for (int x = 0; x < grey.width(); ++x) {
            const int level = qGray(line[x]);
            line[x] = qRgba(level, level, level, qAlpha(line[x]) / 3);
        }
    }
    return grey;
}

const QIcon &AppIcons::icon(Name name)
{
    // A map keeps its elements in place, so the references handed out stay valid.
    static std::map<Name, QIcon> icons;
    auto found = icons.find(name);
    if (found == icons.end())
        found = icons.emplace(name, buildIcon(name)).first;
    return found->second;
}
