#pragma once

#include <QString>

// The display tree's online pictures as the online refresh sets them.
class OnlinePictures
{
public:
    virtual ~OnlinePictures() = default;

    // Every display node back to the offline picture, its check state unchanged.
    virtual void resetPicturesKeepingChecks() = 0;
    // Sets the online picture of the first display with this GPRS number; its caption, or empty
    // when no display has the number.
    virtual QString MarkDisplayOnline(const QString &number) = 0;
    virtual int onlineCount() const = 0;
    virtual int offlineCount() const = 0;
    virtual void repaint() = 0;
};
