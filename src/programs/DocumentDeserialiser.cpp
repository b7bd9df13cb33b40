/*
 * Rebuilds a QTextDocument from container bytes in the order the writer lays them out: magic and
 * version, root frame margins, background and default font, the embedded pictures, then a
 * length-prefixed body. The body is a nested content list whose block, table and frame payloads
 * are each parsed by their own QDataStream, so one bad item is skipped without losing its
 * neighbours. Each item is read and checked in full, and charged to the ContentBudget, before it
 * touches the document.
 */
#include "programs/DocumentDeserialiser.h"

#include "common/LogLines.h"
#include "programs/DocumentFormat.h"
#include "programs/PicturePlaceholder.h"
#include "programs/TextFormatCodec.h"

#include <QImage>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>
#include <QUrl>

#include <cstring>

namespace {

void prepare(QDataStream &stream)
{
    stream.setVersion(DocumentFormat::kStreamVersion);
}

bool intact(const QDataStream &stream)
{
    return stream.status() == QDataStream::Ok;
}

// Characters that would split blocks or frames can only come from a damaged file.
QString plainFragmentText(QString text)
{
    text.remove(QChar(0xFDD0));
    text.remove(QChar(0xFDD1));
    text.remove(QChar::ParagraphSeparator);
    text.remove(QLatin1Char('\n'));
    text.remove(QLatin1Char('\r'));
    return text;
}

// Object indices in a file refer to objects of the document that wrote it.
QTextFormat objectFree(QTextFormat format)
{
    format.clearProperty(QTextFormat::ObjectIndex);
    return format;
}

// One cell as read from a table payload, held until every cell of the table has passed its checks
// so a bad cell inserts no part of the table.
struct CellRecord
{
    qint32 row = 0;
    qint32 column = 0;
    qint32 rowSpan = 1;
    qint32 columnSpan = 1;
    QTextFormat format;
    QByteArray content;
};

// The character format of a block's start also marks a table cell and holds its spans, which the
// table's own merges set: a file's spans are never taken, and a block that starts a cell keeps the
// ones it has. A damaged file that dropped them would leave the table inconsistent.
QTextCharFormat spansOf(const QTextCharFormat &current, QTextCharFormat read, bool startsExistingBlock)
{
    // Worked case: filling the existing first block of a cell merged two rows high keeps row span
    // 2 from the cursor's format; a newly inserted block has both spans cleared.
    for (const int property : {QTextFormat::TableCellRowSpan, QTextFormat::TableCellColumnSpan}) {
        if (startsExistingBlock && current.hasProperty(property))
            read.setProperty(property, current.property(property));
        else
            read.clearProperty(property);
    }
    return read;
}

} // namespace

DocumentDeserialiser::DocumentDeserialiser(QTextDocument &document)
    : m_document(document)
{
}

// Each call starts from cleared state, and the document is emptied before the header is read, so a
// refused file leaves it empty rather than holding earlier content.
bool DocumentDeserialiser::deserialise(const QByteArray &bytes)
{
    m_error.clear();
    m_skipped.clear();
    m_lists.clear();
    m_pictures.clear();
    m_document.clear();

    QDataStream in(bytes);
    prepare(in);
    if (!readHeader(in))
        return false;
    // Pictures come before the body so that m_pictures already names every decoded picture when
    // embeddedOnly checks the fragments.
    readImages(in);
    QByteArray body;
    in >> body;
    // An images section that broke off leaves the stream failed, so it is refused here as well as
    // a missing or short body.
    if (!intact(in)) {
        m_error = QStringLiteral("文档文件已损坏");
        m_document.clear();
        return false;
    }

    m_budget.reset(m_document.defaultFont());
    QTextCursor cursor(&m_document);
    cursor.beginEditBlock();
    readContent(body, cursor, 0);
    cursor.endEditBlock();
    // A spent budget is named once here; readContent stops at it and holds back the per-item
    // damage message.
    if (m_budget.spent())
        skip(QStringLiteral("超出大小限度的内容"));
    m_document.clearUndoRedoStacks();
    m_document.setModified(false);
    return true;
}

