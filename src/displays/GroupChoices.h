#pragma once

#include <QList>
#include <QString>

#include <optional>

class GroupStore;

// The groups a display can be put in, as the display editor lists them: an empty entry for "no
// group", then each top-level group followed by its direct children as "parent\child". Deeper
// groups are not listed.
class GroupChoices final
{
public:
    struct Entry
    {
        QString text;
        std::optional<int> groupId; // absent for the empty entry
    };

    static QList<Entry> load(const GroupStore &store);
};
