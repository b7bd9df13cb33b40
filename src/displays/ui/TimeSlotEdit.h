#pragma once

#include <QLineEdit>

// One "hh:mm-hh:mm" slot of the on/off schedule. The first hour digit of each time may be left out:
// a single hour digit counts as the second one, with a space before it. Once the operator has typed
// into the slot it keeps the focus until every other digit is there.
class TimeSlotEdit final : public QLineEdit
{
    Q_OBJECT
public:
    explicit TimeSlotEdit(QWidget *parent = nullptr);

    // The slot, 11 characters, with a space for every digit not typed.
    QString slotText() const;
    // Blank, or every required digit typed.
    bool isComplete() const;

protected:
    void focusOutEvent(QFocusEvent *event) override;
};
