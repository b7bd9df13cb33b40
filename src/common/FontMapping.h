#pragma once

#include <QFont>
#include <QString>

// The LED pages are designed with "宋体"; here it is drawn with WenQuanYi Zen Hei Mono, whose
// 12-pixel digits are 6 pixels wide and Chinese characters 12, as the controller's pages assume.
namespace FontMapping {

inline constexpr const char *kDesignFamily = "宋体";
inline constexpr const char *kMappedFamily = "WenQuanYi Zen Hei Mono";

// Registers the substitution; safe to call more than once. Needs a QGuiApplication.
void install();
// A font of the design family at a pixel size, without anti-aliasing.
QFont ledFont(int pixelSize);

} // namespace FontMapping
