#pragma once

#include <QList>

// The editor's style sheet for one kind of format: a conversion looks for a style with exactly the
// wanted properties and adds one at the end only when there is none.
template <typename Format> class FormatSheet final
{
public:
    explicit FormatSheet(const Format &first) { m_styles.append(first); }

    // The number of the style equal to format, added when missing.
    int use(const Format &format)
    {
        const qsizetype found = m_styles.indexOf(format);
        if (found >= 0)
            return int(found);
        m_styles.append(format);
        return int(m_styles.size() - 1);
    }

    const Format &style(int number) const { return m_styles.at(number); }
    int size() const { return int(m_styles.size()); }

    // Forgets every style but the first and those still in use.
    void keepOnly(const QList<Format> &used)
    {
        QList<Format> kept{m_styles.first()};
        for (const Format &format : m_styles)
            if (used.contains(format) && !kept.contains(format))
                kept.append(format);
        m_styles = kept;
    }

private:
    QList<Format> m_styles;
};
