/*
 * Builds an Office Open XML workbook with one worksheet from a Sheet and packs it as a zip archive
 * through QuaZip. buildParts walks the sheet's cells once and writes the worksheet XML. Meanwhile
 * a StyleTable and a SharedStrings table collect each distinct look and text and return the
 * indexes the cells refer to. Those two tables render their own parts only after the walk, so they
 * hold exactly what the cells used. write first rejects positions outside the sheet's bounds, then
 * stores the four fixed parts and the three built ones in a temporary file beside the target, and
 * renames it into place only when every entry was written.
 */
#include "browsers/XlsxFileWriter.h"

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

#include <QFile>
#include <QHash>
#include <QXmlStreamWriter>

#include <map>
#include <tuple>

namespace {

// The largest row and column numbers checkPositions accepts; positions start at 1 in both
// directions.
constexpr int kMaxRows = 1048576;
constexpr int kMaxColumns = 16384;

// Declares the content type of each part; every PartName here must match an entry name that write
// adds.
const char *const kContentTypes =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
    R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
    R"(<Default Extension="xml" ContentType="application/xml"/>)"
    R"(<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>)"
    R"(<Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>)"
    R"(<Override PartName="/xl/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml"/>)"
    R"(<Override PartName="/xl/sharedStrings.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml"/>)"
    R"(</Types>)";

// Points the package root to xl/workbook.xml, the entry write stores under that name.
const char *const kPackageRelations =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
    R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/>)"
    R"(</Relationships>)";

// A single sheet whose r:id rId1 is resolved by kWorkbookRelations.
const char *const kWorkbook =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    R"(<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" )"
    R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">)"
    R"(<sheets><sheet name="Sheet1" sheetId="1" r:id="rId1"/></sheets></workbook>)";

// Resolves rId1 to the worksheet and links the styles and shared strings parts; the targets are
// relative to xl/.
const char *const kWorkbookRelations =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
    R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/>)"
    R"(<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/>)"
    R"(<Relationship Id="rId3" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="sharedStrings.xml"/>)"
    R"(</Relationships>)";

const QString kMainNamespace = QStringLiteral("http://schemas.openxmlformats.org/spreadsheetml/2006/main");

