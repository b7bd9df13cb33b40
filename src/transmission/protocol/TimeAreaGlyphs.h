#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

// The glyphs of a time-area font packet read back from its bytes, each named by the character (or
// week-day name) it stands for: what the controller draws its clock strip with.
class TimeAreaGlyphs final
{
public:
    struct Glyph
    {
        int width = 0;
        int bytesPerRow = 0;
        int rows = 0;
        QByteArray bits;

        // A 0 bit lights the dot.
        bool lit(int x, int y) const;
    };

    // Throws AppError when the packet does not hold the glyph records of a time-area font packet.
    explicit TimeAreaGlyphs(const QByteArray &packet);

    // The glyph of a character or week-day name; null when the font has none.
    const Glyph *find(const QString &text) const;

private:
    QHash<QString, Glyph> m_glyphs;
};
