// The guards every test program runs over each of its tests: no statement
// or transaction open while the program waits for its user, no box with the
// driver's words, and no broken link left in a data file a test wrote.
#pragma once
#include "support/driverwords.h"
#include "support/linkguard.h"
#include "support/openstatements.h"

namespace testsupport {

inline void GuardEveryTest() {
    GuardOpenStatements();
    FailOnDriverWordsInBoxes();
    GuardDataFileLinks();
}

} // namespace testsupport
