/*
 * Lays plain text out the way the program editor does and counts its lines to decide whether the
 * text fits the page. laidOutAndCounted builds a QTextDocument with the editor's root-frame
 * margins, one character and block format for all the text, and the program width as text width.
 * It then walks every laid-out line and counts a line as shown when its ink ends above the page
 * bottom. layOut counts the operator's text this way and stores beside it linesThatFit, which lays
 * out a page overfilled with one glyph per line in the same style.
 */
#include "programs/TextPage.h"

#include "common/FontMapping.h"
#include "programs/PageImageRenderer.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>

namespace {

// The root frame's margins as the editor sets them on every page.
void setEditorMargins(QTextDocument &document)
{
    // Only the root frame's format changes, so the margins surround all content. With a bottom
    // margin of 0, no space is reserved below the last line.
    QTextFrameFormat root = document.rootFrame()->frameFormat();
    root.setLeftMargin(TextPage::kMargin);
    root.setTopMargin(TextPage::kMargin);
    root.setRightMargin(TextPage::kMargin);
    root.setBottomMargin(0);
    document.rootFrame()->setFrameFormat(root);
}

struct Counted
{
    // Returned with the counts, so the caller keeps the very document the lines were counted on.
    std::unique_ptr<QTextDocument> document;
    int lines = 0;
    int shown = 0; // lines whose ink lies above the page's bottom
};

Counted laidOutAndCounted(const QString &text, const TextPage::Style &style, const QSize &programArea)
{
    Counted counted{std::make_unique<QTextDocument>()};
    QTextDocument &document = *counted.document;
    document.setDefaultFont(FontMapping::ledFont(12));
    setEditorMargins(document);
    document.setTextWidth(programArea.width());

    QTextCharFormat format = TextPage::normalText();
    format.setFontPointSize(style.points);
    format.setForeground(style.colour);
    QTextBlockFormat block;
    block.setAlignment(style.alignment);
    QTextCursor cursor(&document);
    // Block and character formats are set on the empty first block before inserting. Each block
    // created by the newlines in text therefore takes the same alignment and format.
    cursor.setBlockFormat(block);
    cursor.setBlockCharFormat(format);
    cursor.insertText(text, format);

    // A line is shown when its ink is: the blank part of a large face's descent may be cut.
    const int pageHeight = std::min(programArea.height(), PageImageRenderer::kPageHeight);
    // One metrics object serves every line, because the whole text has the single format above.
    const QFontMetricsF metrics(format.font());
    QAbstractTextDocumentLayout *layout = document.documentLayout();
    for (QTextBlock paragraph = document.begin(); paragraph.isValid(); paragraph = paragraph.next()) {
        const qreal top = layout->blockBoundingRect(paragraph).top();
        const QTextLayout *lines = paragraph.layout();
        for (int i = 0; i < lines->lineCount(); ++i) {
            const QTextLine line = lines->lineAt(i);
            const QString ink = paragraph.text().mid(line.textStart(), line.textLength()).trimmed();
            const qreal baseline = top + line.y() + line.ascent();
            // A line's bottom is its baseline plus the tight bounding box's bottom, which is the
            // lowest ink below the baseline. A blank or whitespace-only line counts only its
            // baseline. Example: a baseline at 108 with ink reaching 3 below gives 111, which is
            // shown on a page 112 high.
            const qreal bottom = ink.isEmpty() ? baseline : baseline + metrics.tightBoundingRect(ink).bottom();
            ++counted.lines;
            if (bottom <= pageHeight)
                ++counted.shown;
        }
    }
    return counted;
}

// The lines of one size the page shows: those shown of a page filled with more lines than fit. A
// line is at least as high as the size in points.
int linesThatFit(const TextPage::Style &style, const QSize &programArea)
{
    // A line is at least points high, so height / points lines are the most that can fit, and two
    // more make sure the page overflows. Example: size 9 on a page 112 high gives 112 / 9 + 2 = 14
    // lines. max keeps a size of 0 or less from dividing by zero.
    const int overfull = PageImageRenderer::kPageHeight / std::max(style.points, 1) + 2;
    QStringList filled;
    for (int i = 0; i < overfull; ++i)
        filled << QStringLiteral("国");
    return laidOutAndCounted(filled.join(u'\n'), style, programArea).shown;
}

} // namespace

QTextCharFormat TextPage::normalText()
{
    QTextCharFormat format;
    format.setFontFamilies({QString::fromUtf8(FontMapping::kDesignFamily)});
    format.setFontPointSize(9);
    format.setFontStyleStrategy(QFont::NoAntialias);
    format.setForeground(QColor(255, 0, 0));
    return format;
}

std::optional<QColor> TextPage::colourNamed(const QString &name)
{
    if (name == QLatin1String("red"))
        return QColor(255, 0, 0);
    if (name == QLatin1String("green"))
        return QColor(0, 255, 0);
    if (name == QLatin1String("yellow"))
        return QColor(255, 255, 0);
    return std::nullopt;
}

std::optional<Qt::Alignment> TextPage::alignmentNamed(const QString &name)
{
    // AlignAbsolute keeps left and right from being mirrored for right-to-left text.
    if (name == QLatin1String("left"))
        return Qt::AlignLeft | Qt::AlignAbsolute;
    if (name == QLatin1String("center"))
        return Qt::AlignHCenter;
    if (name == QLatin1String("right"))
        return Qt::AlignRight | Qt::AlignAbsolute;
    return std::nullopt;
}

TextPage::Layout TextPage::layOut(const QString &text, const Style &style, const QSize &programArea)
{
    QString lines = text;
    // The literal two characters backslash and n become a real newline before layout. Lines
    // produced by wrapping are counted as well.
    lines.replace(QLatin1String("\\n"), QLatin1String("\n"));
    Counted counted = laidOutAndCounted(lines, style, programArea);
    Layout layout;
    layout.document = std::move(counted.document);
    layout.lines = counted.lines;
    // linesThatFit depends only on style and area, not on the text, so every text of one style is
    // held to the same limit.
    layout.linesThatFit = linesThatFit(style, programArea);
    return layout;
}

QString TextPage::overflowMessage(const Layout &layout)
{
    // %1 takes linesThatFit and %2 the lines the text took.
    return QStringLiteral("文字超出节目页面：按此字号页面只能显示%1行，文字排成了%2行")
        .arg(layout.linesThatFit)
        .arg(layout.lines);
}
