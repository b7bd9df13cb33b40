#pragma once

#include "browsers/ui/OnlineDisplay.h"

#include <QList>

class DisplayTree;

// Reads the display nodes of the display tree in tree order with their online pictures.
namespace DisplayTreeOnline {

QList<OnlineDisplay> displays(const DisplayTree &tree);

} // namespace DisplayTreeOnline
