/*
 * A list grid widget combining a table view, a totals footer and a context menu over one
 * GridTableModel. It fills rows from its GridStatement, keeps the order in which rows were
 * selected, and sizes number and date-time columns to their content on the first filling. It saves
 * and restores the header's arrangement through a layout file in the program folder, accepting a
 * stored state only after HeaderStateCheck and a round trip through a fresh header. Export writes
 * the visible columns through GridExporter, with the export command disabled in the meantime.
 */
#include "gui/grid/ListGrid.h"

#include "documents/WrittenDocument.h"
#include "common/DialogService.h"
#include "common/ProgramFolder.h"
#include "gui/dialogs/DisabledCommand.h"
#include "gui/dialogs/ExportFile.h"
#include "gui/grid/ExportNotice.h"
#include "gui/grid/GridExporter.h"
#include "gui/grid/GridFooter.h"
#include "gui/dialogs/OperationProgress.h"
#include "gui/grid/GridLayoutFile.h"
#include "gui/grid/HeaderStateCheck.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMenu>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

namespace {

const QColor kCream(255, 251, 240);
// The widest date-time text a grid shows: every digit of the grid's font takes at most this room.
const QString kDateTimeSample = QStringLiteral("8888-88-88 88:88:88");

QPalette gridPalette(QPalette palette)
{
    palette.setColor(QPalette::AlternateBase, kCream);
    // The selected row stays as visible when the grid loses the focus.
    for (const auto role : {QPalette::Highlight, QPalette::HighlightedText})
        palette.setColor(QPalette::Inactive, role, palette.color(QPalette::Active, role));
    return palette;
}

void setUpHeader(QHeaderView *header)
{
    // Used for both the live grid and the throwaway view in takenAgain, so the two headers save
    // comparable states.
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setSectionsMovable(true);
    header->setHighlightSections(false);
}

// The header takes some damaged states without complaint and then holds orders and sizes that the
// state it saves no longer describes. A layout is kept only when the state the grid's header saves
// from it comes back unchanged through the header of a new grid, as at the next start.
bool takenAgain(const QByteArray &state, QAbstractItemModel *model)
{
    if (!HeaderStateCheck::fits(state, model->columnCount()))
        return false;
    // A throwaway view on the same model stands in for the grid at the next start, its header in
    // the built-in state.
    QTableView fresh;
    fresh.setModel(model);
    setUpHeader(fresh.horizontalHeader());
    return fresh.horizontalHeader()->restoreState(state) && fresh.horizontalHeader()->saveState() == state;
}

} // namespace

ListGrid::ListGrid(const QString &name, QWidget *parent)
    : QWidget(parent)
    , m_model(new GridTableModel(this))
    , m_view(new QTableView(this))
    , m_footer(new GridFooter(m_view, m_model, this))
    , m_menu(new QMenu(this))
    , m_layoutFileName(name + QStringLiteral("_sel.txt"))
{
    setObjectName(name);
    m_view->setObjectName(name + QStringLiteral("_view"));
    m_view->setModel(m_model);
    m_view->setPalette(gridPalette(m_view->palette()));
    m_view->setAlternatingRowColors(true);
    m_view->setShowGrid(true);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setWordWrap(false);
    setUpHeader(m_view->horizontalHeader());
    m_view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Rows are six pixels taller than the font, matching the footer's height.
    m_view->verticalHeader()->setDefaultSectionSize(m_view->fontMetrics().height() + 6);
    m_view->setContextMenuPolicy(Qt::CustomContextMenu);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_view);
    layout->addWidget(m_footer);

    buildMenu();
    // The menu opens at the click point mapped from the viewport, where the view reports it.
    connect(m_view, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { m_menu->popup(m_view->viewport()->mapToGlobal(at)); });
    connect(m_view, &QTableView::clicked, this,
            [this](const QModelIndex &index) { emit cellClicked(index.row(), index.column()); });
    connect(m_view, &QTableView::doubleClicked, this,
            [this](const QModelIndex &index) { emit rowDoubleClicked(index.row()); });
    connect(m_view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) { emit currentRowChanged(current.isValid() ? current.row() : -1); });
    connect(m_view->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection &selected, const QItemSelection &deselected) {
                // m_selectionOrder keeps rows in the order they were selected. Deselected rows
                // leave first, then newly selected ones are appended if absent, so selecting row 5
                // and then row 2 yields 5, 2.
                for (const QItemSelectionRange &range : deselected)
                    for (int row = range.top(); row <= range.bottom(); ++row)
                        m_selectionOrder.removeAll(row);
                for (const QItemSelectionRange &range : selected)
                    for (int row = range.top(); row <= range.bottom(); ++row)
                        if (!m_selectionOrder.contains(row))
                            m_selectionOrder << row;
            });
    // A reset renumbers every row, so the order is dropped. This is also the signal the first rows
    // arrive through, since fill uses setRows.
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        m_selectionOrder.clear();
        sizeColumnsToContentOnce();
    });
    connect(m_model, &QAbstractItemModel::rowsInserted, this, &ListGrid::sizeColumnsToContentOnce);
    // A removal shifts the numbers after it. The model only appends rows, which leaves earlier
    // numbers valid, so inserted rows trigger only the sizing.
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, [this] { m_selectionOrder.clear(); });
}

