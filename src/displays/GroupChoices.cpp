/*
 * Builds the choices with the empty "no group" entry first, then each top-level group directly
 * followed by its children, labelled "parent\child".
 */
#include "displays/GroupChoices.h"

#include "displays/GroupStore.h"

QList<GroupChoices::Entry> GroupChoices::load(const GroupStore &store)
{
    QList<Entry> entries{{QString(), std::nullopt}};
    for (const GroupRow &parent : store.topLevel()) {
        entries.append({parent.name, parent.id});
        for (const GroupRow &child : store.children(parent.id))
            entries.append({parent.name + QLatin1Char('\\') + child.name, child.id});
    }
    return entries;
}
