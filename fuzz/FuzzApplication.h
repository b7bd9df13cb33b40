#pragma once

// The one QApplication of a fuzz process, on the offscreen platform unless QT_QPA_PLATFORM names
// another: fonts, text documents and widgets need it.
namespace FuzzApplication {

void start();

} // namespace FuzzApplication
