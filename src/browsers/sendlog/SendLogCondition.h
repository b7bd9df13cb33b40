#pragma once

#include <QString>
#include <QVariantList>

// A condition on the send log's rows with its values, bound in order to its "?" marks.
struct SendLogCondition
{
    QString text;
    QVariantList values;
};
