#pragma once
// The digest a recording keeps of a cell screen: SHA-256 of the line "cells COLUMNS ROWS
// CURSOR-COLUMN CURSOR-ROW CURSOR-VISIBLE" and a line feed, then each cell's CP437 character
// and attribute byte, row by row from the top.

#include <string>

#include "device/terminal/cell_screen.h"

namespace device {

std::string ScreenDigest(const CellScreen& screen);

}  // namespace device
