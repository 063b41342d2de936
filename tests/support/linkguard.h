// The look at the data file's links and rules (db/linkaudit.h) after every
// test that wrote the file: when the program closes its data file's
// connection, and when a test ends with it still open. A rule found broken
// fails the test, naming the rule and its rows, so a path that leaves a
// link behind fails its own test.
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
