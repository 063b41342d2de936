// Told of every message box and input box as it opens, whether a handler
// answers it or the user does: the tests look then that nothing holds the
// data file while the box waits.
#pragma once
#include <functional>

namespace tovel {

using BoxOpeningWatch = std::function<void()>;
// An empty watch is none.
void setBoxOpeningWatch(BoxOpeningWatch watch);

// Called by MsgBox and InputBox before they ask.
void BoxOpening();

} // namespace tovel
