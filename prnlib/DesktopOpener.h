#pragma once

namespace vellum {

// Hands a file to the desktop's default application through xdg-open, without a shell and
// without waiting for the application.
class DesktopOpener final
{
public:
    static bool open(const char *file) noexcept;
};

} // namespace vellum
