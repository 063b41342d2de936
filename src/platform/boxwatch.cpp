/*
 * Holds a single callback for the whole program; while none is set, BoxOpening does nothing.
 */
#include "platform/boxwatch.h"

namespace tovel {

namespace {
BoxOpeningWatch& watch() {
    static BoxOpeningWatch w;
    return w;
}
} // namespace

void setBoxOpeningWatch(BoxOpeningWatch w) {
    watch() = std::move(w);
}

void BoxOpening() {
    if (watch()) watch()();
}

} // namespace tovel
