/*
 * Carries out the main window's display commands on the tree: adding and editing a display through
 * TfrmDisplayInfo, deleting the highlighted display, and opening the group dialog. Edit and delete
 * first check the editingEnabled hook and that a display is highlighted. After an edit, the
 * dialog's schedule-change result decides whether the operator is offered to send the on/off
 * schedule, either to every online display or to the edited one, found again by its GPRS number.
 * The small wrappers at the end skip hooks that are not set.
 */
#include "displays/ui/DisplayTreeCommands.h"

#include "common/AppError.h"
#include "common/DialogService.h"
#include "common/Notices.h"
#include "data/Database.h"
#include "displays/DisplayDeletion.h"
#include "displays/DisplayStore.h"
#include "displays/ui/DisplayTree.h"
#include "displays/ui/TfrmDisplayInfo.h"
#include "displays/ui/TfrmGroup.h"
#include "users/UserLog.h"

#include <QCoreApplication>

DisplayTreeCommands::DisplayTreeCommands(DisplayTree *tree)
    : QObject(tree)
    , m_tree(tree)
{
}

void DisplayTreeCommands::TBAddDisplayClick()
{
    // With nothing highlighted the first top-level node is highlighted; the editor gets a group
    // name only when the highlighted node is a group.
    if (m_tree->currentItem() == nullptr && m_tree->topLevelItemCount() > 0)
        m_tree->setCurrentItem(m_tree->topLevelItem(0));
    const QTreeWidgetItem *highlighted = m_tree->currentItem();
    const bool groupHighlighted =
        highlighted != nullptr && DisplayTree::kindOf(highlighted) == DisplayTreeNode::Kind::Group;

    TfrmDisplayInfo editor(m_tree);
    editor.setAddMode(groupHighlighted ? highlighted->data(0, DisplayTree::NameRole).toString() : QString());
    if (editor.exec() != QDialog::Accepted)
        return;
    m_tree->LoadDisplayTree();
    WriteUserLog(QString(), QStringLiteral("增加显示屏"));
}

void DisplayTreeCommands::TBEditDisplayClick()
{
    if (!editingEnabled() || !m_tree->RequireSelectedDisplay())
        return;
    const QTreeWidgetItem *node = m_tree->currentItem();
    // Number and name are copied before the dialog runs, because LoadDisplayTree below deletes and
    // recreates every item.
    const QString gprsNumber = node->data(0, DisplayTree::GprsNumberRole).toString();
    const QString name = node->data(0, DisplayTree::NameRole).toString();
    int scheduleChange = TfrmDisplayInfo::NoScheduleChange;
    // When no stored display has this name, the editor is skipped and NoScheduleChange leads only
    // to the online refresh.
    if (const std::optional<int> displayId = DisplayStore(Database::local()).idByName(name)) {
        TfrmDisplayInfo editor(m_tree);
        editor.setEditMode(*displayId);
        if (editor.exec() != QDialog::Accepted)
            return;
        WriteUserLog(name, QStringLiteral("修改显示屏"));
        m_tree->LoadDisplayTree();
        scheduleChange = editor.scheduleChange();
    }
    QCoreApplication::processEvents();
    offerScheduleSend(scheduleChange, gprsNumber);
}

void DisplayTreeCommands::offerScheduleSend(int scheduleChange, const QString &gprsNumber)
{
    switch (scheduleChange) {
    case TfrmDisplayInfo::AllSchedulesRewritten:
        if (!confirmed(QStringLiteral("您修改了所有显示屏定时开关时间表，是否现在发送至显示屏？")))
            return;
        // Online displays become checked and all others unchecked, so the send hook addresses
        // exactly the online ones.
        m_tree->checkOnlineDisplays();
        sendSchedule();
        break;
    case TfrmDisplayInfo::ScheduleChanged:
        if (!confirmed(QStringLiteral("您修改了显示屏定时开关时间表，是否现在发送至显示屏？")))
            return;
        // The rebuild cleared every mark, so checking this node found by number leaves it the only
        // checked display.
        if (QTreeWidgetItem *node = m_tree->FindDisplayNodeByNumber(gprsNumber)) {
            m_tree->setNodeChecked(node, true);
            sendSchedule();
        } else {
            ShowInformationBox(QStringLiteral("调用自动发送失败，请工发送:菜单[控制管理]->[发送定时开关机]"));
        }
        break;
    default:
        break;
    }
    // Reached on every path except a declined confirmation, including NoScheduleChange.
    refreshOnline();
}

void DisplayTreeCommands::SMenuDelDisplayClick()
{
    if (!editingEnabled() || !m_tree->RequireSelectedDisplay())
        return;
    QTreeWidgetItem *node = m_tree->currentItem();
    const QString name = node->data(0, DisplayTree::NameRole).toString();
    // The existence check below goes by name, while the deletion uses the id stored in the item.
    const int displayId = node->data(0, DisplayTree::IdRole).toInt();
    DialogService &dialogs = DialogService::instance();
    if (dialogs.messageBox(QStringLiteral("提示:"),
                           QStringLiteral("您确认要删除显示屏[") + name + QStringLiteral("]吗？"),
                           DialogService::Icon::Question, DialogService::Yes | DialogService::No)
        != DialogService::Yes)
        return;
    if (!DisplayStore(Database::local()).idByName(name)) {
        ShowHintBox(QStringLiteral("当前显示屏[") + name + QStringLiteral("]不存在！"));
        return;
    }
    try {
        DisplayDeletion(Database::local()).remove(displayId);
        showStatus(QStringLiteral("显示屏[") + name + QStringLiteral("]信息删除成功！"));
        WriteUserLog(name, QStringLiteral("删除显示屏"));
        // Deleting the item takes it and its children out of the tree without a rebuild, so marks
        // elsewhere and the scroll position remain.
        delete node;
    } catch (const AppError &error) {
        // An AppError from the deletion is reported in the status bar instead of ending the
        // command.
        showStatus(QStringLiteral("显示屏[") + name + QStringLiteral("]信息删除失败！") + error.message());
    }
    // Reached whether the deletion succeeded or failed.
    m_tree->refreshCounts();
    refreshOnline();
}

void DisplayTreeCommands::SMenuGroupClick()
{
    // The dialog is created once and reused; QPointer turns null if it is destroyed, and then a
    // new one is made.
    if (m_groupDialog == nullptr)
        m_groupDialog = new TfrmGroup(m_tree);
    if (m_groupDialog->exec() == QDialog::Accepted)
        m_tree->LoadDisplayTree();
}

bool DisplayTreeCommands::editingEnabled() const
{
    // A hook that is not set counts as enabled.
    return !m_hooks.editingEnabled || m_hooks.editingEnabled();
}

bool DisplayTreeCommands::confirmed(const QString &question) const
{
    return DialogService::instance().showMessageBox(question, DialogService::KindConfirm,
                                                    DialogService::Yes | DialogService::No)
        == DialogService::Yes;
}

void DisplayTreeCommands::showStatus(const QString &text) const
{
    if (m_hooks.showStatus)
        m_hooks.showStatus(text);
}

void DisplayTreeCommands::refreshOnline() const
{
    if (m_hooks.refreshOnline)
        m_hooks.refreshOnline();
}

void DisplayTreeCommands::sendSchedule() const
{
    if (m_hooks.sendSchedule)
        m_hooks.sendSchedule();
}
