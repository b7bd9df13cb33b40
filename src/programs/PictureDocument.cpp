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

    const QString name = QStringLiteral("picture-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    document.addResource(QTextDocument::ImageResource, QUrl(name), page);
    QTextImageFormat image;
    image.setName(name);
    image.setWidth(page.width());
    image.setHeight(page.height());
    QTextCursor(&document).insertImage(image);
}
