/*
 * Prints the member lists. Each print function gathers its rows and page options and hands them to
 * drawList, which draws one page and returns the page count. Two lists read the scratch table
 * temp.TBtmp, which has to be filled beforehand; the third prints what an installed source hands
 * it. Rows and choices are fetched again for each page, so they must stay unchanged while a
 * printout runs. RegisterMemberReports enters these lists, the member sheet and the member cards
 * under the names they are called by.
 */
#include "members/memberreports.h"

#include "common/dbmain.h"
#include "members/membercards.h"
#include "members/memberlists.h"
#include "members/membersheet.h"
#include "reports/engine/drawtarget.h"
#include "reports/engine/report.h"
#include "reports/engine/reportregistry.h"

#include <QLineEdit>
#include <QSqlQuery>
#include <QSqlRecord>

namespace tovel::members {

using reports::DrawTarget;
using reports::ListColumn;
using reports::ListPage;
using reports::ListPageOptions;
using reports::report;

namespace {

// The source lives in a function-local static, so it is constructed at its first use, whatever the
// start-up order. Until one is installed it is an empty function, which tests false.
std::function<MitpallChoice()>& mitpallSource() {
    static std::function<MitpallChoice()> source;
    return source;
}
std::function<AlfonPrintout()>& alfonSource() {
    static std::function<AlfonPrintout()> source;
    return source;
}

// The query must stand on a row. NULL, and a field the row does not have, both come back as an
// empty string, so the cell prints blank.
QString text(const QSqlQuery& q, const char* field) {
    const QVariant v = q.value(QString::fromUtf8(field));
    return v.isNull() ? QString() : v.toString();
}

// The member list's columns in printing order: caption, base width and the
// cell each prints (an index into MitpallRows' cells).
struct MitpallColumn {
    const char* caption;
    int width;
};
// Position k means the same column here, in the cells of a MitpallRows row and in the flags text,
// so an entry moved here has to move in the other two as well. For instance k = 2 is the family
// name in all three. The widths count only in proportion to each other.
constexpr MitpallColumn kMitpallColumns[11] = {{"חבר", 450},    {"מ' הלכתי", 700}, {"משפחה", 800},
                                               {"פרטי", 1150},  {"שם אב", 1150},   {"רעיה", 1150},
                                               {"סטטוס", 650},  {"כתובת", 1550},   {"עיר", 850},
                                               {"טלפון", 1200}, {"סלולרי", 1100}};

// Same order as MitpallChoice::types. The texts are compared with the stored typ, so they must
// match it letter for letter.
const char* const kTypes[3] = {"כהן", "לוי", "ישראל"};

// The head of the member lists: margins H / 14, the date line one margin
// further in and lower, a smaller italic subtitle, captions in its style,
// running numbers.
ListPageOptions memberListPage() {
    // Shared by Re_mitpall and Re_alfon, which add their own subtitle text; Re_bet_av sets its own
    // measures.
    ListPageOptions o;
    o.marginDivisor = 14;
    o.dateLineEndMargins = 2;
    o.dateLineTopMargins = 0.5;
    o.subtitleSize = 12;
    o.subtitleItalic = true;
    o.subtitleTop = 300;
    o.captionColor = reports::kNavy;
    o.captionItalic = true;
    o.rowNumberSize = 7;
    o.scaleSeparatorGap = false;
    return o;
}

// Draws the page of a list whose rows and columns are known.
int drawList(report& rep, DrawTarget& t, int page, const ListPageOptions& o,
             const QVector<QStringList>& rows,
             const std::function<QVector<ListColumn>(const ListPage&)>& columnsFor,
             const QVector<int>* cellOf = nullptr) {
    rep.cmdStatus->setText(QString::number(page));
    // An empty list gives 0 pages and draws nothing; the layout below is never made for zero rows.
    if (rows.isEmpty()) return 0;
    const ListPage lp(rep, int(rows.size()), o);
    rep.SetPageButtons(page, lp.pageCount());
    // columnsFor has to run before the first row is drawn: for Re_mitpall it also fills the list
    // that cellOf points to, which the loop below reads.
    const QVector<ListColumn> columns = lp.fitHeads(t, columnsFor(lp));
    lp.drawFrame(t, page, columns);
    // r counts records from 1 over the whole list and is the number handed on with the row, while
    // i is the line on this page. With 20 lines to a page, a page that begins at record 41 of 45
    // draws five rows and stops.
    int r = lp.firstRecord(page);
    for (int i = 1; i <= lp.rowsPerPage() && r <= rows.size(); ++i, ++r) {
        const QStringList& all = rows[r - 1];
        QStringList cells;
        // With cellOf {2, 3} a row of eleven cells prints only its family and first name. An index
        // beyond the row gives an empty cell.
        if (cellOf)
            for (int c : *cellOf)
                cells << all.value(c);
        else
            cells = all;
        lp.drawRow(t, i, columns, cells, r);
    }
    return lp.pageCount();
}

} // namespace

// ------------------------------------------------------------ Re_mitpall

void setMitpallChoiceSource(std::function<MitpallChoice()> source) {
    // The source is called at every page, so whatever it captures must outlive its installation.
    // An empty function takes it out again.
    mitpallSource() = std::move(source);
}

MitpallChoice CurrentMitpallChoice() {
    return mitpallSource() ? mitpallSource()() : MitpallChoice{};
}

QString MitpallSubtitle(const QString& title, const MitpallChoice& c) {
    QString out = title;
    // With no group chosen the title stands alone, without the words that introduce a selection.
    if (c.types[0] || c.types[1] || c.types[2]) {
        out += QStringLiteral("    לפי בחירה ");
        if (c.types[0]) out += QStringLiteral("כהן, ");
        if (c.types[1]) out += QStringLiteral("לוי, ");
        if (c.types[2]) out += QStringLiteral("ישראל ");
    }
    return out;
}

QVector<QStringList> MitpallRows(QSqlDatabase db, const MitpallChoice& c) {
    QVector<QStringList> out;
    // "WHERE 1" lets each unticked group append its own AND. The conditions exclude groups rather
    // than pick them: a typ with some other text stays listed, and a NULL typ drops out as soon as
    // one group is unticked but is listed when all three are ticked.
    QString sql = QStringLiteral("SELECT * FROM temp.TBtmp WHERE 1");
    QVariantList binds;
    for (int i = 0; i < 3; ++i)
        if (!c.types[i]) {
            // A member without a group fails the test, as in the query window.
            sql += QStringLiteral(" AND typ <> ?");
            binds << QString::fromUtf8(kTypes[i]);
        }
    // HEBREW is not a collation built into SQLite, so the connection must provide it; without it
    // the prepare fails and the list comes back empty.
    sql += QStringLiteral(" ORDER BY family COLLATE HEBREW, privt COLLATE HEBREW");
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.prepare(sql)) return out;
    for (const QVariant& b : binds)
        q.addBindValue(b);
    if (!q.exec()) return out;
    auto pair = [&q](const char* a, const char* b) {
        return text(q, a) + QLatin1Char(' ') + text(q, b);
    };
    while (q.next())
        out.push_back({text(q, "ID"), text(q, "typ"), text(q, "family"), pair("privt", "privt1"),
                       pair("nam_av", "nam_av1"), pair("woman", "woman1"), text(q, "status"),
                       text(q, "address"), text(q, "city"), text(q, "telephone"),
                       text(q, "selolar")});
    return out;
}

