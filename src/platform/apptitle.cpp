/*
 * Keeps one title string for the whole program, empty until setApplicationTitle first fills it.
 */
#include "platform/apptitle.h"

namespace tovel {

namespace {
QString& title_ref() {
    static QString t;
    return t;
}
} // namespace

QString applicationTitle() {
    return title_ref();
}
void setApplicationTitle(const QString& title) {
    title_ref() = title;
}

} // namespace tovel
