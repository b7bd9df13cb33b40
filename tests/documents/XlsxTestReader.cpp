/*
 * Unpacks a written .xlsx with ZipArchive and parses three of its XML parts with QXmlStreamReader.
 * sharedStrings and borderedFormats build lists indexed the way the sheet refers to them. read
 * then walks sheet1.xml, turning each <c> element into a Cell keyed by its parsed reference. The
 * helpers keep no state between calls, and read replaces cells on each call.
 */
#include "XlsxTestReader.h"

#include "documents/ZipArchive.h"

#include <QList>
#include <QXmlStreamReader>

namespace {

// Upper bound in bytes, 64 MiB, passed to ZipArchive::ReadEntry for any single part.
constexpr qint64 kMaxPartSize = 64 * 1024 * 1024;

QByteArray entry(const QString &path, const QString &name)
{
    // A part that is missing or cannot be read becomes an empty array, which the parsers then
    // treat as empty XML.
    return ZipArchive::ReadEntry(path, name, kMaxPartSize).value_or(QByteArray());
}

// Returns the shared strings in file order, matching the index a cell with t="s" stores. The text
// of every <t> inside one <si> is joined, so rich-text runs read as a single string.
QStringList sharedStrings(const QByteArray &xml)
{
    QStringList strings;
    QXmlStreamReader reader(xml);
    QString current;
    bool inItem = false;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement() && reader.name() == QLatin1String("si")) {
            inItem = true;
            current.clear();
        } else if (inItem && reader.isStartElement() && reader.name() == QLatin1String("t")) {
            current += reader.readElementText();
        } else if (reader.isEndElement() && reader.name() == QLatin1String("si")) {
            strings << current;
            inItem = false;
        }
    }
    return strings;
}

// Which cell formats (index into cellXfs) have a thin or stronger line on all four sides.
QList<bool> borderedFormats(const QByteArray &xml)
{
    QList<bool> borderComplete;
    QList<bool> formats;
    QXmlStreamReader reader(xml);
    // Names the top-level list that is open. This is needed because <xf> appears under
    // cellStyleXfs as well as cellXfs, and only cellXfs entries are the indexes that cells use.
    QString section;
    int sidesWithLine = 0;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            const auto name = reader.name();
            if (name == QLatin1String("borders") || name == QLatin1String("cellXfs")
                || name == QLatin1String("cellStyleXfs"))
                section = name.toString();
            else if (section == QLatin1String("borders") && name == QLatin1String("border"))
                sidesWithLine = 0;
            else if (section == QLatin1String("borders")
                     && (name == QLatin1String("left") || name == QLatin1String("right") || name == QLatin1String("top")
                         || name == QLatin1String("bottom"))
                     && !reader.attributes().value(QLatin1String("style")).isEmpty())
                ++sidesWithLine;
            else if (section == QLatin1String("cellXfs") && name == QLatin1String("xf")) {
                const int borderId = reader.attributes().value(QLatin1String("borderId")).toInt();
                // Relies on <borders> coming before <cellXfs> in styles.xml. A borderId outside
                // the list counts as not bordered.
                formats << (borderId >= 0 && borderId < borderComplete.size() && borderComplete[borderId]);
            }
        } else if (reader.isEndElement()) {
            if (section == QLatin1String("borders") && reader.name() == QLatin1String("border"))
                borderComplete << (sidesWithLine == 4);
            else if (reader.name() == section)
                section.clear();
        }
    }
    return formats;
}

// Column letters count in base 26 with A=1: "AB12" gives 1*26+2 = 28 for the column and 12 for the
// row.
XlsxTestReader::Position parseReference(const QString &reference)
{
    int column = 0;
    int i = 0;
    for (; i < reference.size() && reference[i].isLetter(); ++i)
        column = column * 26 + (reference[i].toUpper().unicode() - 'A' + 1);
    return {reference.mid(i).toInt(), column};
}

} // namespace

QString XlsxTestReader::read(const QString &path)
{
    // Cleared first so that a failed read leaves no cells from an earlier file.
    cells.clear();
    const QByteArray sheetXml = entry(path, QStringLiteral("xl/worksheets/sheet1.xml"));
    if (sheetXml.isEmpty())
        return QStringLiteral("no xl/worksheets/sheet1.xml in ") + path;
    const QStringList strings = sharedStrings(entry(path, QStringLiteral("xl/sharedStrings.xml")));
    const QList<bool> formats = borderedFormats(entry(path, QStringLiteral("xl/styles.xml")));

    QXmlStreamReader reader(sheetXml);
    Position position;
    Cell cell;
    bool shared = false;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement() && reader.name() == QLatin1String("c")) {
            position = parseReference(reader.attributes().value(QLatin1String("r")).toString());
            // A missing s attribute reads as 0, the first cell format.
            const int style = reader.attributes().value(QLatin1String("s")).toInt();
            cell = Cell{QString(), style >= 0 && style < formats.size() && formats[style]};
            shared = reader.attributes().value(QLatin1String("t")) == QLatin1String("s");
        } else if (reader.isStartElement() && reader.name() == QLatin1String("v")) {
            const QString value = reader.readElementText();
            const int index = value.toInt();
            // A shared-string index outside the list gives empty text. Other cell types keep the
            // raw <v> text.
            cell.text = shared ? strings.value(index) : value;
        } else if (reader.isEndElement() && reader.name() == QLatin1String("c")) {
            // A cell without <v> is still stored, with empty text.
            cells[position] = cell;
        }
    }
    if (reader.hasError())
        return reader.errorString();
    return {};
}

// Empty text for a cell not present in the sheet.
QString XlsxTestReader::text(int row, int column) const
{
    auto found = cells.find({row, column});
    return found == cells.end() ? QString() : found->second.text;
}

// False for a cell not present in the sheet.
bool XlsxTestReader::bordered(int row, int column) const
{
    auto found = cells.find({row, column});
    return found != cells.end() && found->second.bordered;
}
