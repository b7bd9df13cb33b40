#pragma once

#include "displays/DisplayRecord.h"

#include <QString>

#include <optional>

class DisplayStore;

// The checks a display record passes before the editor saves it, in the order the operator meets them.
class DisplayValidation final
{
public:
    static const QString kPlaceholderGprsNumber; // "BX-GP0000xx", the editor's initial text
    static constexpr int kGprsNumberLength = 11;

    struct Failure
    {
        QString message;
        // The hint box (caption "提示") or the information box of ShowMessageBox.
        enum class Box { Hint, Information } box;
    };

    // The first failing check for a draft (name and number already trimmed); editedId names the
    // display being edited, absent for a new one.
    static std::optional<Failure> firstFailure(const DisplayRecord &draft, const DisplayStore &store,
                                               std::optional<int> editedId);
};
