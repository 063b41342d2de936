#include "finance/statement.h"

#include "common/dbmain.h"
#include "common/global.h"
#include "common/hebdate.h"
#include "common/lang.h"
#include "common/money.h"
#include "common/vbvalue.h"
#include "db/keptread.h"
#include "db/lookups.h"
#include "db/sqlitehandle.h"
#include "finance/donorquery.h"
#include "finance/moneypage.h"
#include "reports/engine/drawroutines.h"
#include "reports/engine/listpage.h"
#include "reports/engine/report.h"
#include "reports/engine/reportservices.h"
#include "reports/engine/wholetext.h"

#include <QHash>
#include <QLineEdit>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <cmath>
#include <optional>

namespace tovel::finance {

using reports::DrawTarget;
using reports::report;

namespace {

const QString kDavid = QStringLiteral("David");
const QString kNameKey = QStringLiteral("משפחה&פרטי&פרטי1&זל");

// The governing date of a ledger line, and its day as "yyyy-mm-dd".
const QString kLineDate =
    QStringLiteral("CASE WHEN coalesce(TBteromot.שולם, 0) <> 0 THEN TBteromot.תאריך_תשלום "
                   "ELSE TBteromot.תאריך_התחייבות END");
QString lineDay() {
    return QStringLiteral("substr(") + kLineDate + QStringLiteral(", 1, 10)");
}
// Lines whose day lies from ? to ? (both included); a line without its date
// never does.
QString periodCondition() {
    return QStringLiteral("coalesce(") + lineDay() + QStringLiteral(", '') <> '' AND ") +
           lineDay() + QStringLiteral(" BETWEEN ? AND ?");
}

void printAt(DrawTarget& t, double x, double y, const QString& text) {
    t.setCurrentX(x);
    t.setCurrentY(y);
    t.Print(text);
}

void font(DrawTarget& t, const QString& name, double size, bool bold = false) {
    t.setFontName(name);
    t.setFontSize(size);
    t.setFontBold(bold);
    t.setFontItalic(false);
    t.setFontUnderline(false);
}

QString money(double v) {
    return FormatNumber(v, MoneyFrmt());
}
// A debit or credit cell: the amount through the money format, "" when empty.
QString moneyOrEmpty(const QVariant& v) {
    if (VbText(NoNull(v)).isEmpty()) return QString();
    return money(ValNoNull(v));
}

std::optional<QDate> dateItem(const QVariant& item) {
    if (!IsDate(item)) return std::nullopt;
    const std::optional<QDateTime> d = DateOf(item);
    if (!d) return std::nullopt;
    return d->date();
}

} // namespace

// ---- the frame ----

StatementFrame::StatementFrame(report& rep, int records, QVector<StatementColumn> columns)
    : columns_(std::move(columns)) {
    const reports::ListPage lp(rep, records, 8);
    z_ = lp.zoom();
    W_ = lp.W();
    H_ = lp.H();
    m_ = lp.mx();
    t_ = lp.my();
    rowh_ = lp.rowHeight();
    rows_ = lp.rowsPerPage();
    pages_ = lp.pageCount();
    fontName_ = lp.bodyFont();
    fontSize_ = lp.bodySize();
    english_ = GetLang(-1) != 0;
    {
        reports::PrinterTarget& pr = rep.Printer();
        const QString savedName = pr.FontName();
        const double savedSize = pr.FontSize();
        const bool savedBold = pr.FontBold();
        pr.setFontName(fontName_);
        pr.setFontSize(12);
        pr.setFontBold(false);
        headStep_ = std::min(rowh_, 1.1 * pr.TextHeight(QStringLiteral("א")) * z_);
        pr.setFontName(savedName);
        pr.setFontSize(savedSize);
        pr.setFontBold(savedBold);
    }
    placeColumns();
}

void StatementFrame::placeColumns() {
    starts_.clear();
    double start = 0;
    for (const StatementColumn& c : columns_) {
        starts_ << start;
        start += c.width;
    }
    starts_ << start;
}

void StatementFrame::keepRows(int rows, int records) {
    rows_ = std::max(1, std::min(rows_, rows));
    pages_ = records <= 0 ? 0 : 1 + (records - 1) / rows_;
}

void StatementFrame::fitWhole(DrawTarget& t, int k, int giver, const QStringList& cells,
                              const QStringList& closing, double closingSize) {
    if (k < 1 || k > columns_.size() || giver < 1 || giver >= k) return;
    // The width a text takes at the smallest size it may print in.
    const auto least = [&t, this](const QString& text) {
        const double size = t.FontSize();
        t.setFontSize(std::min(size, reports::kLegibleSize * z_));
        const double w = t.TextWidth(text);
        t.setFontSize(size);
        return w;
    };
    // The room a money cell has (moneyCell) and a text ending at the next
    // column's start (endingAt).
    const double ending = x(k + 1) - x(k) - m_;
    const double cellRoom = english_ ? ending : room(k);
    double short_ = 0;
    for (const QString& c : cells)
        short_ = std::max(short_, least(c) - cellRoom);
    if (!closing.isEmpty()) {
        const double size = t.FontSize();
        const bool bold = t.FontBold();
        t.setFontSize(closingSize);
        t.setFontBold(true);
        for (const QString& c : closing)
            short_ = std::max(short_, least(c) - ending);
        t.setFontSize(size);
        t.setFontBold(bold);
    }
    if (short_ <= 0) return;
    // The width the giver, before k, gives moves k's start towards it: its
    // room grows by as much, also where the page's edge bounds it.
    const double given = std::min(short_ / z_ + 1, columns_[giver - 1].width * 2 / 3);
    columns_[k - 1].width += given;
    columns_[giver - 1].width -= given;
    placeColumns();
}

double StatementFrame::x(int k) const {
    if (k < 1 || k > starts_.size()) return 0;
    return starts_[k - 1] * z_;
}

double StatementFrame::width(int k) const {
    if (k < 1 || k > columns_.size()) return 0;
    return columns_[k - 1].width * z_;
}

void StatementFrame::head(DrawTarget& t, const QString& title) const {
    t.setForeColor(reports::kBlack);
    font(t, kDavid, 12 * z_);
    const QString mark = QStringLiteral("בס\"ד   ");
    printAt(t, m_, 1, mark);
    const double markEnd = m_ + t.TextWidth(mark.trimmed());
    const QString hebrew = reports::HebDatToday();
    printAt(t, R() - t.TextWidth(hebrew), m_ / 2, hebrew);
    const QString civil = reports::TodayDashed();
    printAt(t, R() - t.TextWidth(civil), m_, civil);
    const double datesStart = R() - std::max(t.TextWidth(hebrew), t.TextWidth(civil));
    // A long name keeps clear of the mark and the dates beside it: smaller,
    // on two lines or cut.
    font(t, kDavid, 18 * z_, true);
    reports::PrintHeadTitle(t, reports::SynTitle(), 0, R() / 2, markEnd, datesStart,
                            reports::kHeadClear * z_, 0, reports::kLegibleSize * z_);
    font(t, fontName_, 11 * z_, true);
    printAt(t, (R() - t.TextWidth(title)) / 2, m_, title);
}

void StatementFrame::frameLine(DrawTarget& t, double y, int drawWidth, long color) const {
    // From the first column's rule to the last one's.
    const double first = m_ - 50 * z_;
    const double last = std::min(x(int(columns_.size())) + m_ - 50 * z_, W_);
    t.setDrawWidth(drawWidth);
    if (t.RightToLeft())
        t.Line(W_ - last, y, W_ - first, y, color);
    else
        t.Line(first, y, last, y, color);
    t.setDrawWidth(1);
}

void StatementFrame::headRule(DrawTarget& t) const {
    t.setFontSize(10 * z_);
    t.setFontBold(false);
    frameLine(t, t_, 5, reports::kNavy);
}

void StatementFrame::columnHeads(DrawTarget& t, double bottom) const {
    font(t, fontName_, 8 * z_);
    t.setForeColor(reports::kBlack);
    t.setDrawWidth(1);
    const double size = t.FontSize();
    const double top = reports::HeadTop(t_, rowh_, t.TextHeight(), 5, z_);
    for (int k = 1; k <= columns_.size(); ++k) {
        const StatementColumn& c = columns_[k - 1];
        // A caption prints whole within its column's cells, smaller where
        // they are narrow. One that would run past the page's far edge is
        // left out rather than shown cut by the edge; its column's rule
        // still stands, at the edge where the column starts past it.
        // Smaller than the legible size it is cut.
        const QString caption = reports::ShrinkOrCut(t, english_ ? c.english : c.hebrew, room(k),
                                                     reports::kLegibleSize * z_);
        if (!caption.isEmpty() && x(k) + m_ + t.TextWidth(caption) <= W_ + 0.5)
            printAt(t, x(k) + m_, top, caption);
        t.setFontSize(size);
        const double logical = std::min(x(k) + m_ - 50 * z_, W_);
        const double px = t.RightToLeft() ? W_ - logical : logical;
        t.Line(px, top, px, bottom, reports::kBlack);
    }
}

double StatementFrame::room(int k) const {
    // A cell ends 50 twips short of the next column's rule, as it starts 50
    // twips after its own; a column that runs past the page ends its cells
    // a margin short of the page's edge.
    return std::max(0.0, std::min(width(k) - 100 * z_, W_ - m_ - (x(k) + m_)));
}

void StatementFrame::textCell(DrawTarget& t, int k, double y, const QString& text) const {
    reports::PrintCell(t, x(k) + m_, y, text, room(k), reports::kLegibleSize * z_);
}

void StatementFrame::wholeCell(DrawTarget& t, int k, double y, const QString& text) const {
    reports::PrintWhole(t, x(k) + m_, y, text, room(k), reports::kLegibleSize * z_);
}

namespace {
// A text ending at x: a text read whole in the size that fits width, down
// to floorSize and cut there, any other cut to it.
void printEndingAt(DrawTarget& t, double x, double y, const QString& text, double width,
                   double floorSize) {
    const double size = t.FontSize();
    QString shown = text;
    if (reports::ReadsWhole(text))
        shown = reports::WholeOrCut(t, text, width, floorSize);
    else
        shown = reports::CutToWidth(t, text, width);
    printAt(t, x - t.TextWidth(shown), y, shown);
    t.setFontSize(size);
}
} // namespace

void StatementFrame::moneyCell(DrawTarget& t, int k, double y, const QString& text) const {
    if (text.isEmpty()) return; // an empty debit or credit cell prints nothing
    if (english_)
        endingAt(t, k + 1, k, y, text);
    else
        textCell(t, k, y, text);
}

void StatementFrame::endingAt(DrawTarget& t, int endK, int cutK, double y,
                              const QString& text) const {
    // From column cutK's cells, 50 twips after its rule, to the end.
    printEndingAt(t, x(endK), y, text, std::max(0.0, x(endK) - x(cutK) - m_),
                  reports::kLegibleSize * z_);
}

void StatementFrame::rowRule(DrawTarget& t, double y) const {
    frameLine(t, y, 1, reports::kBlack);
}

void StatementFrame::closingRule(DrawTarget& t, double y) const {
    frameLine(t, y, 3, reports::kBlack);
}

void StatementFrame::foot(DrawTarget& t, int page, double footY) const {
    t.setFontName(kDavid);
    frameLine(t, footY, 5, reports::kNavy);
    font(t, kDavid, 10 * z_);
    t.setForeColor(reports::kBlack);
    printAt(t, m_, footY + m_ / 6, reports::ListPage::pageLine(page, pages_, 27));
    printAt(t, m_, footY + m_ / 1.4, reports::FittedCreditLine(t, W_ - 2 * m_));
    if (page > 1) printAt(t, m_, H_ - m_, QStringLiteral("<<<<<"));
    if (page < pages_) {
        const QString later = QStringLiteral(">>>>>");
        printAt(t, R() - m_ - t.TextWidth(later), H_ - m_, later);
    }
}

QString StatementBalanceText(double b) {
    // Rounded once, as the donors grid and the balances list round it.
    const QString amount = MoneyFigure(b, MoneyFrmt());
    return RoundsBelowZero(-b, MoneyFrmt()) ? InBrackets(amount) : amount;
}

QString StatementBalanceWords(double b, bool english) {
    if (b == 0) return QString();
    if (english) return b < 0 ? QStringLiteral("debit balance") : QStringLiteral("credit balance");
    return b < 0 ? QStringLiteral("יתרת חובה") : QStringLiteral("יתרת זכות");
}

// ---- the account statement ----

std::optional<AccountParams> ReadAccountParams(const QString& description) {
    const QString sep = QStringLiteral("*");
    const QString memberText = VbText(SplitItem(description, 1, sep)).trimmed();
    bool ok = false;
    const long long member = memberText.toLongLong(&ok);
    if (!ok || member <= 0) return std::nullopt;
    const QVariant from = SplitItem(description, 2, sep);
    const QVariant to = SplitItem(description, 3, sep);
    const std::optional<QDate> f = dateItem(from), tt = dateItem(to);
    if (!f || !tt) return std::nullopt;
    return AccountParams{member, *f, *tt, VbText(from), VbText(to)};
}

QVector<Movement> AccountMovements(long long member, const QDate& from, const QDate& to,
                                   QString* error) {
    QVector<Movement> rows;
    QSqlQuery q(DbMain());
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT ") + kLineDate +
              QStringLiteral(", סיבה, אסמכתא, CASE WHEN coalesce(שולם, 0) = 0 THEN סכום "
                             "ELSE '' END, CASE WHEN coalesce(שולם, 0) <> 0 THEN סכום ELSE '' "
                             "END, shana, coalesce(שולם, 0) <> 0 FROM TBteromot WHERE IDחבר = ? "
                             "AND ") +
              periodCondition() + QStringLiteral(" ORDER BY ") + lineDay() +
              QStringLiteral(", ID"));
    q.addBindValue(member);
    q.addBindValue(from.toString(Qt::ISODate));
    q.addBindValue(to.toString(Qt::ISODate));
    if (!q.exec()) {
        if (error) *error = q.lastError().text();
        return rows;
    }
    while (q.next()) {
        Movement m;
        m.date = NoNull(q.value(0));
        m.reason = VbText(NoNull(q.value(1)));
        m.reference = VbText(NoNull(q.value(2)));
        m.debit = NoNull(q.value(3));
        m.credit = NoNull(q.value(4));
        m.shana = VbText(NoNull(q.value(5)));
        m.paid = q.value(6).toBool();
        rows << m;
    }
    return rows;
}

