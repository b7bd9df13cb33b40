/*
 * Maps the alignment and indent commands onto paragraph formats. converted copies the style and
 * changes one property per command code, returning an unchanged copy for unknown codes.
 * qtAlignment and alignmentOf translate between command numbers and Qt flags.
 */
#include "programs/ui/ParagraphStyleConversion.h"

#include <algorithm>

QTextBlockFormat ParagraphStyleConversion::converted(const QTextBlockFormat &style, int code, int alignment)
{
    QTextBlockFormat copy = style;
    switch (code) {
    case Alignment:
        copy.setAlignment(qtAlignment(alignment));
        break;
    case IndentMore:
        // The indent moves in 20-pixel steps within 0..200: from 190, one step more gives 200, and
        // from 10, one step less gives 0.
        copy.setLeftMargin(std::min<qreal>(style.leftMargin() + kIndentStep, kMaxIndent));
        break;
    case IndentLess:
        copy.setLeftMargin(std::max<qreal>(style.leftMargin() - kIndentStep, 0));
        break;
    default:
        break;
    }
    return copy;
}

Qt::Alignment ParagraphStyleConversion::qtAlignment(int alignment)
{
    switch (alignment) {
    case Right:
        // AlignAbsolute keeps left and right from swapping in right-to-left text.
        return Qt::AlignRight | Qt::AlignAbsolute;
    case Centre:
        return Qt::AlignHCenter;
    case Justify:
        return Qt::AlignJustify;
    default:
        return Qt::AlignLeft | Qt::AlignAbsolute;
    }
}

int ParagraphStyleConversion::alignmentOf(const QTextBlockFormat &style)
{
    const Qt::Alignment horizontal = style.alignment() & Qt::AlignHorizontal_Mask;
    // Right is tested first, then centre, then justify, and a style with no horizontal flag reads
    // as Left.
    if (horizontal & Qt::AlignRight)
        return Right;
    if (horizontal & Qt::AlignHCenter)
        return Centre;
    if (horizontal & Qt::AlignJustify)
        return Justify;
    return Left;
}
