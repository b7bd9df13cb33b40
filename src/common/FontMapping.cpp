#include "common/FontMapping.h"

namespace FontMapping {

void install()
{
    QFont::insertSubstitution(QString::fromUtf8(kDesignFamily), QString::fromUtf8(kMappedFamily));
}

QFont ledFont(int pixelSize)
{
    install();
    QFont font(QString::fromUtf8(kDesignFamily));
    font.setPixelSize(pixelSize);
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

} // namespace FontMapping