QString MovementText(const Movement& m) {
    if (m.paid) return QStringLiteral("שילם");
    if (m.reason == QStringLiteral("דמי חבר")) return m.reason + u' ' + m.shana;
    return m.reason;
}

namespace {
const QVector<StatementColumn>& accountColumns() {
    static const QVector<StatementColumn> c = {
        {QStringLiteral("תאריך"), QStringLiteral("Date"), 1100},
        {QStringLiteral("עברי"), QStringLiteral("Hebrew Date"), 1650},
        // The reference column holds a 20-letter reference whole at the
        // legible size.
        {QStringLiteral("סיבה"), QStringLiteral("Description"), 3100},
        {QStringLiteral("אסמכתא"), QStringLiteral("Reference"), 1500},
        {QStringLiteral("חובה"), QStringLiteral("Amount donated"), 1250},
        {QStringLiteral("זכות"), QStringLiteral("Amount paid"), 1250},
        {QStringLiteral("יתרה"), QStringLiteral("balance"), 1250},
        {QStringLiteral("יתרה"), QString(), 1250},
    };
    return c;
}

double change(const Movement& m) {
    return -ValNoNull(m.debit) + ValNoNull(m.credit);
}

QString periodTitle(bool english) {
    return english ? QStringLiteral("Statement") : QStringLiteral("דו\"ח לתקופה");
}

QString periodFrom(const QString& from) {
    return QStringLiteral(" מ - ") + from;
}
QString periodTo(const QString& to) {
    return QStringLiteral(" עד - ") + to;
}

void periodLines(DrawTarget& t, const StatementFrame& f, const QString& from, const QString& to) {
    font(t, f.fontName(), 10 * f.z());
    const QString a = periodFrom(from);
    printAt(t, (f.R() - t.TextWidth(a)) / 2, f.m() + f.headStep(), a);
    const QString b = periodTo(to);
    printAt(t, (f.R() - t.TextWidth(b)) / 2, f.m() + 2 * f.headStep(), b);
}

// Where the wider of the period's centred lines starts (a logical x): the
// member block beside them keeps short of it.
double periodStart(DrawTarget& t, const StatementFrame& f, const QString& from, const QString& to) {
    font(t, f.fontName(), 10 * f.z());
    return (f.R() - std::max(t.TextWidth(periodFrom(from)), t.TextWidth(periodTo(to)))) / 2;
}
} // namespace

