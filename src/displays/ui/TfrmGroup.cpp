/*
 * Manages display groups in a tree with a fixed root, top-level groups under it and subgroups
 * under those. Clicking a group puts its name in the field and enters edit mode. New, Subgroup and
 * every successful save or delete return to add mode. In add mode a save inserts the name under
 * the selected tree item, or under the root when nothing is selected. Each save or delete reloads
 * the whole tree and marks the showing as changed, which reject turns into Accepted.
 */
#include "displays/ui/TfrmGroup.h"

#include "common/DialogService.h"
#include "common/Notices.h"
#include "data/Database.h"
#include "displays/GroupStore.h"
#include "gui/dialogs/CommandGuard.h"
#include "gui/dialogs/FormWidgets.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

namespace {

constexpr int kRootId = 0;

// The id and parent id are carried on the item's data roles, so the tree itself holds what saves
// and deletes need.
QTreeWidgetItem *groupItem(const QString &name, int id, int parentId)
{
    auto *item = new QTreeWidgetItem(QStringList(name));
    item->setData(0, TfrmGroup::GroupIdRole, id);
    item->setData(0, TfrmGroup::ParentIdRole, parentId);
    return item;
}

} // namespace

TfrmGroup::TfrmGroup(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmGroup"));
    setWindowTitle(QStringLiteral("分组管理"));

    m_tree = new QTreeWidget;
    m_tree->setObjectName(QStringLiteral("tree_group"));
    m_tree->setHeaderHidden(true);
    m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_name = new QLineEdit;
    m_name->setObjectName(QStringLiteral("EdtName"));
    m_name->setAttribute(Qt::WA_InputMethodEnabled, false);

    QPushButton *add = FormWidgets::namedButton(QStringLiteral("新增(&N)"), "BtNew");
    QPushButton *subGroup = FormWidgets::namedButton(QStringLiteral("子组"), "BtSubGroup");
    QPushButton *save = FormWidgets::namedButton(QStringLiteral("保存(&S)"), "BtSave");
    m_delete = FormWidgets::namedButton(QStringLiteral("删除(&D)"), "BtDelete");
    QPushButton *cancel = FormWidgets::namedButton(QStringLiteral("退出(&X)"), "BtCancel");

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("分组名称："), m_name);
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {add, subGroup, save, m_delete, cancel})
        buttons->addWidget(b);
    auto *right = new QVBoxLayout;
    right->addLayout(form);
    right->addLayout(buttons);
    right->addStretch(1);
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(m_tree, 1);
    layout->addLayout(right, 1);

    connect(m_tree, &QTreeWidget::itemClicked, this, &TfrmGroup::tree_groupClick);
    connect(add, &QPushButton::clicked, this, &TfrmGroup::BtNewClick);
    connect(subGroup, &QPushButton::clicked, this, &TfrmGroup::BtSubGroupClick);
    connect(save, &QPushButton::clicked, this, &TfrmGroup::BtSaveClick);
    connect(m_delete, &QPushButton::clicked, this, &TfrmGroup::BtDeleteClick);
    connect(cancel, &QPushButton::clicked, this, &TfrmGroup::reject);
}

void TfrmGroup::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    // A fresh showing starts unchanged, in add mode, with the tree read anew.
    m_changed = false;
    switchToAddMode();
    loadTree();
    FormWidgets::focusFirstField(m_name);
}

void TfrmGroup::loadTree()
{
    m_tree->clear();
    // The root carries id 0, so findItem(0) finds it, and a nested row with parent id 0 is placed
    // under the root.
    auto *root = groupItem(QStringLiteral("全部分组"), kRootId, kRootId);
    m_tree->addTopLevelItem(root);
    CommandGuard::run([this, root] {
        const GroupStore store(Database::local());
        // Top-level rows are added first so that nested rows can find their parents.
        for (const GroupRow &group : store.topLevel())
            root->addChild(groupItem(group.name, group.id, kRootId));
        // A subgroup whose parent is not in the tree yet (a later row, or a deleted group) is left out.
        for (const GroupRow &group : store.nested())
            if (QTreeWidgetItem *parent = findItem(group.parentId))
                parent->addChild(groupItem(group.name, group.id, group.parentId));
    });
    m_tree->expandAll();
}

QTreeWidgetItem *TfrmGroup::findItem(int groupId) const
{
    // Walks every item in pre-order and returns the first with this id, e.g. 0 gives the root,
    // which comes first; each call is linear in the tree's size.
    for (QTreeWidgetItemIterator it(m_tree); *it != nullptr; ++it)
        if ((*it)->data(0, GroupIdRole).toInt() == groupId)
            return *it;
    return nullptr;
}

