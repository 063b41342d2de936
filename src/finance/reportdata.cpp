/*
 * Turns stored ledger, income and expense lines into the TEMP tables the finance reports list. A
 * builder opens a Scratch, reads its source with a query, keeps the lines whose dates pass the
 * period test, adds rows and sums, and tells whether lines were found. The income builder runs the
 * members' builder on its way and copies that row out of TBtmp; the summary runs three builders
 * and reads their closing rows back. Several builders share TBtmp, so a later build wipes the
 * earlier result, and the order of building and reading back matters.
 */
#include "finance/reportdata.h"

#include "calendar/today.h"
#include "common/dbmain.h"
#include "common/global.h"
#include "common/vbvalue.h"
#include "db/dbdef.h"
#include "db/directstatement.h"

#include <QMap>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVector>
#include <memory>
#include <utility>

namespace tovel::finance {
namespace {

// The label is written into TBtmp and read back from there with the sums, so a change here also
// shows in the income table.
const QString kMembersRow = QStringLiteral("סה\"כ תרומות חברים");
const QString kGeneralTotal = QStringLiteral("סה\"כ כללי");

// Cuts a stored date down to its calendar day. A value of 31/12/2024 18:30 becomes 31/12/2024 and
// so still lies in a period that ends on that day.
std::optional<QDate> DayOf(const QVariant& v) {
    const auto dt = DateOf(v);
    if (!dt) return std::nullopt;
    return dt->date();
}

// Gives the current day in the type DayOf yields, so that IsMaturedLine can compare the two
// directly.
QDate TodayDate() {
    const CivilDate t = Today();
    return QDate(t.year, t.month, t.day);
}

// A field without a date fails at the first test, before it is dereferenced. With from later than
// to, no date passes.
bool InPeriod(const Period& p, const QVariant& v) {
    const auto d = DayOf(v);
    return d && *d >= p.from && *d <= p.to;
}

// "dd/mm/yyyy" of a stored date; Null when the field holds no date.
QVariant DateText(const QVariant& v) {
    const auto d = DayOf(v);
    if (!d) return QVariant();
    return d->toString(QStringLiteral("dd/MM/yyyy"));
}

// The plain text of a total.
QString NumberText(double v) {
    // Totals go through the same text conversion wherever they are stored, and ValNoNull turns the
    // text back into a number when another builder reads it.
    return VbText(QVariant(v));
}

// A total copied into another table: 0 becomes an empty cell.
QVariant CopiedTotal(double v) {
    // Closing rows call NumberText directly and so keep a zero; the empty cell is for rows copied
    // from another table's totals.
    if (v == 0) return QVariant();
    return NumberText(v);
}

// Stored as 1 or 0, to fit the Integer columns that hold the paid and matured marks.
QVariant Flag(bool b) {
    return QVariant(b ? 1 : 0);
}

// Chooses the SQL type a column is declared with in Scratch::create. Columns that hold dates in
// some rows and totals in others are Text, since both are written as text.
enum class Kind { Text, Integer, Real };
using Column = std::pair<QString, Kind>;

// One scratch table of the station: dropped and created empty with
// declared column kinds, then filled row by row with IDs from 1. Its ID
// column is the table's row key, so a report that lists the rows by ID
// reads them in key order without sorting them.
//
// One rebuild is one transaction: a savepoint, which nests inside a
// rebuild that builds another table on its way, and which takes no write
// lock of the data file (the scratch tables are TEMP tables). What was
// written stays when a later statement fails, as it always did.
class Scratch {
public:
    // The error pointer is borrowed: it may be null, and otherwise must outlive the object. The
    // name serves for the table, its index and the savepoint.
    Scratch(QString name, QVector<Column> columns, QString* error)
        : name_(std::move(name)), columns_(std::move(columns)), error_(error) {}
    // The insert statement goes first, because SQLite refuses to release a savepoint while a write
    // statement is still in progress. Builders declare their read queries after the Scratch, so
    // those are destroyed before this runs.
    ~Scratch() {
        insert_.reset();
        if (open_) QSqlQuery(DbMain()).exec(QStringLiteral("RELEASE ") + savepoint());
    }
    // A copy would release the same savepoint a second time.
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;

