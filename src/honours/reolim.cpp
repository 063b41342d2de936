/*
 * Prints one page of the candidates held in TBtmp and chooses the columns and the reason text for
 * it. Re_olim takes the portion and the year from the first row, builds the page frame, shares out
 * the column widths, then draws the head, the molad line and the rows of the asked page. Column
 * widths live in two scales: as drawn on the page, and divided by the zoom, which is how the
 * column list holds them. The result is the page count, or 0 when there is nothing to print.
 */
#include "honours/reolim.h"

#include "calendar/luh.h"
#include "common/dbmain.h"
#include "common/global.h"
#include "common/hebdate.h"
#include "db/lookups.h"
#include "db/settings.h"
#include "honours/annualreports.h"
#include "honours/frmselectofweek.h"
#include "reports/engine/drawroutines.h"
#include "reports/engine/drawtarget.h"
#include "reports/engine/report.h"

#include <QDate>
#include <QLineEdit>
#include <QSqlQuery>
#include <QStringList>

namespace tovel::honours {

using reports::DrawTarget;
using reports::kBlack;
using reports::kNavy;
using reports::ListColumn;
using reports::ListPage;
using reports::ListPageOptions;
using reports::report;

namespace {

struct ColumnDef {
    const char* caption;
    double base;
};
// Entry k - 1 belongs to column k. The flag text and the switch in Re_olim use the same k, so an
// entry cannot move without changing both.
constexpr ColumnDef kColumns[13] = {
    {"חבר", 450},    {"סטטוס", 700},  {"עליה", 700},  {"משפחה", 900},    {"פרטי", 1450},
    {"שם אב", 1500}, {"שם אם", 1300}, {"רעיה", 1300}, {"אב רעיה", 1300}, {"סיבה", 1350},
    {"ק", 200},      {"עלה", 350},    {"יעלה", 200},
};

QString text(const QVariant& v) {
    return NoNull(v).toString();
}

// The molad line of the week that opens on the portion's Sunday: empty when
// that Shabbat blesses no month, or the year does not read the portion.
QString mevarchim(const QString& portion, const QString& year) {
    LUH luh;
    const std::optional<std::string> d = luh.Date_prsha(portion.toStdString(), FullShna(year));
    if (!d) return {};
    // The day arrives as dd/MM/yyyy text, so "05/10/2024" becomes 5, 10 and 2024 for the setters
    // below. Text in another form gives an empty line.
    const QDate day = QDate::fromString(QString::fromStdString(*d), QStringLiteral("dd/MM/yyyy"));
    if (!day.isValid()) return {};
    QSqlDatabase db = DbMain();
    // שבת_מברכים takes no arguments, so the date, the city and the clock must be set on the object
    // before it is called.
    luh.setDATdey(day.day());
    luh.setDATmon(day.month());
    luh.setDATyer(day.year());
    luh.setcity(ValNoNull(SettingValue(db, QStringLiteral("city"))));
    luh.setClock(ValNoNull(SettingValue(db, QStringLiteral("clk"))));
    luh.setDATswp(false);
    return QString::fromStdString(luh.שבת_מברכים().value_or(std::string()));
}

} // namespace

QVector<OlimColumn> OlimColumns(const QVariant& flagText) {
    const QString flags = ReadColumnFlags(flagText);
    QVector<OlimColumn> out;
    for (int k = 1; k <= 13; ++k) {
        // The size is tested before the character is read, so a text shorter than k counts as off.
        // With flags "110" columns 1 and 2 are on by flag, 3 and 6 to 9 are off, and 4, 5 and 10
        // to 13 are on anyway: eight columns.
        const bool on =
            k > 10 || k == 4 || k == 5 || k == 10 || (k <= flags.size() && flags[k - 1] == u'1');
        if (on)
            out.push_back({k, QString::fromUtf8(kColumns[k - 1].caption), kColumns[k - 1].base});
    }
    return out;
}

QString OlimReason(const QVariant& event, const QVariant& missedWeeks) {
    const QString e = text(event);
    // An event of blanks alone counts as none; a real one is returned with its blanks untouched.
    if (!e.trimmed().isEmpty()) return e;
    return ValNoNull(missedWeeks) > 0 ? QStringLiteral("הפסיד עליה")
                                      : QStringLiteral("מועמד מהתור");
}

int Re_olim(report& rep, DrawTarget& t, int page) {
    const int records = StartHonoursPage(rep, page);
    const QVariant flagText = SettingValue(DbMain(), QStringLiteral("שדות_דוח_מעומדים"));
    if (records == 0) return 0;

    QString portion, year;
    {
        // One row speaks for the whole report. If the read fails or finds no row, both texts stay
        // empty and the page is still built.
        QSqlQuery first(DbMain());
        if (first.exec(QStringLiteral("SELECT פרשה, שנה FROM TBtmp ORDER BY rowid LIMIT 1")) &&
            first.next()) {
            portion = text(first.value(0));
            year = text(first.value(1));
        }
    }
    ListPageOptions o = HonoursPageOptions();
    o.marginDivisor = 15;
    o.subtitleSize = 12;
    o.subtitleText =
        rep.תיאור_דוח->text() + QStringLiteral("  ") + portion + QStringLiteral("  ") + year;
    o.captionColor = kNavy;
    const ListPage lp(rep, records, o);
    if (lp.pageCount() == 0) return 0;
    rep.SetPageButtons(page, lp.pageCount());

    // Widths: base × (W − 2m) / Σ, given to the frame at zoom 100.
    const QVector<OlimColumn> table = OlimColumns(flagText);
    // The sum cannot be 0: the six fixed columns alone give 900 + 1450 + 1350 + 200 + 350 + 200 =
    // 4450.
    double sum = 0;
    for (const OlimColumn& c : table)
        sum += c.base;
    const double z = lp.zoom();
    QVector<ListColumn> columns;
    double x = 0;
    for (const OlimColumn& c : table) {
        // With only the fixed columns and a usable width of 8900 the factor is 2, so the base 900
        // becomes 1800; at zoom 2 it is stored as 900 again.
        const double w = c.base * lp.usableWidth() / sum;
        columns.push_back({c.caption, w / z, x / z});
        x += w;
    }
    // Narrow columns ("ק", "יעלה") take the room their heads need.
    columns = lp.fitHeads(t, columns);
    // The list as fitHeads returned it serves the frame, the rows and the row numbers alike, so
    // the lines and the texts stay aligned.
    lp.drawFrame(t, page, columns);

    // The Shabbat Mevarchim line, centred above the captions.
    const QString molad = mevarchim(portion, year);
    if (!molad.isEmpty()) {
        const QString line = QStringLiteral("שבת מברכים: ") + molad;
        // The font is set first because the centring and the height below are measured with it.
        t.setFontName(lp.bodyFont());
        t.setFontSize(10 * z);
        t.setFontBold(false);
        t.setFontItalic(false);
        t.setForeColor(kNavy);
        t.setCurrentX((lp.usableWidth() - t.TextWidth(line)) / 2);
        t.setCurrentY(lp.my() - 2.3 * t.TextHeight(line));
        t.Print(line);
        t.setForeColor(kBlack);
    }

    QSqlQuery q(DbMain());
    q.prepare(QStringLiteral("SELECT מספר_חבר, status, typ, privt1, אב, אב1, אם, אם1, woman, "
                             "av_woman, ארוע, לא_עלה, קורא, עלה, עתידי FROM TBtmp ORDER BY rowid "
                             "LIMIT ? OFFSET ?"));
    q.addBindValue(lp.rowsPerPage());
    // OFFSET counts skipped rows from 0: with 30 rows a page, page 2 starts at record 31 and skips
    // 30.
    q.addBindValue(lp.firstRecord(page) - 1);
    if (!q.exec()) return lp.pageCount();
    for (int j = 1; j <= lp.rowsPerPage() && q.next(); ++j) {
        const QVariant id = q.value(0);
        QStringList cells;
        // Cells are added in the order of the table, the order the columns were built in, so cell
        // and column match by position even when optional columns are left out.
        for (const OlimColumn& c : table) {
            switch (c.k) {
            case 1:
                cells << text(id);
                break;
            case 2:
                cells << text(q.value(1));
                break;
            case 3:
                cells << text(q.value(2));
                break;
            case 4:
                cells << text(HaverName(id, QStringLiteral("משפחה"))) + u' ' + text(q.value(3));
                break;
            case 5:
                cells << text(HaverName(id, QStringLiteral("פרטי&פרטי1&זל")));
                break;
            case 6:
                cells << text(q.value(4)) + u' ' + text(q.value(5));
                break;
            case 7:
                cells << text(q.value(6)) + u' ' + text(q.value(7));
                break;
            case 8:
                cells << text(q.value(8));
                break;
            case 9:
                cells << text(q.value(9));
                break;
            case 10:
                cells << OlimReason(q.value(10), q.value(11));
                break;
            case 11:
                cells << (ValNoNull(q.value(12)) != 0 ? QStringLiteral("*") : QString());
                break;
            case 12:
                cells << (ValNoNull(q.value(13)) > 0 ? text(q.value(13)) : QString());
                break;
            default:
                cells << (ValNoNull(q.value(14)) > 0 ? text(q.value(14)) : QString());
                break;
            }
        }
        lp.drawRow(t, j, columns, cells);
        // The row number in the start-side margin, at 7 points.
        const int number = (page - 1) * lp.rowsPerPage() + j;
        const double saved = t.FontSize();
        t.setFontName(lp.bodyFont());
        t.setFontSize(7 * z);
        t.setCurrentX(0);
        t.setCurrentY(lp.rowY(j));
        // The stored width is divided by the zoom, so it is multiplied back before the number is
        // fitted to it.
        t.Print(reports::FitText(t, QString::number(number), columns.first().width * z));
        t.setFontSize(saved);
    }
    return lp.pageCount();
}

} // namespace tovel::honours
