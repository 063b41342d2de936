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
// closes leaves it there. A window that comes up then (a box at the end of a
// wait, a window on a timer) shows without taking the keyboard, modal or not,
// and asks for the user's attention; while a modal one is up that way the
// program's other windows take no input, and a press on one of them brings
// it up with the keyboard.
#pragma once

namespace tovel {

// Installs the handling for the whole application; call once after the
// application object is made. Calling it again changes nothing.
void UseWindowActivation();

} // namespace tovel
