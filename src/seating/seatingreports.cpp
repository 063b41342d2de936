// The seat lists and the seating map.
#include "seating/seating.h"

#include "calendar/luh.h"
#include "calendar/today.h"
#include "common/dbmain.h"
#include "common/global.h"
#include "common/lang.h"
#include "reports/engine/drawroutines.h"
#include "reports/engine/listpage.h"
#include "reports/engine/report.h"
#include "reports/engine/reportregistry.h"
#include "reports/engine/reportservices.h"
#include "reports/engine/wholetext.h"
#include "seating/seatingmodel.h"

#include <QLineEdit>
#include <QTime>
#include <algorithm>

namespace tovel::seating {

using namespace tovel::reports;

namespace {

const QString kDavid = QStringLiteral("David");
// Names lose their apostrophes, so one separates a map's hall from its variant.
const QChar kVariantSeparator = QLatin1Char('\'');

QString text(const QVariant& v) {
    return NoNull(v).toString();
}

} // namespace

QString Letters(const QVariant& value) {
    const double v = ValNoNull(value);
    if (v == 0) return QString();
    return QString::fromStdString(LUH::geTrgom(CalValue(v)));
}

QString MapTitleText(const QString& hall, const QString& marker) {
    return hall + kVariantSeparator + marker;
}

MapTitle ParseMapTitle(const QString& title) {
    MapTitle m;
    const qsizetype sep = title.lastIndexOf(kVariantSeparator);
    if (sep >= 0) {
        m.hall = title.left(sep);
        const QString marker = title.mid(sep + 1);
        m.marking = marker == QStringLiteral("סימון");
        m.mode = marker == QLatin1String("1") ? 1 : marker == QLatin1String("2") ? 2 : 0;
        return m;
    }
    // A title without the separator: the markers are searched in the text.
    m.hall = title;
    qsizetype at = m.hall.indexOf(QStringLiteral("סימון"));
    if (at >= 0) {
        m.marking = true;
        m.hall = m.hall.left(at);
    }
    if ((at = m.hall.indexOf(QLatin1Char('1'))) >= 0) {
        m.mode = 1;
        m.hall = m.hall.left(at);
    }
    if ((at = m.hall.indexOf(QLatin1Char('2'))) >= 0) {
        m.mode = 2;
        m.hall = m.hall.left(at);
    }
    return m;
}

int MapOrientation(const QString& hall) {
    const std::optional<Hall> h = ReadHall(DbMain(), hall);
    if (!h) return 1;
    const Bounds b = StoredBounds(*h);
    return (b.y2 - b.y1) >= (b.x2 - b.x1) ? 1 : 2;
}

ListPageOptions SeatListPage(const QString& subtitle) {
    ListPageOptions o;
    o.subtitleText = subtitle;
    o.subtitleSize = 12;
    o.pageLineBlanks = 27;
    o.scaleSeparatorGap = false;
    o.rowNumberSize = 7;
    return o;
}

int דוח_מיפוי(report& rep, DrawTarget& t, int page) {
    const QString title = rep.תיאור_דוח->text();
    const QString hall = title.left(title.size() - 1);
    const bool byName = ValNoNull(title.right(1)) != 0;
    const QString key = rep.שם_דוח->text();
    const ListKind kind = key == QStringLiteral("דוח_מיפוי_ריקים")    ? ListKind::Empty
                          : key == QStringLiteral("דוח_מיפוי_שמורים") ? ListKind::Taken
                                                                      : ListKind::All;
    const QVector<Place> rows = SeatListRows(DbMain(), hall, kind, byName);
    if (rows.isEmpty()) {
        rep.SetPageButtons(page, 0);
        return 0;
    }
    const ListPageOptions o = SeatListPage(QStringLiteral("רשימת מקומות ") +
                                           (kind == ListKind::Empty ? QStringLiteral(" ריקים ")
                                            : kind == ListKind::Taken ? QStringLiteral(" שמורים ")
                                                                      : QString()) +
                                           QStringLiteral("ל") + hall);
    const int n = int(rows.size());
    const ListPage lp(rep, n, o);
    rep.SetPageButtons(page, lp.pageCount());
    const QVector<ListColumn> heads = {{QStringLiteral("משפחה"), 2000, 0},
                                       {QStringLiteral("פרטי"), 2000, 2000},
                                       {QStringLiteral("מיקום"), 2000, 4000},
                                       {QStringLiteral("קבוצה"), 2000, 6000}};
    lp.drawFrame(t, page, heads);
    // The place column holds three texts: seat row in letters, " - ", seat;
    // each keeps to its own part of the column, a word's room short of the
    // next (a cell's room is its width less 100 twips). The seat row reads
    // whole, smaller where its part is narrow: where the widest of the list
    // ("מא", "קכג") is wider than its part even at the legible size, the
    // dash and the seat move on by as much, on every page alike.
    const double z = lp.zoom(), mx = lp.mx();
    t.setFontName(lp.bodyFont());
    t.setFontSize(std::min(lp.bodySize(), kLegibleSize) * z);
    t.setFontBold(false);
    t.setFontItalic(false);
    double widest = 0;
    for (const Place& p : rows)
        widest = std::max(widest, t.TextWidth(Letters(p.seatY)));
    const double letters = std::max(mx / 2, widest + 45 * z); // a pixel to spare
    // A cell's room is its width less its gaps to the separators, which
    // stand 50 twips from the cells at every zoom (100 twips of the page's
    // scale, at the least): each part is as wide as its room needs.
    const double gaps = std::max(100.0, 100 * z);
    const double part = (letters - 30 * z + gaps) / z;
    const QVector<ListColumn> cells = {
        {QString(), 2000, 0},
        {QString(), 2000, 2000},
        {QString(), part, 4000},
        {QString(), (mx / 2 - 30 * z + gaps) / z, 4000 + letters / z},
        {QString(), 2000 - (letters + mx / 2) / z, 4000 + (letters + mx / 2) / z},
        {QString(), 2000, 6000}};
    int r = lp.firstRecord(page);
    for (int i = 1; i <= lp.rowsPerPage() && r <= n; ++i, ++r) {
        const Place& p = rows[r - 1];
        lp.drawRow(t, i, cells,
                   {text(p.family), text(p.privt), Letters(p.seatY), QStringLiteral(" - "),
                    text(p.seatX), text(p.group)},
                   r);
    }
    return lp.pageCount();
}

namespace {

// A text placed for a right-to-left page: x is the distance from the right
// edge to the text's right end. A left-to-right page gets the same picture.
void printAt(DrawTarget& t, double W, double x, double y, const QString& s, bool endLine = true) {
    t.setCurrentX(t.RightToLeft() ? x : W - x - t.TextWidth(s));
    t.setCurrentY(y);
    t.Print(s, endLine);
}

} // namespace

int דוח_מפה(report& rep, DrawTarget& t, int page) {
    const MapTitle mt = ParseMapTitle(rep.תיאור_דוח->text());
    const std::optional<Hall> hall = ReadHall(DbMain(), mt.hall);
    const QVector<Place> places = hall ? MapPlaces(DbMain(), mt.hall) : QVector<Place>{};
    if (places.isEmpty()) {
        rep.SetPageButtons(page, 0);
        return 0;
    }
    const double z = rep.ZoomFactor();
    PrinterTarget& printer = rep.Printer();
    const double W = printer.ScaleWidth() * z, H = printer.ScaleHeight() * z;
    const double mx = W / 30, my = H / 17, AW = W - 2 * mx, AH = H - 2 * my;
    const Bounds b = StoredBounds(*hall);
    const double cw = (b.x2 - b.x1 + 1) / 2.0, ch = (b.y2 - b.y1 + 1) / 2.0;
    const double s = std::min(AW / (cw + 1), AH / (ch + 1));
    const double ox = b.x1 - 1, oy = b.y1 - 1;
    const double X0 = (W - s * cw) / 2, Y0 = 1.2 * my;
    // The map is one page: any page asked for (none, before the window drew
    // one) is that page.
    rep.SetPageButtons(1, 1);
    const QString font = rep.PrintProps().fontName.isEmpty() ? kDavid : rep.PrintProps().fontName;

    // Head.
    t.setForeColor(kBlack);
    t.setFontItalic(false);
    t.setFontName(kDavid);
    t.setFontSize(12 * z);
    t.setFontBold(false);
    const QString mark = QStringLiteral("בס\"ד   ");
    printAt(t, W, 0, 0, mark);
    const double markW = t.TextWidth(mark);
    t.setFontSize(10 * z);
    const ClockTime now = TimeOfDay();
    const QString date = HebDatToday() + QStringLiteral("  ") + TodayDashed() +
                         QStringLiteral("   ") +
                         QTime(now.hour, now.minute).toString(QStringLiteral("hh:mm"));
    const double dateW = t.TextWidth(date);
    printAt(t, W, W - dateW - mx, mx / 4, date);
    // The head counts from the right edge on either page: a long name keeps
    // clear of the mark and the date, smaller, on two lines or cut.
    t.setFontSize(16 * z);
    t.setFontBold(true);
    const bool rtl = t.RightToLeft();
    reports::PrintHeadTitle(t, SynTitle(), 0, rtl ? AW / 2 : W - AW / 2, rtl ? markW : mx + dateW,
                            rtl ? W - dateW - mx : W - markW, reports::kHeadClear * z, 300 * z,
                            reports::kLegibleSize * z);
    t.setFontName(font);
    t.setForeColor(kNavy);
    t.setFontSize(14 * z);
    const QString heading = QStringLiteral("מפת מקומות ל") + mt.hall +
                            (mt.mode == 1   ? QStringLiteral(" - [מצב משני]")
                             : mt.mode == 2 ? QStringLiteral(" - [מצב כללי]")
                                            : QString());
    const Place& first = places.first();
    const Place& last = places.last();
    QString range;
    if (ValNoNull(first.seatY) > 0 && ValNoNull(first.seatX) > 0)
        range = QStringLiteral("   תחום כיסאות: ") + Letters(first.seatY) + QLatin1Char(',') +
                text(first.seatX) + QStringLiteral(" גוש: ") + Letters(first.group) +
                QStringLiteral("   ") + Letters(last.seatY) + QLatin1Char(',') + text(last.seatX) +
                QStringLiteral(" גוש: ") + Letters(last.group);
    // The heading centred, the range after it on its line (on its left on a
    // right-to-left page, on its right otherwise); where the two would pass
    // the margin there, the heading moves back by as much.
    const double headingW = t.TextWidth(heading);
    t.setFontSize(12 * z);
    t.setFontBold(false);
    const double rangeW = t.TextWidth(range);
    t.setFontSize(14 * z);
    t.setFontBold(true);
    const double centred = (AW - headingW) / 2;
    const double headingX =
        t.RightToLeft()
            ? std::max(0.0, std::min(centred, W - mx - headingW - rangeW))
            : std::min(std::max(centred, mx + rangeW), std::max(0.0, W - mx - headingW));
    printAt(t, W, headingX, 300 * z, heading, false);
    if (!range.isEmpty()) {
        t.setFontSize(12 * z);
        t.setFontBold(false);
        t.setCurrentY(300 * z);
        t.Print(range);
    } else {
        t.Print(QString());
    }

    // Ark and bimah: boxes only when the area spans the hall's whole width;
    // their names always.
    const double aw = s * hall->arkW, ah = s * hall->arkH;
    struct Furniture {
        QString name;
        double left, top;
    };
    const Furniture furniture[2] = {{QStringLiteral("ארון קודש"), X0 + s * (hall->arkX - ox / 2),
                                     Y0 + s * (hall->arkY - oy / 2)},
                                    {QStringLiteral("בימה"), X0 + s * (hall->bimahX - ox / 2),
                                     Y0 + s * (hall->bimahY - oy / 2)}};
    t.setDrawWidth(1);
    if (hall->width == cw)
        for (const Furniture& f : furniture)
            t.Box(f.left, f.top, f.left + aw, f.top + ah, kNavy);
    t.setFontName(font);
    t.setFontSize(16 * z);
    t.setFontBold(false);
    t.setForeColor(kNavy);
    if (hall->arkW > 0)
        for (const Furniture& f : furniture) {
            const double tw = t.TextWidth(f.name), th = t.TextHeight(f.name);
            printAt(t, W, W - (f.left + aw) + std::trunc((aw - tw) / 2),
                    f.top + std::trunc((ah - th) / 2), f.name);
        }

    // Places. The text sizes follow the page's scale, zoom included, never
    // under the legible size. Each place's texts stand inside its box's
    // frame (half a border of draw width 3 on each side, and a pixel's room
    // clear of it), a line under the other: the names from the top, the
    // second text under them, the group and the seat at the foot. A text
    // longer than the box is cut with the mark; where the box is too low for
    // every line, the seat's mark keeps the foot and the lines that find no
    // room of their own join the last one that does.
    const double floor = kLegibleSize * z;
    const double base = std::max(6.5 * s / 1350, floor);
    const double nameSize = std::max(8 * s / 1350, floor);
    const double border = 3 * 15 / 2.0 + 15;
    const double box = s / 2, inner = std::max(0.0, (box - 2 * border) / 1.01);
    t.setFontSize(base);
    // The holders whose boxes are too small for a letter of their names
    // (their boxes are crossed) and those whose names are cut: the page
    // says how many, and where they are named whole.
    int unnamed = 0, shortened = 0;
    for (const Place& p : places) {
        const double x = ValNoNull(p.xxx), y = ValNoNull(p.yyy);
        const double L = X0 + s * (x - ox) / 2, Rt = X0 + s * (x - ox + 1) / 2;
        const double T = Y0 + s * (y - oy) / 2, B = Y0 + s * (y - oy + 1) / 2;
        const long colour = long(ValNoNull(p.color));
        t.setDrawWidth(3);
        if (p.pillar)
            t.Box(L, T, Rt, B, kBlack, true);
        else
            t.Box(L, T, Rt, B, colour);
        t.setDrawWidth(1);
        t.setForeColor(colour);
        // The lines from the top down, and the room left above the foot.
        double top = T + border, foot = B - border;
        if ((mt.marking || mt.mode != 0) && ValNoNull(p.seatY) > 0 && ValNoNull(p.seatX) > 0) {
            t.setFontSize(base);
            const QString seat = CutToWidth(
                t, Letters(p.seatY) + QLatin1Char(',') + text(p.seatX) + QLatin1Char(':'), inner);
            const double th = t.TextHeight(seat);
            if (foot - th >= top) {
                foot -= th;
                // The seat at the box's right, the group at its left, a
                // blank's room apart.
                printAt(t, W, W - Rt + border, foot, seat);
                const QString g = CutToWidth(t, Letters(p.group),
                                             inner - t.TextWidth(seat + QStringLiteral(" ")));
                if (!g.isEmpty()) printAt(t, W, W - L - border - t.TextWidth(g), foot, g);
            }
        }
        // The lines from the top, each at its size; where the room left
        // cannot hold the next line as well, the lines still to come join
        // this one, a blank apart, and the whole is cut with the mark.
        struct Line {
            QString text;
            double size;
        };
        QVector<Line> lines;
        if (mt.mode != 1 && p.reserved())
            lines << Line{text(p.family), nameSize} << Line{text(p.privt), nameSize};
        if (mt.mode != 0) lines << Line{text(p.zorn), base};
        lines.removeIf([](const Line& l) { return l.text.trimmed().isEmpty(); });
        auto height = [&](double size) {
            t.setFontSize(size);
            return t.TextHeight(QStringLiteral("א"));
        };
        if (mt.mode != 1 && p.reserved() && !lines.isEmpty()) {
            t.setFontSize(lines[0].size);
            const QString first = CutToWidth(t, lines[0].text, inner);
            if (top + height(lines[0].size) > foot || first.isEmpty() || first == kCutMark) {
                ++unnamed;
                // Above the seat's mark, where there is one.
                t.Line(L + border, top, Rt - border, foot, colour);
                t.Line(L + border, foot, Rt - border, top, colour);
                lines.clear();
            }
        }
        bool cut = false;
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const double size = lines[i].size, th = height(size);
            if (top + th > foot) {
                cut = true;
                break;
            }
            QString joined = lines[i].text;
            if (i + 1 < lines.size() && top + th + height(lines[i + 1].size) > foot) {
                while (++i < lines.size())
                    joined += u' ' + lines[i].text;
            }
            t.setFontSize(size);
            const QString shown = CutToWidth(t, joined, inner);
            if (!shown.isEmpty()) printAt(t, W, W - Rt + border, top, shown);
            cut = cut || shown != joined;
            top += th;
        }
        if (cut && mt.mode != 1 && p.reserved()) ++shortened;
        t.setFontSize(base);
    }

