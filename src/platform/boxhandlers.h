// The handlers that answer message and input boxes in place of the user, as
// installed now; tests that press controls wrap them for the length of one
// press.
#pragma once
#include "platform/inputbox.h"
#include "platform/msgbox.h"

namespace tovel {

// Empty when the real boxes show.
MsgBoxHandler msgBoxHandler();
InputBoxHandler inputBoxHandler();

} // namespace tovel
