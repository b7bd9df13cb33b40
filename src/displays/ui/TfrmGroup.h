#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// The group window: adds, renames and deletes display groups and adds subgroups. Created once and
// shown modally each time; Accepted when a save or delete happened during that showing.
class TfrmGroup final : public QDialog
{
    Q_OBJECT
public:
    enum Role { GroupIdRole = Qt::UserRole, ParentIdRole };

    explicit TfrmGroup(QWidget *parent = nullptr);

    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void loadTree();
    QTreeWidgetItem *findItem(int groupId) const;
    void tree_groupClick(QTreeWidgetItem *item);
    void BtNewClick();
    void BtSubGroupClick();
    void BtSaveClick();
    void BtDeleteClick();
    void saveName(const QString &name);
    void switchToAddMode();
    int selectedGroupId() const;
    // Groups have two levels, as the display editor offers them: a subgroup takes no subgroup.
    static bool isSubgroup(const QTreeWidgetItem *item);
    static inline const QString kNoThirdLevel = QStringLiteral("分组最多两级，子组下不能再建分组！");

    QTreeWidget *m_tree;
    QLineEdit *m_name;
    QPushButton *m_delete;

    bool m_editMode = false;
    int m_editedId = 0;
    bool m_changed = false;
};
