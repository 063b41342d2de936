// The look of the scroll bars over the seating floor.
#pragma once

class QScrollBar;

namespace tovel::seating {

// Paints the bar's thumb as a raised grey button on a light trough. The
// program's style paints the thumb lighter than its trough: at the bar's
// start a pale thumb beside the grey trough reads as a thumb standing at the
// far end, and every press then seems to act where the thumb is not. The
// arrows, the sizes and the hit testing stay the style's own.
void UseFloorBarLook(QScrollBar* bar);

} // namespace tovel::seating
