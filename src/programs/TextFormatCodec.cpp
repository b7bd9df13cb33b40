/*
 * Serializes text formats, colours, fonts and pictures to a QDataStream and reads them back,
 * trusting no count, enum or measure the bytes claim. A format is written as its type, then the
 * number of properties kept, then one record per property: an id, a Kind tag and a payload whose
 * shape the tag decides. readFormat sends each record through readValue, which refuses unknown
 * tags, out-of-range enums and implausible measures. Every refusal goes through fail, which marks
 * the stream corrupt, so later reads in the same stream stop as well. Pictures travel as PNG
 * bytes, and their size is checked from the header before any pixel is decoded.
 */
#include "programs/TextFormatCodec.h"

#include <QBrush>
#include <QBuffer>
#include <QImageReader>
#include <QPen>
#include <QTextLength>

#include <algorithm>
#include <cmath>

namespace {

// The tags written before each property payload. They start at 1, so a zero byte is never a valid
// tag, and readValue refuses any value outside this list.
enum class Kind : quint8 { Bool = 1, Int, Double, String, StringList, Brush, Colour, Pen, Length, LengthList };

// Every counted element takes at least one byte, so a count beyond the bytes left is a lie.
bool plausibleCount(QDataStream &in, quint32 count)
{
    // A device is needed because bytesAvailable is asked of it. Example: a count of 1,000,000 with
    // 20 bytes left is refused before any list is built. A count of 20 passes, and the per-element
    // reads then catch any shortfall.
    return in.status() == QDataStream::Ok && in.device() && qint64(count) <= in.device()->bytesAvailable();
}

bool fail(QDataStream &in)
{
    // Marking the stream corrupt, rather than only returning false, makes every later read of this
    // stream fail. Callers that test only the status still see the damage.
    in.setStatus(QDataStream::ReadCorruptData);
    return false;
}

// Styles from NoBrush up to DiagCrossPattern are the solid and pattern fills, so after this
// mapping readBrush can refuse anything above DiagCrossPattern.
void writeBrush(QDataStream &out, const QBrush &brush)
{
    // Gradients and textures keep their base colour as a solid brush.
    const Qt::BrushStyle style = brush.style() <= Qt::DiagCrossPattern ? brush.style() : Qt::SolidPattern;
    out << quint8(style);
    TextFormatCodec::writeColour(out, brush.color());
}

bool readBrush(QDataStream &in, QBrush &brush)
{
    quint8 style = 0;
    QColor colour;
    in >> style;
    // A failed colour read and a style above DiagCrossPattern both leave brush unchanged and the
    // stream corrupt.
    if (!TextFormatCodec::readColour(in, colour) || style > Qt::DiagCrossPattern)
        return fail(in);
    brush = QBrush(colour, Qt::BrushStyle(style));
    return true;
}

void writeLength(QDataStream &out, const QTextLength &length)
{
    // Stored as the type byte followed by the raw value, so a percentage length keeps its
    // percentage number (50 for half) rather than a pixel width.
    out << quint8(length.type()) << length.rawValue();
}

bool readLength(QDataStream &in, QTextLength &length)
{
    quint8 type = 0;
    double value = 0;
    in >> type >> value;
    // Types above PercentageLength are not QTextLength types. The value must also pass
    // plausibleMeasure, so a width of 1e279 is refused here.
    if (in.status() != QDataStream::Ok || type > QTextLength::PercentageLength
        || !TextFormatCodec::plausibleMeasure(value))
        return fail(in);
    length = QTextLength(QTextLength::Type(type), value);
    return true;
}

// Writes one property record and returns true. For a value type it has no encoding for, it writes
// nothing and returns false, and writeFormat leaves that property out of its count.
bool writeValue(QDataStream &out, int id, const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        out << qint32(id) << quint8(Kind::Bool) << value.toBool();
        return true;
    case QMetaType::Int:
        out << qint32(id) << quint8(Kind::Int) << qint32(value.toInt());
        return true;
    case QMetaType::Double:
    case QMetaType::Float:
        // A float is widened and read back as a double, so the property's type changes from float
        // to double across a round trip.
        out << qint32(id) << quint8(Kind::Double) << value.toDouble();
        return true;
    case QMetaType::QString:
        out << qint32(id) << quint8(Kind::String) << value.toString();
        return true;
    case QMetaType::QStringList: {
        const QStringList list = value.toStringList();
        // The element count comes before the strings so the reader can check it against the bytes
        // left.
        out << qint32(id) << quint8(Kind::StringList) << quint32(list.size());
        for (const QString &item : list)
            out << item;
        return true;
    }
    case QMetaType::QBrush:
        out << qint32(id) << quint8(Kind::Brush);
        writeBrush(out, value.value<QBrush>());
        return true;
    case QMetaType::QColor:
        out << qint32(id) << quint8(Kind::Colour);
        TextFormatCodec::writeColour(out, value.value<QColor>());
        return true;
    case QMetaType::QPen: {
        const QPen pen = value.value<QPen>();
        // Only width, style and brush are written, so cap, join and dash pattern come back as the
        // defaults of the QPen constructor used in readValue.
        out << qint32(id) << quint8(Kind::Pen) << pen.widthF() << quint8(pen.style());
        writeBrush(out, pen.brush());
        return true;
    }
    default:
        break;
    }
    // QTextLength has no QMetaType constant the switch can name, so it is matched by its metatype
    // here.
    if (value.metaType() == QMetaType::fromType<QTextLength>()) {
        out << qint32(id) << quint8(Kind::Length);
        writeLength(out, value.value<QTextLength>());
        return true;
    }
    // Length lists (table column widths) are kept as lists of variants.
    if (value.typeId() == QMetaType::QVariantList) {
        const QVariantList lengths = value.toList();
        // A list with any item that is not a length is skipped whole. An empty list passes all_of
        // and is written as a LengthList of count 0.
        const bool allLengths = std::all_of(lengths.cbegin(), lengths.cend(), [](const QVariant &item) {
            return item.metaType() == QMetaType::fromType<QTextLength>();
        });
        if (!allLengths)
            return false;
        out << qint32(id) << quint8(Kind::LengthList) << quint32(lengths.size());
        for (const QVariant &length : lengths)
            writeLength(out, length.value<QTextLength>());
        return true;
    }
    return false;
}

