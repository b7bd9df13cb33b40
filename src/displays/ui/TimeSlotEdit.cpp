#include "displays/ui/TimeSlotEdit.h"

#include "displays/OnOffSchedule.h"

#include <QFocusEvent>
#include <QTimer>

TimeSlotEdit::TimeSlotEdit(QWidget *parent)
    : QLineEdit(parent)
{
    // "0" marks a digit that may be left out, "9" one that is required; blanks show as spaces.
    setInputMask(QStringLiteral("09:99-09:99"));
}

QString TimeSlotEdit::slotText() const
{
    return displayText();
}

bool TimeSlotEdit::isComplete() const
{
    return OnOffSchedule::isBlank(slotText()) || hasAcceptableInput();
}

void TimeSlotEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    const bool movedWithinWindow = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason
                                   || event->reason() == Qt::MouseFocusReason || event->reason() == Qt::OtherFocusReason;
    if (movedWithinWindow && !isComplete())
        QTimer::singleShot(0, this, [this] { setFocus(Qt::OtherFocusReason); });
}
