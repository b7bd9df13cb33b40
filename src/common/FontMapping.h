#pragma once

#include <QFont>
#include <QString>

// The faces LED pixels are drawn with. Pages are designed with "宋体"; it is drawn with WenQuanYi Zen
// Hei Sharp, whose hand-made dot-matrix strikes keep every stroke at the small sizes and whose
// outlines draw the large ones. The clock strip and the time-area font draw with WenQuanYi Zen Hei
// Mono instead: at 12 pixels its digits and signs are 6 pixels wide and Chinese characters 12, the
// cells the controller's strip is laid out in.
namespace FontMapping {

inline constexpr const char *kDesignFamily = "宋体";
inline constexpr const char *kMappedFamily = "WenQuanYi Zen Hei Sharp";
inline constexpr const char *kCellFamily = "WenQuanYi Zen Hei Mono";

// Registers the substitution; safe to call more than once. Needs a QGuiApplication.
void install();
// A font of the design family at a pixel size, without anti-aliasing.
QFont ledFont(int pixelSize);
// The fixed-width face of the clock strip at a pixel size, without anti-aliasing.
QFont cellFont(int pixelSize);

} // namespace FontMapping
