// The signs of a wait the user did not ask for: while the program waits for
// another station, the pointer is busy and, after a second, a line over the
// bottom of the waiting window says why.
#pragma once
#include <QString>

namespace tovel {

// The object name of the line.
inline const QString kWaitLineName = QStringLiteral("המתנה_לתחנה");

// One step of a wait that has lasted `waitedMs`: sets the busy pointer, shows
// the line with `text` once a second has passed, lets the windows repaint and
// sleeps a moment. While it repaints nothing else runs: window closes are
// dropped, timers keep their ticks for later, and the user's clicks and keys
// are held, in order, and given to where they were aimed once the program is
// back at its event loop (a click on a box moves the focus there before the
// keys typed after it arrive; while a message box is up they wait for its
// answer; what a modal window has covered since goes). The signs go by
// themselves once the steps stop (the wait is over).
void WaitStep(long long waitedMs, const QString& text);

// Takes the signs down at once: the wait is over (it gave up). Whatever the
// program shows next, such as a message, comes without them.
void EndWaitSigns();

// True while the signs of a wait are up.
bool WaitSignsShown();

} // namespace tovel
