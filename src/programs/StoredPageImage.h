#pragma once

#include <QImage>
#include <QString>

// A program's page image for the main window's preview, or the failure text to show instead.
struct StoredPageImage final
{
    QImage image;
    QString failure;

    bool ok() const { return failure.isEmpty(); }
};
