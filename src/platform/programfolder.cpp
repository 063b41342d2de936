#include "platform/programfolder.h"

namespace tovel {

namespace {
QString& folder_ref() {
    static QString f;
    return f;
}
} // namespace

QString programFolder() {
    return folder_ref();
}
void setProgramFolder(const QString& folder) {
    folder_ref() = folder;
}

} // namespace tovel
