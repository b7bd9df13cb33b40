#include "programs/PageImageRenderer.h"

#include "common/FontMapping.h"
#include "programs/PageImageWriter.h"
#include "programs/PagePalette.h"
#include "programs/ProgramFilePaths.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextCursor>
#include <QTextDocument>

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

} // namespace

QImage PageImageRenderer::renderPage(const QTextDocument &document)
{
    FontMapping::install();
    std::unique_ptr<QTextDocument> copy(document.clone());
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
