/*
 * Turns a masked line edit into a schedule slot. slotText pads the shown text to the slot length
 * and moves a lone hour digit into the second place. isComplete tests the required digits. Leaving
 * the field either rewrites it in that form or takes the focus back.
 */
#include "displays/ui/TimeSlotEdit.h"

#include "displays/OnOffSchedule.h"

#include <QFocusEvent>
#include <QTimer>

#include <algorithm>

namespace {

constexpr int kHourPositions[] = {0, 6};
constexpr int kRequiredDigitPositions[] = {1, 3, 4, 7, 9, 10};

} // namespace

TimeSlotEdit::TimeSlotEdit(QWidget *parent)
    : QLineEdit(parent)
{
    // "0" marks a digit that may be left out, "9" one that is required; blanks show as spaces.
    setInputMask(QStringLiteral("09:99-09:99"));
}

QString TimeSlotEdit::slotText() const
{
    QString text = displayText().leftJustified(OnOffSchedule::kSlotLength, QLatin1Char(' '), true);
    for (int hour : kHourPositions)
        if (text[hour].isDigit() && text[hour + 1] == QLatin1Char(' '))
            std::swap(text[hour], text[hour + 1]);
    return text;
}

bool TimeSlotEdit::isComplete() const
{
    const QString text = slotText();
    return OnOffSchedule::isBlank(text)
        || std::all_of(std::begin(kRequiredDigitPositions), std::end(kRequiredDigitPositions),
                       [&text](int position) { return text[position].isDigit(); });
}

void TimeSlotEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    if (isComplete()) {
        setText(slotText());
        return;
    }
    const Qt::FocusReason reason = event->reason();
    const bool movedWithinWindow = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason
        || reason == Qt::MouseFocusReason || reason == Qt::OtherFocusReason;
    if (movedWithinWindow)
        QTimer::singleShot(0, this, [this] { setFocus(Qt::OtherFocusReason); });
}