namespace {
// What every page of one member's statement shows of him, read once for the
// statement and again as soon as the data file changed.
struct AccountKey {
    long long member = 0;
    QDate from, to;
    bool operator==(const AccountKey& o) const {
        return member == o.member && from == o.from && to == o.to;
    }
};
struct AccountData {
    double opening = 0;
    QVector<Movement> rows;
    QString name, address, city;
};
const AccountData& keptAccount(const AccountParams& p) {
    static KeptRead<AccountKey, AccountData> kept;
    static const AccountData none;
    const AccountData* d = kept.get(DbMain(), AccountKey{p.member, p.from, p.to}, [&p] {
        AccountData a;
        a.opening = HaverBalance(QVariant(p.member), QVariant(p.from));
        a.rows = AccountMovements(p.member, p.from, p.to);
        a.name = VbText(HaverName(QVariant(p.member), kNameKey));
        QSqlQuery q(DbMain());
        q.prepare(QStringLiteral("SELECT address, city FROM TBmitpall WHERE ID = ?"));
        q.addBindValue(p.member);
        if (q.exec() && q.next()) {
            a.address = VbText(NoNull(q.value(0)));
            a.city = VbText(NoNull(q.value(1)));
        }
        return std::optional(std::move(a));
    });
    return d ? *d : none;
}
} // namespace

