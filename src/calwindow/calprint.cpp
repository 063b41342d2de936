/*
 * Holds steps the calendar sheets share: font sizes are multiplied by the report's zoom, and dates
 * are taken by fixed positions from dd/mm/yyyy text.
 */
#include "calwindow/calprint.h"

#include "calendar/luh.h"
#include "common/dbmain.h"
#include "db/placeclock.h"
#include "reports/engine/drawtarget.h"
#include "reports/engine/report.h"

namespace tovel::calwindow {

using namespace tovel::reports;

QString FromStd(const std::string& s) {
    return QString::fromStdString(s);
}

void PrintAt(DrawTarget& t, double x, double y, const QString& text) {
    t.setCurrentX(x);
    t.setCurrentY(y);
    t.Print(text);
}

int DateNotice(report& rep, DrawTarget& t, int page, const QString& text) {
    rep.SetPageButtons(page, 1);
    const double z = rep.ZoomFactor();
    t.setFontName(QStringLiteral("David"));
    t.setFontSize(12 * z);
    t.setFontBold(false);
    t.setForeColor(kBlack);
    const QString notice = QStringLiteral("אין תאריך תקין להצגה: \"") + text + QStringLiteral("\"");
    // Measured after the font is set, since the width that centres the notice depends on it.
    PrintAt(t, (t.ScaleWidth() - t.TextWidth(notice)) / 2, t.ScaleHeight() / 3, notice);
    return 1;
}

// Later font calls replace these settings, so a sheet that switches fonts uses the returned values
// to come back to its own.
PrintSettings ReportFont(report& rep, DrawTarget& t) {
    const double z = rep.ZoomFactor();
    const PrintSettings props = rep.PrintProps();
    t.setFontName(props.fontName);
    t.setFontSize(props.fontSize * z);
    t.setFontBold(props.bold);
    t.setFontItalic(false);
    t.setForeColor(kBlack);
    t.setFillColor(kBlack);
    t.setDrawWidth(1);
    return props;
}

// The text must already be valid, because toInt gives 0 for an unreadable part; ReTimDay takes it
// from ReportDate.
void SetSheetDay(LUH& luh, const QString& date) {
    luh.setDATdey(date.mid(0, 2).toInt());
    luh.setDATmon(date.mid(3, 2).toInt());
    luh.setDATyer(date.mid(6).toInt());
    SetPlaceClock(luh, StoredPlaceClock(DbMain()));
    luh.setDATswp(false);
}

} // namespace tovel::calwindow
