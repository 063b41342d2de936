// Whether the program may write its data folder and data files, and what to
// tell the user when it may not.
#pragma once
#include <QString>

namespace tovel {

// Empty when the folder of `dataFile` can be written and so can the data
// file and the pictures file beside it (those that exist). Otherwise the
// message, in `language` (0 Hebrew, 1 English): which folder or file cannot
// be written and why, in the program's words.
QString UnwritableFolderText(const QString& dataFile, int language);

} // namespace tovel