int Account(report& rep, DrawTarget& t, int page) {
    rep.cmdStatus->setText(QString::number(page));
    const std::optional<AccountParams> p = ReadAccountParams(rep.תיאור_דוח->text());
    if (!p) return 0;
    const AccountData& data = keptAccount(*p);
    double b = data.opening;
    const QVector<Movement>& rows = data.rows;
    const int n = int(rows.size());
    StatementFrame f(rep, n + 2, accountColumns());
    // Under the head rule a page holds the opening row, an empty row, the
    // movements, the closing rule and the closing, in a bold font two
    // points larger: all of it above the foot rule, also at a large size.
    {
        // The closing's line: a row's text height (a row is 1.1 of it) in
        // the larger size.
        const double closing = f.rowh() / 1.1 * (f.fontSize() + 2) / f.fontSize();
        const double foot = f.H() - f.t() / 2 - reports::RuleClear(5, f.z());
        f.keepRows(int((foot - f.t() - closing) / f.rowh()) - 4, n + 2);
    }
    rep.מספר_הדפים->setText(QString::number(f.pages()));

    // The balance carried to this page.
    const long long first = (long long)(page - 1) * f.rows();
    for (long long i = 0; i < first && i < n; ++i)
        b += change(rows[int(i)]);

    const double z = f.z(), m = f.m(), rowh = f.rowh(), s = f.fontSize();
    // The page's amounts print whole, whatever sum the balance reaches: a
    // column the legible size does not hold them in widens, the reason
    // column giving way.
    {
        QStringList debits, credits, balances;
        double reached = b;
        for (int i = 1; i <= f.rows() && first + i - 1 < n; ++i) {
            const Movement& mv = rows[int(first + i - 1)];
            debits << moneyOrEmpty(mv.debit);
            credits << moneyOrEmpty(mv.credit);
            reached += change(mv);
            balances << StatementBalanceText(reached);
        }
        font(t, f.fontName(), s * z);
        f.fitWhole(t, 7, 3, balances, {StatementBalanceText(b), StatementBalanceText(reached)},
                   (s + 2) * z);
        f.fitWhole(t, 5, 3, debits);
        f.fitWhole(t, 6, 3, credits);
    }
    f.head(t, periodTitle(f.english()));
    font(t, f.fontName(), 12 * z);
    printAt(t, m, m, QStringLiteral("# ") + QString::number(p->member));
    const QString &name = data.name, &address = data.address, &city = data.city;
    // The name and the address stand beside the period's lines and keep a
    // margin short of them: a long one prints smaller, and below the
    // legible size cut with a mark; the city has the line to itself.
    const double beside = periodStart(t, f, p->fromText, p->toText) - m - m / 2;
    font(t, f.fontName(), 12 * z);
    const double step = f.headStep();
    reports::PrintShrunk(t, m, m + step, name, beside, reports::kLegibleSize * z);
    reports::PrintShrunk(t, m, m + 2 * step, address, beside, reports::kLegibleSize * z);
    reports::PrintShrunk(t, m, m + 3 * step, city, f.R() - m, reports::kLegibleSize * z);
    periodLines(t, f, p->fromText, p->toText);
    f.headRule(t);
    f.columnHeads(t, f.H() - f.t() / 2);

    // The opening row: the period's start and the balance brought to this page.
    double y = f.t() + rowh;
    font(t, f.fontName(), (s + 2) * z, true);
    f.textCell(t, 1, y, FrmtDat(QVariant(p->from)));
    f.wholeCell(t, 2, y, HebDat(QVariant(p->from)));
    f.textCell(t, 3, y,
               f.english() ? QStringLiteral("balance opening") : QStringLiteral("יתרת פתיחה"));
    f.endingAt(t, 8, 7, y, StatementBalanceText(b));
    y += rowh;

    font(t, f.fontName(), s * z);
    for (int i = 1; i <= f.rows() && first + i - 1 < n; ++i) {
        const Movement& mv = rows[int(first + i - 1)];
        y += rowh;
        QVariant date = mv.date;
        const QString dateText = FrmtDat(date);
        f.textCell(t, 1, y, dateText);
        f.wholeCell(t, 2, y, HebDat(QVariant(dateText)));
        f.textCell(t, 3, y, MovementText(mv));
        f.wholeCell(t, 4, y, mv.reference);
        f.moneyCell(t, 5, y, moneyOrEmpty(mv.debit));
        f.moneyCell(t, 6, y, moneyOrEmpty(mv.credit));
        b += change(mv);
        f.moneyCell(t, 7, y, StatementBalanceText(b));
        f.rowRule(t, y);
    }

    // Every page closes with the balance reached at its end.
    y += rowh;
    f.closingRule(t, y);
    y += rowh;
    font(t, f.fontName(), (s + 2) * z, true);
    if (RoundMoney(b, MoneyFormatDecimals(MoneyFrmt())) != 0)
        f.textCell(t, 3, y, StatementBalanceWords(b, f.english()));
    f.endingAt(t, 8, 7, y, StatementBalanceText(b));

    f.foot(t, page, f.H() - f.t() / 2);
    rep.SetPageButtons(page, f.pages());
    return f.pages();
}

