#include "common/FontMapping.h"

namespace FontMapping {

namespace {

QFont plainFont(const char *family, int pixelSize)
{
    QFont font(QString::fromUtf8(family));
    font.setPixelSize(pixelSize);
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

} // namespace

void install()
{
    QFont::insertSubstitution(QString::fromUtf8(kDesignFamily), QString::fromUtf8(kMappedFamily));
}

QFont ledFont(int pixelSize)
{
    install();
    return plainFont(kDesignFamily, pixelSize);
}

QFont cellFont(int pixelSize)
{
    QFont font = plainFont(kCellFamily, pixelSize);
    // Snapping to the pixel rows alone keeps the horizontal strokes of the Chinese characters, which
    // the face's default hinting drops at 12 pixels (月, 期), and moves nothing sideways: the widths
    // stay those of the cells.
    font.setHintingPreference(QFont::PreferVerticalHinting);
    return font;
}

} // namespace FontMapping
