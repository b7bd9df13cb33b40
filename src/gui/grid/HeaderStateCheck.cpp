#include "gui/grid/HeaderStateCheck.h"

#include <QDataStream>
#include <QHeaderView>
#include <QList>

namespace {

// The header writes its state in this stream version, after these two words.
constexpr QDataStream::Version kStateVersion = QDataStream::Qt_5_0;
constexpr qint32 kStateMarker = 0xff;
constexpr qint32 kStateFormat = 0;

bool readCount(QDataStream &in, int columns, quint32 &count)
{
    in >> count;
    return in.status() == QDataStream::Ok && count <= quint32(columns);
}

bool readIndex(QDataStream &in, int columns)
{
    qint32 index = -1;
    in >> index;
    return in.status() == QDataStream::Ok && index >= 0 && index < columns;
}

// The visual or logical order: distinct column indices.
bool readOrder(QDataStream &in, int columns, quint32 &count)
{
    if (!readCount(in, columns, count))
        return false;
    QList<bool> seen(columns, false);
    for (quint32 i = 0; i < count; ++i) {
        qint32 index = -1;
        in >> index;
        if (in.status() != QDataStream::Ok || index < 0 || index >= columns || seen[index])
            return false;
        seen[index] = true;
    }
    return true;
}

bool readHiddenBits(QDataStream &in, int columns)
{
    quint32 bits = 0;
    if (!readCount(in, columns, bits))
        return false;
    const int bytes = int((bits + 7) / 8);
    return in.skipRawData(bytes) == bytes;
}

// Sizes of hidden sections by column.
bool readHiddenSizes(QDataStream &in, int columns)
{
    quint32 count = 0;
    if (!readCount(in, columns, count))
        return false;
    for (quint32 i = 0; i < count; ++i) {
        qint32 size = 0;
        if (!readIndex(in, columns))
            return false;
        in >> size;
    }
    return in.status() == QDataStream::Ok;
}

bool skipWords(QDataStream &in, int words)
{
    return in.skipRawData(4 * words) == 4 * words;
}

// Each item: a size, the number of sections it stands for, a resize mode. The items stand for
// every column exactly: a header restored from fewer keeps orders longer than its sections, and
// the state it saves then is no longer one it can take.
bool readSections(QDataStream &in, int columns)
{
    quint32 count = 0;
    if (!readCount(in, columns, count) || count != quint32(columns))
        return false;
    qint64 sections = 0;
    for (quint32 i = 0; i < count; ++i) {
        qint32 size = 0, sectionCount = 0, mode = 0;
        in >> size >> sectionCount >> mode;
        if (in.status() != QDataStream::Ok || size < 0 || sectionCount < 1 || mode < QHeaderView::Interactive
            || mode > QHeaderView::ResizeToContents)
            return false;
        sections += sectionCount;
    }
    return sections == columns;
}

} // namespace

namespace HeaderStateCheck {

bool fits(const QByteArray &state, int columns)
{
    QDataStream in(state);
    in.setVersion(kStateVersion);
    qint32 marker = 0, format = -1, orientation = 0, sortOrder = -1;
    in >> marker >> format >> orientation >> sortOrder;
    if (in.status() != QDataStream::Ok || marker != kStateMarker || format != kStateFormat
        || orientation != Qt::Horizontal || (sortOrder != Qt::AscendingOrder && sortOrder != Qt::DescendingOrder))
        return false;
    // The sort section, then whether the sort indicator shows.
    if (!skipWords(in, 1) || in.skipRawData(1) != 1)
        return false;
    // The orders are both empty (no column moved) or both name every column.
    quint32 visual = 0, logical = 0;
    if (!readOrder(in, columns, visual) || !readOrder(in, columns, logical) || visual != logical
        || (visual != 0 && visual != quint32(columns)) || !readHiddenBits(in, columns) || !readHiddenSizes(in, columns))
        return false;
    qint32 length = -1, sectionCount = -1;
    in >> length >> sectionCount;
    if (in.status() != QDataStream::Ok || length < 0 || sectionCount != columns)
        return false;
    // Five flags, then six numbers (stretch and contents sections, default and minimum section
    // size, alignment, resize mode).
    if (in.skipRawData(5) != 5 || !skipWords(in, 6))
        return false;
    return readSections(in, columns);
}

} // namespace HeaderStateCheck
