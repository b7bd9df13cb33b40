#pragma once

#include <QString>

#include <array>

// The timed on/off schedule of a display: three "hh:mm-hh:mm" slots, each followed by a comma,
// 36 characters in all; "99:99-99:99" marks an unused slot.
class OnOffSchedule final
{
public:
    static constexpr int kSlotCount = 3;
    static constexpr int kSlotLength = 11;
    using Slots = std::array<QString, kSlotCount>;

    // The slot a new display gets for slot index 0..2.
    static QString defaultSlot(int index);
    // A slot nobody has typed a digit into.
    static bool isBlank(const QString &slotText);
    // Blank slots replaced by their defaults.
    static Slots withDefaults(const Slots &slotTexts);
    // The stored form: blank slots take their defaults, spaces (digits left out) become "0".
    static QString build(const Slots &slotTexts);
    // The three slots of a stored schedule, as the editor shows them.
    static Slots slotsOf(const QString &schedule);
};
