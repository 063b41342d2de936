// Which events are the user's own input: what a window holding still (a wait
// for another station, a long run) drops rather than lets act.
#pragma once

class QEvent;

namespace tovel {

// True for a click, a key, the wheel, a touch, a drag, a shortcut or a
// context menu: an event a window would act on for its user.
bool IsUserInput(const QEvent* e);

} // namespace tovel