void ListGrid::setColumns(const QList<GridColumn> &columns)
{
    // The model reset here reaches sizeColumnsToContentOnce, which returns at once because there
    // are no rows yet.
    m_model->setColumns(columns);
    for (int i = 0; i < columns.size(); ++i) {
        const bool dateTime = columns[i].content == GridContent::DateTime;
        m_view->setColumnWidth(i, dateTime ? std::max(columns[i].width, dateTimeWidth()) : columns[i].width);
    }
}

// The room the view's delegate asks for the sample: the text, its margins on both sides, the grid line.
int ListGrid::dateTimeWidth() const
{
    // The delegate's horizontal text margin is the focus frame margin plus one pixel.
    const int textMargin = m_view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_view) + 1;
    return m_view->fontMetrics().horizontalAdvance(kDateTimeSample) + 2 * textMargin + 1;
}

// On the first filling with rows: the operator has not arranged the columns yet, so the number and
// date-time columns take the width of their content (and caption), never less than a full date-time.
void ListGrid::sizeColumnsToContentOnce()
{
    // Runs once per grid, and not at all after a layout was loaded, since loadLayout sets the same
    // flag. An empty filling leaves the sizing for a later one.
    if (m_widthsSettled || m_model->rowCount() == 0)
        return;
    m_widthsSettled = true;
    const QList<GridColumn> &columns = m_model->columns();
    for (int i = 0; i < columns.size(); ++i) {
        // Text columns keep the width given in setColumns.
        if (columns[i].content == GridContent::Text)
            continue;
        m_view->resizeColumnToContents(i);
        if (columns[i].content == GridContent::DateTime)
            m_view->setColumnWidth(i, std::max(m_view->columnWidth(i), dateTimeWidth()));
    }
}

void ListGrid::showNewestRows()
{
    m_view->scrollToBottom();
}

