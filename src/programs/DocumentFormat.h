#pragma once

#include <QDataStream>

// Constants of the program document container shared by its writer and reader.
namespace DocumentFormat {

inline constexpr char kMagic[8] = {'M', 'L', 'P', 'R', 'G', 'D', 'O', 'C'};
inline constexpr quint16 kVersion = 1;
inline constexpr QDataStream::Version kStreamVersion = QDataStream::Qt_6_4;

// Item kinds of a content list; each item's payload is length-prefixed, so a reader skips kinds
// it does not know.
enum class Item : quint8 { Block = 1, Table = 2, Frame = 3 };

// Limits a reader enforces on what a file claims. Laying out a table nested in another takes
// twice as long for every level: nine levels take about half a second, seventeen a minute.
inline constexpr int kMaxDepth = 8;
inline constexpr int kMaxTableCells = 10000;

} // namespace DocumentFormat
