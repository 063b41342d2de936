// The look at the data file's links and rules (db/linkaudit.h) after every
// test that wrote a data file, through whichever connection wrote it: the
// program's own (when it closes its data file's connection, and when a test
// ends with it still open), a test's own Qt connection or plain SQLite handle
// (every connection of the process is watched from its opening: a file it
// wrote is looked at when the test ends, still open or closed by then). A
// rule found broken fails the test, naming the rule and its rows, so a path
// that leaves a link behind fails its own test.
#pragma once

namespace testsupport {

// Turns the look on for the whole test run (the test programs' main does).
void GuardDataFileLinks();

// For the rest of the running test, `rule` (a name of tovel::FileRules) is
// not looked at: for a test that breaks it on purpose (a fixture of a
// damaged file, the repair of such a file, a state another station leaves
// that the test shows being told). Only that rule, only in that test.
void BreaksRuleOnPurpose(const char* rule);

} // namespace testsupport
