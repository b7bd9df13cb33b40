#pragma once

class QCoreApplication;

// Qt's own Chinese texts (standard buttons, file and colour dialogs) from Qt's translations folder.
namespace QtTranslation {

// True when the translation "qtbase_zh_CN" was found and installed.
bool installChinese(QCoreApplication &app);

} // namespace QtTranslation
