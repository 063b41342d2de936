// The daily times sheet and the registration of the calendar printouts.
#include "calwindow/calreports.h"

#include "calendar/luh.h"
#include "calwindow/calprint.h"
#include "calwindow/kezv.h"
#include "common/dbmain.h"
#include "common/global.h"
#include "db/placeclock.h"
#include "reports/engine/drawtarget.h"
#include "reports/engine/report.h"
#include "reports/engine/reportregistry.h"
#include "reports/engine/reportservices.h"
#include "reports/engine/wholetext.h"

#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace tovel::calwindow {

using namespace tovel::reports;

namespace {
const QString kAdvice = QStringLiteral("שאלות וספקות יש לברר ברבנות המוסמכת המקומית");
} // namespace

// Cuts the text at the first two slashes, tests the range of each number, then has the calendar
// check the rebuilt text. So 5/3/2024 becomes 05/03/2024, and text with fewer than two slashes
// gives an empty string.
QString ReportDate(const QString& text) {
    const qsizetype a = text.indexOf(QChar('/'));
    const qsizetype b = a < 0 ? -1 : text.indexOf(QChar('/'), a + 1);
    if (a < 0 || b < 0) return QString();
    const auto lead = [](const QString& s) {
        return static_cast<long long>(ValNoNull(QVariant(s)));
    };
    const long long d = lead(text.left(a)), m = lead(text.mid(a + 1, b - a - 1)),
                    y = lead(text.mid(b + 1));
    // The limits keep the padded fields at two, two and four digits, the widths SetSheetDay reads.
    // They let 31/2 through; the check on the rebuilt text has the last word.
    if (d < 1 || d > 31 || m < 1 || m > 12 || y < 1 || y > 9999) return QString();
    const QString out = QStringLiteral("%1/%2/%3")
                            .arg(d, 2, 10, QChar('0'))
                            .arg(m, 2, 10, QChar('0'))
                            .arg(y, 4, 10, QChar('0'));
    return LUH::IsKezv(out.toStdString()) ? out : QString();
}

// The target's font state carries over from step to step, so measuring and printing depend on the
// order of the font calls. The sheet has one page whatever number is asked for, and a bad date
// ends in DateNotice before a calendar object is made.
int ReTimDay(report& rep, DrawTarget& t, int page) {
    rep.SetPageButtons(page, 1);
    t.setRightToLeft(true);
    const double z = rep.ZoomFactor();
    const double W = rep.Printer().ScaleWidth() * z;
    const double H = rep.Printer().ScaleHeight() * z;
    const QString date = ReportDate(rep.תיאור_דוח->text());
    if (date.isEmpty()) return DateNotice(rep, t, page, rep.תיאור_דוח->text());

    LUH luh;
    SetSheetDay(luh, date);

    // Sets colours and pen for the sheet; the font name and weight are replaced for the title and
    // taken from props again for the body.
    const PrintSettings props = ReportFont(rep, t);

    // Title and date line.
    const QString title = SynTitle();
    t.setFontName(QStringLiteral("David"));
    const QString line = QStringLiteral("לוח זמנים יומי   ") + FromStd(luh.תאריך_עברי()) +
                         QStringLiteral("   ") + QStringLiteral(" ") +
                         FromStd(luh.תאריך_לועזי(true)) + QStringLiteral("  שעון ") +
                         ClockName(luh.Clock()) + QStringLiteral("   ב") +
                         PlaceDisplayName(static_cast<int>(luh.city()));
    t.setFontSize(12 * z);
    t.setFontBold(true);
    // Measured at the date line's size, before the switch to 16, because it limits the title's
    // height and places the date line below it.
    const double lineHeight = t.TextHeight(line);
    // A long name keeps inside the side margins, above the date line:
    // smaller, on two lines or cut.
    t.setFontSize(16 * z);
    PrintHeadTitle(t, title, W / 30, W / 2, W / 30, W - W / 30, 0, 1.5 * lineHeight,
                   kLegibleSize * z);
    t.setFontSize(12 * z);
    PrintAt(t, W * 5 / 6 - t.TextWidth(line), W / 30 + 1.5 * lineHeight, line);

    // Body: the twelve times, then the information lines and events. The two
    // columns scale with the page, so that the preview shows what prints; a
    // body too long for the page is set smaller until it fits.
    const int n = luh.NEvents();
    const double foot = H - H / 17;
    double size = 16 * z;
    t.setFontName(props.fontName);
    t.setFontBold(props.bold);
    t.setFontSize(size);
    // The date line serves as sample text: its height in the body font, plus half, is the row
    // step.
    double s = 1.5 * t.TextHeight(line);
    // The first time is at 5 steps, the twelfth at 16, and event k at 20 + k. With 3 events the
    // last row starts at 23 steps and the test uses 25, which leaves two steps to spare.
    const double last = (21 + n + 1) * s;
    if (last > foot) {
        // If the body needs 1000 units and has 900, a size of 16 becomes 14.4; the step is
        // measured again because it follows the font.
        size *= foot / last;
        t.setFontSize(size);
        s = 1.5 * t.TextHeight(line);
    }
    double y = 4 * s;
    for (int i = 0; i <= 11; ++i) {
        y += s;
        PrintAt(t, 2500 * z, y, FromStd(luh.TimeTitles(i)));
        PrintAt(t, 5000 * z, y, FromStd(luh.Times(i)));
    }
    y += 4 * s;
    for (int k = 1; k <= n; ++k) {
        y += s;
        PrintAt(t, 2500 * z, y, FromStd(luh.Events(k)));
    }

    t.setFontName(QStringLiteral("David"));
    t.setFontSize(10 * z);
    t.setFontBold(false);
    // The width leaves out W / 30 on both sides; fitting comes first so that centring measures the
    // final text.
    const QString footText = FittedCreditLine(t, W - W / 15, QStringLiteral("       ") + kAdvice);
    PrintAt(t, (W - t.TextWidth(footText)) / 2, foot, footText);
    return 1;
}

