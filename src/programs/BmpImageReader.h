#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

// Reads Windows bitmap files held in memory (1, 4, 8, 15, 16, 24 and 32 bits per pixel). The
// file's own colour table is ignored: 4-bit indices always mean the fixed page palette, 8-bit
// indices the system's default palette, 1-bit indices black and white.
class BmpImageReader final
{
public:
    struct Header
    {
        quint32 pixelOffset = 0;
        qint32 width = 0;
        qint32 height = 0;
        quint16 bitsPerPixel = 0;
        quint32 compression = 0;
    };

    // Largest width or height accepted; page images are 160 x 112.
    static constexpr int kMaxSide = 8192;

    // Largest page image file read.
    static constexpr qint64 kMaxFileSize = 64 * 1024 * 1024;

    // The decoded image, or a null image with the reason in *reason.
    static QImage read(const QByteArray &file, QString *reason);

    // The header fields, checked against the file's size.
    static bool readHeader(const QByteArray &file, Header &header, QString *reason);

    // Decodes the pixel rows of the file into bitmap (sized width x height); every row must lie
    // inside the file.
    static bool ReadBmpPixels(const QByteArray &stream, int width, QImage &bitmap, quint32 pixelOffset,
                              int bitsPerPixel, int height, QString *reason);

    // Bytes of one stored row before padding; 0 for an unsupported depth.
    static qint64 rowBytes(int bitsPerPixel, qint64 width);
};
