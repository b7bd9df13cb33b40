#pragma once

#include "transmission/protocol/TaskParameters.h"

#include <QByteArray>
#include <QDateTime>

// The program packet: play list, program number and period, clock strip, page list with the page
// records, then the length, the sum of the body and AA.
namespace ProgramPacket {

QByteArray build(const TaskParameters &parameters, const QByteArray &playList, const QDateTime &now);

} // namespace ProgramPacket
