// SQLite's file layer as this process uses it: the system's own layer, with
// the close of a file and the taking of a lock done one at a time across
// the threads of the process.
//
// The system lets go of every lock a process holds on a file when any
// descriptor of that file is closed in the process. SQLite's own layer
// keeps a descriptor open while the process holds locks on its file (it
// closes it once the last lock goes), but looks at the locks and closes the
// descriptor in two steps: a lock another thread takes between them (the
// presence beat's, the windows') was ended by the close. Here no lock is
// taken between the two, so a connection closed, or a look at a file's
// first bytes, on one thread never ends a lock of another.
//
// It also tells a lock the system refused (a share that does not honour
// byte-range locks, which SQLite reports as a file held elsewhere) from one
// that another holds, and does not wait for a refused one: a connection's
// busy timeout runs through its tries at once.
#pragma once
#include <QString>
#include <functional>

namespace tovel {

// Makes the layer SQLite's default for every connection opened from now on
// (at the program's load, before SQLite's first use).
bool InstallFileLayer();

// True when the last lock SQLite tried to take on `file` in this process
// was refused by the system itself (not held by another), and no lock of it
// has been taken since.
bool LocksRefusedOn(const QString& file);
// True when the lock SQLite waits for now, on this thread, was refused by
// the system: waiting for it is of no use.
bool LastLockRefused();

// Test hook: called with the file's path before SQLite takes a lock of it;
// a non-zero result is the error number the system is taken to have
// refused the lock with (a share whose locks fail). Empty: no fault.
using FileLockFault = std::function<int(const QString& file)>;
void setFileLockFault(FileLockFault fault);

} // namespace tovel
