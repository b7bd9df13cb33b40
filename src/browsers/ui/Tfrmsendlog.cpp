/*
 * Builds the send log dialog: a condition pane with period radio buttons and two date fields
 * beside a grid whose statement reads the local database. Choosing a period only fills the date
 * fields. A query checks both fields, sets the grid's condition from SendLog::dateCondition and
 * refreshes the grid. On show, the Today choice is applied and queried. Queries and clearing go
 * through runCommand, which runs them under CommandGuard with a wait cursor.
 */
#include "browsers/ui/Tfrmsendlog.h"

#include "browsers/sendlog/DateFieldCheck.h"
#include "browsers/sendlog/SendLog.h"
#include "browsers/sendlog/SendLogPeriods.h"
#include "browsers/ui/BrowserStatusBar.h"
#include "browsers/ui/BrowserWindowFrame.h"
#include "common/DialogService.h"
#include "common/TextFormat.h"
#include "data/Database.h"
#include "gui/dialogs/CommandGuard.h"
#include "gui/dialogs/FormWidgets.h"
#include "gui/dialogs/OperationProgress.h"
#include "gui/dialogs/WaitCursor.h"
#include "gui/grid/ListGrid.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// This text is both the field's label, with its &B mnemonic, and the label handed to the date
// check for its message.
const QString kFromLabel = QStringLiteral("从(&B)：");
const QString kToLabel = QStringLiteral("至(&E)：");

QList<GridColumn> listColumns()
{
    return {
        {QStringLiteral("SendDate"), QStringLiteral("发送时间"), 140, GridTotal::None, GridContent::DateTime},
        {QStringLiteral("DI_ID"), QStringLiteral("屏编号"), 60, GridTotal::None, GridContent::Number},
        {QStringLiteral("DI_Name"), QStringLiteral("显示屏名称"), 140, GridTotal::Count},
        {QStringLiteral("PI_ID"), QStringLiteral("节目编号"), 60, GridTotal::None, GridContent::Number},
        {QStringLiteral("PI_Single"), QStringLiteral("节目号"), 60, GridTotal::None, GridContent::Number},
        {QStringLiteral("PI_Matter"), QStringLiteral("节目名称"), 160, GridTotal::None},
        {QStringLiteral("Result"), QStringLiteral("结果"), 60, GridTotal::None},
        {QStringLiteral("Remark"), QStringLiteral("备注"), 70, GridTotal::None},
        {QStringLiteral("SL_Operator"), QStringLiteral("操作员"), 70, GridTotal::None},
        {QStringLiteral("SL_Desk"), QStringLiteral("席位"), 90, GridTotal::None},
    };
}

QLineEdit *dateField(const QString &name, QWidget *parent)
{
    auto *field = new QLineEdit(parent);
    field->setObjectName(name);
    field->setPlaceholderText(QStringLiteral("yyyy-mm-dd"));
    // Ten characters fit yyyy-mm-dd exactly, and the line edit refuses anything longer.
    field->setMaxLength(10);
    return field;
}

// The field's own check: tells the operator and puts the cursor there when the date is not valid.
bool checkDateField(const QString &label, QLineEdit *field)
{
    const std::optional<QString> problem = DateFieldCheck::problem(label, field->text());
    // An empty optional means DateFieldCheck found no problem with the text.
    if (!problem)
        return true;
    DialogService::instance().messageBox(DateFieldCheck::caption(), *problem, DialogService::Icon::Warning,
                                         DialogService::Ok);
    // Focus moves to the failing field so the operator can correct it straight away.
    field->setFocus();
    return false;
}

} // namespace

Tfrmsendlog::Tfrmsendlog(QWidget *parent)
    : QDialog(parent)
    , m_grid(new ListGrid(QStringLiteral("grd_sendlog"), this))
    , m_choices(new QButtonGroup(this))
    , m_from(dateField(QStringLiteral("dat_begdate"), this))
    , m_to(dateField(QStringLiteral("dat_enddate"), this))
    , m_status(new BrowserStatusBar(QStringLiteral("st_info"), this))
{
    setObjectName(QStringLiteral("frmsendlog"));
    setWindowTitle(QStringLiteral("发送日志"));
    resize(900, 520);

    m_grid->setColumns(listColumns());
    m_grid->setMultiSelection(true);
    // Template and order are set before loadLayout, so they remain whenever no layout file
    // applies.
    m_grid->statement().setTemplate(SendLog::defaultTemplate());
    m_grid->statement().setOrderBy(QStringLiteral("SendDate"));
    // A missing or foreign layout file leaves the built-in layout and template.
    m_grid->loadLayout();

    auto *splitter = new QSplitter(Qt::Horizontal, this);
    splitter->addWidget(buildConditionPane());
    splitter->addWidget(m_grid);
    splitter->setStretchFactor(1, 1);
    // The grid takes any extra width; the first split is 240 pixels for the pane and 660 for the
    // grid, together the dialog's 900.
    splitter->setSizes({240, 660});

    BrowserWindowFrame::arrange(this, buildToolBar(), splitter, m_status);
}

