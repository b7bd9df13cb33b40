/*
 * Reads the first worksheet of an .xlsx file into rows of texts. Parts are unpacked from the zip
 * when asked for: workbook.xml gives the first sheet's relationship id, the workbook relationships
 * map it to the sheet's part and may name the shared-strings part, the shared strings are read in
 * full, and SheetReader then streams the sheet's rows and cells. A missing required part,
 * malformed XML, a row or cell out of order, or a bad shared-string index throws AppError naming
 * the part and the reason.
 */
#include "documents/XlsxTableReader.h"

#include "common/AppError.h"
#include "documents/ZipArchive.h"

#include <QXmlStreamReader>

#include <cmath>

namespace {

// Larger parts than these are no display list.
constexpr qint64 kMaxPartSize = 64 * 1024 * 1024;
constexpr int kMaxColumns = 16384; // column XFD, the last a spreadsheet has
constexpr int kMaxRows = 1048576;

// The shared-strings name is only a default, replaced when the relationships name another part.
const QString kWorkbook = QStringLiteral("xl/workbook.xml");
const QString kWorkbookRelations = QStringLiteral("xl/_rels/workbook.xml.rels");
const QString kDefaultSharedStrings = QStringLiteral("xl/sharedStrings.xml");

AppError notAWorkbook(const QString &detail)
{
    return AppError(QStringLiteral("不是可读的 xlsx 工作簿：") + detail);
}

// The parts of one workbook file, each unpacked when asked for.
class Workbook final
{
public:
    explicit Workbook(QString path)
        : m_path(std::move(path))
    {
    }

    QByteArray part(const QString &name) const
    {
        // Each call reopens the archive and finds the entry regardless of case; a missing,
        // oversized or damaged entry gives nothing.
        std::optional<QByteArray> content = ZipArchive::ReadEntry(m_path, name, kMaxPartSize);
        if (!content)
            throw notAWorkbook(QStringLiteral("缺少或不能解压 ") + name);
        return *content;
    }

    // A part the workbook may do without; one that is damaged counts as missing.
    std::optional<QByteArray> optionalPart(const QString &name) const
    {
        return ZipArchive::ReadEntry(m_path, name, kMaxPartSize);
    }

private:
    QString m_path;
};

void checkXml(const QXmlStreamReader &xml, const QString &part)
{
    if (xml.hasError())
        throw notAWorkbook(part + QStringLiteral(" 第 %1 行：%2").arg(xml.lineNumber()).arg(xml.errorString()));
}

// A part name from a relationship target: relative to the folder "xl/", or absolute from the root.
QString partOfTarget(const QString &target)
{
    // "worksheets/sheet1.xml" becomes "xl/worksheets/sheet1.xml"; "/xl/worksheets/sheet1.xml" only
    // loses its slash.
    if (target.startsWith(QLatin1Char('/')))
        return target.mid(1);
    return QStringLiteral("xl/") + target;
}

QString firstSheetRelationId(const QByteArray &workbook)
{
    QXmlStreamReader xml(workbook);
    // Only the first sheet element counts: it either returns its id or throws at once.
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != QLatin1String("sheet"))
            continue;
        // The relationship id is the attribute "id" in the relationships namespace (r:id).
        for (const QXmlStreamAttribute &attribute : xml.attributes())
            if (attribute.name() == QLatin1String("id") && !attribute.namespaceUri().isEmpty())
                return attribute.value().toString();
        throw notAWorkbook(QStringLiteral("第一个工作表没有关系编号"));
    }
    // Reached only when no sheet element appeared; a parse error is reported before the plain
    // no-sheet message.
    checkXml(xml, kWorkbook);
    throw notAWorkbook(QStringLiteral("工作簿中没有工作表"));
}

struct PartNames
{
    QString sheet;
    QString sharedStrings = kDefaultSharedStrings;
};

PartNames partNames(const Workbook &book)
{
    const QString sheetId = firstSheetRelationId(book.part(kWorkbook));
    PartNames names;
    QXmlStreamReader xml(book.part(kWorkbookRelations));
    // When several relationships match, the later one replaces the earlier.
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != QLatin1String("Relationship"))
            continue;
        const QXmlStreamAttributes attributes = xml.attributes();
        const QString target = partOfTarget(attributes.value(QLatin1String("Target")).toString());
        if (attributes.value(QLatin1String("Id")) == sheetId)
            names.sheet = target;
        else if (attributes.value(QLatin1String("Type")).endsWith(QLatin1String("/sharedStrings")))
            names.sharedStrings = target;
    }
    checkXml(xml, kWorkbookRelations);
    if (names.sheet.isEmpty())
        throw notAWorkbook(QStringLiteral("找不到第一个工作表"));
    return names;
}

// The text of a shared string or inline string element, or of one formatted run in it: its "t"
// elements in order, phonetic guides ("rPh") left out. The reader stands on the element's start and
// ends on its end.
QString stringItemText(QXmlStreamReader &xml)
{
    QString text;
    // readNextStartElement returns false at the current element's end tag, which ends the loop
    // there; a run recurses, so its t texts join in document order.
    while (xml.readNextStartElement()) {
        if (xml.name() == QLatin1String("t"))
            text += xml.readElementText();
        else if (xml.name() == QLatin1String("r"))
            text += stringItemText(xml);
        else
            xml.skipCurrentElement();
    }
    return text;
}