// ---- every movement of a period ----

std::optional<PeriodParams> ReadPeriod(const QString& description) {
    const QString sep = QStringLiteral("*");
    const QVariant from = SplitItem(description, 1, sep);
    const QVariant to = SplitItem(description, 2, sep);
    const std::optional<QDate> f = dateItem(from), tt = dateItem(to);
    if (!f || !tt) return std::nullopt;
    const bool byName = VbText(SplitItem(description, 3, sep)).trimmed() == QStringLiteral("1");
    return PeriodParams{*f, *tt, VbText(from), VbText(to), byName};
}

namespace {

// What the all-accounts pages keep between them: the period's totals and the
// order of its lines, each read once and read again as soon as the data file
// may have changed. A page then reads only its own lines, by row.
struct KeptPeriod {
    DataStamp stamp;
    QDate from, to;
    std::optional<LedgerTotals> totals;
    std::optional<QVector<qint64>> order[2]; // ledger rowids: by line number, by name
};

KeptPeriod& keptPeriod(const QDate& from, const QDate& to) {
    static KeptPeriod kept;
    const DataStamp now = CurrentDataStamp(DbMain());
    if (!(now == kept.stamp) || kept.from != from || kept.to != to) {
        kept = KeptPeriod{};
        kept.stamp = now;
        kept.from = from;
        kept.to = to;
    }
    return kept;
}

// The rowids of the period's lines in the report's order; one for each row
// of the join, as the lines are listed.
std::optional<QVector<qint64>> readOrder(const QDate& from, const QDate& to, bool byName,
                                         QString* error) {
    QSqlQuery q(DbMain());
    q.setForwardOnly(true);
    const QString order =
        byName ? QStringLiteral("coalesce(TBmitpall.family, '') COLLATE HEBREW, "
                                "coalesce(TBmitpall.privt, '') COLLATE HEBREW, TBteromot.ID")
               : QStringLiteral("TBteromot.ID");
    q.prepare(QStringLiteral("SELECT TBteromot.rowid FROM TBteromot LEFT JOIN TBmitpall ON "
                             "TBmitpall.ID = TBteromot.IDחבר WHERE ") +
              periodCondition() + QStringLiteral(" ORDER BY ") + order);
    q.addBindValue(from.toString(Qt::ISODate));
    q.addBindValue(to.toString(Qt::ISODate));
    if (!q.exec()) {
        if (error) *error = q.lastError().text();
        return std::nullopt;
    }
    QVector<qint64> rows;
    while (q.next())
        rows << q.value(0).toLongLong();
    return rows;
}

// The ledger lines of the rowids given, in their order.
bool readLines(const QVector<qint64>& rowids, QVector<LedgerLine>& out, QString* error) {
    constexpr qsizetype kChunk = 500;
    QHash<qint64, LedgerLine> byRow;
    for (qsizetype at = 0; at < rowids.size(); at += kChunk) {
        const QVector<qint64> part = rowids.mid(at, kChunk);
        QStringList marks;
        for (qsizetype i = 0; i < part.size(); ++i)
            marks << QStringLiteral("?");
        QSqlQuery q(DbMain());
        q.setForwardOnly(true);
        q.prepare(QStringLiteral("SELECT TBteromot.rowid, TBteromot.ID, TBteromot.IDחבר, ") +
                  kLineDate +
                  QStringLiteral(", TBteromot.סיבה, TBteromot.אסמכתא, CASE WHEN "
                                 "coalesce(TBteromot.שולם, 0) = 0 THEN TBteromot.סכום ELSE '' "
                                 "END, CASE WHEN coalesce(TBteromot.שולם, 0) <> 0 THEN "
                                 "TBteromot.סכום ELSE '' END FROM TBteromot WHERE TBteromot.rowid "
                                 "IN (") +
                  marks.join(u',') + u')');
        for (qint64 r : part)
            q.addBindValue(r);
        if (!q.exec()) {
            if (error) *error = q.lastError().text();
            return false;
        }
        while (q.next()) {
            LedgerLine l;
            l.id = (long long)ValNoNull(q.value(1));
            l.member = (long long)ValNoNull(q.value(2));
            l.date = NoNull(q.value(3));
            l.reason = VbText(NoNull(q.value(4)));
            l.reference = VbText(NoNull(q.value(5)));
            l.debit = NoNull(q.value(6));
            l.credit = NoNull(q.value(7));
            byRow.insert(q.value(0).toLongLong(), l);
        }
    }
    out.reserve(rowids.size());
    for (qint64 r : rowids) {
        const auto it = byRow.constFind(r);
        if (it != byRow.constEnd()) out << *it;
    }
    return true;
}

} // namespace