    // Between the head and the map: how many holders the map could not
    // name, and where they are named.
    if (unnamed > 0 || shortened > 0) {
        t.setFontName(font);
        t.setForeColor(kBlack);
        t.setFontBold(false);
        t.setFontSize(10 * z);
        const bool hebrew = GetLang(-1) == 0;
        QStringList parts;
        if (unnamed > 0)
            parts << (hebrew ? QStringLiteral("%1 מקומות תפוסים מסומנים ב-X: שמות המחזיקים בהם "
                                              "אינם נכנסים במפה.")
                             : QStringLiteral("%1 taken places are crossed: their holders' names "
                                              "do not fit the map."))
                         .arg(unnamed);
        if (shortened > 0)
            parts << (hebrew ? QStringLiteral("שמות %1 מחזיקים מקוצרים במפה.")
                             : QStringLiteral("%1 holders' names are shortened on the map."))
                         .arg(shortened);
        parts << (hebrew ? QStringLiteral("רשימת המקומות מציגה אותם במלואם.")
                         : QStringLiteral("The seat list shows them whole."));
        const QString note = parts.join(u' ');
        const QString shown = ShrinkOrCut(t, note, AW, floor);
        const double y = Y0 - t.TextHeight(shown) - 60 * z;
        printAt(t, W, (W - t.TextWidth(shown)) / 2, y, shown);
    }

