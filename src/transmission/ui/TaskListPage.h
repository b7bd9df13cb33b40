#pragma once

#include <QWidget>

class ListGrid;
class QMenu;

// The page "当前任务": the task rows in the grid grd_tasklist, with its layout file and the menu
// popmenu_tasklist ("清空全部任务").
class TaskListPage final : public QWidget
{
    Q_OBJECT

public:
    explicit TaskListPage(QWidget *parent = nullptr);

    ListGrid *grid() const { return m_grid; }
    QMenu *menu() const { return m_menu; }
    QAction *clearAllAction() const { return m_clearAll; }

    // Loads the saved column layout from "grd_tasklist_sel.txt"; the problem when the file is
    // missing or unusable (the grid then keeps its built-in layout), else an empty text.
    QString loadLayout();
    // Reloads the grid from the task table; throws DbError and then leaves the grid as it was.
    // Does nothing while updates are suspended: whoever suspends them reloads after resuming.
    void RefreshTaskGrid();
    void setUpdatesSuspended(bool suspended);

private:
    ListGrid *m_grid;
    QMenu *m_menu;
    QAction *m_clearAll;
    bool m_suspended = false;
};
