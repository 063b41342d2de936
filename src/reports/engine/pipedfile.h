// A file that a writer which only says that it failed (Qt's PDF printer)
// writes through a pipe of ours: the writer is given a path to the pipe, and
// a thread of this class copies what comes through it into the real file
// with the system's own calls. So a write that fails (a full disk, a file
// larger than the disk allows) keeps its reason, the system's error number,
// and the file is forced to disk at its end, a failed sync counting as a
// failed write.
#pragma once
#include <QString>
#include <memory>

namespace tovel::reports {

class PipedFile {
public:
    PipedFile();
    ~PipedFile();
    PipedFile(const PipedFile&) = delete;
    PipedFile& operator=(const PipedFile&) = delete;

    // Creates (or empties) the file and starts the copy. False, with the
    // system's error number, when the file cannot be created.
    bool open(const QString& path, int* error);
    // The path the writer writes to ("" before open).
    QString writerPath() const;
    // Once the writer has closed its end: the last bytes written, the file
    // forced to disk and closed. 0 when all of it was written; otherwise the
    // error number of the first write, sync or close that failed (what the
    // writer sent after a failed write is dropped).
    int finish();
    // True once a write of the copy has failed (the writer may stop early).
    bool failed() const;

private:
    struct State;
    std::unique_ptr<State> s_;
};

// Tests: every sync of a piped file fails with this error number (0: none).
void setPipedFileSyncFault(int errorNumber);

} // namespace tovel::reports