LedgerTotals AllAccountsTotals(const QDate& from, const QDate& to, QString* error) {
    KeptPeriod& kept = keptPeriod(from, to);
    if (kept.totals) return *kept.totals;
    LedgerTotals totals;
    QSqlQuery q(DbMain());
    q.prepare(QStringLiteral("SELECT count(*), coalesce(sum(CASE WHEN coalesce(שולם, 0) = 0 THEN "
                             "coalesce(סכום, 0) ELSE 0 END), 0), coalesce(sum(CASE WHEN "
                             "coalesce(שולם, 0) <> 0 THEN coalesce(סכום, 0) ELSE 0 END), 0) FROM "
                             "TBteromot WHERE ") +
              periodCondition());
    q.addBindValue(from.toString(Qt::ISODate));
    q.addBindValue(to.toString(Qt::ISODate));
    if (!q.exec() || !q.next()) {
        if (error) *error = q.lastError().text();
        return totals;
    }
    totals.lines = q.value(0).toInt();
    totals.debit = q.value(1).toDouble();
    totals.credit = q.value(2).toDouble();
    kept.totals = totals;
    return totals;
}

QVector<LedgerLine> AllAccountsLines(const QDate& from, const QDate& to, bool byName, int offset,
                                     int limit, QString* error) {
    QVector<LedgerLine> rows;
    KeptPeriod& kept = keptPeriod(from, to);
    std::optional<QVector<qint64>>& order = kept.order[byName ? 1 : 0];
    if (!order) {
        order = readOrder(from, to, byName, error);
        if (!order) return rows;
    }
    const qsizetype first = offset > 0 ? offset : 0;
    if (first >= order->size()) return rows;
    const qsizetype left = order->size() - first;
    const qsizetype count = limit < 0 ? left : std::min<qsizetype>(limit, left);
    if (count <= 0) return rows;
    if (!readLines(order->mid(first, count), rows, error)) rows.clear();
    return rows;
}