// XML 1.0 cannot carry most control characters; they are dropped from cell texts.
QString xmlSafe(const QString &text)
{
    QString safe;
    safe.reserve(text.size());
    // Keeps code units from 0x20 up plus tab, line feed and carriage return, so "a", U+0001, "b"
    // becomes "ab"; the test is per UTF-16 unit, so surrogate halves pass unchanged.
    for (QChar c : text)
        if (c.unicode() >= 0x20 || c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r'))
            safe += c;
    return safe;
}

// Every part of the sheet is a standalone XML document in the spreadsheet namespace.
void startPart(QXmlStreamWriter &w, const QString &root)
{
    // Declares the document standalone and makes the spreadsheet namespace the default, so the
    // root and its children need no prefix.
    w.writeStartDocument(QStringLiteral("1.0"), true);
    w.writeDefaultNamespace(kMainNamespace);
    w.writeStartElement(root);
}

// Turns a 1-based column into letters in bijective base 26, which has no zero digit; that is why 1
// is subtracted before both the remainder and the division. Column 28 gives 27 % 26 = 1, "B", then
// c = 27 / 26 = 1 gives "A", so row 3 becomes "AB3"; column 26 gives "Z" alone. A column of 0 or
// less yields no letters.
QString cellReference(int row, int column)
{
    QString letters;
    for (int c = column; c > 0; c = (c - 1) / 26)
        letters.prepend(QChar(u'A' + (c - 1) % 26));
    return letters + QString::number(row);
}

// The distinct fonts and cell formats of a sheet, numbered as styles.xml lists them.
class StyleTable final
{
public:
    // Registers a default-constructed Cell first so its look receives index 0, the format
    // buildParts writes without an s attribute.
    StyleTable() { formatOf(Sheet::Cell()); }

    // Index into cellXfs for the cell's look; 0 is the plain default.
    int formatOf(const Sheet::Cell &cell)
    {
        // A cell's look is the pair of its font index and border flag; a cell without a font
        // shares font 0 with the default.
        const int font = cell.font ? fontOf(*cell.font) : 0;
        const auto key = std::make_pair(font, cell.bordered);
        auto found = m_formats.find(key);
        if (found != m_formats.end())
            return found->second;
        // New formats are numbered by arrival. m_formatOrder records that order because m_formats
        // iterates by key, not by index, and cellXfs must list each format at its index.
        const int index = static_cast<int>(m_formats.size());
        m_formats.emplace(key, index);
        m_formatOrder.push_back(key);
        return index;
    }

    QByteArray xml() const
    {
        QByteArray bytes;
        QXmlStreamWriter w(&bytes);
        startPart(w, QStringLiteral("styleSheet"));
        w.writeStartElement(QStringLiteral("fonts"));
        // The count adds one for the default font that writeDefaultFont puts at index 0, ahead of
        // the collected fonts.
        w.writeAttribute(QStringLiteral("count"), QString::number(m_fonts.size() + 1));
        writeDefaultFont(w);
        for (const Sheet::CellFont &font : m_fonts)
            writeFont(w, font);
        w.writeEndElement();
        w.writeStartElement(QStringLiteral("fills"));
        // Two fills are listed; every format written by writeFormat uses fill 0.
        w.writeAttribute(QStringLiteral("count"), QStringLiteral("2"));
        for (const char *pattern : {"none", "gray125"}) {
            w.writeStartElement(QStringLiteral("fill"));
            w.writeEmptyElement(QStringLiteral("patternFill"));
            w.writeAttribute(QStringLiteral("patternType"), QString::fromLatin1(pattern));
            w.writeEndElement();
        }
        w.writeEndElement();
        w.writeStartElement(QStringLiteral("borders"));
        w.writeAttribute(QStringLiteral("count"), QStringLiteral("2"));
        // Border 0 has empty sides and border 1 thin ones, matching the borderId that writeFormat
        // derives from the bordered flag.
        writeBorder(w, false);
        writeBorder(w, true);
        w.writeEndElement();
        w.writeStartElement(QStringLiteral("cellStyleXfs"));
        w.writeAttribute(QStringLiteral("count"), QStringLiteral("1"));
        // The single cell style that each cellXfs entry points to through xfId 0; it carries no
        // apply flags.
        writeFormat(w, 0, false, false);
        w.writeEndElement();
        w.writeStartElement(QStringLiteral("cellXfs"));
        // Written in m_formatOrder, so the n-th xf is the format that formatOf handed out as index
        // n.
        w.writeAttribute(QStringLiteral("count"), QString::number(m_formatOrder.size()));
        for (const auto &[font, bordered] : m_formatOrder)
            writeFormat(w, font, bordered, true);
        w.writeEndElement();
        w.writeEndElement();
        w.writeEndDocument();
        return bytes;
    }

private:
    int fontOf(const Sheet::CellFont &font)
    {
        // Fonts are told apart by QFont's string form plus the colour name, so equal fonts in
        // different colours get separate entries.
        const QString key = font.font.toString() + QLatin1Char('|') + font.colour.name();
        auto found = m_fontIndex.constFind(key);
        if (found != m_fontIndex.constEnd())
            return *found;
        // Taking the size after the push makes the first collected font index 1.
        m_fonts.push_back(font);
        const int index = static_cast<int>(m_fonts.size()); // 0 is the default font
        m_fontIndex.insert(key, index);
        return index;
    }

    static void writeDefaultFont(QXmlStreamWriter &w)
    {
        w.writeStartElement(QStringLiteral("font"));
        w.writeEmptyElement(QStringLiteral("sz"));
        w.writeAttribute(QStringLiteral("val"), QStringLiteral("11"));
        w.writeEmptyElement(QStringLiteral("name"));
        w.writeAttribute(QStringLiteral("val"), QStringLiteral("Calibri"));
        w.writeEndElement();
    }

    static void writeFont(QXmlStreamWriter &w, const Sheet::CellFont &cellFont)
    {
        const QFont &font = cellFont.font;
        w.writeStartElement(QStringLiteral("font"));
        // Each flag set on the font adds its empty element; underline is written as a plain u
        // element with no style.
        for (const auto &[on, element] : {std::pair{font.bold(), "b"}, std::pair{font.italic(), "i"},
                                          std::pair{font.strikeOut(), "strike"}, std::pair{font.underline(), "u"}})
            if (on)
                w.writeEmptyElement(QString::fromLatin1(element));
        w.writeEmptyElement(QStringLiteral("sz"));
        // QFont reports a point size of -1 when the font was set in pixels, so any non-positive
        // size falls back to 11.
        w.writeAttribute(QStringLiteral("val"), QString::number(font.pointSizeF() > 0 ? font.pointSizeF() : 11));
        w.writeEmptyElement(QStringLiteral("color"));
        // HexArgb gives "#AARRGGBB"; dropping the hash and upper-casing turns opaque red
        // "#ffff0000" into "FFFF0000".
        w.writeAttribute(QStringLiteral("rgb"), cellFont.colour.name(QColor::HexArgb).mid(1).toUpper());
        w.writeEmptyElement(QStringLiteral("name"));
        w.writeAttribute(QStringLiteral("val"), font.family());
        w.writeEndElement();
    }

    static void writeBorder(QXmlStreamWriter &w, bool thin)
    {
        w.writeStartElement(QStringLiteral("border"));
        // An empty border still lists all four sides and the diagonal, as the thin one does.
        for (const char *side : {"left", "right", "top", "bottom"}) {
            if (!thin) {
                w.writeEmptyElement(QString::fromLatin1(side));
                continue;
            }
            w.writeStartElement(QString::fromLatin1(side));
            w.writeAttribute(QStringLiteral("style"), QStringLiteral("thin"));
            w.writeEmptyElement(QStringLiteral("color"));
            w.writeAttribute(QStringLiteral("auto"), QStringLiteral("1"));
            w.writeEndElement();
        }
        w.writeEmptyElement(QStringLiteral("diagonal"));
        w.writeEndElement();
    }

    // With inCellXfs false this writes the bare cell style of cellStyleXfs; with true it adds the
    // link to that style and the apply flags.
    static void writeFormat(QXmlStreamWriter &w, int font, bool bordered, bool inCellXfs)
    {
        w.writeEmptyElement(QStringLiteral("xf"));
        w.writeAttribute(QStringLiteral("numFmtId"), QStringLiteral("0"));
        w.writeAttribute(QStringLiteral("fontId"), QString::number(font));
        w.writeAttribute(QStringLiteral("fillId"), QStringLiteral("0"));
        w.writeAttribute(QStringLiteral("borderId"), bordered ? QStringLiteral("1") : QStringLiteral("0"));
        if (!inCellXfs)
            return;
        w.writeAttribute(QStringLiteral("xfId"), QStringLiteral("0"));
        // applyFont and applyBorder are set only when the format departs from font 0 or border 0.
        if (font != 0)
            w.writeAttribute(QStringLiteral("applyFont"), QStringLiteral("1"));
        if (bordered)
            w.writeAttribute(QStringLiteral("applyBorder"), QStringLiteral("1"));
    }

    std::vector<Sheet::CellFont> m_fonts;
    QHash<QString, int> m_fontIndex;
    std::map<std::pair<int, bool>, int> m_formats;
    std::vector<std::pair<int, bool>> m_formatOrder;
};

// Each distinct text once, in order of first use.
class SharedStrings final
{
public:
    // Texts are matched exactly as given; the first use fixes the index that cells store in their
    // v element.
    int indexOf(const QString &text)
    {
        auto found = m_index.constFind(text);
        if (found != m_index.constEnd())
            return *found;
        const int index = static_cast<int>(m_texts.size());
        m_texts << text;
        m_index.insert(text, index);
        return index;
    }

    // count is the number of cell references passed in by buildParts and uniqueCount the number of
    // distinct texts, so three cells reading "A", "B", "A" give count 3 and uniqueCount 2.
    QByteArray xml(int references) const
    {
        QByteArray bytes;
        QXmlStreamWriter w(&bytes);
        startPart(w, QStringLiteral("sst"));
        w.writeAttribute(QStringLiteral("count"), QString::number(references));
        w.writeAttribute(QStringLiteral("uniqueCount"), QString::number(m_texts.size()));
        for (const QString &text : m_texts) {
            w.writeStartElement(QStringLiteral("si"));
            w.writeStartElement(QStringLiteral("t"));
            // preserve keeps the leading and trailing spaces of a cell text.
            w.writeAttribute(QStringLiteral("xml:space"), QStringLiteral("preserve"));
            // Control characters are dropped only here, on output; the index still keys on the
            // unfiltered text.
            w.writeCharacters(xmlSafe(text));
            w.writeEndElement();
            w.writeEndElement();
        }
        w.writeEndElement();
        w.writeEndDocument();
        return bytes;
    }

private:
    QStringList m_texts;
    QHash<QString, int> m_index;
};

// The three generated parts of the package, each a complete XML document.
struct WorksheetParts
{
    QByteArray worksheet;
    QByteArray sharedStrings;
    QByteArray styles;
};

// Relies on sheet.cells() yielding each row's cells together: a row element is closed and a new
// one opened whenever the row number changes.
WorksheetParts buildParts(const Sheet &sheet)
{
    StyleTable styles;
    SharedStrings strings;
    int references = 0;
    QByteArray bytes;
    QXmlStreamWriter w(&bytes);
    startPart(w, QStringLiteral("worksheet"));
    w.writeStartElement(QStringLiteral("sheetData"));
    // 0 means no row is open yet; checkPositions has already ensured every real row is at least 1.
    int currentRow = 0;
    for (const auto &[position, cell] : sheet.cells()) {
        const auto [row, column] = position;
        if (row != currentRow) {
            if (currentRow != 0)
                w.writeEndElement();
            w.writeStartElement(QStringLiteral("row"));
            w.writeAttribute(QStringLiteral("r"), QString::number(row));
            currentRow = row;
        }
        w.writeStartElement(QStringLiteral("c"));
        w.writeAttribute(QStringLiteral("r"), cellReference(row, column));
        // Every cell registers its look, with or without text, so a bordered empty cell still gets
        // its format.
        const int format = styles.formatOf(cell);
        if (format != 0)
            w.writeAttribute(QStringLiteral("s"), QString::number(format));
        // A cell without text becomes a c element with only its reference and style; only text
        // cells count toward references.
        if (!cell.text.isEmpty()) {
            w.writeAttribute(QStringLiteral("t"), QStringLiteral("s"));
            w.writeTextElement(QStringLiteral("v"), QString::number(strings.indexOf(cell.text)));
            ++references;
        }
        w.writeEndElement();
    }
    // Closes the last open row; an empty sheet opened none and gets an empty sheetData.
    if (currentRow != 0)
        w.writeEndElement();
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndDocument();
    // The shared strings and styles are rendered after the walk, so they include every text and
    // format the worksheet refers to.
    return {bytes, strings.xml(references), styles.xml()};
}

// Stores bytes as one zip entry. The zip error is read after close because closing finishes the
// entry; a short write or an error returns false.
bool addEntry(QuaZip &zip, const QString &name, const QByteArray &bytes)
{
    QuaZipFile file(&zip);
    if (!file.open(QIODevice::WriteOnly, QuaZipNewInfo(name)))
        return false;
    const bool written = file.write(bytes) == bytes.size();
    file.close();
    return written && file.getZipError() == UNZ_OK;
}

// Returns the message for the first cell outside rows 1 to kMaxRows or columns 1 to kMaxColumns,
// and an empty text when all fit. For example, a cell at row 0, column 5 gives "超出工作表范围：第 0 行第 5
// 列".
QString checkPositions(const Sheet &sheet)
{
    for (const auto &entry : sheet.cells()) {
        const auto [row, column] = entry.first;
        if (row < 1 || row > kMaxRows || column < 1 || column > kMaxColumns)
            return QStringLiteral("超出工作表范围：第 %1 行第 %2 列").arg(row).arg(column);
    }
    return {};
}

} // namespace

