// The week calendar: one page, Sunday to Saturday of the week that holds a
// date, with each day's dates, daily page, events and twelve times.
#include "schedule/week/weekreports.h"

#include "calendar/luh.h"
#include "common/dbmain.h"
#include "db/placeclock.h"
#include "reports/engine/drawtarget.h"
#include "reports/engine/paintertarget.h"
#include "reports/engine/report.h"
#include "reports/engine/reportservices.h"
#include "reports/engine/wholetext.h"

#include <QLineEdit>
#include <algorithm>
#include <exception>

namespace tovel::week {
namespace {

QString q(const std::string& s) {
    return QString::fromStdString(s);
}

void text(reports::DrawTarget& t, double x, double y, const QString& s) {
    t.setCurrentX(x);
    t.setCurrentY(y);
    t.Print(s);
}

// Runs one drawing step; a step that fails is skipped and the page goes on.
template <class F> void step(F f) {
    try {
        f();
    } catch (const std::exception&) {
    }
}

// The number at the start of a piece of the date text (0 when none).
int leading(const QString& piece) {
    return static_cast<int>(leadingNumber(piece.toStdString()));
}

} // namespace

int ReWeek(reports::report& rep, reports::DrawTarget& t, int page) {
    rep.cmdStatus->setText(QString::number(page));
    const int pages = 1;
    rep.מספר_הדפים->setText(QStringLiteral("1"));
    reports::DrawTarget& printer = rep.Printer();
    const double z = rep.ZoomFactor();
    // Always right to left, whatever the language.
    printer.setRightToLeft(true);
    t.setRightToLeft(true);
    const double W = t.ScaleWidth(), H = t.ScaleHeight();
    const double M = 850, G = (H + W) / 800;
    t.setDrawWidth(1);

    LUH luh;
    step([&] {
        // Day, month and year cut at the two "/"; a piece that cannot be
        // cut keeps today's value.
        const QString d = rep.תיאור_דוח->text();
        const int p1 = static_cast<int>(d.indexOf(u'/'));
        const int p2 = p1 < 0 ? -1 : static_cast<int>(d.indexOf(u'/', p1 + 1));
        if (p1 >= 0) luh.setDATdey(leading(d.left(p1)));
        if (p2 >= 0) luh.setDATmon(leading(d.mid(p1 + 1, p2 - p1 - 1)));
        luh.setDATyer(leading(p2 >= 0 ? d.mid(p2 + 1) : d));
    });
    step([&] { SetPlaceClock(luh, StoredPlaceClock(DbMain())); });
    step([&] { luh.setDATswp(false); });
    // Back to the Sunday: at most six steps (at the calendar's first day
    // the week starts there).
    step([&] {
        for (int i = 0; i < 6 && luh.DayOfWeek() != 1; ++i)
            luh.PMyom(false);
    });

    double S = 0, R = 0, Q = 0;
    step([&] {
        t.setFontName(printer.FontName());
        t.setFontSize(printer.FontSize());
        t.setFontBold(printer.FontBold());
        t.setFontItalic(printer.FontItalic());
        t.setForeColor(printer.ForeColor());
        S = 2 * t.TextHeight(QStringLiteral("123abc"));
        R = (H - 2 * M - S) / 7;
        Q = 0.6 * R;
    });
    // Header band.
    t.Box(M, M, W - M, M + S, reports::kBlack);
    t.Box(M + 15, M + 15, W - M - 15, M + S - 15, reports::kWhite, true);
    // Day bands.
    for (int i = 0; i < 7; ++i) {
        const double Y0 = M + S + i * R, Y1 = Y0 + R;
        t.Box(M + Q / 2, Y0, W - M - Q / 2, Y1, reports::kBlack);
        t.Box(M + Q / 2 + 15, Y0 + 15, W - M - Q / 2 - 15, Y1 - 15, reports::kWhite, true);
        t.Box(M, Y0 + 0.2 * R, M + Q, Y1 - 0.2 * R, reports::kBlack);
        t.Box(W - M - Q, Y0 + 0.2 * R, W - M, Y1 - 0.2 * R, reports::kBlack);
        t.Line(M + Q / 2, Y0 + 0.2 * R, M + Q / 2, Y0 + 0.8 * R, reports::kWhite);
        t.Line(W - M - Q / 2, Y0 + 0.2 * R, W - M - Q / 2, Y0 + 0.8 * R, reports::kWhite);
        t.Box(M + 15, Y0 + 0.2 * R + 15, M + Q - 15, Y1 - 0.2 * R - 15, reports::kWhite, true);
        t.Box(W - M - Q + 15, Y0 + 0.2 * R + 15, W - M - 15, Y1 - 0.2 * R - 15, reports::kWhite,
              true);
    }
    // Title.
    double titleBottom = 0;
    step([&] {
        t.setFontName(QStringLiteral("David"));
        t.setForeColor(reports::kBlack);
        t.setFontSize(16 * z);
        t.setFontBold(true);
        // A long name keeps inside the side margins, above the header band:
        // smaller, on two lines or cut.
        const QString title = reports::SynTitle();
        const double height = reports::PrintHeadTitle(t, title, 0.3 * M, W / 2, M, W - M, 0, 0,
                                                      reports::kLegibleSize * z);
        if (!title.isEmpty()) titleBottom = 0.3 * M + height;
    });
    // Left text of the header band: the Hebrew month and year, clock, place.
    step([&] {
        const QString s = (q(luh.StHodsh(luh.DAThodsh())) + QStringLiteral(" ") +
                           q(LUH::geTrgom(luh.DATshna())) + QStringLiteral(" ") +
                           (luh.Clock() == 1 ? QStringLiteral("קיץ") : QStringLiteral("חורף")) +
                           QStringLiteral(" ") + q(luh.City_Name(luh.city())))
                              .trimmed();
        text(t, M + 3 * G, M + (S - t.TextHeight(s)) / 2, s);
    });
    step([&] {
        t.setFontName(QStringLiteral("David"));
        t.setForeColor(reports::kBlack);
        t.setFontSize(12 * z);
        t.setFontBold(false);
    });
    // The line of the new month.
    step([&] {
        const std::string m = luh.שבת_מברכים().value_or(std::string());
        const QString s = m.empty() ? QString() : QStringLiteral("שבת מברכים: ") + q(m);
        // Under the title and above the header band: lower where the title
        // reaches down, smaller where the room left above the band is short.
        const double y = std::max(M / 2, titleBottom);
        const double h = t.TextHeight(s);
        if (!s.isEmpty() && h > 0 && y + h > M) t.setFontSize(t.FontSize() * (M - y) / h);
        text(t, (W - t.TextWidth(s)) / 2, y, s);
    });
    // Right text: the civil month and year of the week's Sunday.
    step([&] {
        const QString s =
            (q(luh.Stmon(luh.DATmon(), true)) + QStringLiteral(" ") + QString::number(luh.DATyer()))
                .trimmed();
        text(t, W - M - 3 * G - t.TextWidth(s), M + (S - t.TextHeight(s)) / 2, s);
    });
    // The days.
    for (int i = 0; i < 7; ++i) {
        step([&] { luh.setDATswp(false); });
        const double T0 = M + S + i * R + G, C = T0 + R / 2;
        auto dayFont = [&](double size) {
            t.setFontName(printer.FontName());
            t.setFontSize(size);
            t.setFontBold(printer.FontBold());
            t.setFontItalic(printer.FontItalic());
            t.setForeColor(printer.ForeColor());
        };
        step([&] {
            dayFont(16);
            const QString en = q(luh.StYom(luh.DayOfWeek(), false)).trimmed().left(3);
            const QString civil = QString::number(luh.DATdey());
            text(t, W - M - Q + (Q - t.TextWidth(en)) / 2, C - t.TextHeight(en), en);
            text(t, W - M - Q + (Q - t.TextWidth(civil)) / 2, C, civil);
            const QString he = q(luh.StYom(luh.DayOfWeek(), true)).trimmed();
            const QString day = q(LUH::geTrgom(luh.DATyom())).trimmed();
            text(t, M + (Q - t.TextWidth(he)) / 2, C - t.TextHeight(he), he);
            text(t, M + (Q - t.TextWidth(day)) / 2, C, day);
        });
        step([&] {
            dayFont(11);
            const double end = W - M - Q - 2 * G;
            // The lines end beside the day's square; a line that would reach
            // the second column of times is printed whole in a smaller font
            // (the daily page's leaf is read whole).
            double times = M + (W - 2 * M) / 3 + S + 1500;
            double widest = 0;
            for (int j = 6; j < 12; ++j)
                widest = std::max(widest, t.TextWidth(q(luh.Times(j))));
            times += widest + G;
            const QString lines[] = {q(luh.Events(9)).trimmed(), q(luh.Events(10)).trimmed(),
                                     i < 6 ? q(luh.Events(11)).trimmed()
                                           : q(luh.Affair()).trimmed()};
            const double size = t.FontSize();
            for (int k = 0; k < 3; ++k) {
                const double y = T0 + k * t.TextHeight(lines[k]);
                t.setFontSize(reports::WholeFitSize(t, lines[k], end - times));
                text(t, end - t.TextWidth(lines[k]), y, lines[k]);
                t.setFontSize(size);
            }
        });
        step([&] {
            for (int j = 0; j < 12; ++j) {
                const QString title = q(luh.TimeTitles(j)), time = q(luh.Times(j));
                const double x = j < 6 ? M + Q + 2 * G : M + (W - 2 * M) / 3 + S;
                const double y = T0 + (j % 6) * t.TextHeight(title);
                text(t, x, y, title);
                text(t, x + (j < 6 ? 1350 : 1500), y, time);
            }
        });
        step([&] { luh.PMyom(true); });
    }
    // Footer.
    step([&] {
        const double PW = printer.Width() * z, PH = printer.Height() * z;
        t.setFontName(QStringLiteral("David"));
        t.setFontSize(10 * z);
        t.setFontBold(false);
        // Centred on the paper, it keeps inside the page's printable width.
        const double SW = printer.ScaleWidth() * z;
        const QString s = reports::FittedCreditLine(
            t, 2 * SW - PW - PW / 30,
            QStringLiteral("       שאלות וספקות יש לברר ברבנות המוסמכת המקומית"));
        text(t, (PW - t.TextWidth(s)) / 2, PH - PH / 17 + 0.4 * PW / 30, s);
    });
    rep.SetPageButtons(page, pages);
    return pages;
}

} // namespace tovel::week
