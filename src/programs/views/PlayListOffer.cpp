/*
 * Asks the operator once. On Yes it can first check all online displays in the tree, then calls
 * the play-list hook, which works on the tree's selection at that moment.
 */
#include "programs/views/PlayListOffer.h"

#include "common/DialogService.h"
#include "programs/views/ProgramTree.h"

PlayListOffer::PlayListOffer(ProgramTree &tree, const ProgramViewHooks &hooks)
    : m_tree(tree)
    , m_hooks(hooks)
{
}

void PlayListOffer::offer(bool checkOnlineDisplaysFirst)
{
    const int answer =
        DialogService::instance().showMessageBox(QStringLiteral("是否立即发送：更新播放列表？"),
                                                 DialogService::KindConfirm, DialogService::Yes | DialogService::No);
    if (answer != DialogService::Yes)
        return;
    if (checkOnlineDisplaysFirst)
        m_tree.checkAllOnlineDisplays();
    if (m_hooks.updatePlayList)
        m_hooks.updatePlayList();
}
