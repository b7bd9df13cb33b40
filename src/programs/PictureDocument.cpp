/*
 * Builds picture content for text documents. fitToPage scales, crops and palette-maps a picture to
 * the page, fill makes that picture a document's only content, and insertPicture stores a picture
 * as a uniquely named resource before inserting it.
 */
#include "programs/PictureDocument.h"

#include "programs/PageImageRenderer.h"
#include "programs/PagePalette.h"

#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextImageFormat>
#include <QUrl>
#include <QUuid>

QImage PictureDocument::fitToPage(const QImage &picture)
{
    const QSize page(PageImageRenderer::kPageWidth, PageImageRenderer::kPageHeight);
    const QImage covering = picture.scaled(page, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    // Centres the cut: a 480 × 112 picture keeps its size, so the cut starts at x = 160, y = 0.
    const QRect cut(QPoint((covering.width() - page.width()) / 2, (covering.height() - page.height()) / 2), page);
    return PagePalette::toPageColours(covering.copy(cut));
}

void PictureDocument::fill(QTextDocument &document, const QImage &picture)
{
    const QImage page = fitToPage(picture);
    document.clear();
    document.setDocumentMargin(0);
    document.setTextWidth(page.width());
    QTextFrameFormat root = document.rootFrame()->frameFormat();
    root.setBackground(Qt::black);
    root.setMargin(0);
    document.rootFrame()->setFrameFormat(root);

    QTextCursor start(&document);
    insertPicture(start, page);
}

void PictureDocument::insertPicture(QTextCursor &cursor, const QImage &picture)
{
    // A fresh UUID for each insertion keeps two pictures from sharing a resource name.
    const QString name = QStringLiteral("picture-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    cursor.document()->addResource(QTextDocument::ImageResource, QUrl(name), picture);
    QTextImageFormat image;
    image.setName(name);
    image.setWidth(picture.width());
    image.setHeight(picture.height());
    image.setVerticalAlignment(QTextCharFormat::AlignBaseline);
    cursor.insertImage(image);
}