namespace XlsxFileWriter {

QString write(const Sheet &sheet, const QString &path)
{
    // Positions are checked and the parts built before any file is touched, so a sheet out of
    // range leaves the disk unchanged.
    const QString outOfRange = checkPositions(sheet);
    if (!outOfRange.isEmpty())
        return outOfRange;
    const WorksheetParts parts = buildParts(sheet);
    const QString partial = path + QStringLiteral(".part");
    // A partial file left by an earlier attempt is removed first, since the archive is opened in
    // create mode under that name.
    QFile::remove(partial);
    QuaZip zip(partial);
    if (!zip.open(QuaZip::mdCreate))
        return QStringLiteral("无法创建文件：%1").arg(path);
    // The && chain stops at the first entry that fails; the archive is still closed below either
    // way.
    const bool written = addEntry(zip, QStringLiteral("[Content_Types].xml"), kContentTypes)
        && addEntry(zip, QStringLiteral("_rels/.rels"), kPackageRelations)
        && addEntry(zip, QStringLiteral("xl/workbook.xml"), kWorkbook)
        && addEntry(zip, QStringLiteral("xl/_rels/workbook.xml.rels"), kWorkbookRelations)
        && addEntry(zip, QStringLiteral("xl/worksheets/sheet1.xml"), parts.worksheet)
        && addEntry(zip, QStringLiteral("xl/sharedStrings.xml"), parts.sharedStrings)
        && addEntry(zip, QStringLiteral("xl/styles.xml"), parts.styles);
    zip.close();
    // A failed entry or a failed close drops the partial file, so the target keeps whatever it
    // held before.
    if (!written || zip.getZipError() != ZIP_OK) {
        QFile::remove(partial);
        return QStringLiteral("无法写入文件：%1").arg(path);
    }
    // QFile::rename does not replace an existing file, so the old target is removed first; if the
    // rename then fails, neither file remains.
    QFile::remove(path);
    if (!QFile::rename(partial, path)) {
        QFile::remove(partial);
        return QStringLiteral("无法写入文件：%1").arg(path);
    }
    return {};
}

} // namespace XlsxFileWriter