void TfrmGroup::tree_groupClick(QTreeWidgetItem *item)
{
    // The root cannot be edited or deleted; clicks on it are ignored and the current mode stays.
    if (item == nullptr || item->parent() == nullptr)
        return;
    m_name->setText(item->text(0));
    m_editMode = true;
    m_editedId = item->data(0, GroupIdRole).toInt();
    m_delete->setEnabled(true);
}

void TfrmGroup::BtNewClick()
{
    switchToAddMode();
}

void TfrmGroup::BtSubGroupClick()
{
    QTreeWidgetItem *selected = m_tree->currentItem();
    // The current item must still be selected; a current item whose selection was cleared counts
    // as none.
    if (selected == nullptr || !selected->isSelected() || selected->parent() == nullptr) {
        ShowInformationBox(QStringLiteral("请先选中某组，再操作！"));
        return;
    }
    if (isSubgroup(selected)) {
        ShowInformationBox(kNoThirdLevel);
        return;
    }
    // The tree selection stays, so the next save inserts the new name under the selected group.
    switchToAddMode();
    m_name->setFocus();
}

void TfrmGroup::BtSaveClick()
{
    const QString name = m_name->text().trimmed();
    // Only a name that is empty after trimming is refused here; duplicates are checked in
    // saveName.
    if (name.isEmpty()) {
        ShowHintBox(QStringLiteral("请输入分组名称！"));
        m_name->setFocus();
        return;
    }
    const QTreeWidgetItem *selected = m_tree->currentItem();
    // Only add mode is limited: a new name under a selected subgroup would make a third level,
    // while renaming any group is allowed.
    if (!m_editMode && selected != nullptr && selected->isSelected() && isSubgroup(selected)) {
        ShowInformationBox(kNoThirdLevel);
        return;
    }
    if (!CommandGuard::run([this, &name] { saveName(name); }))
        return;
    // After a successful run the field clears and the tree reloads, which also drops the tree
    // selection.
    m_changed = true;
    switchToAddMode();
    loadTree();
}

void TfrmGroup::saveName(const QString &name)
{
    const GroupStore store(Database::local());
    // In edit mode the group's own id is excluded, so keeping the same name is not counted as
    // taken.
    if (store.nameTaken(name, m_editMode ? std::optional<int>(m_editedId) : std::nullopt)) {
        ShowHintBox(QStringLiteral("已经存在相同名称的分组，请确认！"));
        return;
    }
    if (m_editMode)
        store.rename(m_editedId, name);
    else
        store.insertNew(name, selectedGroupId());
}

void TfrmGroup::BtDeleteClick()
{
    // Needs a group chosen by clicking; the root, id 0, is never deleted here.
    if (!m_editMode || m_editedId <= 0)
        return;
    const int answer = DialogService::instance().messageBox(
        QStringLiteral("提示:"), QStringLiteral("确认要删除当前分组：[") + m_name->text() + QStringLiteral("]吗？"),
        DialogService::Icon::Question, DialogService::Yes | DialogService::No);
    if (answer != DialogService::Yes)
        return;
    // The delete goes ahead only if the guard reports success; the tree is then reloaded without
    // the group.
    if (!CommandGuard::run([this] { GroupStore(Database::local()).remove(m_editedId); }))
        return;
    ShowHintBox(QStringLiteral("分组已删除！"));
    m_changed = true;
    switchToAddMode();
    loadTree();
}

void TfrmGroup::switchToAddMode()
{
    m_name->clear();
    m_editMode = false;
    m_editedId = 0;
    m_delete->setEnabled(false);
}

// The root is the top item, the groups its children; their children are the subgroups.
bool TfrmGroup::isSubgroup(const QTreeWidgetItem *item)
{
    // E.g. the root has no parent, a group's parent is the root, and a subgroup's parent has the
    // root as its own parent.
    return item->parent() != nullptr && item->parent()->parent() != nullptr;
}

int TfrmGroup::selectedGroupId() const
{
    const QTreeWidgetItem *selected = m_tree->currentItem();
    // No selection stands for the root, id 0.
    if (selected == nullptr || !selected->isSelected())
        return kRootId;
    return selected->data(0, GroupIdRole).toInt();
}

void TfrmGroup::reject()
{
    // Accepted when any save or delete succeeded during this showing, even if the operator then
    // pressed Cancel.
    done(m_changed ? Accepted : Rejected);
}
