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

// Sees every message box as it comes up, whoever answers it (the user or a
// handler); tests look at what the boxes say.
using MsgBoxWatcher = std::function<void(const MsgBoxCall&)>;
void setMsgBoxWatcher(MsgBoxWatcher watcher);

} // namespace tovel