QToolBar *Tfrmsendlog::buildToolBar()
{
    QToolBar *toolBar = BrowserWindowFrame::newToolBar(this);
    toolBar->addAction(QStringLiteral("导出(&E)"), this, &Tfrmsendlog::tbtn_exportClick)
        ->setObjectName(QStringLiteral("tbtn_export"));
    toolBar->addAction(QStringLiteral("清空"), this, &Tfrmsendlog::tbtn_clearClick)
        ->setObjectName(QStringLiteral("tbtn_clear"));
    BrowserWindowFrame::addExitButton(toolBar, this);
    return toolBar;
}

QWidget *Tfrmsendlog::buildConditionPane()
{
    auto *pane = new QGroupBox(QStringLiteral("请输入查询条件"), this);
    auto *paneLayout = new QVBoxLayout(pane);

    auto *dates = new QGroupBox(QStringLiteral("日期(&D)"), pane);
    dates->setObjectName(QStringLiteral("rg_date"));
    auto *grid = new QGridLayout(dates);
    const QStringList &captions = SendLogPeriods::captions();
    for (int i = 0; i < captions.size(); ++i) {
        auto *choice = new QRadioButton(captions[i], dates);
        choice->setObjectName(QStringLiteral("rg_date_%1").arg(i));
        // The button id is the caption index, which follows Period's order, so rg_dateClick casts
        // the id straight to a Period.
        m_choices->addButton(choice, i);
        // Four choices per row: choice i goes to row i/4, column i%4, so choice 5 sits at row 1,
        // column 1.
        grid->addWidget(choice, i / 4, i % 4);
    }
    connect(m_choices, &QButtonGroup::idClicked, this, &Tfrmsendlog::rg_dateClick);
    paneLayout->addWidget(dates);

    auto *fields = new QFormLayout;
    auto *fromLabel = new QLabel(kFromLabel, pane);
    fromLabel->setBuddy(m_from);
    fields->addRow(fromLabel, m_from);
    auto *toLabel = new QLabel(kToLabel, pane);
    toLabel->setBuddy(m_to);
    fields->addRow(toLabel, m_to);
    paneLayout->addLayout(fields);

    auto *query = new QPushButton(QStringLiteral("查询(&S)"), pane);
    query->setObjectName(QStringLiteral("btn_query"));
    query->setToolTip(QStringLiteral("按F3查询"));
    query->setShortcut(QKeySequence(Qt::Key_F3));
    query->setAutoDefault(false);
    connect(query, &QPushButton::clicked, this, &Tfrmsendlog::btn_queryClick);
    paneLayout->addWidget(query);
    paneLayout->addStretch(1);
    return pane;
}

void Tfrmsendlog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Checking the button in code does not emit idClicked, so the Today dates are written
    // explicitly before the first query.
    m_choices->button(static_cast<int>(SendLogPeriods::Period::Today))->setChecked(true);
    rg_dateClick(static_cast<int>(SendLogPeriods::Period::Today));
    FormWidgets::focusFirstField(m_from);
    // This first query skips datesValid, because the fields were just filled from the period.
    Query();
}

void Tfrmsendlog::rg_dateClick(int choice)
{
    // choice has to be a Period index; the button ids ensure this for clicks.
    const DateRange range = SendLogPeriods::range(static_cast<SendLogPeriods::Period>(choice));
    m_from->setText(TextFormat::date(range.from));
    m_to->setText(TextFormat::date(range.to));
}

void Tfrmsendlog::btn_queryClick()
{
    if (datesValid())
        Query();
}

bool Tfrmsendlog::datesValid() const
{
    // && stops at the first failing field, so only one warning appears and 至 is not checked while
    // 从 fails.
    return checkDateField(kFromLabel, m_from) && checkDateField(kToLabel, m_to);
}

void Tfrmsendlog::Query()
{
    runCommand([this] { queryRows(); });
}

void Tfrmsendlog::queryRows()
{
    const OperationProgress progress(this, QStringLiteral("查询"));
    // Both fields are trimmed before they become the date condition.
    const SendLogCondition condition = SendLog::dateCondition(m_from->text().trimmed(), m_to->text().trimmed());
    m_grid->statement().setCondition(condition.text, condition.values);
    // The new condition applies on this refresh against the local database; showNewestRows runs
    // once the rows are replaced.
    m_grid->refresh(Database::local());
    m_grid->showNewestRows();
}

void Tfrmsendlog::tbtn_exportClick()
{
    // The suggested name takes the fields' text as typed, with no trimming and no date check.
    m_grid->exportRows(SendLog::exportName(m_from->text(), m_to->text()));
}

void Tfrmsendlog::tbtn_clearClick()
{
    runCommand([this] {
        // Clearing and re-querying share one guard, so a failed delete skips the re-query and the
        // old rows stay listed.
        SendLog::clear(Database::local());
        queryRows();
    });
}

void Tfrmsendlog::runCommand(const std::function<void()> &command)
{
    CommandGuard::run([&command] {
        // The wait cursor is scoped to the command and ends when it returns or throws.
        const WaitCursor wait;
        command();
    });
}
