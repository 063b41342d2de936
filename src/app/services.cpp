/*
 * Binds the shell's callbacks to the real routines and owns two objects shared by the whole
 * process, the callback table and the single-copy guard. Both are built at their first use, and
 * services() hands out a modifiable reference, so a replaced entry is what later calls see. The
 * calendar functions load the date into a fresh LUH on each call and keep nothing between calls.
 */
#include "app/services.h"
#include "common/dbmain.h"
#include "honours/personalevents.h"

#include "calendar/luh.h"
#include "common/global.h"
#include "db/lookups.h"
#include "db/newdb.h"
#include "platform/instance.h"
#include "platform/programfolder.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QSysInfo>
#include <QtGlobal>
#include <pwd.h>
#include <unistd.h>

namespace tovel {

namespace {

// The account record of the effective user comes first; USER is read only when there is no such
// record, and may be empty.
QString loginName() {
    if (const passwd* pw = getpwuid(geteuid()); pw && pw->pw_name) {
        return QString::fromLocal8Bit(pw->pw_name);
    }
    return qEnvironmentVariable("USER");
}

QString text(const std::string& s) {
    return QString::fromStdString(s);
}

// Puts a civil date into the calendar object and derives the rest from it.
void loadCivilDate(LUH& luh, const CivilDate& date) {
    luh.setDATdey(date.day);
    luh.setDATmon(date.month);
    luh.setDATyer(date.year);
    luh.setDATswp(false);
}

} // namespace

InstanceGuard& instanceGuard() {
    static InstanceGuard guard;
    return guard;
}

CaptionParts CalendarCaptionParts(const CivilDate& date) {
    LUH luh;
    loadCivilDate(luh, date);
    CaptionParts p;
    p.hebrewDate = text(luh.תאריך_עברי());
    p.dailyPage = text(luh.DailyPage());
    p.portion = text(luh.Affair());
    p.yearLine = text(luh.Events(3));
    return p;
}

// The molad of the month blessed on the Sabbath that closes the date's week;
// an invalid value when no month is blessed that week.
QVariant CalendarShabbatMevarchim(const CivilDate& date) {
    LUH luh;
    loadCivilDate(luh, date);
    const std::optional<std::string> molad = luh.ShabatMevarecin();
    return molad ? QVariant(text(*molad)) : QVariant();
}

ShellServices defaultServices() {
    ShellServices s;
    s.newDb = [](const QString& datFile, QString* error) {
        // The folder comes from the file's own path, /data/Tovel.dat giving /data, and is set
        // before NEW_DB runs.
        SetDataFolder(QFileInfo(datFile).absolutePath());
        return NEW_DB(datFile, error);
    };
    s.captionParts = CalendarCaptionParts;
    s.shabbatMevarchim = CalendarShabbatMevarchim;
    s.institutionTitle = [] { return SynTitle(); };
    s.setMoneyFormat = [] { SetMoneyFrmt(); };
    // TstInstance() is true when this copy may go on, hence the negation. The program folder is
    // read at the call, so it must be set by then.
    s.otherCopyRunning = [] { return !instanceGuard().TstInstance(programFolder()); };
    s.computerName = [] { return CompName(); };
    s.userName = [] { return loginName(); };
    s.upDataEvents = [](qint64 memberId, QString* error) {
        // A negative id also takes the full rebuild. DbMain() is fetched at each call, so this
        // table can be filled before the data file is open.
        return memberId > 0 ? honours::UpDataEvents(DbMain(), memberId, error)
                            : honours::RebuildAllEvents(DbMain(), error);
    };
    return s;
}

ShellServices& services() {
    static ShellServices s = defaultServices();
    return s;
}

} // namespace tovel