// Without a shared-strings part the list stays empty, and any cell that then refers to a shared
// string throws in sharedString.
QStringList sharedStrings(const Workbook &book, const QString &part)
{
    QStringList strings;
    const std::optional<QByteArray> content = book.optionalPart(part);
    if (!content)
        return strings;
    QXmlStreamReader xml(*content);
    while (!xml.atEnd())
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("si"))
            strings << stringItemText(xml);
    checkXml(xml, part);
    return strings;
}

// "B12" → 2 (columns count from 1); 0 when the reference has no column letters.
int columnOf(QStringView reference)
{
    // Letters count in base 26 with A as 1: "AB7" gives 1 × 26 + 2 = 28. Once the value passes
    // 16,384 it returns 16,385, so a long run of letters cannot overflow and the caller rejects
    // it.
    int column = 0;
    for (const QChar c : reference) {
        const char letter = c.toUpper().toLatin1();
        if (letter < 'A' || letter > 'Z')
            break;
        column = column * 26 + (letter - 'A' + 1);
        if (column > kMaxColumns)
            return kMaxColumns + 1;
    }
    return column;
}

QString generalNumber(const QString &stored)
{
    bool ok = false;
    const double value = stored.toDouble(&ok);
    // Whole numbers below 1e15 in size lose exponent and fraction: "1.3800138E10" becomes
    // "13800138000". Fractions and text that is no number stay as stored.
    if (ok && std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 1e15)
        return QString::number(static_cast<qint64>(value));
    return stored;
}

class SheetReader final
{
public:
    SheetReader(const QByteArray &sheet, QString part, QStringList strings)
        : m_xml(sheet)
        , m_part(std::move(part))
        , m_strings(std::move(strings))
    {
    }

    TableRows rows()
    {
        TableRows result;
        int previous = 0;
        while (!m_xml.atEnd()) {
            if (m_xml.readNext() != QXmlStreamReader::StartElement || m_xml.name() != QLatin1String("row"))
                continue;
            // A row without r follows the previous one; an r that is no number becomes -1 and
            // fails the check. Rows must rise strictly, so a repeated or backward number throws.
            const int number = numberAttribute(QStringLiteral("r"), previous + 1);
            if (number <= previous || number > kMaxRows)
                throw notAWorkbook(m_part + QStringLiteral(" 的行号无效：%1").arg(number));
            previous = number;
            result.append({number, cells()});
        }
        checkXml(m_xml, m_part);
        return result;
    }

private:
    int numberAttribute(const QString &name, int fallback) const
    {
        const QStringView text = m_xml.attributes().value(name);
        if (text.isEmpty())
            return fallback;
        bool ok = false;
        const int value = text.toInt(&ok);
        return ok ? value : -1;
    }

    QStringList cells()
    {
        QStringList cells;
        while (m_xml.readNextStartElement()) {
            if (m_xml.name() != QLatin1String("c")) {
                m_xml.skipCurrentElement();
                continue;
            }
            const QStringView reference = m_xml.attributes().value(QLatin1String("r"));
            // A cell without r takes the next column. Cells must move strictly right: after two
            // cells, one at B (2) throws.
            const int column = reference.isEmpty() ? int(cells.size()) + 1 : columnOf(reference);
            if (column <= cells.size() || column > kMaxColumns)
                throw notAWorkbook(m_part + QStringLiteral(" 的单元格位置无效：") + reference.toString());
            const QString type = m_xml.attributes().value(QLatin1String("t")).toString();
            // Gaps fill with empty texts: a first cell at C gets two empty cells before it.
            while (cells.size() < column - 1)
                cells << QString();
            cells << cellValue(type);
        }
        return cells;
    }

    // The reader stands on the cell's start and ends on its end.
    QString cellValue(const QString &type)
    {
        QString value;
        while (m_xml.readNextStartElement()) {
            if (m_xml.name() == QLatin1String("v"))
                value = m_xml.readElementText();
            else if (m_xml.name() == QLatin1String("is"))
                value = stringItemText(m_xml);
            else
                m_xml.skipCurrentElement();
        }
        // Shared strings come by index, booleans as TRUE or FALSE, untyped and number cells
        // through generalNumber; other types, such as str or inlineStr, keep their text.
        if (type == QLatin1String("s"))
            return sharedString(value);
        if (type == QLatin1String("b"))
            return value == QLatin1String("1") ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
        if (type.isEmpty() || type == QLatin1String("n"))
            return generalNumber(value);
        return value;
    }

    QString sharedString(const QString &index) const
    {
        bool ok = false;
        const int at = index.toInt(&ok);
        // An index that is no integer or lies outside the list throws rather than giving an empty
        // text.
        if (!ok || at < 0 || at >= m_strings.size())
            throw notAWorkbook(m_part + QStringLiteral(" 引用了不存在的共享字符串：") + index);
        return m_strings[at];
    }

    QXmlStreamReader m_xml;
    QString m_part;
    QStringList m_strings;
};

} // namespace

TableRows XlsxTableReader::read(const QString &path)
{
    const Workbook book(path);
    const PartNames names = partNames(book);
    // The shared strings are read in full before any row is read.
    return SheetReader(book.part(names.sheet), names.sheet, sharedStrings(book, names.sharedStrings)).rows();
}