// Reads fields in the order serialise writes them and changes the document only after all of them
// have passed, so a refused header leaves the cleared document as it is.
bool DocumentDeserialiser::readHeader(QDataStream &in)
{
    char magic[sizeof DocumentFormat::kMagic] = {};
    if (in.readRawData(magic, sizeof magic) != int(sizeof magic)
        || std::memcmp(magic, DocumentFormat::kMagic, sizeof magic) != 0) {
        m_error = QStringLiteral("不是节目文档文件");
        return false;
    }
    quint16 version = 0;
    in >> version;
    if (!intact(in) || version == 0 || version > DocumentFormat::kVersion) {
        m_error = QStringLiteral("不支持的节目文档版本:%1").arg(version);
        return false;
    }

    double left = 0, top = 0, right = 0, bottom = 0;
    QColor background;
    QFont defaultFont;
    in >> left >> top >> right >> bottom;
    const bool marginsPlausible = TextFormatCodec::plausibleMeasure(left) && TextFormatCodec::plausibleMeasure(top)
        && TextFormatCodec::plausibleMeasure(right) && TextFormatCodec::plausibleMeasure(bottom);
    if (!marginsPlausible || !TextFormatCodec::readColour(in, background)
        || !TextFormatCodec::readFont(in, defaultFont)) {
        m_error = QStringLiteral("文档文件已损坏");
        return false;
    }
    QTextFrameFormat root = m_document.rootFrame()->frameFormat();
    root.setLeftMargin(left);
    root.setTopMargin(top);
    root.setRightMargin(right);
    root.setBottomMargin(bottom);
    // An invalid colour is how the writer records a root frame with no background brush.
    if (background.isValid())
        root.setBackground(background);
    else
        root.clearBackground();
    m_document.rootFrame()->setFrameFormat(root);
    m_document.setDefaultFont(defaultFont);
    return true;
}

// The count comes from the file, so the loop also ends at the first failed read. Only pictures
// that decode are recorded in m_pictures, so a fragment naming a skipped one gets the placeholder
// too.
void DocumentDeserialiser::readImages(QDataStream &in)
{
    quint32 count = 0;
    in >> count;
    for (quint32 i = 0; i < count && intact(in); ++i) {
        QString name;
        QByteArray bytes;
        in >> name >> bytes;
        if (!intact(in))
            break;
        TextFormatCodec::PictureProblem problem;
        const QImage image = TextFormatCodec::decodeImage(bytes, problem);
        switch (problem) {
        case TextFormatCodec::PictureProblem::None:
            m_document.addResource(QTextDocument::ImageResource, QUrl(name), image);
            m_pictures.insert(name);
            break;
        case TextFormatCodec::PictureProblem::NotAPicture:
            skip(QStringLiteral("图片 %1").arg(name));
            break;
        case TextFormatCodec::PictureProblem::TooLarge:
            skip(QStringLiteral("过大的图片 %1").arg(name));
            break;
        }
    }
}

// Each level reads its own payload with its own stream, so a damaged item ends only that list; the
// cursor is a copy, moved by the nested call inside its frame or cell.
void DocumentDeserialiser::readContent(const QByteArray &bytes, QTextCursor cursor, int depth)
{
    if (depth > DocumentFormat::kMaxDepth) {
        skip(QStringLiteral("嵌套过深的内容"));
        return;
    }
    QDataStream in(bytes);
    prepare(in);
    quint32 count = 0;
    in >> count;
    // The first block of a frame or cell exists already, as does the block after a table.
    bool reuseBlock = true;
    for (quint32 i = 0; i < count && !m_budget.spent(); ++i) {
        quint8 kind = 0;
        QByteArray payload;
        in >> kind >> payload;
        if (!intact(in)) {
            skip(QStringLiteral("截断的内容"));
            return;
        }
        bool read = false;
        switch (DocumentFormat::Item(kind)) {
        case DocumentFormat::Item::Block:
            read = readBlock(payload, cursor, reuseBlock);
            if (read)
                reuseBlock = false;
            break;
        case DocumentFormat::Item::Table:
            read = readTable(payload, cursor, depth);
            // Worked case: items Block, Table, Block fill the existing first block, insert the
            // table, then fill the block that follows the table rather than adding one.
            reuseBlock = reuseBlock || read;
            break;
        case DocumentFormat::Item::Frame:
            read = readFrame(payload, cursor, depth);
            reuseBlock = reuseBlock || read;
            break;
        // An unknown kind's payload is already consumed through its length prefix, so reading goes
        // on with the next item; continue keeps it from also being reported as damaged.
        default:
            skip(QStringLiteral("未知内容 %1").arg(kind));
            continue;
        }
        if (!read && !m_budget.spent())
            skip(QStringLiteral("损坏的内容"));
    }
}

