#pragma once

#include <QImage>
#include <QString>

// What a document shows instead of a picture it does not hold itself (a file name, an address,
// an unreadable or oversized picture): a framed cross, registered in the document under a name
// that only this placeholder uses, so drawing the page never looks anywhere else for it.
class PicturePlaceholder final
{
public:
    static QString name();
    static QImage image();
};
