/*
 * Turns CSV bytes into rows of cells, each row tagged with the line it starts on. The bytes must
 * be UTF-8, and a leading byte-order mark is dropped. Malformed UTF-8 or an unclosed quote throws
 * AppError. A parser walks the decoded text once: rows end at CR, LF or CRLF outside quotes, and
 * quoted fields keep their line ends and count them.
 */
#include "documents/CsvTableReader.h"

#include "common/AppError.h"

#include <QStringDecoder>

namespace {

QString decodedText(const QByteArray &content)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder(content);
    if (decoder.hasError())
        throw AppError(QStringLiteral("文件不是 UTF-8 编码的文本，请另存为 UTF-8 编码的 CSV 文件"));
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

// Walks the text once, field by field; quoted fields may span lines.
class CsvParser final
{
public:
    explicit CsvParser(const QString &text)
        : m_text(text)
    {
    }

    TableRows rows()
    {
        TableRows result;
        // Empty text gives no rows, and a final line end adds no empty row; a blank line in
        // between gives a row with one empty cell.
        while (m_at < m_text.size())
            result.append(row());
        return result;
    }

private:
    TableRow row()
    {
        TableRow row{m_line, {}};
        while (true) {
            row.cells.append(field());
            if (m_at >= m_text.size())
                return row;
            if (m_text[m_at] == QLatin1Char(',')) {
                ++m_at;
                continue;
            }
            skipLineEnd();
            return row;
        }
    }

    QString field()
    {
        if (m_at < m_text.size() && m_text[m_at] == QLatin1Char('"'))
            return quotedField();
        const qsizetype start = m_at;
        while (m_at < m_text.size() && !isFieldEnd(m_text[m_at]))
            ++m_at;
        return m_text.mid(start, m_at - start);
    }

    QString quotedField()
    {
        const int startLine = m_line;
        QString value;
        ++m_at;
        while (true) {
            if (m_at >= m_text.size())
                throw AppError(QStringLiteral("第 %1 行：引号未闭合").arg(startLine));
            const QChar c = m_text[m_at++];
            if (c == QLatin1Char('"')) {
                // A doubled quote inside quotes stands for one quote character, e.g. "a""b" reads
                // as a"b.
                if (m_at < m_text.size() && m_text[m_at] == QLatin1Char('"')) {
                    value += c;
                    ++m_at;
                    continue;
                }
                break;
            }
            // A CRLF is counted once, at its LF.
            if (c == QLatin1Char('\n') || (c == QLatin1Char('\r') && !nextIs(QLatin1Char('\n'))))
                ++m_line;
            value += c;
        }
        // Text between the closing quote and the next separator belongs to the field, as spreadsheet
        // programs read it.
        return value + field();
    }

    void skipLineEnd()
    {
        const bool carriageReturn = m_text[m_at++] == QLatin1Char('\r');
        if (carriageReturn && nextIs(QLatin1Char('\n')))
            ++m_at;
        ++m_line;
    }

    // Whether the character not yet read is c.
    bool nextIs(QChar c) const { return m_at < m_text.size() && m_text[m_at] == c; }
    static bool isFieldEnd(QChar c)
    {
        return c == QLatin1Char(',') || c == QLatin1Char('\n') || c == QLatin1Char('\r');
    }

    // This is a reference, so the text must outlive the parser, as the local text in read does.
    const QString &m_text;
    qsizetype m_at = 0;
    int m_line = 1;
};

} // namespace

TableRows CsvTableReader::read(const QByteArray &content)
{
    const QString text = decodedText(content);
    return CsvParser(text).rows();
}
