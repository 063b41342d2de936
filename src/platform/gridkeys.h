// The keys of a grid the user reads and chooses rows from.
//
// Qt's table walks its cells with Tab and wraps from the last cell to the
// first, so Tab never leaves it and the buttons after it cannot be reached
// from the keyboard. The program's grids are not edited cell by cell: Tab
// and Shift+Tab move the focus on to the next and previous control as in the
// rest of the window, and the arrow keys, Page Up/Down, Home and End walk the
// grid.
#pragma once

class QAbstractItemView;

namespace tovel {

// Gives the grid those keys; call once where the grid is made.
void UseGridKeys(QAbstractItemView* grid);

} // namespace tovel
