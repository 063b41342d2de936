// The dispatch table of the report window: report key -> report procedure.
//
// Each subsystem registers its own procedures at start-up, without touching
// the engine:
//
//   tovel::reports::RegisterReport({"דוח_עליות", 1, {}, &דוח_עליות});
//
// A procedure draws one page on the target and keeps the procedure contract:
// it writes the page into cmdStatus and the page count into מספר_הדפים,
// enables the page buttons (report::SetPageButtons does both) and returns
// the page count. The dispatcher prepares the page (orientation, direction,
// font, preview size) before it calls it.
#pragma once
#include <QString>
#include <QStringList>
#include <functional>

namespace tovel::reports {

class DrawTarget;
class report;

// (the report window, the target, the page) -> the page count.
using ReportProcedure = std::function<int(report& rep, DrawTarget& target, int page)>;
// The orientation of a run, for a report whose orientation depends on its
// data (1 portrait, 2 landscape).
using OrientationRule = std::function<int(report& rep)>;

struct ReportEntry {
    ReportEntry() = default;
    ReportEntry(QString key_, int orientation_, QString forcedTitle_, ReportProcedure procedure_,
                OrientationRule orientationRule_ = {})
        : key(std::move(key_)), orientation(orientation_), forcedTitle(std::move(forcedTitle_)),
          procedure(std::move(procedure_)), orientationRule(std::move(orientationRule_)) {}

    QString key;
    int orientation = 1; // used when no rule is given
    QString forcedTitle; // written into תיאור_דוח before the call when not empty
    ReportProcedure procedure;
    OrientationRule orientationRule;
    // The page is laid out in measures from the paper's edge (label sheets):
    // on the PDF printer it takes the whole paper instead of the margins
    // that every other report keeps.
    bool wholePaper = false;
    // The report prints this station's choice of members (db/membermarks.h).
    // A print or an export from its open preview takes the choice as it
    // holds them then: a member deleted or replaced since the preview showed
    // him is left out and said, and a choice none of whom is left prints
    // nothing.
    bool readsChosenMembers = false;
    // A report whose pages hold a smaller body font than a list page does
    // (a sheet of fixed rows, a notice of fixed boxes): the largest size, in
    // whole points, that its page holds in the font named, on the program's
    // printer as it stands. The print properties refuse a larger one, naming
    // it. None: the size a list page holds (LargestFontSize).
    std::function<int(const QString& fontName)> largestFontSize;
    // The report's name as the window that launches it words it, for the
    // title of its print properties, where תיאור_דוח holds what the report
    // is run for (a member and a period, a date, a hall, the choices of a
    // list) or nothing, rather than a title. Empty: תיאור_דוח names the
    // report.
    QString caption;
};

// Adds a report. False when the key is empty, the procedure missing or the
// key already registered (the first registration stays).
bool RegisterReport(const ReportEntry& entry);
// Removes a report (tests).
void UnregisterReport(const QString& key);
// The entry of a key, or nullptr.
const ReportEntry* FindReport(const QString& key);
// The registered keys, in registration order.
QStringList RegisteredReports();

// Registers a report for the lifetime of the object (tests).
class ScopedReport {
public:
    explicit ScopedReport(const ReportEntry& entry);
    ~ScopedReport();
    ScopedReport(const ScopedReport&) = delete;
    ScopedReport& operator=(const ScopedReport&) = delete;
    bool registered() const { return registered_; }

private:
    QString key_;
    bool registered_;
};

// Runs a registration function and removes, when it goes, every report that
// the function added (tests).
class ScopedRegistrations {
public:
    explicit ScopedRegistrations(const std::function<void()>& registerAll);
    ~ScopedRegistrations();
    ScopedRegistrations(const ScopedRegistrations&) = delete;
    ScopedRegistrations& operator=(const ScopedRegistrations&) = delete;
    const QStringList& added() const { return added_; }

private:
    QStringList added_;
};

} // namespace tovel::reports
