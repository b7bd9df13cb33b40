#pragma once

#include <QColor>
#include <QString>
#include <QStringList>

#include <memory>

// Every message box, text prompt and file or colour dialog of the system goes through this one
// replaceable service, so that core code can ask and tests can answer without a real modal window.
class DialogService
{
public:
    // Same values as QMessageBox::StandardButton.
    enum Button : int {
        NoButton = 0x00000000,
        Ok = 0x00000400,
        // The platform's "Open" button, captioned "打开所在文件夹": the notice of a written file offers it.
        OpenFolder = 0x00002000,
        Yes = 0x00004000,
        No = 0x00010000,
        Cancel = 0x00400000,
    };
    enum class Icon { None, Information, Warning, Critical, Question };

    // Message box kinds: 0 警告!, 1 错误!, 2 信息!, 3 确认!, 4 定制, other 提示!
    enum Kind : int { KindWarning = 0, KindError = 1, KindInformation = 2, KindConfirm = 3, KindCustom = 4 };

    virtual ~DialogService() = default;

    // A message box with an explicit caption; returns the button pressed. defaultButton is the one
    // Enter presses; NoButton leaves the platform's choice.
    virtual int messageBox(const QString &caption, const QString &text, Icon icon, int buttons,
                           int defaultButton = NoButton) = 0;
    // A small modal text prompt; empty text on Cancel or close.
    virtual QString promptText(const QString &caption, const QString &prompt, const QString &initial) = 0;
    // File dialogs; empty when cancelled.
    virtual QString openFileName(const QString &caption, const QString &filter) = 0;
    virtual QString saveFileName(const QString &caption, const QString &filter, const QString &suggested) = 0;
    // A colour dialog; an invalid colour when cancelled.
    virtual QColor chooseColor(const QColor &initial) = 0;

    // ShowMessageBox(text, kind, buttons): caption and icon by kind.
    int showMessageBox(const QString &text, int kind, int buttons);
    // ShowPlainBox(text, flags): caption "信息".
    int showPlainBox(const QString &text, Icon icon, int buttons);

    static QString captionForKind(int kind);
    static Icon iconForKind(int kind);

    static DialogService &instance();
    // Replaces the service; returns the previous one.
    static std::unique_ptr<DialogService> install(std::unique_ptr<DialogService> service);
};