// Reads the payload for one tag into value, or returns false. Bools, ints and strings have no
// range of their own, so their reads are judged only by the stream status at the end.
bool readValue(QDataStream &in, Kind kind, QVariant &value)
{
    switch (kind) {
    case Kind::Bool: {
        bool v = false;
        in >> v;
        value = v;
        break;
    }
    case Kind::Int: {
        qint32 v = 0;
        in >> v;
        value = int(v);
        break;
    }
    case Kind::Double: {
        double v = 0;
        in >> v;
        // Every double property is held to plausibleMeasure, whatever it measures.
        if (!TextFormatCodec::plausibleMeasure(v))
            return fail(in);
        value = v;
        break;
    }
    case Kind::String: {
        QString v;
        in >> v;
        value = v;
        break;
    }
    case Kind::StringList: {
        quint32 count = 0;
        in >> count;
        if (!plausibleCount(in, count))
            return fail(in);
        QStringList list;
        // The loop stops early once the stream fails. The list is then incomplete, but the status
        // check at the end returns false.
        for (quint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
            QString item;
            in >> item;
            list.append(item);
        }
        value = list;
        break;
    }
    case Kind::Brush: {
        QBrush brush;
        if (!readBrush(in, brush))
            return false;
        value = brush;
        break;
    }
    case Kind::Colour: {
        QColor colour;
        if (!TextFormatCodec::readColour(in, colour))
            return false;
        value = colour;
        break;
    }
    case Kind::Pen: {
        double width = 0;
        quint8 style = 0;
        QBrush brush;
        in >> width >> style;
        // The brush is read before the checks because it follows the style in the stream. Pen
        // styles beyond DashDotDotLine, such as CustomDashLine, are refused, as is an implausible
        // width.
        if (!readBrush(in, brush) || style > Qt::DashDotDotLine || !TextFormatCodec::plausibleMeasure(width))
            return fail(in);
        value = QPen(brush, width, Qt::PenStyle(style));
        break;
    }
    case Kind::Length: {
        QTextLength length;
        if (!readLength(in, length))
            return false;
        value = QVariant::fromValue(length);
        break;
    }
    case Kind::LengthList: {
        quint32 count = 0;
        in >> count;
        if (!plausibleCount(in, count))
            return fail(in);
        QVariantList lengths;
        // Each length is read and checked in turn. The first bad one abandons the list, and
        // readLength has already marked the stream.
        for (quint32 i = 0; i < count; ++i) {
            QTextLength length;
            if (!readLength(in, length))
                return false;
            lengths.append(QVariant::fromValue(length));
        }
        value = lengths;
        break;
    }
    default:
        return fail(in);
    }
    return in.status() == QDataStream::Ok;
}

} // namespace

