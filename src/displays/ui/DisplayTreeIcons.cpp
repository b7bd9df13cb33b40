/*
 * Paints the tree's node pictures on a transparent 16 × 16 pixmap: a display as a framed black
 * panel with three rows of dots on a stand, and a folder as a tab over a body. Each accessor
 * builds its icon once, in a function-local static, and returns a reference to that one QIcon.
 */
#include "displays/ui/DisplayTreeIcons.h"

#include <QPainter>
#include <QPixmap>

namespace {

constexpr int kSize = 16;

QIcon displayIcon(const QColor &frame, const QColor &red, const QColor &green)
{
    QPixmap pixmap(kSize, kSize);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.fillRect(1, 3, 14, 9, frame);
    p.fillRect(2, 4, 12, 7, Qt::black);
    // x takes the values 3, 5, 7, 9 and 11: five dot columns inside the black area, which spans x
    // 2 to 13.
    for (int x = 3; x < 13; x += 2) {
        p.fillRect(x, 5, 1, 1, red);
        p.fillRect(x, 7, 1, 1, green);
        p.fillRect(x, 9, 1, 1, red);
    }
    p.fillRect(7, 12, 2, 2, frame);
    p.fillRect(4, 14, 8, 1, frame);
    return QIcon(pixmap);
}

QIcon folderIcon()
{
    QPixmap pixmap(kSize, kSize);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    const QColor edge(0x9a, 0x74, 0x10);
    p.fillRect(1, 3, 6, 2, edge);
    p.fillRect(1, 5, 14, 9, edge);
    p.fillRect(2, 6, 12, 7, QColor(0xf4, 0xc8, 0x42));
    return QIcon(pixmap);
}

} // namespace

const QIcon &DisplayTreeIcons::offline()
{
    static const QIcon icon = displayIcon(QColor(0x70, 0x70, 0x70), QColor(0x50, 0x20, 0x20), QColor(0x20, 0x40, 0x20));
    return icon;
}

const QIcon &DisplayTreeIcons::online()
{
    static const QIcon icon = displayIcon(QColor(0x20, 0x60, 0xc0), QColor(0xff, 0x30, 0x30), QColor(0x30, 0xff, 0x30));
    return icon;
}

const QIcon &DisplayTreeIcons::group()
{
    static const QIcon icon = folderIcon();
    return icon;
}
