// Enter presses the button that holds the keyboard focus, in every window.
//
// Qt presses a focused push button with Enter only inside dialogs, and a tool
// button never; elsewhere the key falls through to the window, and windows
// that move the focus on with Enter take it on their buttons too. Desktop
// users press buttons with Enter, so the program does so everywhere, in one
// place: Enter on a push button or tool button presses it once, before its
// window could press a default button instead. Check boxes and option
// buttons keep Enter for their window's field order, and so does a button
// whose window gives Enter on it a meaning of its own.
#pragma once

class QAbstractButton;

namespace tovel {

// Installs the handling for the whole application; call once after the
// application object is made. Calling it again changes nothing.
void UseEnterOnButtons();

// For a button on which its window's field order gives Enter a meaning of its
// own (moving the focus on): Enter there is left to the window.
void LeaveEnterToWindow(QAbstractButton* button);

} // namespace tovel
