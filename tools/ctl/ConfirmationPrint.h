#pragma once

#include "transmission/sending/SendConfirmation.h"

#include <QTextStream>

// A send confirmation as the command line prints it: a line per display (the caption, a tab, the
// line), one per conflict ("冲突", a tab, the conflict), one per task an equal submitted task keeps
// out ("已存在", a tab, display and task), the estimate ("预计", a tab, the figures or why nothing
// goes out) and, with tasks kept out, the figures were they sent again ("重新发送", a tab, the figures).
namespace ConfirmationPrint {

void print(QTextStream &out, const SendConfirmation &confirmation);

} // namespace ConfirmationPrint
