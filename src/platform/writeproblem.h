// Why a file could not be written, in the windows' language: a folder that
// is read-only or may not be written, a full disk, a folder that is not
// there. Qt's painters and image writers only say that they failed; this
// asks the folder itself by writing a small probe file into it.
#pragma once
#include <QString>

namespace tovel {

// The reason for a system error number (errno), one short phrase.
QString WriteErrorText(int errorNumber, bool english);

// Writes and removes a probe file of some kilobytes in the folder, forced to
// disk unless `forced` is false (a look at every start-up, where a full disk
// already refuses the write itself and a forced write would cost each start
// a disk flush). Returns 0 when it was written, else the system's error
// number (ENOSPC for a full disk: a full disk still takes an empty file).
int FolderWriteProbe(const QString& folder, bool forced = true);

// The probe above. Returns
// the reason the probe could not be written, or "" when it was written (the
// folder takes files: the cause lies elsewhere).
QString WhyFolderCannotBeWritten(const QString& folder, bool english);

// True when the file is a whole PDF document: it exists and its last
// kilobyte holds the end-of-file mark that a PDF writer puts last. A writer
// that ran out of room leaves the file cut short, without it.
bool IsWholePdfFile(const QString& path);

} // namespace tovel
