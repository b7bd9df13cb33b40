#pragma once

#include "programs/views/ProgramViewHooks.h"

class ProgramTree;

// OfferPlayListUpdate: after a change of play order or a deletion, asks whether to send the
// play-list update now and, on Yes, sends it to the selected (optionally: all online) displays.
class PlayListOffer final
{
public:
    PlayListOffer(ProgramTree &tree, const ProgramViewHooks &hooks);

    void offer(bool checkOnlineDisplaysFirst);

private:
    ProgramTree &m_tree;
    const ProgramViewHooks &m_hooks;
};
