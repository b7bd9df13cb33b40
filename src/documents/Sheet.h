#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QString>

#include <map>
#include <optional>
#include <utility>

// The cells of one worksheet as they are to be written: text, an optional font of their own and
// whether they carry continuous borders. Rows and columns count from 1, as on the sheet.
class Sheet final
{
public:
    struct CellFont
    {
        QFont font;
        QColor colour{Qt::black};
    };
    struct Cell
    {
        QString text;
        std::optional<CellFont> font;
        bool bordered = false;
    };
    using Position = std::pair<int, int>; // row, column

    void setText(int row, int column, const QString &text);
    void setFont(int row, int column, const CellFont &font);
    // Gives every cell of the block continuous borders, empty cells included.
    void setBorders(int firstRow, int firstColumn, int lastRow, int lastColumn);

    const std::map<Position, Cell> &cells() const { return m_cells; }

private:
    Cell &cell(int row, int column);

    std::map<Position, Cell> m_cells;
};
