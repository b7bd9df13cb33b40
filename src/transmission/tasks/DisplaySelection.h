#pragma once

#include <QString>

#include <optional>
#include <vector>

// The display tree as the task producers see it: the operator's target displays and their online
// pictures. The main window's tree implements it.
class DisplaySelection
{
public:
    struct Display
    {
        int id = 0;
        QString name;
        QString gprsNumber;
    };

    virtual ~DisplaySelection() = default;

    // Display nodes checked or highlighted, in display order.
    virtual std::vector<Display> selectedDisplays() const = 0;
    // Display nodes whose check box is checked, in display order.
    virtual std::vector<Display> checkedDisplays() const = 0;
    // The highlighted node when it is a display.
    virtual std::optional<Display> highlightedDisplay() const = 0;
    virtual void setChecked(int displayId, bool checked) = 0;
    // The node shows the online picture.
    virtual bool isOnline(int displayId) const = 0;
};
