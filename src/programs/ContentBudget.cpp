#include "programs/ContentBudget.h"

#include "programs/TextFormatCodec.h"

#include <QTextLength>

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace {

// Twice a font's size covers a line's ascent, descent and leading, and points at up to 144 dpi.
constexpr double kPitchPerSize = 2;

// The size of a number or length property; Qt ignores a value of any other type.
double measure(const QTextFormat &format, int property)
{
    const QVariant value = format.property(property);
    if (value.metaType() == QMetaType::fromType<QTextLength>())
        return std::abs(value.value<QTextLength>().rawValue());
    if (value.typeId() == QMetaType::Int || value.typeId() == QMetaType::Double)
        return std::abs(value.toDouble());
    return 0;
}

double sumOf(const QTextFormat &format, std::initializer_list<int> properties)
{
    double sum = 0;
    for (const int property : properties)
        sum += measure(format, property);
    return sum;
}

// What a frame or table adds once, around its content: borders, margins and padding above and
// below, or a height of its own.
double frameExtent(const QTextFormat &format)
{
    return 2 * sumOf(format, {QTextFormat::FrameBorder, QTextFormat::FrameMargin, QTextFormat::FramePadding})
        + sumOf(format, {QTextFormat::FrameTopMargin, QTextFormat::FrameBottomMargin, QTextFormat::FrameHeight});
}

} // namespace

void ContentBudget::reset(const QFont &defaultFont)
{
    const double size = defaultFont.pixelSize() > 0 ? defaultFont.pixelSize() : defaultFont.pointSizeF();
    m_defaultPitch = kPitchPerSize * std::abs(size);
    // The document's first paragraph.
    m_items = 1;
    m_height = m_defaultPitch;
    m_spent = false;
}

bool ContentBudget::chargeNewBlock(const QTextBlockFormat &paragraph, const QTextCharFormat &paragraphChars,
                                   const QList<QPair<QString, QTextCharFormat>> &fragments)
{
    return charge(1, blockHeight(paragraph, paragraphChars, fragments));
}

// The paragraph a frame or cell starts with, or the one after a table, was charged its line with
// its container; it now takes what it needs beyond that line. So a document written back from one
// that was read costs no more than the file it came from.
bool ContentBudget::chargeReusedBlock(const QTextBlockFormat &paragraph, const QTextCharFormat &paragraphChars,
                                      const QList<QPair<QString, QTextCharFormat>> &fragments,
                                      const QTextCharFormat &replaced)
{
    return charge(0, std::max(0.0, blockHeight(paragraph, paragraphChars, fragments) - linePitch(replaced)));
}

double ContentBudget::blockHeight(const QTextBlockFormat &paragraph, const QTextCharFormat &paragraphChars,
                                  const QList<QPair<QString, QTextCharFormat>> &fragments) const
{
    // Every character may wrap onto a line of its own, and a picture is as tall as it may be.
    double pitch = linePitch(paragraphChars);
    qsizetype characters = 0;
    double pictures = 0;
    for (const auto &[text, format] : fragments) {
        pitch = std::max(pitch, linePitch(format));
        characters += text.size();
        if (format.isImageFormat())
            pictures += TextFormatCodec::kMaxImageSide * double(text.size());
    }
    // Line height is a percentage of the font's line, a height of its own, or a distance added to it.
    const double spacing = measure(paragraph, QTextFormat::LineHeight);
    pitch = pitch * std::max(1.0, spacing / 100) + kPitchPerSize * spacing;
    const double margins = sumOf(paragraph, {QTextFormat::BlockTopMargin, QTextFormat::BlockBottomMargin});
    return margins + double(characters + 1) * pitch + pictures;
}

bool ContentBudget::chargeTable(const QTextTableFormat &format, int rows, int columns,
                                const QList<QTextCharFormat> &cellFormats)
{
    const double row = measure(format, QTextFormat::TableCellSpacing)
        + 2 * sumOf(format, {QTextFormat::TableCellPadding, QTextFormat::FrameBorder});
    // Every cell holds a paragraph of at least one line, in the cell's own font when the file gives
    // the cell a format; a paragraph follows the table.
    const qsizetype cells = qsizetype(rows) * columns;
    double lines = double(cells - cellFormats.size() + 1) * m_defaultPitch;
    for (const QTextCharFormat &cell : cellFormats)
        lines += linePitch(cell)
            + sumOf(cell,
                    {QTextFormat::TableCellTopPadding, QTextFormat::TableCellBottomPadding,
                     QTextFormat::TableCellTopBorder, QTextFormat::TableCellBottomBorder});
    return charge(2 + cells, frameExtent(format) + (rows + 1) * row + lines);
}

bool ContentBudget::chargeFrame(const QTextFrameFormat &format)
{
    // The frame, its first paragraph and the one after it.
    return charge(3, frameExtent(format) + 2 * m_defaultPitch);
}

bool ContentBudget::charge(qsizetype items, double height)
{
    if (m_spent || m_items + items > kMaxItems || !(m_height + height <= kMaxHeight)) {
        m_spent = true;
        return false;
    }
    m_items += items;
    m_height += height;
    return true;
}

// A size Qt cannot take leaves the text in the default font, so that stays the least.
double ContentBudget::linePitch(const QTextCharFormat &format) const
{
    const double size =
        std::max(measure(format, QTextFormat::FontPixelSize), measure(format, QTextFormat::FontPointSize));
    return std::max(m_defaultPitch, kPitchPerSize * size);
}