QVector<ListColumn> MitpallColumns(const QString& flags, double usableWidth, QVector<int>* cells) {
    // Only the first 11 flags are looked at, and a text shorter than that counts as "0" for the
    // rest.
    QVector<int> chosen;
    for (int k = 0; k < 11; ++k)
        if (k < flags.size() && flags[k] == QLatin1Char('1')) chosen << k;
    // No column chosen (a settings row written elsewhere): family and first
    // name, rather than a division by nothing.
    if (chosen.isEmpty()) chosen = {2, 3};
    // Each column gets its share of the usable width. Family (800) and first name (1150) on 9750
    // twips total 1950, so they become 4000 and 5750 wide and start at 0 and 4000.
    double total = 0;
    for (int k : chosen)
        total += kMitpallColumns[k].width;
    QVector<ListColumn> out;
    double x = 0;
    for (int k : chosen) {
        const double w = kMitpallColumns[k].width * usableWidth / total;
        out.push_back({QString::fromUtf8(kMitpallColumns[k].caption), w, x});
        x += w;
    }
    if (cells) *cells = chosen;
    return out;
}

int Re_mitpall(report& rep, DrawTarget& t, int page) {
    const QString flags = StoredFlags();
    const MitpallChoice choice = CurrentMitpallChoice();
    const QVector<QStringList> rows = MitpallRows(DbMain(), choice);
    ListPageOptions o = memberListPage();
    o.subtitleText = MitpallSubtitle(rep.תיאור_דוח->text(), choice);
    o.extraHeadLine = choice.headLine;
    // The cells follow the chosen columns, known once they are laid out.
    QVector<int> cells;
    // The columns are computed at zoom 100, hence the division by the zoom. The lambda fills cells
    // by reference while drawList runs.
    auto columns = [&](const ListPage& lp) {
        return MitpallColumns(flags, lp.usableWidth() / lp.zoom(), &cells);
    };
    return drawList(rep, t, page, o, rows, columns, &cells);
}

// ------------------------------------------------------------- Re_bet_av

QVector<ListColumn> BetAvColumns() {
    // Each third number is the sum of the widths before it, as 3600 + 2250 = 5850 for the city, so
    // a changed width shifts every start after it. The columns end at 9500.
    return {{QStringLiteral("מספר חבר"), 1200, 0}, {QStringLiteral("משפחה"), 1200, 1200},
            {QStringLiteral("פרטי"), 1200, 2400},  {QStringLiteral("כתובת"), 2250, 3600},
            {QStringLiteral("עיר"), 1250, 5850},   {QStringLiteral("טלפון"), 1200, 7100},
            {QStringLiteral("סלולרי"), 1200, 8300}};
}

