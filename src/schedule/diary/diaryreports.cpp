#include "schedule/diary/diaryreports.h"

#include "common/dbmain.h"
#include "db/folderaccess.h"
#include "reports/engine/drawroutines.h"
#include "reports/engine/drawtarget.h"
#include "reports/engine/listpage.h"
#include "reports/engine/report.h"
#include "reports/engine/reportregistry.h"
#include "reports/engine/reportservices.h"
#include "reports/engine/wholetext.h"

#include <QLineEdit>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVector>
#include <stdexcept>

namespace tovel::diary {

using reports::DrawTarget;
using reports::report;

namespace {

const QString kDavid = QStringLiteral("David");

std::function<DiaryPictures()>& picturesProvider() {
    static std::function<DiaryPictures()> p;
    return p;
}

DiaryPictures pictures() {
    return picturesProvider() ? picturesProvider()() : DiaryPictures{};
}

// The rows of TBtmp in their order, the named columns of each as text (a
// Null or missing column reads as empty). A table that cannot be read is an
// error of the run, which the report window reports.
QVector<QStringList> tmpRows(const QStringList& columns) {
    QSqlQuery q(DbMain());
    if (!q.exec(QStringLiteral("SELECT * FROM TBtmp ORDER BY שורה")))
        throw std::runtime_error(QStringLiteral("לא ניתן לקרוא את רשימת השבוע (TBtmp): %1")
                                     .arg(DataFilesOutcomeText(DbMain(), q.lastError().text(), 0))
                                     .toUtf8()
                                     .toStdString());
    QVector<QStringList> out;
    while (q.next()) {
        const QSqlRecord rec = q.record();
        QStringList cells;
        for (const QString& c : columns) {
            const int i = rec.indexOf(c);
            cells << (i < 0 || q.value(i).isNull() ? QString() : q.value(i).toString());
        }
        out << cells;
    }
    return out;
}

// The two lists share one frame: no column heads, separators or row rules,
// the subtitle half a margin down in bold italic navy, the date line ending
// two side margins from the far edge and 27 blanks after the page line.
reports::ListPageOptions listOptions(double subtitleSize) {
    reports::ListPageOptions o;
    o.dateLineEndMargins = 2;
    o.subtitleSize = subtitleSize;
    o.subtitleItalic = true;
    o.subtitleTop = 0;
    o.subtitleTopHeadMargins = 0.5;
    o.pageLineBlanks = 27;
    o.columnHeads = false;
    o.rowRules = false;
    return o;
}

const QVector<reports::ListColumn> kListColumns = {
    {QString(), 800, 0}, {QString(), 7000, 800}, {QString(), 3500, 7800}};

// One page of a list: the frame is drawn also when the table is empty (no
// pages) and on a page past the last.
int drawList(report& rep, DrawTarget& t, int page, const QVector<QVector<reports::ListCell>>& rows,
             const reports::ListPageOptions& options) {
    rep.cmdStatus->setText(QString::number(page));
    const int n = static_cast<int>(rows.size());
    const reports::ListPage lp(rep, n, options);
    rep.SetPageButtons(page, lp.pageCount());
    // The three columns reach past a portrait page's text: they keep to it,
    // narrower in proportion, so that the day's date ends on the page.
    const QVector<reports::ListColumn> columns = lp.withinWidth(kListColumns);
    lp.drawFrame(t, page, columns);
    const int first = page > 1 ? (page - 1) * lp.rowsPerPage() : 0;
    for (int i = 1, r = first; i <= lp.rowsPerPage() && r < n; ++i, ++r)
        lp.drawRow(t, i, columns, rows[r]);
    return lp.pageCount();
}

// The card layouts: cards across and down a page, the sizes and tops of
// the first six lines, and whether the credit line is the seventh.
struct CardLayout {
    int across;
    int down;
    std::array<double, 6> sizes;
    std::array<double, 6> tops;
    bool creditLine;
};

const CardLayout kLargeCards{
    2, 5, {12, 14, 12, 16, 16, 12}, {200, 600, 1000, 1400, 1800, 2200}, true};
const CardLayout kSmallCards{
    3, 7, {10, 11, 10, 12, 12, 10}, {200, 500, 800, 1100, 1400, 1700}, false};

constexpr double kFlowerWidth = 28 * kTwipsPerPixel;
constexpr double kFlowerHeight = 24 * kTwipsPerPixel;

// Card k of a page: three nested frames, a flower in each inner corner and
// the seven centred lines. Column 0 is the right-hand column. The lines of a
// card stand over its own frame in both writing directions.
void drawCard(DrawTarget& t, const CardLayout& L, int k, double z, double W, double H,
              const DiaryPictures& pics, const QStringList& row) {
    const double cw = W / L.across; // the width lines are cut to and centred in
    const double ch = H / L.down;
    const int r = k / L.across;
    const int c = k % L.across;
    const double a = 50 * z + c * cw;
    const double top = 50 * z + r * ch;
    const double R = W - a;
    const double Lx = R - cw + 100 * z;
    const double T = top;
    const double B = top + ch - 100 * z;

    t.setForeColor(reports::kBlack);
    t.setDrawWidth(1);
    t.setFillStyle(reports::kFillTransparent);
    t.Box(R, T, Lx, B, reports::kBlack);
    t.Box(R - 45, T + 45, Lx + 45, B - 45, reports::kBlack);
    t.Box(R - 90, T + 90, Lx + 90, B - 90, reports::kBlack);

    auto flower = [&](int index, double x, double y) {
        t.PaintPicture(pics.flowers[index], x, y, kFlowerWidth, kFlowerHeight);
    };
    flower(2, R - cw + 220, T + 110);
    flower(3, R - 520, T + 110);
    flower(0, R - 520, top + ch - 560);
    flower(1, R - cw + 220, top + ch - 560);

    const QString lines[7] = {QStringLiteral("בס\"ד   "),
                              reports::SynTitle(),
                              QStringLiteral("מאחל מזל טוב ל..."),
                              row.value(0),
                              row.value(1),
                              QStringLiteral("שיחול ביום ") + row.value(2),
                              reports::CreditLine()};
    const bool bold[7] = {false, true, true, true, true, false, false};
    const int count = L.creditLine ? 7 : 6;
    // A line keeps inside the inner frame, and between the flowers where it
    // stands level with them, a little clear of both.
    const double clear = 60 * z;
    const double inside = (R - 90) - (Lx + 90) - 2 * clear;
    const double betweenFlowers = (R - 520) - (R - cw + 220 + kFlowerWidth) - 2 * clear;
    const auto levelWithFlowers = [&](double y, double h) {
        const auto meets = [&](double from) { return y < from + kFlowerHeight && from < y + h; };
        return meets(T + 110) || meets(top + ch - 560);
    };
    for (int i = 0; i < count; ++i) {
        t.setFontName(kDavid);
        t.setFontSize((i < 6 ? L.sizes[i] : 10) * z);
        t.setFontBold(bold[i]);
        t.setForeColor(reports::kBlack);
        const double y = top + (i < 6 ? L.tops[i] : 2600) * z;
        const double room = levelWithFlowers(y, t.TextHeight(lines[i])) ? betweenFlowers : inside;
        // A long name prints smaller, then cut with its mark; the day's
        // date stays whole.
        const double size = t.FontSize();
        const QString text =
            i == 5 ? reports::KeepEnds(t, QStringLiteral("שיחול ביום "), QString(), row.value(2),
                                       room, reports::kLegibleSize * z)
                   : reports::ShrinkOrCut(t, lines[i], room, reports::kLegibleSize * z);
        const double w = t.TextWidth(text);
        // Right to left the position counts from the right edge; left to
        // right the same left end is reached from the left edge.
        const double x = t.RightToLeft() ? a + (cw - w) / 2 : R - cw + (cw - w) / 2;
        t.setCurrentX(x);
        t.setCurrentY(y);
        t.Print(text);
        t.setFontSize(size);
    }
}

int drawCards(report& rep, DrawTarget& t, int page, const CardLayout& L) {
    rep.cmdStatus->setText(QString::number(page));
    const QVector<QStringList> rows =
        tmpRows({QStringLiteral("הודעה1"), QStringLiteral("הודעה2"), QStringLiteral("תאריך")});
    if (rows.isEmpty()) return 0;
    const int n = static_cast<int>(rows.size());
    const int perPage = L.across * L.down;
    const int pages = (n - 1) / perPage + 1;
    rep.מספר_הדפים->setText(QString::number(pages));
    const double z = rep.ZoomFactor();
    const double W = rep.Printer().ScaleWidth() * z;
    const double H = 0.97 * rep.Printer().ScaleHeight() * z;
    const DiaryPictures pics = pictures();
    t.setFontName(kDavid);
    const int first = page > 1 ? (page - 1) * perPage : 0;
    for (int k = 0; k < perPage && first + k < n; ++k)
        drawCard(t, L, k, z, W, H, pics, rows[first + k]);
    rep.SetPageButtons(page, pages);
    return pages;
}

} // namespace

// The day a row's occasion falls on: its date whole after the words.
reports::ListCell dayCell(const QString& date) {
    return {QStringLiteral("שיחול ביום "), QString(), date};
}

int דוח_שמחות(report& rep, DrawTarget& t, int page) {
    QVector<QVector<reports::ListCell>> rows;
    for (const QStringList& r : tmpRows({QStringLiteral("שורה"), QStringLiteral("הודעה1"),
                                         QStringLiteral("הודעה2"), QStringLiteral("תאריך")}))
        // A long name gives way to the occasion after it.
        rows.push_back({{QString(), r[0], QString()},
                        {QStringLiteral("מזל טוב ל...  "), r[1] + u' ', r[2]},
                        dayCell(r[3])});
    return drawList(rep, t, page, rows, listOptions(14));
}

int דוח_חיובים(report& rep, DrawTarget& t, int page) {
    QVector<QVector<reports::ListCell>> rows;
    for (const QStringList& r :
         tmpRows({QStringLiteral("שורה"), QStringLiteral("הודעה"), QStringLiteral("תאריך")})) {
        // The message is the name and the occasion ("ליום פטירת אביו"): a
        // long name gives way to the occasion.
        const QString& message = r[1];
        const qsizetype at = message.lastIndexOf(QStringLiteral(" ליום פטירת "));
        const reports::ListCell said =
            at < 0 ? reports::ListCell{QString(), message, QString()}
                   : reports::ListCell{QString(), message.left(at), message.mid(at)};
        rows.push_back({{QString(), r[0], QString()}, said, dayCell(r[2])});
    }
    reports::ListPageOptions o = listOptions(16);
    // The candle in the head, at the same place in both writing directions.
    const double z = rep.ZoomFactor();
    const double sideMargin = rep.Printer().ScaleWidth() * z / 30;
    const QImage candle = pictures().candle;
    o.beforeHeadRule = [candle, z, sideMargin](DrawTarget& target) {
        target.PaintPicture(candle, sideMargin, 50 * z, 300 * z, 800 * z);
    };
    return drawList(rep, t, page, rows, o);
}

int דוח_כרטיסי_ברכה(report& rep, DrawTarget& t, int page) {
    return drawCards(rep, t, page, kLargeCards);
}

int דוח_כרטיסי_ברכה_קטן(report& rep, DrawTarget& t, int page) {
    return drawCards(rep, t, page, kSmallCards);
}

void RegisterDiaryReports() {
    reports::RegisterReport({QStringLiteral("דוח_שמחות"), 1, QString(), &דוח_שמחות});
    reports::RegisterReport({QStringLiteral("דוח_חיובים"), 1, QString(), &דוח_חיובים});
    // The diary hands the greeting cards nothing: their print properties
    // take the name of its button.
    reports::ReportEntry cards{QStringLiteral("דוח_כרטיסי_ברכה"), 1, QString(), &דוח_כרטיסי_ברכה};
    cards.caption = QStringLiteral("כרטיסי ברכה");
    reports::RegisterReport(cards);
}

void setDiaryPicturesProvider(std::function<DiaryPictures()> provider) {
    picturesProvider() = std::move(provider);
}

} // namespace tovel::diary