// Reads and checks every format and fragment before inserting anything, so a block refused for
// damage or budget leaves the document untouched.
bool DocumentDeserialiser::readBlock(const QByteArray &bytes, QTextCursor &cursor, bool reuseBlock)
{
    QDataStream in(bytes);
    prepare(in);
    QTextFormat blockFormat, blockCharFormat, listFormat;
    qint32 listKey = -1;
    quint32 count = 0;
    TextFormatCodec::readFormat(in, blockFormat);
    TextFormatCodec::readFormat(in, blockCharFormat);
    in >> listKey;
    TextFormatCodec::readFormat(in, listFormat);
    in >> count;
    // The list format has to be a list format only when listKey marks the block as a list item;
    // the writer sends an empty format otherwise.
    if (!intact(in) || !blockFormat.isBlockFormat() || !blockCharFormat.isCharFormat()
        || (listKey >= 0 && !listFormat.isListFormat()))
        return false;

    QList<QPair<QString, QTextCharFormat>> fragments;
    for (quint32 i = 0; i < count; ++i) {
        QString text;
        QTextFormat format;
        in >> text;
        if (!TextFormatCodec::readFormat(in, format) || !format.isCharFormat())
            return false;
        // Each fragment loses its block and frame breaking characters and its stale object index,
        // and a picture not embedded in the file is swapped for the placeholder.
        fragments.append({plainFragmentText(text), embeddedOnly(objectFree(format).toCharFormat())});
    }

    const auto paragraph = objectFree(blockFormat).toBlockFormat();
    const auto paragraphChars =
        spansOf(cursor.blockCharFormat(), objectFree(blockCharFormat).toCharFormat(), reuseBlock);
    // A reused block is charged against the char format it already has, since its formats are
    // replaced rather than added.
    const bool affordable = reuseBlock
        ? m_budget.chargeReusedBlock(paragraph, paragraphChars, fragments, cursor.blockCharFormat())
        : m_budget.chargeNewBlock(paragraph, paragraphChars, fragments);
    if (!affordable)
        return false;
    if (reuseBlock) {
        cursor.setBlockFormat(paragraph);
        cursor.setBlockCharFormat(paragraphChars);
    } else {
        cursor.insertBlock(paragraph, paragraphChars);
    }
    for (const auto &[text, format] : fragments)
        cursor.insertText(text, format);

    // listKey is the writer's list object index: the first block with a key creates the list,
    // later ones join it. Keys 5, 5, 7 give two lists, the first holding two blocks.
    if (listKey >= 0) {
        if (QTextList *list = m_lists.value(listKey))
            list->add(cursor.block());
        else
            m_lists.insert(listKey, cursor.createList(objectFree(listFormat).toListFormat()));
    }
    return true;
}

