#pragma once

#include <QColor>
#include <QString>
#include <QTextCharFormat>

// The character-style conversion of the editor's formatting commands: a copy of a text style with
// the one property its code names changed.
class TextStyleConversion final
{
public:
    enum Code : int { Bold = 1, Italic = 2, Underline = 3, FontName = 4, FontSize = 6, TextColour = 7, BackColour = 8 };

    // The values the commands are about to apply.
    struct Pending
    {
        bool bold = false;
        bool italic = false;
        bool underline = false;
        QString fontName;
        int fontSize = 9;
        QColor textColour;
        QColor backColour; // invalid: transparent
    };

    static QTextCharFormat converted(const QTextCharFormat &style, int code, const Pending &pending);

    // The editor's first text style: the LED face at size 9, red.
    static QTextCharFormat normalText();
    // A font size typed into the size box: a whole number, 9 when it is not one.
    static int fontSizeFromText(const QString &text);
};