namespace {
const QVector<StatementColumn>& allAccountsColumns() {
    static const QVector<StatementColumn> c = {
        {QStringLiteral("פעולה"), QStringLiteral("Act"), 400},
        {QStringLiteral("מס"), QStringLiteral("Id"), 400},
        {QStringLiteral("חבר"), QStringLiteral("Member"), 2200},
        {QStringLiteral("תאריך"), QStringLiteral("Date"), 1050},
        {QStringLiteral("עברי"), QStringLiteral("Hebrew Date"), 1600},
        {QStringLiteral("סיבה"), QStringLiteral("Description"), 1500},
        {QStringLiteral("אסמכתא"), QStringLiteral("Reference"), 1500},
        {QStringLiteral("חובה"), QStringLiteral("Amount donated"), 1250},
        {QStringLiteral("זכות"), QStringLiteral("Amount paid"), 1250},
        {QString(), QString(), 1250},
    };
    return c;
}
} // namespace

int BalanceAll(report& rep, DrawTarget& t, int page) {
    rep.cmdStatus->setText(QString::number(page));
    const std::optional<PeriodParams> p = ReadPeriod(rep.תיאור_דוח->text());
    if (!p) return 0;
    const LedgerTotals totals = AllAccountsTotals(p->from, p->to);
    if (totals.lines == 0) return 0;
    const int n = totals.lines;
    // The pages hold the lines and, after the last, the closing rule and
    // the three totals: where the last lines leave no room for those under
    // them, the totals stand on a page of their own.
    StatementFrame f(rep, n + 4, allAccountsColumns());
    rep.מספר_הדפים->setText(QString::number(f.pages()));

    const double z = f.z(), rowh = f.rowh(), s = f.fontSize();
    const long long first = (long long)(page - 1) * f.rows();
    const QVector<LedgerLine> lines =
        first < n ? AllAccountsLines(p->from, p->to, p->byName, int(first), f.rows())
                  : QVector<LedgerLine>();
    const bool totalsHere = first + lines.size() >= n && page == f.pages();
    const struct {
        QString hebrew, english;
        double value;
    } sums[] = {
        {QStringLiteral("חובה"), QStringLiteral("Amount donated"), totals.debit},
        {QStringLiteral("זכות"), QStringLiteral("Amount paid"), totals.credit},
        {QStringLiteral("יתרה"), QStringLiteral("Balance"), totals.debit - totals.credit},
    };
    // The page's amounts and the totals, summed from every line, print
    // whole: a column the legible size does not hold them in widens, the
    // member's or the reason's column giving way.
    {
        QStringList debits, credits, totalTexts;
        for (const LedgerLine& l : lines) {
            debits << moneyOrEmpty(l.debit);
            credits << moneyOrEmpty(l.credit);
        }
        font(t, f.fontName(), s * z);
        f.fitWhole(t, 8, 6, debits);
        f.fitWhole(t, 9, 6, credits);
        if (totalsHere) {
            for (const auto& sum : sums)
                totalTexts << money(sum.value);
            font(t, f.fontName(), 12, true);
            f.fitWhole(t, 5, 3, totalTexts);
        }
    }
    f.head(t, periodTitle(f.english()));
    periodLines(t, f, p->fromText, p->toText);
    f.headRule(t);
    f.columnHeads(t, f.H() - f.t());
    font(t, f.fontName(), s * z);
    t.setForeColor(reports::kBlack);
    double y = f.t() + rowh;
    for (int i = 1; i <= lines.size(); ++i) {
        const LedgerLine& l = lines[i - 1];
        y = f.t() + i * rowh;
        f.textCell(t, 1, y, QString::number(l.id));
        f.textCell(t, 2, y, QString::number(l.member));
        f.textCell(t, 3, y, VbText(HaverName(QVariant(l.member), kNameKey)));
        QVariant date = l.date;
        const QString dateText = FrmtDat(date);
        f.textCell(t, 4, y, dateText);
        f.wholeCell(t, 5, y, HebDat(QVariant(dateText)));
        f.textCell(t, 6, y, l.reason);
        f.wholeCell(t, 7, y, l.reference);
        f.moneyCell(t, 8, y, moneyOrEmpty(l.debit));
        f.moneyCell(t, 9, y, moneyOrEmpty(l.credit));
        f.rowRule(t, y);
    }

    y += rowh;
    f.closingRule(t, y);
    font(t, f.fontName(), 12, true);
    if (totalsHere) {
        // Each total in the Hebrew date's column, where the rows below the
        // closing rule print nothing else, as a money cell.
        for (int i = 0; i < 3; ++i) {
            const double ly = y + (i + 1) * rowh;
            f.endingAt(t, 4, 3, ly, f.english() ? sums[i].english : sums[i].hebrew);
            f.moneyCell(t, 5, ly, money(sums[i].value));
        }
    }

    f.foot(t, page, f.H() - f.t());
    rep.SetPageButtons(page, f.pages());
    return f.pages();
}

// ---- the members' balances ----

double BalanceValue(const QString& text) {
    QString t = text.trimmed();
    const bool negative = t.startsWith(u'(');
    t.remove(u',').remove(u'(').remove(u')');
    const double v = Val(t);
    return negative ? -v : v;
}

