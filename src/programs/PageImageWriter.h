#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

// Writes a page as a 4-bit Windows bitmap whose colour table is the fixed page palette.
class PageImageWriter final
{
public:
    // The bitmap file for an image; colours not in the palette are mapped to their nearest entry.
    static QByteArray encode(const QImage &image);
    // Replaces the file at path in one step, so a reader never sees half a file.
    static bool write(const QImage &image, const QString &path);
};
