// Byte-range locks of an open file, the one way the data file's lock, the
// stations' presence and the swap's look at SQLite's own locks are taken and
// tested. An open-file lock where the system has them (held by the open
// file, not the process, so that no other descriptor's close lets go of it),
// a process lock otherwise.
#pragma once
#include <sys/types.h>

namespace tovel {

// Takes (F_RDLCK, F_WRLCK) or lets go of (F_UNLCK) the range of `length`
// bytes from `start` (length 0: to the end of any file). False with errno
// set: EAGAIN or EACCES while another holds a conflicting lock, any other
// number when the file's system refused the lock itself.
bool SetRangeLock(int fd, short type, off_t start, off_t length);

// Whether another than this open file holds a lock on the range that one of
// `type` would conflict with: 1 held, 0 free, -1 the system could not tell
// (errno set).
int RangeLockHeld(int fd, short type, off_t start, off_t length);

// The process, other than this one, that holds a process lock on the range
// that one of `type` would conflict with (SQLite locks its files so): 0 none,
// -1 held by one the system does not name, or it could not tell.
pid_t ProcessLockHolder(int fd, short type, off_t start, off_t length);

} // namespace tovel