    // Must have returned true before add() is called, since add() uses the insert statement
    // prepared at the end here. On false the builder returns at once and the destructor closes
    // what was opened.
    bool create() {
        QSqlDatabase db = DbMain();
        QSqlQuery q(db);
        if (!q.exec(QStringLiteral("SAVEPOINT ") + savepoint())) {
            fail(q);
            return false;
        }
        // Set as soon as the savepoint exists, so that a failure in a later step still gets it
        // released.
        open_ = true;
        // CREATE TEMP TABLE fails on a name that is taken, so the table of the previous report has
        // to go first.
        DropTbl(name_, db);
        // The three lists grow in one loop, so definition, column name and placeholder number i
        // all belong to column i. add() relies on this when it binds by position.
        QStringList defs, ids, marks;
        for (const Column& c : columns_) {
            // The type must read exactly INTEGER PRIMARY KEY for SQLite to make the column the row
            // key itself; other Integer columns stay plain numbers.
            const char* type =
                c.second == Kind::Text ? " TEXT"
                : c.second == Kind::Integer
                    ? (c.first == QLatin1String("ID") ? " INTEGER PRIMARY KEY" : " INTEGER")
                    : " REAL";
            defs << QuoteId(c.first) + QLatin1String(type);
            ids << QuoteId(c.first);
            marks << QStringLiteral("?");
        }
        if (!q.exec(
                QStringLiteral("CREATE TEMP TABLE %1 (%2)").arg(QuoteId(name_), defs.join(u',')))) {
            fail(q);
            return false;
        }
        // Prepared once and run again for each row, which spares parsing the same INSERT for a
        // long ledger.
        insert_ = std::make_unique<DirectStatement>(
            db, QStringLiteral("INSERT INTO temp.%1 (%2) VALUES (%3)")
                    .arg(QuoteId(name_), ids.join(u','), marks.join(u',')));
        if (!insert_->isValid()) {
            if (error_) *error_ = insert_->lastError();
            return false;
        }
        return true;
    }

    // An index of the table on those columns, for the order a report lists
    // its rows in.
    bool index(const QString& columns) {
        // SQLite takes the schema name before the index name and not after ON, hence temp. in the
        // first place alone. The column list goes into the SQL as it stands, so the caller must
        // pass valid SQL. The index of TBtmp is TBtmp_order, and it goes when the table is
        // dropped.
        QSqlQuery q(DbMain());
        if (!q.exec(QStringLiteral("CREATE INDEX temp.%1 ON %2 (%3)")
                        .arg(QuoteId(name_ + QStringLiteral("_order")), QuoteId(name_), columns))) {
            fail(q);
            return false;
        }
        return true;
    }

    // The next row's ID (1, 2, 3 ... in writing order).
    qint64 nextId() const { return rows_ + 1; }

    // Adds a row; values stand in column order.
    bool add(const QVariantList& values) {
        // Callers give a value for each column of the layout and pass QVariant() for an empty
        // cell; leaving one out would shift the later values into wrong columns.
        for (int i = 0; i < values.size(); ++i)
            if (!insert_->bind(i, values[i])) {
                if (error_) *error_ = insert_->lastError();
                return false;
            }
        if (!insert_->exec()) {
            if (error_) *error_ = insert_->lastError();
            return false;
        }
        // Counted after the insert has succeeded, so nextId() does not skip a number for a refused
        // row.
        ++rows_;
        return true;
    }

    // Counts closing rows too. It can stand for "something found" just in builders that write no
    // total row; the others keep a flag of their own.
    int rows() const { return rows_; }

private:
    // Named after the table, so that nested rebuilds do not meet: scratch_TBtmp opens and closes
    // within scratch_TBtmp1 while the income table is being built.
    QString savepoint() const { return QuoteId(QStringLiteral("scratch_") + name_); }
    void fail(const QSqlQuery& q) {
        if (error_) *error_ = q.lastError().text();
    }

