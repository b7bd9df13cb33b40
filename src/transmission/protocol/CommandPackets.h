#pragma once

#include "transmission/protocol/TaskParameters.h"

#include <QByteArray>
#include <QDateTime>

#include <array>
#include <vector>

// A timed brightness change of the brightness packet; a level outside 0..15 marks an unused group.
struct BrightnessStep final
{
    QTime at;
    int level = -1;
};

// The controller packets of the fixed-layout commands; each starts with 01 and the command code and
// ends with AA.
namespace CommandPackets {

inline constexpr int kPowerCode = 248;
inline constexpr int kResetCode = 240;
inline constexpr int kFirmwareUpgradeCode = 223;
inline constexpr int kLoadParamsCode = 241;
inline constexpr int kTimeSyncCode = 243;
inline constexpr int kBrightnessCode = 242;
inline constexpr int kScheduleCode = 247;
inline constexpr int kPlayListCode = 244;
inline constexpr int kDeleteCode = 251;
inline constexpr int kTimeAreaFontCode = 252;
inline constexpr int kProgramCode = 250;

QByteArray powerOn();
QByteArray powerOff();
QByteArray reset();
QByteArray firmwareUpgrade();
QByteArray loadParams(int width, int height);
QByteArray timeSync(const QDateTime &now);
QByteArray brightness(int firstArgument, int level, const std::array<BrightnessStep, 4> &steps = {});
QByteArray schedule(const std::vector<TimePair> &pairs);
QByteArray playList(const QByteArray &entries);
QByteArray deletePrograms(const QByteArray &entries);

} // namespace CommandPackets