    // Foot.
    t.setFontName(kDavid);
    t.setForeColor(kBlack);
    t.setDrawWidth(5);
    t.Line(0, H - my, W, H - my, kNavy);
    t.setDrawWidth(1);
    t.setFontSize(10 * z);
    t.setFontBold(false);
    printAt(t, W, mx, H - my + mx / 1.4, FittedCreditLine(t, W - 2 * mx));
    return 1;
}

void RegisterSeatingReports() {
    // Handed the hall and the order or the kind of map ("א0"): their print
    // properties take the names of the print menu's items.
    const struct {
        const char* key;
        const char* caption;
    } lists[] = {{"דוח_מיפוי_כללי", "מקומות כללי"},
                 {"דוח_מיפוי_ריקים", "מקומות ריקים"},
                 {"דוח_מיפוי_שמורים", "מקומות שמורים"}};
    for (const auto& l : lists) {
        ReportEntry e(QString::fromUtf8(l.key), 1, {}, &דוח_מיפוי);
        e.caption = QString::fromUtf8(l.caption);
        RegisterReport(e);
    }
    ReportEntry seatMap(QStringLiteral("דוח_מפה"), 1, {}, &דוח_מפה, [](report& rep) {
        return MapOrientation(ParseMapTitle(rep.תיאור_דוח->text()).hall);
    });
    seatMap.caption = QStringLiteral("מפה");
    RegisterReport(seatMap);
}

} // namespace tovel::seating
