/*
 * Keeps one date format string for the process in a function-local static, day first until
 * SetLocale replaces it; both readers hand out copies.
 */
#include "platform/regional.h"

namespace tovel {

namespace {
QString& format_ref() {
    static QString f = QStringLiteral("dd/MM/yyyy");
    return f;
}
} // namespace

int SetLocale(int item, const QString& value) {
    if (item != LOCALE_SSHORTDATE || value.isEmpty()) return 0;
    format_ref() = value;
    return 1;
}

bool GetLocale(int item, QString& value) {
    if (item != LOCALE_SSHORTDATE) return false;
    value = format_ref();
    return true;
}

QString ShortDateFormat() {
    return format_ref();
}

} // namespace tovel
