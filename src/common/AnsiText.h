#pragma once

#include <QByteArray>
#include <QString>

// Conversion between the system's texts and the GBK code page that stored passwords, ciphers and
// controller packets use.
namespace AnsiText {

QByteArray toGbk(const QString &text);
QString fromGbk(const QByteArray &bytes);

} // namespace AnsiText