void ListGrid::setMultiSelection(bool on)
{
    m_view->setSelectionMode(on ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

void ListGrid::setRowNumbersVisible(bool on)
{
    m_view->verticalHeader()->setVisible(on);
}

int ListGrid::currentRow() const
{
    const QModelIndex current = m_view->currentIndex();
    return current.isValid() ? current.row() : -1;
}

void ListGrid::setCurrentRow(int row)
{
    // Out-of-range rows, including -1, clear the current index.
    if (row < 0 || row >= rowCount()) {
        m_view->setCurrentIndex({});
        return;
    }
    // The current cell goes into the column shown first. logicalIndex gives -1 when the header has
    // no sections, and max turns that into 0.
    const int column = std::max(0, m_view->horizontalHeader()->logicalIndex(0));
    m_view->selectionModel()->setCurrentIndex(m_model->index(row, column),
                                              QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

QString ListGrid::currentText(const QString &field) const
{
    return m_model->text(currentRow(), field);
}

QList<int> ListGrid::selectedRows() const
{
    // Rows in the order they were selected, not in row order.
    return m_selectionOrder;
}

QString ListGrid::layoutFilePath() const
{
    return ProgramFolder::filePath(m_layoutFileName);
}

QString ListGrid::loadLayout()
{
    GridLayout layout;
    const QString error = GridLayoutFile::read(layoutFilePath(), layout);
    if (!error.isEmpty())
        return error;
    QHeaderView *header = m_view->horizontalHeader();
    // The state before loading is kept so that a rejected layout puts the header back as it was.
    const QByteArray builtIn = header->saveState();
    // Checks in order: the same column count, a structurally sound state, a restore the header
    // accepts, and the resulting saved state coming unchanged through a fresh header.
    if (layout.columnCount != m_model->columnCount() || !HeaderStateCheck::fits(layout.headerState, layout.columnCount)
        || !header->restoreState(layout.headerState) || !takenAgain(header->saveState(), m_model)) {
        header->restoreState(builtIn);
        return QStringLiteral("表格布局文件与表格不符：%1").arg(layoutFilePath());
    }
    // An empty stored template keeps the grid's own statement.
    if (!layout.statementTemplate.isEmpty())
        m_statement.setTemplate(layout.statementTemplate);
    // Loaded widths are the operator's, so first-filling sizing must not overwrite them.
    m_widthsSettled = true;
    return {};
}

QString ListGrid::saveLayout()
{
    GridLayout layout;
    layout.columnCount = m_model->columnCount();
    layout.headerState = m_view->horizontalHeader()->saveState();
    layout.statementTemplate = m_statement.templateText();
    return GridLayoutFile::write(layoutFilePath(), layout);
}

void ListGrid::refresh(const QSqlDatabase &db)
{
    m_statement.fill(db, *m_model);
}

void ListGrid::extendContextMenu(QMenu *windowMenu)
{
    m_menu->addSeparator();
    // The window's actions follow the grid's own, after a separator.
    m_menu->addActions(windowMenu->actions());
}

QAction *ListGrid::menuAction(const QString &objectName) const
{
    // Finds an action by object name, such as "grid_export", including actions added by
    // extendContextMenu; gives nullptr when none matches.
    const QList<QAction *> actions = m_menu->actions();
    auto found =
        std::find_if(actions.begin(), actions.end(), [&](QAction *a) { return a->objectName() == objectName; });
    return found == actions.end() ? nullptr : *found;
}

QString ListGrid::exportRows(const QString &suggestedName)
{
    const QString path =
        ExportFile::ask(suggestedName.isEmpty() ? objectName() + QStringLiteral(".xlsx") : suggestedName,
                        QStringLiteral("Excel 工作簿 (*.xlsx);;CSV 文件 (*.csv)"));
    // An empty path means the operator cancelled: nothing is written and an empty text is
    // returned.
    if (path.isEmpty())
        return {};
    // The progress dialog and the disabled export command last until the write returns, so the
    // command cannot start again while the interface repaints during the write on the worker
    // thread.
    const OperationProgress progress(this, QStringLiteral("导出"));
    const DisabledCommand exporting(m_exportAction);
    const QString writeError =
        GridExporter::write(GridExporter::visibleTexts(*m_model, *m_view->horizontalHeader()), path);
    if (!writeError.isEmpty()) {
        ExportFile::showFailure(WrittenDocument::writeFailure(path, writeError));
        return {};
    }
    ExportNotice::show(path, WrittenDocument::open(path));
    // Returns the written path only on success.
    return path;
}

void ListGrid::buildMenu()
{
    QAction *save = m_menu->addAction(QStringLiteral("保存表格布局"), this, &ListGrid::saveLayoutFromMenu);
    save->setObjectName(QStringLiteral("grid_savelayout"));
    m_exportAction = m_menu->addAction(QStringLiteral("导出..."), this, [this] { exportRows(); });
    m_exportAction->setObjectName(QStringLiteral("grid_export"));
}

void ListGrid::saveLayoutFromMenu()
{
    const QString error = saveLayout();
    if (!error.isEmpty()) {
        // On failure the message box is shown and layoutSaved is not emitted.
        DialogService::instance().showMessageBox(error, DialogService::KindError, DialogService::Ok);
        return;
    }
    emit layoutSaved();
}
