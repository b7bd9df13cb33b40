#pragma once

#include <functional>

class QDialog;
class QHBoxLayout;

// The "确定" / "取消" buttons at the foot of the editor's small dialogs; Cancel rejects the dialog.
QHBoxLayout *makeOkCancelRow(QDialog *dialog, const std::function<void()> &ok);
