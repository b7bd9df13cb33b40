#pragma once

#include <QDataStream>
#include <QFont>
#include <QImage>
#include <QTextFormat>

// Writes and reads the values of the program document container with explicit, bounded
// encodings: text formats property by property (plain values, colours, brushes, pens and lengths),
// fonts as their description, pictures as PNG bytes. A damaged file can claim any count or size;
// none is trusted before the bytes behind it have been seen.
class TextFormatCodec final
{
public:
    static void writeFormat(QDataStream &out, const QTextFormat &format);
    // False, with the stream marked corrupt, when the bytes are not a format.
    static bool readFormat(QDataStream &in, QTextFormat &format);

    static void writeColour(QDataStream &out, const QColor &colour);
    static bool readColour(QDataStream &in, QColor &colour);

    static void writeFont(QDataStream &out, const QFont &font);
    static bool readFont(QDataStream &in, QFont &font);

    static void writeImage(QDataStream &out, const QImage &image);

    enum class PictureProblem { None, NotAPicture, TooLarge };
    // The picture in bytes written by writeImage, or a null image and the reason. The size is checked
    // from the picture's header before any pixel is decoded.
    static QImage decodeImage(const QByteArray &bytes, PictureProblem &problem);

    // Largest picture accepted: far beyond a 160 x 112 page, far below what exhausts memory.
    static constexpr qsizetype kMaxImageBytes = 4 * 1024 * 1024;
    static constexpr int kMaxImageSide = 2048;

    // Largest size, either way, of a measure a file gives (a margin, spacing, width, font size,
    // percentage): no larger than the largest picture, far beyond a 160 x 112 page. Qt's text layout
    // never finishes a document whose content reaches past 8,388,607 pixels, which one table cell
    // spacing of 1e279 pixels did.
    static constexpr double kMaxMeasure = kMaxImageSide;
    // True for a finite measure within kMaxMeasure.
    static bool plausibleMeasure(double value);
};
