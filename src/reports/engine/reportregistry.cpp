/*
 * Holds the entries in one vector, in registration order, and searches it linearly by key;
 * registration makes that search first, so keys stay unique. The scoped classes go through the
 * same functions and remove on destruction only keys they saw added.
 */
#include "reports/engine/reportregistry.h"

#include <QVector>

namespace tovel::reports {

namespace {

QVector<ReportEntry>& table() {
    static QVector<ReportEntry> t;
    return t;
}

} // namespace

bool RegisterReport(const ReportEntry& entry) {
    if (entry.key.isEmpty() || !entry.procedure || FindReport(entry.key)) return false;
    table().push_back(entry);
    return true;
}

void UnregisterReport(const QString& key) {
    auto& t = table();
    t.erase(std::remove_if(t.begin(), t.end(), [&](const ReportEntry& e) { return e.key == key; }),
            t.end());
}

const ReportEntry* FindReport(const QString& key) {
    // The pointer leads into the vector's storage, so a later registration or removal can
    // invalidate it.
    for (const ReportEntry& e : table())
        if (e.key == key) return &e;
    return nullptr;
}

QStringList RegisteredReports() {
    QStringList out;
    for (const ReportEntry& e : table())
        out << e.key;
    return out;
}

ScopedReport::ScopedReport(const ReportEntry& entry)
    : key_(entry.key), registered_(RegisterReport(entry)) {}

ScopedReport::~ScopedReport() {
    // A refused duplicate must not remove the entry that was there first.
    if (registered_) UnregisterReport(key_);
}

ScopedRegistrations::ScopedRegistrations(const std::function<void()>& registerAll) {
    const QStringList before = RegisteredReports();
    registerAll();
    for (const QString& key : RegisteredReports())
        if (!before.contains(key)) added_ << key;
}

ScopedRegistrations::~ScopedRegistrations() {
    for (const QString& key : added_)
        UnregisterReport(key);
}

} // namespace tovel::reports