QVector<QStringList> BetAvRows(QSqlDatabase db) {
    QVector<QStringList> out;
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // The fields must keep the order of BetAvColumns. This list needs TBtmp as its own launcher
    // builds it: without a column פרטי the query fails and no rows come back. Ordering by rowid
    // keeps the table's stored order.
    if (!q.exec(QStringLiteral("SELECT ID, family, [פרטי], address, city, telephone, selolar "
                               "FROM temp.TBtmp ORDER BY rowid")))
        return out;
    while (q.next()) {
        QStringList row;
        for (int i = 0; i < 7; ++i)
            row << (q.value(i).isNull() ? QString() : q.value(i).toString());
        out.push_back(row);
    }
    return out;
}

int Re_bet_av(report& rep, DrawTarget& t, int page) {
    // Drawn on the target it is given only: a preview that cannot be made
    // never turns into printed paper.
    ListPageOptions o;
    o.marginDivisor = 17;
    o.cornerMarkX = 1;
    o.cornerMarkY = 1;
    o.dateLineEndMargins = 2;
    o.dateLineTopMargins = 0.5;
    o.subtitleSize = 14;
    o.subtitleItalic = true;
    o.subtitleTop = 0;
    o.subtitleTopMargins = 2.0 / 3.0;
    o.captionColor = reports::kNavy;
    o.captionItalic = true;
    o.rowNumberSize = 7;
    o.scaleSeparatorGap = false;
    const QVector<QStringList> rows = BetAvRows(DbMain());
    // No cell list is passed, since the rows already hold their cells in column order.
    return drawList(rep, t, page, o, rows, [](const ListPage&) { return BetAvColumns(); });
}

// -------------------------------------------------------------- Re_alfon

void setAlfonSource(std::function<AlfonPrintout()> source) {
    alfonSource() = std::move(source);
}

QVector<ListColumn> FittedColumns(const QStringList& captions, const QVector<int>& widths,
                                  double usableWidth) {
    double total = 0;
    for (int w : widths)
        total += w;
    QVector<ListColumn> out;
    // No widths, or widths of zero, give no columns instead of a division by zero. Otherwise
    // widths 1000 and 3000 on 8000 twips become 2000 and 6000.
    if (total <= 0) return out;
    double x = 0;
    for (int i = 0; i < widths.size(); ++i) {
        const double w = widths[i] * usableWidth / total;
        // A width without a caption gets an empty heading.
        out.push_back({captions.value(i), w, x});
        x += w;
    }
    return out;
}

int Re_alfon(report& rep, DrawTarget& t, int page) {
    // Without a source the printout is empty, and drawList returns 0 pages.
    const AlfonPrintout p = alfonSource() ? alfonSource()() : AlfonPrintout{};
    ListPageOptions o = memberListPage();
    // The subtitle is fixed because the box תיאור_דוח, which Re_mitpall prints as its title,
    // carries the orientation here.
    o.subtitleText = QStringLiteral("אלפון");
    return drawList(rep, t, page, o, p.rows, [&p](const ListPage& lp) {
        return FittedColumns(p.captions, p.widths, lp.usableWidth() / lp.zoom());
    });
}

int AlfonOrientation(report& rep) {
    // The member list's two buttons hand "1" (portrait) or "2" (landscape).
    return rep.תיאור_דוח->text().trimmed() == QLatin1String("2") ? 2 : 1;
}

void RegisterMemberReports() {
    reports::RegisterReport(
        {QStringLiteral("Re_mitpall"), 1, QStringLiteral("רשימת מתפללים"), &Re_mitpall});
    reports::RegisterReport(
        {QStringLiteral("Re_bet_av"), 1, QStringLiteral("דוח ראשי משפחה"), &Re_bet_av});
    // The member list hands the orientation its button chose ("1", "2").
    reports::ReportEntry alfon{QStringLiteral("Re_alfon"), 1, {}, &Re_alfon, &AlfonOrientation};
    alfon.caption = QStringLiteral("אלפון");
    reports::RegisterReport(alfon);
    reports::RegisterReport(MemberSheetEntry());
    reports::RegisterReport(MemberCardsEntry());
}

reports::ReportEntry MemberSheetEntry() {
    reports::ReportEntry e{QStringLiteral("דוח_פרטי_חבר"), 1, {}, &דוח_פרטי_חבר};
    // The sheet prints the marked members, one to a page, and does not use TBtmp.
    e.readsChosenMembers = true;
    // The sheet's rows keep the height of 14 point text whatever size is chosen, so this function
    // finds the largest size whose bold labels still clear the rule in each row.
    e.largestFontSize = &MemberSheetLargestSize;
    // The cards window hands the year; its button names the sheet.
    e.caption = QStringLiteral("השלמת נתונים");
    return e;
}

reports::ReportEntry MemberCardsEntry() {
    reports::ReportEntry e{QStringLiteral("כרטיסי_חבר"), 1, {}, &MemberCardsByDesign};
    e.readsChosenMembers = true;
    // Handed the year, by the cards window and the candidates' run alike.
    e.caption = QStringLiteral("כרטיסי חבר");
    return e;
}

} // namespace tovel::members
