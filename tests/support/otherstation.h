// Another station's write on a data file, made by this test program run
// again as a second process: for tests that show that what this station does
// (a box it waits in, a choice it stores) holds nothing of the file.
#pragma once
#include <QString>
#include <memory>
#include <optional>

class QProcess;

namespace testsupport {

// Another station saves `sql` (one statement that writes) on the data file
// `dataFile` in a transaction of its own, waiting for the file as the
// program waits (`waitMs` at most), and is waited for. Empty when the save
// went through; else what failed.
QString SaveAtOtherStation(const QString& dataFile, const QString& sql, int waitMs = 2000);

// What another station finds held of SQLite's locks on the data file
// (its pending, reserved and shared bytes) by any other process, looking
// again and again for half a second: empty when a look found none, for the
// few moments a write of this station takes count for nothing; else which
// lock and by which process.
QString LocksSeenByOtherStation(const QString& dataFile);

// Another station that holds the data file's write lock, from its return
// until the object ends (or `holdMs` have passed). With `keepsReadsOut`, the
// lock of a program in the middle of writing its change (BEGIN EXCLUSIVE),
// which keeps this station's reads out too.
class WriteLockAtOtherStation {
public:
    explicit WriteLockAtOtherStation(const QString& dataFile, int holdMs = 30000,
                                     bool keepsReadsOut = false);
    ~WriteLockAtOtherStation();
    WriteLockAtOtherStation(const WriteLockAtOtherStation&) = delete;
    WriteLockAtOtherStation& operator=(const WriteLockAtOtherStation&) = delete;
    // True once the other station holds the lock.
    bool held() const { return held_; }

private:
    QString release_;
    std::unique_ptr<QProcess> station_;
    bool held_ = false;
};

// While it lives, each input box the program opens is answered with
// `answer` once another station has saved `sql` on the data file with the
// box up: `asked` counts the boxes, `saved` is what SaveAtOtherStation said
// of the last save (empty when it went through).
class SaveWhileEachInputBoxWaits {
public:
    SaveWhileEachInputBoxWaits(const QString& sql, std::optional<QString> answer);
    ~SaveWhileEachInputBoxWaits();
    int asked = 0;
    QString saved = QStringLiteral("<not asked>");
};

} // namespace testsupport
