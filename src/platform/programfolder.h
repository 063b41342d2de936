// The program folder: the folder that holds Tovel.dat, Tovel.pic and pic/.
#pragma once
#include <QString>

namespace tovel {

// The folder chosen for this run (set once at start-up).
QString programFolder();
void setProgramFolder(const QString& folder);

} // namespace tovel
