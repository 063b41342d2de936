// The check that nothing of the program holds the data file while it waits
// for its user: whenever a box opens, a modal window shows or the event loop
// waits, and when a test ends, every connection of this thread has no
// statement in progress and no open transaction. A failure names the
// connection and the statement's SQL.
#pragma once
#include <QSqlDatabase>
#include <QStringList>

namespace testsupport {

// A statement that begins while another statement waits for another
// station (from a handler the wait let run) fails the test too.
//
// What holds a connection now: one line per statement in progress and one
// for an open transaction; empty when it holds nothing.
QStringList HeldBy(const QSqlDatabase& db);

// The same over every connection of this thread, except those a test set
// aside as another station's (below).
QStringList OpenStatements();

// Watches the connections open now for statements begun while another
// waits for the file (the check does it at every window shown).
void WatchForStatements();

// Turns the check on for the whole test run (the test programs' main does).
void GuardOpenStatements();

// For its span, a test's own connection that plays another station (and so
// holds the file on purpose) is left out of the check.
class OtherStationsConnection {
public:
    explicit OtherStationsConnection(const QSqlDatabase& db);
    ~OtherStationsConnection();
    OtherStationsConnection(const OtherStationsConnection&) = delete;
    OtherStationsConnection& operator=(const OtherStationsConnection&) = delete;

private:
    QString name_;
};

} // namespace testsupport
