#pragma once

#include <QString>
#include <QVariantList>

// One SQL statement with its values, executed later in order ("?" placeholders).
struct BoundStatement final
{
    QString text;
    QVariantList values;
};
