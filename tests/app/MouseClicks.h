#pragma once

#include <QPoint>
#include <QTest>

// A double click as the mouse makes it: the first click, then the second one that makes it a double
// click (a view acts on a double click only where the press before it landed).
inline void doubleClick(QWidget *viewport, const QPoint &at)
{
    QTest::mouseClick(viewport, Qt::LeftButton, {}, at);
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, at);
}