QImage אור_חדש() {
    // Two lit candles in candlesticks, drawn once.
    static const QImage picture = [] {
        QImage img(30, 42, QImage::Format_ARGB32);
        img.fill(Qt::white);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        for (int c = 0; c < 2; ++c) {
            // Origins 7 and 21 put the bases at 3 to 14 and 17 to 28, inside the 30 pixel width.
            const double x = 7 + c * 14;
            QPainterPath flame;
            // Two curves run from the tip at y = 2 down to y = 12 and back; the wick is painted
            // afterwards so that it lies over the flame.
            flame.moveTo(x + 1.5, 2);
            flame.cubicTo(x + 5, 7, x + 4, 11, x + 1.5, 12);
            flame.cubicTo(x - 1, 11, x - 2, 7, x + 1.5, 2);
            p.fillPath(flame, QColor(255, 170, 0));
            p.fillRect(QRectF(x + 0.8, 9, 1.4, 3), Qt::black);
            p.fillRect(QRectF(x - 1, 12, 5, 16), QColor(245, 240, 220));
            p.setPen(QColor(150, 140, 110));
            p.drawRect(QRectF(x - 1, 12, 5, 16));
            p.fillRect(QRectF(x - 3, 28, 9, 2), QColor(190, 150, 40));
            p.fillRect(QRectF(x, 30, 3, 7), QColor(190, 150, 40));
            p.fillRect(QRectF(x - 4, 37, 11, 3), QColor(160, 120, 30));
        }
        return img;
    }();
    return picture;
}

void RegisterCalendarReports() {
    // Handed a date or a year: their print properties take the names of the
    // commands that launch them.
    const struct {
        const char* key;
        int orientation;
        int (*procedure)(reports::report&, reports::DrawTarget&, int);
        const char* caption;
    } dated[] = {{"ReTimDay", 1, &ReTimDay, "זמני היום"},
                 {"ReMon", 2, &ReMon, "לוח חודשי"},
                 {"ReNerot", 1, &ReNerot, "לוח הדלקת נרות שנתי"}};
    for (const auto& d : dated) {
        reports::ReportEntry e(QString::fromUtf8(d.key), d.orientation, QString(), d.procedure);
        e.caption = QString::fromUtf8(d.caption);
        RegisterReport(e);
    }
    // Registered without setting a caption, unlike the three above.
    RegisterReport({QStringLiteral("דוח_זמן_שנתי"), 2, QString(), &דוח_זמן_שנתי});
}

} // namespace tovel::calwindow
