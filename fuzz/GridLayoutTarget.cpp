// A list grid's layout file with its statement template: any file is taken whole or refused with
// the grid's built-in layout kept; a taken layout is saved and taken again, and the statement
// composed from a taken template stays one select statement.
#include "FuzzCheck.h"

#include "common/AppError.h"
#include "gui/grid/ListGrid.h"

#include <QFile>
#include <QHeaderView>
#include <QRegularExpression>
#include <QTableView>

#include <cstddef>
#include <cstdint>

namespace {

const QString kBuiltInTemplate = QStringLiteral("SELECT $Columns FROM TabTasklist $Wherestr $Orderby");

const QList<GridColumn> kColumns = {
    {QStringLiteral("TL_ID"), QStringLiteral("编号"), 60},
    {QStringLiteral("CMDID"), QStringLiteral("流水号"), 60},
    {QStringLiteral("SendState"), QStringLiteral("发送状态"), 80},
};

void checkComposed(GridStatement statement)
{
    QStringList fields;
    for (const GridColumn &column : kColumns)
        fields << column.field;
    statement.setCondition(QStringLiteral("SendDate >= ?"), {QStringLiteral("2026-12-01")});
    statement.setOrderBy(QStringLiteral("TL_ID"));
    try {
        const QString text = statement.compose(fields);
        static const QRegularExpression select(QStringLiteral("^\\s*select\\s"),
                                               QRegularExpression::CaseInsensitiveOption);
        fuzzRequire(select.match(text).hasMatch() && !text.contains(QLatin1Char(';')), "the statement is one select");
    } catch (const AppError &) {
        // A template that is no single select statement is refused.
    }
}

void prepare(ListGrid &grid)
{
    grid.setColumns(kColumns);
    grid.statement().setTemplate(kBuiltInTemplate);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ListGrid grid(QStringLiteral("grd_fuzz"));
    prepare(grid);
    {
        QFile file(grid.layoutFilePath());
        fuzzRequire(file.open(QIODevice::WriteOnly | QIODevice::Truncate), "the layout file can be written");
        file.write(reinterpret_cast<const char *>(data), qint64(size));
    }

    const QString problem = grid.loadLayout();
    if (!problem.isEmpty()) {
        fuzzRequire(grid.statement().templateText() == kBuiltInTemplate, "a refused file keeps the built-in template");
        return 0;
    }
    checkComposed(grid.statement());

    const QByteArray taken = grid.view()->horizontalHeader()->saveState();
    const QString takenTemplate = grid.statement().templateText();
    fuzzRequire(grid.saveLayout().isEmpty(), "a taken layout can be saved");
    ListGrid again(QStringLiteral("grd_fuzz"));
    prepare(again);
    fuzzRequire(again.loadLayout().isEmpty(), "a saved layout is taken again");
    fuzzRequire(again.view()->horizontalHeader()->saveState() == taken, "the header comes back as saved");
    fuzzRequire(again.statement().templateText() == takenTemplate, "the template comes back");
    return 0;
}
