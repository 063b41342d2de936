/*
 * Builds the SQL that lists members with their ledger balances and the SQL that lists one member's
 * ledger lines, and adds up the paid and unpaid amounts of those lines. The column tables supply
 * both the selected expressions and the sort keys, so a sort choice is an index into the table
 * that makes the SELECT list. DonorQuery and LineQuery return text with its values and leave
 * running it to the caller, while SumLines runs its own statements. LineQuery and SumLines both
 * start from LineCondition, which keeps the totals and the listed lines on one condition.
 */
#include "finance/donorquery.h"

#include "common/dbmain.h"
#include "common/money.h"
#include "common/vbvalue.h"
#include "db/lookups.h"

#include <QDate>
#include <QSqlError>
#include <QSqlQuery>
#include <cmath>

namespace tovel::finance {

namespace {

// A NULL flag counts as unpaid and a non-zero value, such as 1 or -1, as paid. The CASE texts of
// the date and the amount below repeat this test and have to change together with it.
const QString kPaid = QStringLiteral("coalesce(TBteromot.שולם, 0) <> 0");
// The governing date of a ledger line.
const QString kGoverning =
    QStringLiteral("CASE WHEN coalesce(TBteromot.שולם, 0) <> 0 THEN TBteromot.תאריך_תשלום "
                   "ELSE TBteromot.תאריך_התחייבות END");
// S: unpaid amounts minus paid amounts, summed for each member by the
// donors query's inner part (`lines`), before the members are joined to it:
// the ledger is read once straight through (not line by line through the
// member index, a seek for every line) and its sums sorted by member, not
// its lines by the members' names.
const QString kLineAmount = QStringLiteral(
    "CASE WHEN coalesce(TBteromot.שולם, 0) <> 0 THEN -TBteromot.סכום ELSE TBteromot.סכום END");
// This name resolves only where an inner SELECT is called lines, as in DonorQuery, so the balance
// expressions built on it cannot be used in a plain query on TBteromot.
const QString kBalance = QStringLiteral("lines.S");
// The money format the balances are shown in, read when a query is built.
QString shownFormat() {
    return MoneyDigitsFormat(MoneyFrmt());
}
// S rounded to the decimals shown, by the one rounding of every balance.
QString rounded() {
    // With two decimals, S = 0.004 becomes 0, so that member falls under the Zero filter and not
    // under Debit.
    return QStringLiteral("MONEYROUND(%1, %2)")
        .arg(kBalance)
        .arg(MoneyFormatDecimals(shownFormat()));
}

QString shownDate(const QString& field) {
    // For display: 2024-03-05 gives 05/03/2024. Such text would sort by day before month and year,
    // so the date columns carry a separate date() expression as their sort key. A NULL date stays
    // NULL.
    return QStringLiteral("strftime('%d/%m/%Y', %1)").arg(field);
}

QString sortDirection(bool descending) {
    return descending ? QStringLiteral(" DESC") : QString();
}

} // namespace

const QVector<GridColumn>& DonorColumns() {
    // The balance text follows the money format of the moment; the format
    // holds only digit places, written by the program itself.
    static QString format;
    static QVector<GridColumn> columns;
    // The format is written into the balance expression, so the table is rebuilt when the format
    // differs from the one it was built with. Callers receive a reference to this one static
    // vector: a reference or iterator kept across a later call can find its contents replaced.
    if (!columns.isEmpty() && format == shownFormat()) return columns;
    format = shownFormat();
    columns = [] {
        const QString text = QStringLiteral("BALANCETEXT(%1, '%2')").arg(kBalance, format);
        const QString name = QStringLiteral(
            "coalesce(TBmitpall.family, '') || ' ' || coalesce(TBmitpall.privt, '')");
        return QVector<GridColumn>{
            {QStringLiteral("Balance"), 550, QStringLiteral("יתרה"), text, text},
            {QStringLiteral("Phone"), 950, QStringLiteral("טלפון"),
             QStringLiteral("TBmitpall.telephone"), QStringLiteral("TBmitpall.telephone")},
            {QStringLiteral("Address"), 1850, QStringLiteral("כתובת"),
             QStringLiteral("TBmitpall.address"), QStringLiteral("TBmitpall.address")},
            {QStringLiteral("Member Ship"), 400, QStringLiteral("תעריף חבר"),
             QStringLiteral("TBtarifdemihaver.מחיר"), QStringLiteral("TBtarifdemihaver.מחיר")},
            {QStringLiteral("Name"), 1500, QStringLiteral("שם"), name, name},
            {QStringLiteral("Memb"), 400, QStringLiteral("חבר"), QStringLiteral("TBmitpall.ID"),
             QStringLiteral("TBmitpall.ID")},
        };
    }();
    return columns;
}

const QVector<GridColumn>& LineColumns() {
    static const QVector<GridColumn> columns = [] {
        // Receipt 123 shows as 000123; a line without a receipt number gives empty text, not
        // zeros.
        const QString receipt = QStringLiteral("CASE WHEN TBteromot.מספר_קבלה IS NULL THEN '' "
                                               "ELSE printf('%06d', TBteromot.מספר_קבלה) END");
        // Each line fills one of the two amount columns and gives empty text in the other. SQLite
        // sorts numbers before texts, so ascending order puts numeric amounts first and the blank
        // cells after them.
        const QString credit =
            QStringLiteral("CASE WHEN %1 THEN TBteromot.סכום ELSE '' END").arg(kPaid);
        const QString debt =
            QStringLiteral("CASE WHEN %1 THEN '' ELSE TBteromot.סכום END").arg(kPaid);
        // The paid test comes first, so a paid line shows the word for paid whatever its stored
        // reason. An unpaid membership fee gets its year appended, and the coalesce keeps the
        // reason visible when the year is NULL, since joining text to NULL would give NULL.
        const QString reason =
            QStringLiteral("CASE WHEN %1 THEN 'שילם' WHEN TBteromot.סיבה = 'דמי חבר' "
                           "THEN TBteromot.סיבה || ' ' || coalesce(TBteromot.shana, '') "
                           "ELSE TBteromot.סיבה END")
                .arg(kPaid);
        return QVector<GridColumn>{
            {QStringLiteral("Receipt"), 550, QStringLiteral("קבלה"), receipt, receipt},
            {QStringLiteral("Date paid"), 800, QStringLiteral("פרעון"),
             shownDate(QStringLiteral("TBteromot.תאריך_פרעון")),
             QStringLiteral("date(TBteromot.תאריך_פרעון)")},
            {QStringLiteral("Reference"), 550, QStringLiteral("אסמכתא"),
             QStringLiteral("TBteromot.אסמכתא"), QStringLiteral("TBteromot.אסמכתא")},
            {QStringLiteral("Credit"), 550, QStringLiteral("זכות"), credit, credit},
            {QStringLiteral("debt"), 550, QStringLiteral("חובה"), debt, debt},
            {QStringLiteral("reason"), 1100, QStringLiteral("סיבה"), reason, reason},
            {QStringLiteral("Date"), 800, QStringLiteral("תאריך"), shownDate(kGoverning),
             QStringLiteral("date(%1)").arg(kGoverning)},
            {QStringLiteral("Action"), 400, QStringLiteral("פעולה"), QStringLiteral("TBteromot.ID"),
             QStringLiteral("TBteromot.ID")},
        };
    }();
    return columns;
}

QString DonorBalanceText(double s) {
    return BalanceText(s, shownFormat());
}

// The inner SELECT makes one row of S for each member with dated lines; the inner join then leaves
// out members without such lines, while the left join keeps those whose tariff is not found.
BoundQuery DonorQuery(const DonorChoices& choices) {
    const QVector<GridColumn>& cols = DonorColumns();
    QStringList select;
    for (const GridColumn& c : cols)
        select << QStringLiteral("%1 AS [%2]").arg(c.expression, c.key);
    select << QStringLiteral("%1 AS [S]").arg(kBalance);
    // An unknown column falls back to 5, the member number, which also keeps the index into cols
    // within its six entries.
    const int k = choices.sortColumn < 0 || choices.sortColumn > 5 ? 5 : choices.sortColumn;

    // The balance filters compare the shown balance, read back as a number,
    // with 0.
    QString condition = QStringLiteral("TBmitpall.ID > 0");
    // S is unpaid minus paid, so above 0 means the member owes: 200 unpaid and 150 paid give S =
    // 50, listed under Debit.
    switch (choices.balance) {
    case BalanceFilter::All:
        break;
    case BalanceFilter::Debit:
        condition += QStringLiteral(" AND %1 > 0").arg(rounded());
        break;
    case BalanceFilter::Credit:
        condition += QStringLiteral(" AND %1 < 0").arg(rounded());
        break;
    case BalanceFilter::Zero:
        condition += QStringLiteral(" AND %1 = 0").arg(rounded());
        break;
    }
    BoundQuery q;
    q.sql = QStringLiteral("SELECT ") + select.join(QStringLiteral(", ")) +
            QStringLiteral(" FROM (SELECT TBteromot.IDחבר AS member, Sum(") + kLineAmount +
            QStringLiteral(") AS S FROM TBteromot NOT INDEXED WHERE date(") + kGoverning +
            QStringLiteral(") BETWEEN ? AND ? GROUP BY TBteromot.IDחבר) AS lines JOIN TBmitpall ON "
                           "TBmitpall.ID = lines.member LEFT JOIN TBtarifdemihaver ON "
                           "TBtarifdemihaver.ID = TBmitpall.tariff WHERE ") +
            condition + QStringLiteral(" ORDER BY ") + cols[k].sortExpression +
            sortDirection(choices.descending);
    // Members with equal sort values, such as the same name, follow by number in ascending order,
    // also when the main sort descends. Column 5 is the number itself and needs no second key.
    if (k != 5) q.sql += QStringLiteral(", TBmitpall.ID");
    // The two values fill the BETWEEN places in order. They are ISO texts because date() yields
    // yyyy-mm-dd, where text order is date order. A line whose governing date is NULL fails the
    // test and adds nothing to S.
    q.binds = {QStringLiteral("1900-01-01"), QStringLiteral("3000-12-31")};
    return q;
}

QString DonorChoicesText(const DonorChoices& c) {
    return QStringLiteral("%1*%2*%3")
        .arg(static_cast<int>(c.balance))
        .arg(c.sortColumn)
        .arg(c.descending ? 1 : 0);
}

// For example, "7*2*1" keeps the default balance because 7 is outside 0 to 3, sorts by column 2
// and descends.
DonorChoices ParseDonorChoices(const QString& text) {
    DonorChoices c;
    const QStringList items = text.split(u'*');
    if (items.size() > 0 && !items[0].trimmed().isEmpty()) {
        const int b = static_cast<int>(Val(items[0]));
        if (b >= 0 && b <= 3) c.balance = static_cast<BalanceFilter>(b);
    }
    // The column is taken without a range check, since DonorQuery turns an unknown one into 5.
    if (items.size() > 1 && !items[1].trimmed().isEmpty())
        c.sortColumn = static_cast<int>(Val(items[1]));
    if (items.size() > 2) c.descending = Val(items[2]) != 0;
    return c;
}

// A text such as 31/02/2024 has the right shape but names no real day, so it gives an empty result
// too.
QString IsoDate(const QString& shown) {
    const QDate d = QDate::fromString(shown.trimmed(), QStringLiteral("dd/MM/yyyy"));
    return d.isValid() ? d.toString(Qt::ISODate) : QString();
}

// Returns a bare condition without WHERE, so LineQuery and SumLines can each place it in their own
// statement. Its three values stand in the order member, from, to.
BoundQuery LineCondition(const LineChoices& choices) {
    BoundQuery q;
    q.sql =
        QStringLiteral("TBteromot.IDחבר = ? AND date(%1) >= ? AND date(%1) <= ?").arg(kGoverning);
    q.binds = {choices.member, IsoDate(choices.from), IsoDate(choices.to)};
    // With all three kinds chosen there is no test on type, and lines with a NULL or other type
    // are listed. As soon as one kind is cleared, a NULL type fails the comparison and its line
    // drops out.
    if (!choices.donations) q.sql += QStringLiteral(" AND TBteromot.type <> 1");
    if (!choices.fees) q.sql += QStringLiteral(" AND TBteromot.type <> 2");
    if (!choices.income) q.sql += QStringLiteral(" AND TBteromot.type <> 3");
    return q;
}

const QStringList& LineIdentityFields() {
    static const QStringList f{
        QStringLiteral("IDחבר"),          QStringLiteral("סכום"),        QStringLiteral("סיבה"),
        QStringLiteral("שולם"),           QStringLiteral("מספר_קבלה"),   QStringLiteral("אסמכתא"),
        QStringLiteral("תאריך_התחייבות"), QStringLiteral("תאריך_פרעון"), QStringLiteral("type")};
    return f;
}

BoundQuery LineQuery(const LineChoices& choices) {
    const QVector<GridColumn>& cols = LineColumns();
    QStringList select;
    // Both places are filled by one arg call, so percent signs inside an expression, as in the
    // date and receipt columns, are not taken for places themselves.
    for (const GridColumn& c : cols)
        select << QStringLiteral("%1 AS [%2]").arg(c.expression, c.key);
    // Follows the eight shown columns, so rowid is at index 8 and the identity fields start at 9.
    // A column added to the grid moves them.
    select << QStringLiteral("TBteromot.rowid AS [rowid]");
    for (const QString& f : LineIdentityFields())
        select << QStringLiteral("TBteromot.[%1] AS [%1]").arg(f);
    const int k = choices.sortColumn < 0 || choices.sortColumn > 7 ? 7 : choices.sortColumn;
    BoundQuery q = LineCondition(choices);
    // The condition is wrapped in the full statement, and its values still fit because the SELECT
    // list and the ORDER BY add no "?" of their own. DESC applies to the chosen key; the reason
    // and the line number that settle ties ascend.
    q.sql = QStringLiteral("SELECT ") + select.join(QStringLiteral(", ")) +
            QStringLiteral(" FROM TBteromot WHERE ") + q.sql + QStringLiteral(" ORDER BY ") +
            cols[k].sortExpression + sortDirection(choices.descending) +
            QStringLiteral(", TBteromot.סיבה, TBteromot.ID");
    return q;
}

// Runs the shared condition twice, first for paid and then for unpaid lines. When the second run
// fails, the credit has already been written, so the sums count only after a true result.
bool SumLines(const LineChoices& choices, LineSums* sums, QString* error) {
    const BoundQuery cond = LineCondition(choices);
    for (const bool paid : {true, false}) {
        QSqlQuery q(DbMain());
        q.prepare(QStringLiteral("SELECT Sum(TBteromot.סכום) FROM TBteromot WHERE ") +
                  (paid ? kPaid : QStringLiteral("coalesce(TBteromot.שולם, 0) = 0")) +
                  QStringLiteral(" AND ") + cond.sql);
        for (const QVariant& v : cond.binds)
            q.addBindValue(v);
        if (!q.exec() || !q.next()) {
            if (error) *error = q.lastError().text();
            return false;
        }
        (paid ? sums->credit : sums->debit) = q.value(0).toDouble();
    }
    return true;
}

QString StatusText(const LineSums& sums) {
    // The sign is opposite to S of the members query: credit 100 and debit 150 give -50 here,
    // labelled as debt, where S would be 50.
    const double balance = sums.credit - sums.debit;
    return QStringLiteral("סה\"כ זכות = ") + PlainAmount(sums.credit) +
           QStringLiteral("    סה\"כ חובה = ") + PlainAmount(sums.debit) +
           QStringLiteral("    יתרת ") +
           (balance < 0 ? QStringLiteral("חובה") : QStringLiteral("זכות")) + QStringLiteral("= ") +
           PlainAmount(balance);
}

} // namespace tovel::finance
