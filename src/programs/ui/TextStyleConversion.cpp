/*
 * Turns one formatting command into a character format: converted() copies the style and changes
 * only the property the code names, with the value from Pending. Codes it does not handle give the
 * copy back unchanged.
 */
#include "programs/ui/TextStyleConversion.h"

#include "programs/TextPage.h"

QTextCharFormat TextStyleConversion::converted(const QTextCharFormat &style, int code, const Pending &pending)
{
    QTextCharFormat copy = style;
    switch (code) {
    case Bold:
        // Switching bold off sets Normal weight, not the style's earlier weight.
        copy.setFontWeight(pending.bold ? QFont::Bold : QFont::Normal);
        break;
    case Italic:
        copy.setFontItalic(pending.italic);
        break;
    case Underline:
        copy.setFontUnderline(pending.underline);
        break;
    case FontName:
        copy.setFontFamilies({pending.fontName});
        break;
    case FontSize:
        copy.setFontPointSize(pending.fontSize);
        break;
    case TextColour:
        copy.setForeground(pending.textColour);
        break;
    case BackColour:
        // An invalid colour removes the background property, leaving the text transparent.
        if (pending.backColour.isValid())
            copy.setBackground(pending.backColour);
        else
            copy.clearBackground();
        break;
    default:
        break;
    }
    return copy;
}

QTextCharFormat TextStyleConversion::normalText()
{
    return TextPage::normalText();
}

int TextStyleConversion::fontSizeFromText(const QString &text)
{
    bool ok = false;
    const int size = text.trimmed().toInt(&ok);
    // " 12 " gives 12; "12pt" or an empty box gives 9.
    return ok ? size : 9;
}
