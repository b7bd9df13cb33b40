/*
 * Writes a QTextDocument into the container: magic, version, root frame margins and background,
 * default font, the pictures the content refers to, then the body. The body is a content list of
 * block, table and frame items, each encoded into its own byte array at the shared stream version,
 * with tables and frames holding nested content lists. Object indices are stripped from every
 * format written, and picture names gathered while walking blocks decide which resources are
 * embedded.
 */
#include "programs/DocumentSerialiser.h"

#include "programs/DocumentFormat.h"
#include "programs/TextFormatCodec.h"

#include <QBuffer>
#include <QImage>
#include <QPixmap>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>
#include <QUrl>

namespace {

QDataStream &prepared(QDataStream &stream)
{
    stream.setVersion(DocumentFormat::kStreamVersion);
    return stream;
}

// Object indices belong to the document that wrote them; the reader makes new objects.
void put(QDataStream &out, QTextFormat format)
{
    format.clearProperty(QTextFormat::ObjectIndex);
    TextFormatCodec::writeFormat(out, format);
}

// Picture resources may be held as an image, a pixmap or encoded bytes; anything else gives a null
// image, which writeImages leaves out.
QImage imageOf(const QVariant &resource)
{
    switch (resource.typeId()) {
    case QMetaType::QImage:
        return resource.value<QImage>();
    case QMetaType::QPixmap:
        return resource.value<QPixmap>().toImage();
    case QMetaType::QByteArray:
        return QImage::fromData(resource.toByteArray());
    default:
        return {};
    }
}

} // namespace

DocumentSerialiser::DocumentSerialiser(const QTextDocument &document)
    : m_document(document)
{
}

// The body is built first because walking it collects m_imageNames, which the images section
// written ahead of the body needs.
QByteArray DocumentSerialiser::serialise()
{
    m_imageNames.clear();
    const QByteArray body = content(m_document.rootFrame()->begin());

    QByteArray out;
    QDataStream stream(&out, QIODevice::WriteOnly);
    prepared(stream);
    stream.writeRawData(DocumentFormat::kMagic, sizeof DocumentFormat::kMagic);
    stream << DocumentFormat::kVersion;

    const QTextFrameFormat root = m_document.rootFrame()->frameFormat();
    stream << root.leftMargin() << root.topMargin() << root.rightMargin() << root.bottomMargin();
    // A background with no brush is written as an invalid colour, which the reader takes as no
    // background.
    TextFormatCodec::writeColour(stream,
                                 root.background().style() == Qt::NoBrush ? QColor() : root.background().color());
    TextFormatCodec::writeFont(stream, m_document.defaultFont());
    writeImages(stream);
    stream << body;
    return out;
}

// Items are collected first so their count can lead the list.
QByteArray DocumentSerialiser::content(QTextFrame::iterator it)
{
    QByteArray out;
    QDataStream stream(&out, QIODevice::WriteOnly);
    prepared(stream);
    QList<QPair<DocumentFormat::Item, QByteArray>> items;
    for (; !it.atEnd(); ++it) {
        if (QTextFrame *child = it.currentFrame()) {
            if (auto *childTable = qobject_cast<QTextTable *>(child))
                items.append({DocumentFormat::Item::Table, table(*childTable)});
            else
                items.append({DocumentFormat::Item::Frame, frame(*child)});
        } else if (it.currentBlock().isValid()) {
            items.append({DocumentFormat::Item::Block, block(it.currentBlock())});
        }
    }
    stream << quint32(items.size());
    for (const auto &[kind, payload] : items)
        stream << quint8(kind) << payload;
    return out;
}

QByteArray DocumentSerialiser::block(const QTextBlock &block)
{
    QByteArray out;
    QDataStream stream(&out, QIODevice::WriteOnly);
    prepared(stream);
    put(stream, block.blockFormat());
    put(stream, block.charFormat());

    const QTextList *list = block.textList();
    // The list's object index only groups the blocks of one list within this file; -1 marks a
    // block outside any list.
    stream << qint32(list ? list->objectIndex() : -1);
    put(stream, list ? QTextFormat(list->format()) : QTextFormat());

    QList<QTextFragment> fragments;
    for (auto it = block.begin(); !it.atEnd(); ++it)
        if (it.fragment().isValid())
            fragments.append(it.fragment());
    stream << quint32(fragments.size());
    for (const QTextFragment &fragment : fragments) {
        const QTextCharFormat format = fragment.charFormat();
        // Picture names are collected as fragments are written, naming the resources to embed.
        if (format.isImageFormat())
            m_imageNames.insert(format.toImageFormat().name());
        stream << fragment.text();
        put(stream, format);
    }
    return out;
}

QByteArray DocumentSerialiser::table(const QTextTable &table)
{
    QByteArray out;
    QDataStream stream(&out, QIODevice::WriteOnly);
    prepared(stream);
    put(stream, table.format());
    stream << qint32(table.rows()) << qint32(table.columns());

    // Merged cells are written once, at their top-left position.
    QList<QTextTableCell> cells;
    for (int row = 0; row < table.rows(); ++row)
        for (int column = 0; column < table.columns(); ++column) {
            // cellAt on a position covered by a merge returns the merged cell, whose top-left
            // differs, so such positions are passed over.
            const QTextTableCell cell = table.cellAt(row, column);
            if (cell.isValid() && cell.row() == row && cell.column() == column)
                cells.append(cell);
        }
    stream << quint32(cells.size());
    for (const QTextTableCell &cell : cells) {
        stream << qint32(cell.row()) << qint32(cell.column()) << qint32(cell.rowSpan()) << qint32(cell.columnSpan());
        put(stream, cell.format());
        // Cell content uses the same content encoding, nested inside the table payload.
        stream << content(cell.begin());
    }
    return out;
}

QByteArray DocumentSerialiser::frame(QTextFrame &frame)
{
    QByteArray out;
    QDataStream stream(&out, QIODevice::WriteOnly);
    prepared(stream);
    put(stream, frame.frameFormat());
    stream << content(frame.begin());
    return out;
}

void DocumentSerialiser::writeImages(QDataStream &out) const
{
    // Sorting keeps the images section independent of the set's iteration order.
    QStringList names(m_imageNames.begin(), m_imageNames.end());
    names.sort();
    QList<QPair<QString, QImage>> images;
    for (const QString &name : names) {
        const QImage image = imageOf(m_document.resource(QTextDocument::ImageResource, QUrl(name)));
        // A name with no usable resource is left out, and the reader then shows that fragment as a
        // placeholder.
        if (!image.isNull())
            images.append({name, image});
    }
    out << quint32(images.size());
    for (const auto &[name, image] : images) {
        out << name;
        TextFormatCodec::writeImage(out, image);
    }
}
