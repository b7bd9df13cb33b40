/*
 * Shows the operation-log rows of a date range in a grid and exports them to an Excel workbook.
 * The query button and every date change run query. query clears the grid, reads the rows through
 * UserLogRows while a progress window pulses, prepends a 1-based number to each row and shows the
 * newest rows. showEvent clears the grid and sets both pickers to today with their signals
 * blocked, so opening the window runs no query. exportLog asks for a file path, writes gridTexts
 * to a sheet, and reports through the export notice or a failure box.
 */
#include "users/ui/TfrmUserLog.h"

#include "common/Clock.h"
#include "common/TextFormat.h"
#include "data/DbError.h"
#include "gui/dialogs/DisabledCommand.h"
#include "gui/dialogs/ExportFile.h"
#include "gui/grid/ExportNotice.h"
#include "gui/dialogs/FormWidgets.h"
#include "gui/dialogs/OperationProgress.h"
#include "gui/dialogs/WorkerStep.h"
#include "gui/grid/ListGrid.h"
#include "users/UserLog.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The first column has no counterpart in UserLogRows: query fills it with row numbers. The other
// five columns follow the field order UserLogRows returns: user, computer name, address,
// information and time.
const QList<GridColumn> kColumns = {
    {QStringLiteral("No"), QStringLiteral("序号"), 40, GridTotal::None, GridContent::Number},
    {QStringLiteral("U_Name"), QStringLiteral("用户名"), 70},
    {QStringLiteral("UL_Computer"), QStringLiteral("计算机名"), 84},
    {QStringLiteral("UL_IP"), QStringLiteral("计算机IP"), 129},
    {QStringLiteral("UL_Information"), QStringLiteral("信息"), 262},
    {QStringLiteral("UL_DateTime"), QStringLiteral("时间"), 134, GridTotal::None, GridContent::DateTime},
};

QDateEdit *datePicker(const QString &name, QWidget *parent)
{
    auto *picker = new QDateEdit(parent);
    picker->setObjectName(name);
    picker->setCalendarPopup(true);
    picker->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    return picker;
}

QPushButton *button(const QString &name, const QString &caption, QWidget *parent)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(name);
    // With autoDefault off, none of these buttons becomes the dialog's default, so Enter inside a
    // date picker does not press one.
    b->setAutoDefault(false);
    return b;
}

} // namespace

TfrmUserLog::TfrmUserLog(QWidget *parent)
    : QDialog(parent)
    , m_begin(datePicker(QStringLiteral("dtp_begin"), this))
    , m_end(datePicker(QStringLiteral("dtp_end"), this))
    , m_grid(new ListGrid(QStringLiteral("GridLog"), this))
{
    setObjectName(QStringLiteral("TfrmUserLog"));
    setWindowTitle(QStringLiteral("操作日志"));
    resize(760, 480);
    m_grid->setColumns(kColumns);
    // The grid's own row numbers are hidden because the No column already numbers the rows.
    m_grid->setRowNumbersVisible(false);

    QPushButton *queryButton = button(QStringLiteral("btn_query"), QStringLiteral("查询"), this);
    m_export = button(QStringLiteral("btn_export"), QStringLiteral("导出"), this);
    QPushButton *exitButton = button(QStringLiteral("btn_exit"), QStringLiteral("退出(&X)"), this);

    auto *bar = new QHBoxLayout;
    bar->addWidget(m_begin);
    bar->addWidget(new QLabel(QStringLiteral("至"), this));
    bar->addWidget(m_end);
    bar->addWidget(queryButton);
    bar->addStretch();
    bar->addWidget(m_export);
    bar->addWidget(exitButton);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(m_grid);

    connect(queryButton, &QPushButton::clicked, this, &TfrmUserLog::query);
    connect(m_export, &QPushButton::clicked, this, &TfrmUserLog::exportLog);
    connect(exitButton, &QPushButton::clicked, this, &QDialog::close);
    // Any date change, picked from the calendar or typed, runs a full query at once.
    connect(m_begin, &QDateEdit::dateChanged, this, &TfrmUserLog::query);
    connect(m_end, &QDateEdit::dateChanged, this, &TfrmUserLog::query);
}

void TfrmUserLog::showEvent(QShowEvent *event)
{
    // The grid is cleared before the dates are set, so rows from an earlier opening never show
    // under today's dates.
    resetGrid();
    // Setting the pickers is not an operator's change: the grid stays empty until a query runs.
    const QSignalBlocker blockBegin(m_begin);
    const QSignalBlocker blockEnd(m_end);
    m_begin->setDate(Clock::today());
    // Both pickers start on today, so the first query covers one day, from 00:00:01 to 23:59:59.
    m_end->setDate(Clock::today());
    QDialog::showEvent(event);
    FormWidgets::focusFirstField(m_begin);
}

void TfrmUserLog::resetGrid()
{
    m_grid->model().clear();
}

void TfrmUserLog::query()
{
    // The progress window lives until query returns, including the early return on a DbError.
    const OperationProgress progress(this, QStringLiteral("查询"));
    resetGrid();
    QList<QStringList> rows;
    try {
        // Passing OperationProgress::pulse as rowRead keeps the window repainting during long
        // reads, such as a year of rows.
        rows = UserLogRows(m_begin->date(), m_end->date(), &OperationProgress::pulse);
    } catch (const DbError &) {
        return; // a failing query leaves the grid empty
    }
    for (int row = 0; row < rows.size(); ++row)
        rows[row].prepend(QString::number(row + 1));
    m_grid->model().setRows(std::move(rows));
    m_grid->showNewestRows();
}

StringGrid TfrmUserLog::gridTexts() const
{
    const GridTableModel &model = m_grid->model();
    StringGrid grid;
    QStringList heading;
    for (const GridColumn &column : model.columns())
        heading << column.caption;
    grid << heading;
    for (int row = 0; row < model.rowCount(); ++row) {
        QStringList texts;
        for (int column = 0; column < model.columnCount(); ++column)
            texts << model.text(row, column);
        grid << texts;
    }
    // The export always gets at least one data row. With six columns and no rows, the result is
    // the heading plus a row of six empty strings.
    if (model.rowCount() == 0)
        grid << QStringList(heading.size(), QString());
    return grid;
}

void TfrmUserLog::exportLog()
{
    const QString path =
        ExportFile::ask(QStringLiteral("显示屏管理系统操作日志.xlsx"), QStringLiteral("Excel 工作簿 (*.xlsx)"));
    // An empty path means the file dialog was cancelled, so nothing is written and no progress
    // window appears.
    if (path.isEmpty())
        return;
    const OperationProgress progress(this, QStringLiteral("导出"));
    // The export button stays disabled while DisabledCommand lives, so a second click cannot start
    // another export during the write.
    const DisabledCommand exporting(m_export);
    TOLEExcel excel;
    excel.RunWrite = &WorkerStep::run;
    excel.FileName = path;
    excel.openSheet();
    excel.ENo_left_top = false;
    excel.ETitle = QStringLiteral("显示屏管理系统操作日志");
    excel.ELeft_top = TextFormat::dateTime(Clock::now());
    excel.ERight_top = QString();
    excel.ExportGridToSheet(gridTexts(), &OperationProgress::step);
    excel.setVisible(true);
    // written() alone chooses the outcome. A written file still passes errorText to the notice, so
    // a partial problem can be reported alongside success.
    if (excel.written())
        ExportNotice::show(path, excel.errorText());
    else
        ExportFile::showFailure(excel.errorText());
}