QVector<QStringList> MemberBalanceRows(const QString& description, QString* error) {
    QVector<QStringList> rows;
    const BoundQuery bq = DonorQuery(ParseDonorChoices(description));
    RegisterMoneySql(DbMain());
    QSqlQuery q(DbMain());
    q.setForwardOnly(true);
    if (!q.prepare(bq.sql)) {
        if (error) *error = q.lastError().text();
        return rows;
    }
    for (const QVariant& v : bq.binds)
        q.addBindValue(v);
    if (!q.exec()) {
        if (error) *error = q.lastError().text();
        return rows;
    }
    while (q.next()) {
        QStringList cells;
        for (int i = 0; i < 6; ++i)
            cells << VbText(NoNull(q.value(i)));
        cells << QString::number(q.value(6).toDouble(), 'g', 17);
        rows << cells;
    }
    return rows;
}

namespace {
// A tariff's price as the balances print it: in the money format when the
// stored text is a number, else as stored.
QString tariffPrice(const QString& stored) {
    bool number = false;
    const double v = stored.trimmed().toDouble(&number);
    return number ? money(v) : stored;
}

const QVector<StatementColumn>& balanceColumns() {
    static const QVector<StatementColumn> c = {
        {QStringLiteral("חבר"), QStringLiteral("ID"), 850},
        {QStringLiteral("שם"), QStringLiteral("Name"), 3000},
        {QStringLiteral("דמי חבר"), QStringLiteral("Mem-ship"), 850},
        {QStringLiteral("כתובת"), QStringLiteral("Address"), 3400},
        {QStringLiteral("טלפון"), QStringLiteral("Fono"), 1600},
        {QStringLiteral("יתרה"), QStringLiteral("Balance"), 1200},
        {QString(), QString(), 1200},
    };
    return c;
}
} // namespace

namespace {
// The members' rows and their total, read once for all the pages of the list
// (and every print of it), and again as soon as the data file changed.
struct BalanceList {
    QVector<QStringList> rows;
    double total = 0;
};
const BalanceList* keptBalances(const QString& description) {
    static KeptRead<QString, BalanceList> kept;
    return kept.get(DbMain(), description, [&description]() -> std::optional<BalanceList> {
        QString error;
        BalanceList list;
        list.rows = MemberBalanceRows(description, &error);
        if (!error.isEmpty()) return std::nullopt;
        // The exact balances are added and the total rounded once, as it
        // prints.
        for (const QStringList& r : list.rows)
            list.total += r[6].toDouble();
        return list;
    });
}
} // namespace

int Balance(report& rep, DrawTarget& t, int page) {
    rep.cmdStatus->setText(QString::number(page));
    const BalanceList* list = keptBalances(rep.תיאור_דוח->text());
    if (!list || list->rows.isEmpty()) return 0;
    const QVector<QStringList>& rows = list->rows;
    const double total = list->total;
    const int n = int(rows.size());
    StatementFrame f(rep, n + 1, balanceColumns());
    rep.מספר_הדפים->setText(QString::number(f.pages()));

    const double z = f.z(), rowh = f.rowh(), s = f.fontSize();
    const long long first = (long long)(page - 1) * f.rows();
    // The page's balances and the total, summed from every member, print
    // whole: the balance column, and the phone column the total ends in,
    // widen where the legible size does not hold them, the address column
    // giving way.
    {
        QStringList balances;
        for (int i = 1; i <= f.rows() && first + i - 1 < n; ++i)
            balances << StatementBalanceText(-rows[int(first + i - 1)][6].toDouble());
        font(t, f.fontName(), s * z);
        f.fitWhole(t, 6, 4, balances);
        if (first + f.rows() >= n) f.fitWhole(t, 5, 4, {}, {StatementBalanceText(-total)}, 12);
    }
    f.head(t, f.english() ? QStringLiteral("Statement") : QStringLiteral("דו\"ח יתרות חברים"));
    f.headRule(t);
    f.columnHeads(t, f.H() - f.t());

    font(t, f.fontName(), s * z);
    t.setForeColor(reports::kBlack);
    double y = f.t() + rowh;
    int shown = 0;
    for (int i = 1; i <= f.rows() && first + i - 1 < n; ++i) {
        const QStringList& r = rows[int(first + i - 1)];
        y = f.t() + i * rowh;
        // Columns 1 to 5 hold positions 5 down to 1; the balance, a member
        // who owes plain and one in credit in parentheses.
        for (int k = 1; k <= 5; ++k)
            f.textCell(t, k, y, k == 3 ? tariffPrice(r[3]) : r[6 - k]);
        f.moneyCell(t, 6, y, StatementBalanceText(-r[6].toDouble()));
        f.rowRule(t, y);
        ++shown;
    }

    y += rowh;
    f.closingRule(t, y);
    y += rowh;
    font(t, f.fontName(), 12, true);
    if (first + shown >= n && RoundMoney(total, MoneyFormatDecimals(MoneyFrmt())) != 0) {
        f.textCell(t, 2, y, StatementBalanceWords(-total, f.english()));
        f.endingAt(t, 6, 5, y, StatementBalanceText(-total));
    }
    f.foot(t, page, f.H() - f.t());
    rep.SetPageButtons(page, f.pages());
    return f.pages();
}

} // namespace tovel::finance
