// The window the user works in has the keyboard, with or without a window
// manager.
//
// A window manager gives each new window the keyboard and hands it back to
// the window beneath when a dialog closes. Without one (a kiosk session, a
// bare X server) nobody does: the keys reach a window that does not know it
// is active, so no control shows the focus, and after a dialog closes no
// window is active at all. The program does it itself: a window or dialog
// that comes up is made active, and when the active one goes, the window it
// stood over (its parent's window, else the topmost one still shown) is made
// active again. All of this only while the program has the keyboard: when
// another application has it, a window of the program that comes up or
// closes leaves it there.
#pragma once

namespace tovel {

// Installs the handling for the whole application; call once after the
// application object is made. Calling it again changes nothing.
void UseWindowActivation();

} // namespace tovel
