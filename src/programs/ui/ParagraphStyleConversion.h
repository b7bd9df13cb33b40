#pragma once

#include <QTextBlockFormat>

// The paragraph-style conversion of the alignment and indent commands.
class ParagraphStyleConversion final
{
public:
    enum Code : int { Alignment = 1, IndentMore = 2, IndentLess = 3 };
    // Alignments in the order the commands number them.
    enum Alignment : int { Left = 0, Right = 1, Centre = 2, Justify = 3 };

    static constexpr int kIndentStep = 20;
    static constexpr int kMaxIndent = 200;

    static QTextBlockFormat converted(const QTextBlockFormat &style, int code, int alignment);
    static Qt::Alignment qtAlignment(int alignment);
    static int alignmentOf(const QTextBlockFormat &style);
};