bool DocumentDeserialiser::readTable(const QByteArray &bytes, QTextCursor &cursor, int depth)
{
    QDataStream in(bytes);
    prepare(in);
    QTextFormat format;
    qint32 rows = 0, columns = 0;
    quint32 count = 0;
    TextFormatCodec::readFormat(in, format);
    in >> rows >> columns >> count;
    // rows * columns is taken in 64 bits, so 100000 x 100000 is refused rather than wrapping; once
    // that passes, the 32-bit product in the count check is at most kMaxTableCells.
    if (!intact(in) || !format.isTableFormat() || rows <= 0 || columns <= 0
        || qint64(rows) * columns > DocumentFormat::kMaxTableCells || count > quint32(rows) * quint32(columns))
        return false;

    QList<CellRecord> cells;
    for (quint32 i = 0; i < count; ++i) {
        CellRecord cell;
        in >> cell.row >> cell.column >> cell.rowSpan >> cell.columnSpan;
        TextFormatCodec::readFormat(in, cell.format);
        in >> cell.content;
        // Spans must keep the cell inside the table: with 3 rows, row 1 with span 2 ends at 3 and
        // passes, while span 3 ends at 4 and is refused.
        const bool inside = cell.row >= 0 && cell.column >= 0 && cell.rowSpan >= 1 && cell.columnSpan >= 1
            && qint64(cell.row) + cell.rowSpan <= rows && qint64(cell.column) + cell.columnSpan <= columns;
        if (!intact(in) || !inside || !cell.format.isCharFormat())
            return false;
        cells.append(cell);
    }

    const QTextTableFormat tableFormat = objectFree(format).toTableFormat();
    QList<QTextCharFormat> cellFormats;
    for (const CellRecord &cell : cells)
        cellFormats.append(cell.format.toCharFormat());
    if (!m_budget.chargeTable(tableFormat, rows, columns, cellFormats))
        return false;
    QTextTable *table = cursor.insertTable(rows, columns, tableFormat);
    // All merges are done before any cell is filled, so each fill goes into the merged cell it
    // belongs to.
    for (const CellRecord &cell : cells)
        if (cell.rowSpan > 1 || cell.columnSpan > 1)
            table->mergeCells(cell.row, cell.column, cell.rowSpan, cell.columnSpan);
    for (const CellRecord &cell : cells) {
        QTextTableCell target = table->cellAt(cell.row, cell.column);
        // A cell swallowed by an earlier, overlapping merge is not filled twice.
        if (target.row() != cell.row || target.column() != cell.column)
            continue;
        QTextCharFormat cellFormat = objectFree(cell.format).toCharFormat();
        cellFormat.clearProperty(QTextFormat::TableCellRowSpan);
        cellFormat.clearProperty(QTextFormat::TableCellColumnSpan);
        target.setFormat(cellFormat);
        readContent(cell.content, target.firstCursorPosition(), depth + 1);
    }
    // The cursor moves into the existing block after the table, which the caller's reuseBlock lets
    // the next block fill.
    cursor.setPosition(table->lastPosition() + 1);
    return true;
}

bool DocumentDeserialiser::readFrame(const QByteArray &bytes, QTextCursor &cursor, int depth)
{
    QDataStream in(bytes);
    prepare(in);
    QTextFormat format;
    QByteArray content;
    TextFormatCodec::readFormat(in, format);
    in >> content;
    // A frame whose format names it a table would become a table without cells, which page layout
    // cannot lay out.
    if (!intact(in) || !format.isFrameFormat() || format.isTableFormat())
        return false;
    const QTextFrameFormat frameFormat = objectFree(format).toFrameFormat();
    if (!m_budget.chargeFrame(frameFormat))
        return false;
    QTextFrame *frame = cursor.insertFrame(frameFormat);
    readContent(content, frame->firstCursorPosition(), depth + 1);
    cursor.setPosition(frame->lastPosition() + 1);
    return true;
}

// Returns a non-picture format or an embedded picture's format unchanged. Any other picture is
// logged and named as skipped, and the fragment keeps its other image properties but points at the
// placeholder resource.
QTextCharFormat DocumentDeserialiser::embeddedOnly(const QTextCharFormat &format)
{
    if (!format.isImageFormat() || m_pictures.contains(format.toImageFormat().name()))
        return format;
    const QString name = format.toImageFormat().name();
    LogLines::instance().queue(QStringLiteral("节目文档中的图片不在文档内，已用占位图代替，未读取:") + name);
    skip(QStringLiteral("文档外的图片 %1").arg(name));
    m_document.addResource(QTextDocument::ImageResource, QUrl(PicturePlaceholder::name()), PicturePlaceholder::image());
    QTextImageFormat placeholder = format.toImageFormat();
    placeholder.setName(PicturePlaceholder::name());
    return placeholder;
}

void DocumentDeserialiser::skip(const QString &what)
{
    m_skipped.append(what);
}
