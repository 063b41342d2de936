// Controls inside a frame (a group box) kept clear of the lines the style
// draws round it. The designed positions put a frame's first row where the
// title's line runs through it and its rows one mark's height apart or less;
// the style here draws the top line below the title and marks that need a
// row of their own height.
#pragma once

#include <QRect>

class QGroupBox;

namespace tovel {

// Where the frame's controls may draw, in the frame: below the line under
// its title with a pixel clear, and inside its side and bottom lines.
QRect FrameClearArea(const QGroupBox* frame);

// Moves the frame's controls into its clear area: each check box and option
// button is made at least as high as the mark it ticks, and what stands
// below it moves down by what it grew; the controls move down together by
// what the highest needs to clear the top line; a control that reaches a
// side line is narrowed, keeping as far from both sides as from the nearer
// (so that its mirror in English stays clear too); the frame grows downward
// to hold its lowest control. Returns the frame's new bottom, in its parent.
int KeepInsideFrameLines(QGroupBox* frame);

} // namespace tovel
