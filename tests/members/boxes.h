// Answers the message boxes of a test and keeps what they said.
#pragma once
#include "support/boxes.h"

namespace membertest {

using testsupport::Boxes;

} // namespace membertest
