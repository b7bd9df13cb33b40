/*
 * Turns a Sheet into a one-sheet .xlsx workbook. write first rejects any cell outside a
 * worksheet's limits, then builds the workbook under a .part name beside the target, writes each
 * cell with a format shared among cells that look alike, and only after libxlsxwriter closes
 * cleanly moves the file onto the target. On failure the partial file is removed and the caller
 * gets a text naming the file.
 */
#include "documents/XlsxFileWriter.h"

#include <QFile>

#include <xlsxwriter.h>

#include <map>
#include <tuple>

namespace {

// A worksheet's limits, counted from 1: 1,048,576 rows and 16,384 columns (XFD).
constexpr int kMaxRows = 1048576;
constexpr int kMaxColumns = 16384;
// The longest text a cell holds; longer texts are cut rather than failing the whole export.
constexpr int kMaxCellText = 32767;

// XML 1.0 cannot carry most control characters; they are dropped from cell texts.
QString xmlSafe(const QString &text)
{
    QString safe;
    safe.reserve(text.size());
    for (QChar c : text)
        if (c.unicode() >= 0x20 || c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r'))
            safe += c;
    // The cut comes after dropping, so a text of 40,000 characters that holds 10 control
    // characters keeps the first 32,767 of those left.
    return safe.left(kMaxCellText);
}

// libxlsxwriter's colour: 0xRRGGBB, with black given by its own value because 0 means "not set".
lxw_color_t colourOf(const QColor &colour)
{
    const lxw_color_t rgb = colour.rgb() & 0xFFFFFF;
    return rgb == 0 ? lxw_color_t(LXW_COLOR_BLACK) : rgb;
}

// The workbook's formats, one per distinct look of a cell; a plain cell has none.
class FormatTable final
{
public:
    explicit FormatTable(lxw_workbook *workbook)
        : m_workbook(workbook)
    {
    }

    lxw_format *formatOf(const Sheet::Cell &cell)
    {
        // Cells with neither a font nor borders get no format, so the library writes them plain.
        if (!cell.font && !cell.bordered)
            return nullptr;
        // Fonts are told apart by QFont's full description plus the colour's #rrggbb name; a
        // bordered cell without a font has an empty font key. Two bordered cells in the same bold
        // font thus share one format.
        const QString fontKey =
            cell.font ? cell.font->font.toString() + QLatin1Char('|') + cell.font->colour.name() : QString();
        const auto key = std::make_pair(fontKey, cell.bordered);
        auto found = m_formats.find(key);
        if (found != m_formats.end())
            return found->second;
        lxw_format *format = workbook_add_format(m_workbook);
        if (cell.font)
            applyFont(format, *cell.font);
        if (cell.bordered)
            format_set_border(format, LXW_BORDER_THIN);
        m_formats.emplace(key, format);
        return format;
    }

private:
    static void applyFont(lxw_format *format, const Sheet::CellFont &cellFont)
    {
        const QFont &font = cellFont.font;
        format_set_font_name(format, font.family().toUtf8().constData());
        // A QFont sized in pixels reports a point size of -1, so 11 points is used instead.
        format_set_font_size(format, font.pointSizeF() > 0 ? font.pointSizeF() : 11);
        format_set_font_color(format, colourOf(cellFont.colour));
        if (font.bold())
            format_set_bold(format);
        if (font.italic())
            format_set_italic(format);
        if (font.underline())
            format_set_underline(format, LXW_UNDERLINE_SINGLE);
        if (font.strikeOut())
            format_set_font_strikeout(format);
    }

    lxw_workbook *m_workbook;
    std::map<std::pair<QString, bool>, lxw_format *> m_formats;
};

// Checked before any file is made, so an out-of-range cell leaves nothing behind and the text
// names its row and column.
QString checkPositions(const Sheet &sheet)
{
    for (const auto &entry : sheet.cells()) {
        const auto [row, column] = entry.first;
        if (row < 1 || row > kMaxRows || column < 1 || column > kMaxColumns)
            return QStringLiteral("超出工作表范围：第 %1 行第 %2 列").arg(row).arg(column);
    }
    return {};
}

// Writes every cell; the first failure's code, or LXW_NO_ERROR.
lxw_error writeCells(const Sheet &sheet, lxw_workbook *workbook, lxw_worksheet *worksheet)
{
    FormatTable formats(workbook);
    for (const auto &[position, cell] : sheet.cells()) {
        // Sheet rows and columns count from 1, the library's from 0: cell (1, 1) is written at (0,
        // 0).
        const lxw_row_t row = lxw_row_t(position.first - 1);
        const lxw_col_t column = lxw_col_t(position.second - 1);
        lxw_format *format = formats.formatOf(cell);
        // An empty cell is still written, as a blank, so its border or font shows.
        const lxw_error error = cell.text.isEmpty()
            ? worksheet_write_blank(worksheet, row, column, format)
            : worksheet_write_string(worksheet, row, column, xmlSafe(cell.text).toUtf8().constData(), format);
        if (error != LXW_NO_ERROR)
            return error;
    }
    return LXW_NO_ERROR;
}

} // namespace

namespace XlsxFileWriter {

QString write(const Sheet &sheet, const QString &path)
{
    const QString outOfRange = checkPositions(sheet);
    if (!outOfRange.isEmpty())
        return outOfRange;
    const QString partial = path + QStringLiteral(".part");
    QFile::remove(partial);
    lxw_workbook *workbook = workbook_new(QFile::encodeName(partial).constData());
    if (!workbook)
        return QStringLiteral("无法创建文件：%1").arg(path);
    lxw_worksheet *worksheet = workbook_add_worksheet(workbook, nullptr);
    // A missing worksheet is reported like a failed allocation, so the workbook is still closed
    // and freed below.
    const lxw_error cells = worksheet ? writeCells(sheet, workbook, worksheet) : LXW_ERROR_MEMORY_MALLOC_FAILED;
    // Closing writes the file and frees the workbook, also after a failed cell.
    const lxw_error closed = workbook_close(workbook);
    if (cells != LXW_NO_ERROR || closed != LXW_NO_ERROR) {
        QFile::remove(partial);
        // The cell error is reported in preference to the closing one, since it came first.
        return QStringLiteral("无法写入文件：%1（%2）")
            .arg(path, QString::fromUtf8(lxw_strerror(cells != LXW_NO_ERROR ? cells : closed)));
    }
    // QFile::rename does not overwrite an existing file, so the old workbook is removed first.
    QFile::remove(path);
    if (!QFile::rename(partial, path)) {
        QFile::remove(partial);
        return QStringLiteral("无法写入文件：%1").arg(path);
    }
    return {};
}

} // namespace XlsxFileWriter