// The properties go into a separate buffer first, because the count written before them is known
// only after unsupported values are skipped. Example: properties of types bool, QColor and QSizeF
// give written = 2 and a body of two records. The body stream takes out's version so that its
// bytes match what out would write.
void TextFormatCodec::writeFormat(QDataStream &out, const QTextFormat &format)
{
    const QMap<int, QVariant> properties = format.properties();
    QByteArray body;
    QDataStream values(&body, QIODevice::WriteOnly);
    values.setVersion(out.version());
    quint32 written = 0;
    for (auto it = properties.cbegin(); it != properties.cend(); ++it)
        written += writeValue(values, it.key(), it.value()) ? 1 : 0;
    out << qint32(format.type()) << written;
    // The body is written raw with no length prefix of its own; the count written just before is
    // what delimits it.
    out.writeRawData(body.constData(), int(body.size()));
}

bool TextFormatCodec::readFormat(QDataStream &in, QTextFormat &format)
{
    qint32 type = 0;
    quint32 count = 0;
    in >> type >> count;
    // The type must lie between InvalidFormat and UserFormat. The count is bounded by the bytes
    // left, since each record takes at least five bytes (id and tag).
    if (!plausibleCount(in, count) || type < QTextFormat::InvalidFormat || type > QTextFormat::UserFormat)
        return fail(in);
    QTextFormat result(type);
    for (quint32 i = 0; i < count; ++i) {
        qint32 id = 0;
        quint8 kind = 0;
        in >> id >> kind;
        QVariant value;
        // One failing record abandons the whole format.
        if (in.status() != QDataStream::Ok || !readValue(in, Kind(kind), value))
            return fail(in);
        // If an id repeats in the stream, the later value overwrites the earlier one.
        result.setProperty(id, value);
    }
    // format is assigned only after every record has been read, so the caller's format is
    // unchanged on failure.
    format = result;
    return true;
}

bool TextFormatCodec::plausibleMeasure(double value)
{
    // NaN and the infinities fail isfinite. The bound works in both directions, so -2048 and 2048
    // pass and 2048.5 does not.
    return std::isfinite(value) && std::abs(value) <= kMaxMeasure;
}

void TextFormatCodec::writeColour(QDataStream &out, const QColor &colour)
{
    // An invalid colour is written as false and a zero word. It is read back as a
    // default-constructed QColor, which is again invalid.
    out << colour.isValid() << quint32(colour.isValid() ? colour.rgba() : 0);
}

bool TextFormatCodec::readColour(QDataStream &in, QColor &colour)
{
    bool valid = false;
    quint32 rgba = 0;
    in >> valid >> rgba;
    // Any 32-bit word is a colour, so only the stream status can fail here.
    colour = valid ? QColor::fromRgba(rgba) : QColor();
    return in.status() == QDataStream::Ok;
}

void TextFormatCodec::writeFont(QDataStream &out, const QFont &font)
{
    out << font.toString();
}

bool TextFormatCodec::readFont(QDataStream &in, QFont &font)
{
    QString description;
    in >> description;
    // A failed string read returns false without calling fail, because the stream already has a
    // bad status.
    if (in.status() != QDataStream::Ok)
        return false;
    QFont result;
    // An empty description stands for a default QFont. A non-empty one that fromString rejects
    // marks the stream corrupt.
    if (!description.isEmpty() && !result.fromString(description))
        return fail(in);
    font = result;
    return true;
}

void TextFormatCodec::writeImage(QDataStream &out, const QImage &image)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    // The PNG bytes go out length-prefixed as a QByteArray, the form decodeImage receives once the
    // caller reads it back.
    out << buffer.data();
}

QImage TextFormatCodec::decodeImage(const QByteArray &bytes, PictureProblem &problem)
{
    // TooLarge is set first, so both early returns below report it without setting it again.
    problem = PictureProblem::TooLarge;
    if (bytes.size() > kMaxImageBytes)
        return {};
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "PNG");
    // size() reads only the header. If the header gives no size, the invalid QSize (-1, -1) passes
    // the check, and the failed read then reports NotAPicture. Example: a 4000 x 100 PNG is
    // refused before decoding, while a 160 x 112 one is read.
    const QSize size = reader.size();
    if (size.width() > kMaxImageSide || size.height() > kMaxImageSide)
        return {};
    const QImage image = reader.read();
    problem = image.isNull() ? PictureProblem::NotAPicture : PictureProblem::None;
    return image;
}
