#pragma once

#include <QColor>
#include <QSize>
#include <QString>
#include <QTextCharFormat>

#include <memory>
#include <optional>

class QTextDocument;

// Plain text laid out on a program page as the program editor lays out what the operator types:
// the editor's margins and face, one size, colour and alignment for all of it, lines wrapped at the
// program width. Whether it fits is measured on the layout the page image is drawn from.
class TextPage final
{
public:
    // Left, top and right margin of a page in the editor; there is none at the bottom.
    static constexpr int kMargin = 3;

    // The format of text typed on a new page: the LED face at size 9, red, without anti-aliasing.
    static QTextCharFormat normalText();

    struct Style
    {
        int points = 9;
        QColor colour{255, 0, 0};
        Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignAbsolute;
    };
    // The sizes the editor's size box offers run up to this.
    static constexpr int kLargestPoints = 72;

    // The three text colours of the editor by name ("red", "green", "yellow").
    static std::optional<QColor> colourNamed(const QString &name);
    // "left", "center" or "right".
    static std::optional<Qt::Alignment> alignmentNamed(const QString &name);

    struct Layout
    {
        std::unique_ptr<QTextDocument> document;
        int lines = 0;        // the lines the text takes, wrapped lines counted
        int linesThatFit = 0; // the lines of that size the page shows whole
        bool fits() const { return lines <= linesThatFit; }
    };

    // Lays the text out for a program area of the given size ("\n" starts a new line; the literal
    // two characters backslash and n do too, as a command line passes them). The page shows at most
    // the top-left 160 x 112 pixels of the area.
    static Layout layOut(const QString &text, const Style &style, const QSize &programArea);
    // Why a layout that does not fit is refused, in the operator's words.
    static QString overflowMessage(const Layout &layout);
};
