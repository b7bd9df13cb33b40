#pragma once

#include "displays/DisplayTreeNode.h"
#include "displays/SelectedDisplay.h"

#include <QList>
#include <QPair>
#include <QSet>
#include <QTreeWidget>

class QMenu;

// The check-box tree of every display under its groups (objectName "TreeVMain"), with which the
// operator picks the displays a command acts on. A click on a check box checks a node with its
// descendants and ancestors, or unchecks it with its descendants; checks set from code through this
// class affect only the node addressed.
class DisplayTree final : public QTreeWidget
{
    Q_OBJECT
public:
    enum Role {
        KindRole = Qt::UserRole,
        IdRole,
        NameRole,
        GprsNumberRole,
        WidthRole,
        HeightRole,
        CaptionCopyRole,
        OnlineRole
    };

    explicit DisplayTree(QWidget *parent = nullptr);

    // Rebuilds the whole tree from the database; every check mark and the highlight are dropped, the
    // displays whose numbers the last online refresh reported get their online picture again, and
    // the groups the operator had open stay open at the same scroll position. Throws DbError.
    void LoadDisplayTree();
    // The width that shows every node's name whole, frame and scroll bar included.
    int contentWidth();
    // After another desk changed displays or groups: rebuilds the tree only when the database's
    // differs from the one shown, keeping, besides what LoadDisplayTree keeps, the check marks and
    // the highlight of the nodes still there. Throws DbError.
    void reloadKeepingMarks();
    // Reads the counts in the root's and the groups' captions again, leaving every node, check mark
    // and picture as it is (after a display node was removed). Throws DbError.
    void refreshCounts();

    // True when the highlighted node is a display; otherwise tells the operator to pick one.
    bool RequireSelectedDisplay() const;
    // The first display node, top to bottom, with exactly this GPRS number.
    QTreeWidgetItem *FindDisplayNodeByNumber(const QString &number) const;
    // Gives that display the online picture and answers its caption; empty when there is none. The
    // number is remembered as online until the next markAllOffline, for the rebuilds in between.
    QString MarkDisplayOnline(const QString &number);
    // Every display back to the offline picture, and no number remembered as online; check marks stay.
    void markAllOffline();

    // The displays a command addresses: every checked display and the highlighted one, top to
    // bottom as if fully expanded. A display taken only because it was highlighted becomes checked,
    // so the marks afterwards show exactly what the command addressed.
    QList<SelectedDisplay> takeSelectedDisplays();

    void setNodeChecked(QTreeWidgetItem *item, bool checked);
    // Every display node, top to bottom as if fully expanded.
    QList<QTreeWidgetItem *> displayItems() const;
    static bool isChecked(const QTreeWidgetItem *item);
    static DisplayTreeNode::Kind kindOf(const QTreeWidgetItem *item);
    static bool isDisplay(const QTreeWidgetItem *item);

    // The menu that a right click on the tree opens ("popmenu_led"); its items are wired by the window.
    void setPopupMenu(QMenu *menu);

    // "选中所有屏" / "取消选中所有屏": every node of any kind.
    void checkAll(bool checked);
    // "选中所有在线屏": displays with the online picture checked, every other display unchecked.
    void checkOnlineDisplays();
    // Unchecks everything, then checks the first display with each name, in order.
    void checkDisplaysNamed(const QStringList &names);

private:
    // What a rebuild keeps: the open root and group nodes, by kind and id, and the scroll position.
    struct Shape
    {
        QSet<QPair<int, int>> expanded;
        int vertical = 0;
        int horizontal = 0;
    };

    // The check marks by node, and the highlighted node.
    struct Marks
    {
        QSet<QPair<int, int>> checked;
        QPair<int, int> current{-1, -1};
    };

    void rebuild(const DisplayTreeNode &root);
    Shape shape();
    void restore(const Shape &shape);
    Marks marks();
    void restore(const Marks &marks);
    static QPair<int, int> keyOf(const QTreeWidgetItem *item);
    QTreeWidgetItem *itemFor(const DisplayTreeNode &node) const;
    void setOnline(QTreeWidgetItem *item, bool online);
    void cascadeUserCheck(QTreeWidgetItem *item);
    void setSubtreeChecked(QTreeWidgetItem *item, bool checked);

    // The tree as last read from the database.
    DisplayTreeNode m_shown;
    // The numbers reported online since the last markAllOffline.
    QSet<QString> m_onlineNumbers;
    // Above zero while code (not the operator) changes items, so that no cascade follows.
    int m_changingFromCode = 0;
};
