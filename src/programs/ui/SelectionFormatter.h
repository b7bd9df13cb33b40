#pragma once

#include <QList>
#include <QPair>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>

#include <functional>

// Applies a style conversion to every text style, or every paragraph style, that a selection
// touches (a range of text or a block of table cells), as one edit block.
class SelectionFormatter final
{
public:
    using TextConversion = std::function<QTextCharFormat(const QTextCharFormat &)>;
    using ParagraphConversion = std::function<QTextBlockFormat(const QTextBlockFormat &)>;

    static void convertText(const QTextCursor &selection, const TextConversion &convert);
    // Without a selection, the caret's paragraph.
    static void convertParagraphs(const QTextCursor &selection, const ParagraphConversion &convert);

    // Start and end positions of the selected text, one range per selected table cell.
    static QList<QPair<int, int>> selectedRanges(const QTextCursor &selection);
};
