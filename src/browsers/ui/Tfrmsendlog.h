#pragma once

#include <QDialog>

#include <functional>

class BrowserStatusBar;
class ListGrid;
class QButtonGroup;
class QLineEdit;
class QToolBar;

// The send log window "发送日志": the rows of Tab_SendLog between two dates chosen directly or
// from the date choices, and emptying the log. Opens with today's rows; created for one use.
class Tfrmsendlog final : public QDialog
{
    Q_OBJECT

public:
    explicit Tfrmsendlog(QWidget *parent = nullptr);

    ListGrid &grid() { return *m_grid; }

    // A date choice (index in the order "今日" ... "上年") sets both date fields; nothing is queried.
    void rg_dateClick(int choice);
    // "查询(&S)": queries when both date fields hold valid dates, otherwise tells which does not.
    void btn_queryClick();
    // "导出": the shown rows to a file whose suggested name carries the dates of the fields.
    void tbtn_exportClick();
    // "清空": deletes every row of the send log without asking, then queries again.
    void tbtn_clearClick();
    // Lists the rows between the fields' dates; a failure is shown in the error box.
    void Query();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QToolBar *buildToolBar();
    QWidget *buildConditionPane();
    bool datesValid() const;
    // The rows between the fields' dates into the grid; throws DbError.
    void queryRows();
    void runCommand(const std::function<void()> &command);

    ListGrid *m_grid;
    QButtonGroup *m_choices;
    QLineEdit *m_from;
    QLineEdit *m_to;
    BrowserStatusBar *m_status;
};
