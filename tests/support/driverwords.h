// The data files' driver speaks to programmers, never to the user: a test
// whose message box holds the driver's own words fails.
#pragma once

#include <QString>
#include <QStringList>

namespace testsupport {

// The driver's words: SQLite's error texts (as SQLite words each result code,
// and the messages its statements add) and Qt SQL's, in English and in the
// Hebrew that Qt's translations give them in a Hebrew run.
QStringList DriverWords();

// The first of the driver's words that `text` holds; empty when none.
QString DriverWordsIn(const QString& text);

// From now on, every message box whose text holds the driver's words fails
// the test that showed it, whoever answers the box.
void FailOnDriverWordsInBoxes();

} // namespace testsupport
