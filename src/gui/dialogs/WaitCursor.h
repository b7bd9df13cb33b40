#pragma once

// Shows the hourglass cursor while it lives, so a long operation restores the normal cursor on
// every way out, errors included.
class WaitCursor final
{
public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};
