#pragma once

#include <QStringList>

// The displays the simulator reports online when started with --demo, so that a first run of the
// console has displays that answer: marqueelinkctl init-db --demo registers the same numbers.
namespace DemoFleet {

QStringList onlineNumbers();

} // namespace DemoFleet
