#pragma once

#include "transmission/sending/SendConfirmation.h"

#include <QTextStream>

// A send confirmation as the command line prints it: a line per display (the caption, a tab, the
// line), one per conflict ("冲突", a tab, the conflict) and the estimate ("预计", a tab, the figures).
namespace ConfirmationPrint {

void print(QTextStream &out, const SendConfirmation &confirmation);

} // namespace ConfirmationPrint
