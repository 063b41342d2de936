/*
 * Sets and tests byte-range locks with fcntl, as open-file locks where the kernel knows them and
 * as process locks when it answers EINVAL. Nothing here waits: a conflicting lock fails at once.
 */
#include "db/swap/swap.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>

namespace tovel {
namespace {

struct flock Range(short type, off_t start, off_t length) {
    struct flock fl;
    // The open-file lock commands refuse a struct whose l_pid is not 0.
    std::memset(&fl, 0, sizeof fl);
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = start;
    fl.l_len = length;
    return fl;
}

} // namespace

bool SetRangeLock(int fd, short type, off_t start, off_t length) {
    struct flock fl = Range(type, start, length);
#ifdef F_OFD_SETLK
    if (::fcntl(fd, F_OFD_SETLK, &fl) == 0) return true;
    if (errno != EINVAL) return false;
    fl = Range(type, start, length);
#endif
    return ::fcntl(fd, F_SETLK, &fl) == 0;
}

int RangeLockHeld(int fd, short type, off_t start, off_t length) {
    struct flock fl = Range(type, start, length);
#ifdef F_OFD_GETLK
    if (::fcntl(fd, F_OFD_GETLK, &fl) == 0) return fl.l_type != F_UNLCK ? 1 : 0;
    if (errno != EINVAL) return -1;
    fl = Range(type, start, length);
#endif
    if (::fcntl(fd, F_GETLK, &fl) != 0) return -1;
    return fl.l_type != F_UNLCK ? 1 : 0;
}

pid_t ProcessLockHolder(int fd, short type, off_t start, off_t length) {
    struct flock fl = Range(type, start, length);
    if (::fcntl(fd, F_GETLK, &fl) != 0) return -1;
    if (fl.l_type == F_UNLCK) return 0;
    // A lock owned by an open file, not a process, is reported with l_pid -1.
    return fl.l_pid > 0 ? fl.l_pid : -1;
}

} // namespace tovel