    QString name_;
    QVector<Column> columns_;
    QString* error_;
    std::unique_ptr<DirectStatement> insert_;
    bool open_ = false;
    int rows_ = 0;
};

// Runs a read-only query on DbMain.
bool Select(QSqlQuery& q, const QString& sql, const QVariantList& params, QString* error) {
    // Qt wants this set before the query runs. The rows are then not cached, which suits callers
    // that go through them once with next(). On success *error stays untouched, so callers may
    // test it for emptiness afterwards.
    q.setForwardOnly(true);
    bool ok = q.prepare(sql);
    if (ok) {
        for (const QVariant& v : params)
            q.addBindValue(v);
        ok = q.exec();
    }
    if (!ok && error) *error = q.lastError().text();
    return ok;
}

// The order here is the order of the values in add(), so a column moved here must be moved there
// as well. The label stands before the ID in this table, and the three date-named columns carry
// the sums.
const QVector<Column>& MembersLayout() {
    static const QVector<Column> c = {
        {QStringLiteral("מקור"), Kind::Text},    {QStringLiteral("ID"), Kind::Integer},
        {QStringLiteral("סכום"), Kind::Real},    {QStringLiteral("ת_התחייבות"), Kind::Text},
        {QStringLiteral("ת_תשלום"), Kind::Text}, {QStringLiteral("ת_פרעון"), Kind::Text},
        {QStringLiteral("אסמכתא"), Kind::Text},  {QStringLiteral("באמצעות"), Kind::Text},
        {QStringLiteral("שולם"), Kind::Integer}, {QStringLiteral("נפרע"), Kind::Integer},
    };
    return c;
}

// Serves both TBtmp1 and the summary in TBtmp. The date-named columns hold amounts in its rows:
// pledged, paid and matured.
const QVector<Column>& IncomeLayout() {
    static const QVector<Column> c = {
        {QStringLiteral("ID"), Kind::Integer},   {QStringLiteral("מקור"), Kind::Text},
        {QStringLiteral("סכום"), Kind::Real},    {QStringLiteral("ת_התחייבות"), Kind::Text},
        {QStringLiteral("ת_תשלום"), Kind::Text}, {QStringLiteral("ת_פרעון"), Kind::Text},
        {QStringLiteral("אסמכתא"), Kind::Text},  {QStringLiteral("באמצעות"), Kind::Text},
        {QStringLiteral("שולם"), Kind::Integer}, {QStringLiteral("נפרע"), Kind::Integer},
    };
    return c;
}

// Has no pledge column, which is why ClosingTotals is told which column to read as the first
// amount. The two date columns hold dates in the lines and sums in the closing row.
const QVector<Column>& ExpenseLayout() {
    static const QVector<Column> c = {
        {QStringLiteral("ID"), Kind::Integer},   {QStringLiteral("סכום"), Kind::Real},
        {QStringLiteral("typ"), Kind::Text},     {QStringLiteral("תיאור"), Kind::Text},
        {QStringLiteral("ת_תשלום"), Kind::Text}, {QStringLiteral("ת_פרעון"), Kind::Text},
        {QStringLiteral("אסמכתא"), Kind::Text},  {QStringLiteral("באמצעות"), Kind::Text},
        {QStringLiteral("שולם"), Kind::Integer}, {QStringLiteral("נפרע"), Kind::Integer},
    };
    return c;
}

// Lines put their three dates where the closing row puts the pledged, paid and matured sums, hence
// Text for these columns.
const QVector<Column>& MemberLayout() {
    static const QVector<Column> c = {
        {QStringLiteral("ID"), Kind::Integer},      {QStringLiteral("סכום"), Kind::Real},
        {QStringLiteral("ת_התחייבות"), Kind::Text}, {QStringLiteral("ת_תשלום"), Kind::Text},
        {QStringLiteral("ת_פרעון"), Kind::Text},    {QStringLiteral("אסמכתא"), Kind::Text},
        {QStringLiteral("סיבה"), Kind::Text},       {QStringLiteral("באמצעות"), Kind::Text},
        {QStringLiteral("שולם"), Kind::Integer},    {QStringLiteral("נפרע"), Kind::Integer},
    };
    return c;
}

// Both ID columns are numbers: the first counts the rows, the second names the member. The receipt
// number is Text and is written as a string.
const QVector<Column>& MemberLinesLayout() {
    static const QVector<Column> c = {
        {QStringLiteral("ID"), Kind::Integer},       {QStringLiteral("IDחבר"), Kind::Integer},
        {QStringLiteral("סכום"), Kind::Real},        {QStringLiteral("סיבה"), Kind::Text},
        {QStringLiteral("ת_התחייבות"), Kind::Text},  {QStringLiteral("שולם"), Kind::Integer},
        {QStringLiteral("אמצעי_תשלום"), Kind::Text}, {QStringLiteral("אסמכתא"), Kind::Text},
        {QStringLiteral("ת_תשלום"), Kind::Text},     {QStringLiteral("ת_פרעון"), Kind::Text},
        {QStringLiteral("הופק"), Kind::Integer},     {QStringLiteral("קבלה"), Kind::Text},
    };
    return c;
}

// Has no ID column, so ClosingTotals, which sorts by ID, cannot be used on this table; its order
// comes from an index.
const QVector<Column>& BankLayout() {
    static const QVector<Column> c = {
        {QStringLiteral("מקור"), Kind::Text},         {QStringLiteral("סכום"), Kind::Real},
        {QStringLiteral("סיבה"), Kind::Text},         {QStringLiteral("אסמכתא"), Kind::Text},
        {QStringLiteral("מספר_קבלה"), Kind::Integer}, {QStringLiteral("באמצעות"), Kind::Text},
        {QStringLiteral("תאריך_פרעון"), Kind::Text},
    };
    return c;
}

// Pledged, paid and matured totals of a set of lines.
struct Totals {
    double pledged = 0;
    double paid = 0;
    // A part of paid and not an addition to it: a paid line of 100 whose value date has passed
    // adds 100 to both.
    double matured = 0;
};

// The expense and investment builders: one algorithm over the two kinds.
bool BuildExpenses(const QString& table, const QString& kind, const Period& p, QString* error) {
    Scratch t(table, ExpenseLayout(), error);
    if (!t.create()) return false;
    QSqlQuery q(DbMain());
    if (!Select(q,
                QStringLiteral("SELECT typ, תיאור, סכום, אסמכתא, באמצעות, תאריך_תשלום, "
                               "תאריך_פרעון FROM TBhothahot WHERE typ = ? ORDER BY rowid"),
                {kind}, error))
        return false;
    // Suppose three lines pass: 100 paid with a past value date, 50 paid with a future one, and 30
    // with no payment date but a value date in the period. The closing row then says 150 paid and
    // 100 matured, and the 30 appears just as a line.
    Totals sum;
    bool found = false;
    while (q.next()) {
        const QVariant pay = q.value(5), value = q.value(6);
        if (!InTwoDatePeriod(p, pay, value)) continue;
        found = true;
        const double amount = ValNoNull(q.value(2));
        const bool paid = IsPaidLine(pay);
        const bool matured = IsMaturedLine(pay, value);
        if (paid) sum.paid += amount;
        if (matured) sum.matured += amount;
        // The amount cell keeps the stored value, while the sums use the number parsed from it.
        if (!t.add({t.nextId(), q.value(2), q.value(0), q.value(1), DateText(pay), DateText(value),
                    q.value(3), q.value(4), Flag(paid), Flag(matured)}))
            return false;
    }
    // Written even when no line was found, because the summary reads the last row of this table
    // whenever one of the other tables had lines.
    if (!t.add({t.nextId(), 0.0, QVariant(), QVariant(), NumberText(sum.paid),
                NumberText(sum.matured), QVariant(), QVariant(), QVariant(), QVariant()}))
        return false;
    return found;
}

// The three amount columns of a table's closing total row (its last row).
bool ClosingTotals(const QString& table, const QString& pledgeColumn, Totals* out, QString* error) {
    // The closing row is added last and so has the highest ID; sorting downwards and taking one
    // row finds it without looking at its contents.
    QSqlQuery q(DbMain());
    if (!Select(q,
                QStringLiteral("SELECT %1, ת_תשלום, ת_פרעון FROM temp.%2 ORDER BY ID DESC LIMIT 1")
                    .arg(QuoteId(pledgeColumn), QuoteId(table)),
                {}, error))
        return false;
    *out = Totals();
    // Without a row the totals stay 0 and the call still succeeds; false is kept for a refused
    // query.
    if (q.next()) {
        out->pledged = ValNoNull(q.value(0));
        out->paid = ValNoNull(q.value(1));
        out->matured = ValNoNull(q.value(2));
    }
    return true;
}

} // namespace

std::optional<Period> ReadPeriod(const QString& fromText, const QString& toText) {
    const QString pattern = QStringLiteral("dd/MM/yyyy");
    const QDate from = QDate::fromString(fromText.trimmed(), pattern);
    const QDate to = QDate::fromString(toText.trimmed(), pattern);
    // An invalid date comes back for text that does not fit the pattern or names no real day. The
    // order of the two ends is not compared here.
    if (!from.isValid() || !to.isValid()) return std::nullopt;
    return Period{from, to};
}

// Any date counts, a future one too; the day is compared with today just for maturity.
bool IsPaidLine(const QVariant& paymentDate) {
    return DayOf(paymentDate).has_value();
}

bool IsMaturedLine(const QVariant& paymentDate, const QVariant& valueDate) {
    if (!IsPaidLine(paymentDate)) return false;
    const auto v = DayOf(valueDate);
    // The comparison is strict: on 10/03 a value date of 09/03 is matured and one of 10/03 is not
    // until the next day.
    return v && *v < TodayDate();
}

// One matching date is enough, and the line then counts with its whole amount. For January 2024 a
// line pledged on 15/12/2023 and paid on 05/01/2024 is taken.
bool InThreeDatePeriod(const Period& p, const QVariant& pledgeDate, const QVariant& paymentDate,
                       const QVariant& valueDate) {
    return InPeriod(p, pledgeDate) || InPeriod(p, paymentDate) || InPeriod(p, valueDate);
}

bool InTwoDatePeriod(const Period& p, const QVariant& paymentDate, const QVariant& valueDate) {
    return InPeriod(p, paymentDate) || InPeriod(p, valueDate);
}

// Goes through the ledger once and writes a single row of sums. The income builder calls this too,
// so TBtmp changes whenever the income or summary report is built.
bool עדכן_דוח_כספים_חברים(const Period& p, QString* error) {
    Scratch t(QStringLiteral("TBtmp"), MembersLayout(), error);
    if (!t.create()) return false;
    QSqlQuery q(DbMain());
    if (!Select(q,
                QStringLiteral("SELECT סכום, תאריך_התחייבות, תאריך_תשלום, תאריך_פרעון "
                               "FROM TBteromot ORDER BY ID"),
                {}, error))
        return false;
    Totals sum;
    bool found = false;
    while (q.next()) {
        const QVariant pay = q.value(2), value = q.value(3);
        if (!InThreeDatePeriod(p, q.value(1), pay, value)) continue;
        found = true;
        // A paid line leaves the pledged sum. Lines of 100 unpaid, 200 paid and matured, and 50
        // paid with a future value date give pledged 100, paid 250 and matured 200.
        const double amount = ValNoNull(q.value(0));
        if (IsPaidLine(pay))
            sum.paid += amount;
        else
            sum.pledged += amount;
        if (IsMaturedLine(pay, value)) sum.matured += amount;
    }
    if (!t.add({kMembersRow, t.nextId(), 0.0, NumberText(sum.pledged), NumberText(sum.paid),
                NumberText(sum.matured), QVariant(), QVariant(), Flag(false), Flag(false)}))
        return false;
    return found;
}

bool עדכן_דוח_כספים_חבר(long long member, const Period& p, QString* error) {
    // Stands before the Scratch, whose create() would already have dropped the table.
    if (member < 1) return false;
    Scratch t(QStringLiteral("TBtmp"), MemberLayout(), error);
    if (!t.create()) return false;
    QSqlQuery q(DbMain());
    if (!Select(q,
                QStringLiteral("SELECT סכום, סיבה, תאריך_התחייבות, תאריך_תשלום, תאריך_פרעון, "
                               "אסמכתא, באמצעות FROM TBteromot WHERE IDחבר = ? ORDER BY rowid"),
                {member}, error))
        return false;
    Totals sum;
    bool found = false;
    while (q.next()) {
        // The dates stay as stored for the tests; DateText turns them into display text just when
        // the row is written.
        const QVariant pledge = q.value(2), pay = q.value(3), value = q.value(4);
        if (!InThreeDatePeriod(p, pledge, pay, value)) continue;
        found = true;
        const double amount = ValNoNull(q.value(0));
        const bool paid = IsPaidLine(pay);
        const bool matured = IsMaturedLine(pay, value);
        if (paid)
            sum.paid += amount;
        else
            sum.pledged += amount;
        if (matured) sum.matured += amount;
        // The values follow MemberLayout and not the SELECT: reference (5), reason (1), then means
        // of payment (6).
        if (!t.add({t.nextId(), q.value(0), DateText(pledge), DateText(pay), DateText(value),
                    q.value(5), q.value(1), q.value(6), Flag(paid), Flag(matured)}))
            return false;
    }
    if (!t.add({t.nextId(), 0.0, NumberText(sum.pledged), NumberText(sum.paid),
                NumberText(sum.matured), QVariant(), QVariant(), QVariant(), Flag(false),
                Flag(false)}))
        return false;
    return found;
}

bool עדכן_דוח_כספים_הכנסות(const Period& p, QString* error) {
    // This savepoint stays open while the members' builder opens and releases its own for TBtmp
    // inside it.
    Scratch t(QStringLiteral("TBtmp1"), IncomeLayout(), error);
    if (!t.create()) return false;
    Totals sum;
    bool found = false;
    {
        // The read query ends with this block, before the members' builder drops and recreates
        // TBtmp.
        QSqlQuery q(DbMain());
        if (!Select(q,
                    QStringLiteral("SELECT מקור, סכום, תאריך_התחייבות, תאריך_תשלום, תאריך_פרעון "
                                   "FROM TBhacnasot ORDER BY rowid"),
                    {}, error))
            return false;
        while (q.next()) {
            const QVariant pay = q.value(3), value = q.value(4);
            if (!InThreeDatePeriod(p, q.value(2), pay, value)) continue;
            found = true;
            const double amount = ValNoNull(q.value(1));
            const bool paid = IsPaidLine(pay);
            const bool matured = IsMaturedLine(pay, value);
            // An income line counts as pledged whether paid or not, unlike in the member builders,
            // where paid lines leave that sum.
            sum.pledged += amount;
            if (paid) sum.paid += amount;
            if (matured) sum.matured += amount;
            // The amount goes under each state the line has reached. A line of 300 that is paid
            // but not matured gets 300 under pledged and paid, Null under matured, and Null in the
            // amount column.
            const QString text = NumberText(amount);
            if (!t.add({t.nextId(), q.value(0), QVariant(), text,
                        paid ? QVariant(text) : QVariant(), matured ? QVariant(text) : QVariant(),
                        QVariant(), QVariant(), Flag(paid), Flag(matured)}))
                return false;
        }
    }
    // A false result alone does not tell "no lines" from a refused statement, and the caller's
    // error pointer may be null; a string of its own lets the text decide.
    QString inner;
    const bool members = עדכן_דוח_כספים_חברים(p, &inner);
    if (!inner.isEmpty()) {
        if (error) *error = inner;
        return false;
    }
    // TBtmp holds a row of zeros when no member line was found, so the result is tested before
    // that row is copied.
    if (members) {
        QSqlQuery q(DbMain());
        if (!Select(q,
                    QStringLiteral("SELECT מקור, ת_התחייבות, ת_תשלום, ת_פרעון FROM temp.TBtmp "
                                   "ORDER BY ID"),
                    {}, error))
            return false;
        if (q.next()) {
            const double pledged = ValNoNull(q.value(1));
            const double paid = ValNoNull(q.value(2));
            const double matured = ValNoNull(q.value(3));
            // The members' sums join the income sums here, so the general total below covers both.
            sum.pledged += pledged;
            sum.paid += paid;
            sum.matured += matured;
            if (!t.add({t.nextId(), q.value(0), QVariant(), CopiedTotal(pledged), CopiedTotal(paid),
                        CopiedTotal(matured), QVariant(), QVariant(), QVariant(), QVariant()}))
                return false;
        }
    }
    if (!t.add({t.nextId(), kGeneralTotal, 0.0, NumberText(sum.pledged), NumberText(sum.paid),
                NumberText(sum.matured), QVariant(), QVariant(), Flag(false), Flag(false)}))
        return false;
    return found || members;
}

// The text must equal the stored typ, which selects the lines. Expenses and investments go to
// separate tables, so both are still there when the summary reads them.
bool עדכן_דוח_כספים_הוצאות(const Period& p, QString* error) {
    return BuildExpenses(QStringLiteral("TBtmp2"), QStringLiteral("הוצאה"), p, error);
}

bool עדכן_דוח_כספים_השקעות(const Period& p, QString* error) {
    return BuildExpenses(QStringLiteral("TBtmp3"), QStringLiteral("השקעה"), p, error);
}

bool עדכן_דוח_כספים_סיכומים(const Period& p, QString* error) {
    QString e;
    // The calls form a chain: once one of them leaves a text in e, the next ones are skipped, and
    // the summary is given up below.
    const bool income = עדכן_דוח_כספים_הכנסות(p, &e);
    const bool expenses = e.isEmpty() && עדכן_דוח_כספים_הוצאות(p, &e);
    const bool investments = e.isEmpty() && עדכן_דוח_כספים_השקעות(p, &e);
    if (!e.isEmpty()) {
        if (error) *error = e;
        return false;
    }
    if (!income && !expenses && !investments) return false;

    // Each table's closing total row is its last row; an expense of amount 0
    // is never taken for it.
    Totals in, out, inv;
    // The expense tables have no pledge column, so their paid total is read twice and stands for
    // the pledged amount as well.
    if (!ClosingTotals(QStringLiteral("TBtmp1"), QStringLiteral("ת_התחייבות"), &in, error) ||
        !ClosingTotals(QStringLiteral("TBtmp2"), QStringLiteral("ת_תשלום"), &out, error) ||
        !ClosingTotals(QStringLiteral("TBtmp3"), QStringLiteral("ת_תשלום"), &inv, error))
        return false;

    // Opened just now because the income builder uses TBtmp for the members' row and would drop a
    // table created earlier. What the summary needs of that row is already in the totals of
    // TBtmp1.
    Scratch t(QStringLiteral("TBtmp"), IncomeLayout(), error);
    if (!t.create()) return false;
    const auto row = [&](const QString& source, const Totals& v) {
        return t.add({t.nextId(), source, QVariant(), CopiedTotal(v.pledged), CopiedTotal(v.paid),
                      CopiedTotal(v.matured), QVariant(), QVariant(), QVariant(), QVariant()});
    };
    if (!row(QStringLiteral("סה\"כ הכנסות"), in) || !row(QStringLiteral("סה\"כ הוצאות"), out) ||
        !row(QStringLiteral("סה\"כ השקעות"), inv))
        return false;
    // Outgoings come off column by column. Income 1000 pledged, 800 paid, 500 matured, less
    // expenses of 300 paid, 200 matured and investments of 100 paid, 100 matured, leaves 600, 400
    // and 200.
    const Totals general{in.pledged - out.pledged - inv.pledged, in.paid - out.paid - inv.paid,
                         in.matured - out.matured - inv.matured};
    if (!t.add({t.nextId(), kGeneralTotal, QVariant(), NumberText(general.pledged),
                NumberText(general.paid), NumberText(general.matured), QVariant(), QVariant(),
                QVariant(), QVariant()}))
        return false;
    return true;
}

bool עדכן_דוח_בנק(bool bank, const Period& p, QString* error) {
    Scratch t(QStringLiteral("TBtmp"), BankLayout(), error);
    if (!t.create()) return false;
    const QVariant flag(bank ? 1 : 0);
    // A stored truth value reads true when it is not 0 (Jet's true is -1);
    // Null is false.
    const QString isBank = QStringLiteral("(coalesce(%1, 0) <> 0) = ?");
    const QString isPaid = QStringLiteral("coalesce(%1, 0) <> 0");

    // The three queries return the same seven columns in the same order, so one loop can write
    // them all. Expenses have no receipt number and select NULL in its place.
    struct Group {
        QString sql;
        bool negate;
    };
    // The stored flag שולם decides here whether donations and income are paid, not the payment
    // date; expenses and investments have no such condition. The LEFT JOIN keeps a donation whose
    // member is not in TBmitpall, with a single blank as its name.
    const Group groups[] = {
        {QStringLiteral("SELECT coalesce(m.family, '') || ' ' || coalesce(m.privt, ''), "
                        "t.סכום, t.סיבה, t.אסמכתא, t.מספר_קבלה, t.באמצעות, t.תאריך_פרעון "
                        "FROM TBteromot t LEFT JOIN TBmitpall m ON m.ID = t.IDחבר WHERE ") +
             isPaid.arg(QStringLiteral("t.שולם")) + QStringLiteral(" AND ") +
             isBank.arg(QStringLiteral("t.בנק")) + QStringLiteral(" ORDER BY t.rowid"),
         false},
        {QStringLiteral("SELECT מקור, סכום, סיבה, אסמכתא, מספר_קבלה, באמצעות, תאריך_פרעון "
                        "FROM TBhacnasot WHERE ") +
             isPaid.arg(QStringLiteral("שולם")) + QStringLiteral(" AND ") +
             isBank.arg(QStringLiteral("בנק")) + QStringLiteral(" ORDER BY rowid"),
         false},
        {QStringLiteral("SELECT typ, סכום, תיאור, אסמכתא, NULL, באמצעות, תאריך_פרעון "
                        "FROM TBhothahot WHERE ") +
             isBank.arg(QStringLiteral("בנק")) + QStringLiteral(" ORDER BY rowid"),
         true},
    };
    for (const Group& g : groups) {
        QSqlQuery q(DbMain());
        if (!Select(q, g.sql, {flag}, error)) return false;
        while (q.next()) {
            if (!InPeriod(p, q.value(6))) continue;
            QVariant amount = q.value(1);
            // An expense of 250 becomes -250. Subtracting from 0.0 also keeps an amount of 0 from
            // turning into a negative zero.
            if (g.negate) amount = 0.0 - ValNoNull(amount);
            // The value date is copied as stored. As dd/mm/yyyy text it would sort by day of month
            // first and put 02/01/2025 before 31/12/2024.
            if (!t.add({q.value(0), amount, q.value(2), q.value(3), q.value(4), q.value(5),
                        q.value(6)}))
                return false;
        }
    }
    // The report lists the rows by value date and means of payment.
    if (!t.index(QStringLiteral("תאריך_פרעון, באמצעות"))) return false;
    return t.rows() > 0;
}

bool BuildMemberLines(const MemberLinesRequest& r, const std::function<void(int)>& visited,
                      QString* error) {
    Scratch t(QStringLiteral("TBtmp"), MemberLinesLayout(), error);
    if (!t.create()) return false;
    const QString donation = QStringLiteral("תרומת חבר");
    QSqlQuery q(DbMain());
    q.setForwardOnly(true);
    // Prepared once and run per member. The two flags are reduced to 0 or 1 in the SQL, so a Null
    // reads as not set.
    if (!q.prepare(QStringLiteral("SELECT IDחבר, סכום, סיבה, תאריך_התחייבות, coalesce(שולם, 0) "
                                  "<> 0, באמצעות, אסמכתא, תאריך_תשלום, תאריך_פרעון, "
                                  "coalesce(הופק, 0) <> 0, מספר_קבלה, type FROM TBteromot "
                                  "WHERE IDחבר = ? ORDER BY תאריך_התחייבות, ID"))) {
        if (error) *error = q.lastError().text();
        return false;
    }
    for (int i = 0; i < r.members.size(); ++i) {
        // Runs before the member is read, so the caller's progress also moves for members without
        // lines. An empty function is allowed.
        if (visited) visited(i);
        const long long member = r.members[i];
        // After exec() Qt starts again at the first placeholder, so this replaces the previous
        // member's number.
        q.addBindValue(member);
        if (!q.exec()) {
            if (error) *error = q.lastError().text();
            return false;
        }
        // Debts: the unpaid sums per pledge day, in day order (no day first).
        QMap<QDate, double> debts;
        while (q.next()) {
            const bool paid = q.value(4).toBool();
            // Paid is the stored flag here, not the date rule of IsPaidLine. With r.paid off and
            // r.unpaid on, a line with the flag set is passed over.
            if (paid ? !r.paid : !r.unpaid) continue;
            const int type = int(ValNoNull(q.value(11)));
            if ((r.kind == 1 && type != 2) || (r.kind == 2 && type != 1)) continue;
            const QVariant pledge = q.value(3), pay = q.value(7), value = q.value(8);
            if (!InThreeDatePeriod(r.period, pledge, pay, value)) continue;
            if (r.detail == 2) {
                // A new day starts at 0, so unpaid lines of 100 and 50 pledged on one day become a
                // single debt of 150. Lines without a pledge date share the invalid date as their
                // key.
                if (!paid) debts[DayOf(pledge).value_or(QDate())] += ValNoNull(q.value(1));
                continue;
            }
            const QString reason = q.value(2).toString();
            if (!t.add({t.nextId(), q.value(0), q.value(1), reason.isEmpty() ? donation : reason,
                        DateText(pledge), Flag(paid), q.value(5), q.value(6), DateText(pay),
                        DateText(value), Flag(q.value(9).toBool()),
                        q.value(10).isNull() ? QVariant() : QVariant(q.value(10).toString())}))
                return false;
        }
        // The day groups and orders the debts but is not written itself: the row holds the member,
        // the sum and the fixed reason.
        for (auto it = debts.cbegin(); it != debts.cend(); ++it)
            if (!t.add({t.nextId(), member, it.value(), donation, QVariant(), QVariant(),
                        QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant()}))
                return false;
    }
    // No closing row is written here, so a row means that a line or a debt was found.
    return t.rows() > 0;
}

} // namespace tovel::finance
