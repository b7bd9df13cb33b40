#pragma once

#include "vellum.h"

#include <array>

namespace vellum {

// Room for the longest text a field's length byte allows, and its terminating zero.
using TextBuffer = std::array<char, VELLUM_MAX_TEXT + 1>;

} // namespace vellum
