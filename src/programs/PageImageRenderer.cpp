#include "programs/PageImageRenderer.h"

#include "common/FontMapping.h"
#include "programs/PageImageWriter.h"
#include "programs/PagePalette.h"
#include "programs/ProgramFilePaths.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>

#include <memory>

namespace {

// Anti-aliased edges would light in other colours than the text, so every format of the copy
// being drawn asks for plain pixels.
void withoutAntialiasing(QTextDocument &document)
{
    QFont font = document.defaultFont();
    font.setStyleStrategy(QFont::NoAntialias);
    document.setDefaultFont(font);

    QTextCharFormat plain;
    plain.setFontStyleStrategy(QFont::NoAntialias);
    QTextCursor cursor(&document);
    cursor.select(QTextCursor::Document);
    cursor.mergeCharFormat(plain);
    cursor.mergeBlockCharFormat(plain);
}

// QTextDocument::clone() gives the copy of an empty document that document's paragraph format as it
// is, with the index of a list that only the original holds; looking that list up reads past the
// copy's own list table and crashes. Such a page holds nothing but its paragraph, so its copy is
// made here and the paragraph joins a list of the copy's own.
std::unique_ptr<QTextDocument> copyOfEmptyListPage(const QTextDocument &document, const QTextList &list)
{
    auto copy = std::make_unique<QTextDocument>();
    copy->setDefaultFont(document.defaultFont());
    copy->setDefaultTextOption(document.defaultTextOption());
    copy->setIndentWidth(document.indentWidth());
    copy->setPageSize(document.pageSize());
    copy->rootFrame()->setFrameFormat(document.rootFrame()->frameFormat());

    const QTextBlock paragraph = document.firstBlock();
    QTextBlockFormat format = paragraph.blockFormat();
    format.clearProperty(QTextFormat::ObjectIndex);
    QTextCursor cursor(copy.get());
    cursor.setBlockFormat(format);
    cursor.setBlockCharFormat(paragraph.charFormat());
    cursor.createList(list.format());
    return copy;
}

std::unique_ptr<QTextDocument> copyOf(const QTextDocument &document)
{
    if (const QTextList *list = document.firstBlock().textList(); list && document.isEmpty())
        return copyOfEmptyListPage(document, *list);
    return std::unique_ptr<QTextDocument>(document.clone());
}

} // namespace

QImage PageImageRenderer::renderPage(const QTextDocument &document)
{
    FontMapping::install();
    const std::unique_ptr<QTextDocument> copy = copyOf(document);
    withoutAntialiasing(*copy);

    QImage canvas(kPageWidth, kPageHeight, QImage::Format_RGB32);
    canvas.fill(Qt::black);
    {
        QPainter painter(&canvas);
        painter.setRenderHints(painter.renderHints(), false);
        QAbstractTextDocumentLayout::PaintContext context;
        context.palette.setColor(QPalette::Text, Qt::red);
        context.clip = QRectF(0, 0, kPageWidth, kPageHeight);
        copy->documentLayout()->draw(&painter, context);
    }
    return PagePalette::toPageColours(canvas);
}

Outcome PageImageRenderer::RenderPageImage(const QTextDocument &document, const ProgramFilePaths &paths)
{
    const QImage page = renderPage(document);
    // Every set of program files lives in Temp, so a folder that cannot be made is Temp's fault.
    if (!ProgramFilePaths::ensureFolder() || !paths.createFolder())
        return Outcome::failure(QStringLiteral("检测节目图像文件路径错误:") + ProgramFilePaths::folder());
    const QString path = paths.pageImage();
    if (!PageImageWriter::write(page, path))
        return Outcome::failure(QStringLiteral("节目图像文件保存失败:") + path);
    return Outcome::success();
}
