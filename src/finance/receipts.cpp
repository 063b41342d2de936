/*
 * Turns one paid money line into a numbered receipt row and keeps the list of receipts waiting to
 * be printed. ReceiptMoneyLine carries the main path inside a single transaction: readLine checks
 * the line, NextReceiptNumber picks the number, the row is inserted, the line is marked by its
 * rowid, and queueIn queues the result. Queue changes all end in queueIn, which keeps the
 * connection's temp.ReceiptQueue and the file's הדפס flag in step. A query built on
 * QueuedReceiptsCondition needs that temp table to exist already, so a queue call has to come
 * first on the same connection.
 */
#include "finance/receipts.h"

#include "calendar/today.h"
#include "common/dbmain.h"
#include "common/vbvalue.h"
#include "db/keys.h"
#include "db/lookups.h"
#include "db/transaction.h"
#include "platform/inputbox.h"

#include <QDate>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <cmath>

namespace tovel::finance {

namespace {

// The largest whole number a receipt number may be (exact in a double).
constexpr double kLargestNumber = 9007199254740991.0;

QString todayIso() {
    const CivilDate t = Today();
    return QDate(t.year, t.month, t.day).toString(QStringLiteral("yyyy-MM-dd"));
}

// Call it while q still holds its failure; the text is copied only when the caller passed an error
// string.
bool fail(QString* error, const QSqlQuery& q) {
    if (error) *error = q.lastError().text();
    return false;
}

// The line as a receipt needs it, when it is paid and has no receipt yet.
struct Line {
    // The row's identity, kept because several lines may share one ID; the later UPDATE marks the
    // line through it.
    qint64 rowid = 0;
    QVariant member, addressee, reason, amount, kind;
    QString means;
    QVariant name; // the payer's display name
};

// The primary key makes each number unique in the queue, which the INSERT OR IGNORE in queueIn
// relies on.
bool ensureQueue(QSqlDatabase db, QString* error) {
    return RunSql(
        db, QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS ReceiptQueue (ID INTEGER PRIMARY KEY)"),
        {}, error);
}

// The line numbered lineId: by its number, the first paid one without a
// receipt; by its identity as well when rowid is given.
ReceiptResult readLine(long long lineId, qint64 rowid, Line* line, QString* error) {
    QSqlQuery q(DbMain());
    // Serves both as the eighth selected column and, without a rowid, as the filter. With a rowid
    // it is left out of the WHERE, so a line that exists but is unpaid or already receipted can be
    // told from one that is gone. Null counts as 0 in both fields.
    const QString open = QStringLiteral("coalesce(שולם, 0) <> 0 AND coalesce(הופק, 0) = 0");
    q.prepare(QStringLiteral("SELECT rowid, IDחבר, IDעל_שם, סיבה, סכום, type, באמצעות, ") + open +
              QStringLiteral(" FROM TBteromot WHERE ID = ? AND ") +
              (rowid != 0 ? QStringLiteral("rowid = ?") : open));
    q.addBindValue(lineId);
    if (rowid != 0) q.addBindValue(rowid);
    if (!q.exec()) {
        fail(error, q);
        return ReceiptResult::Failed;
    }
    if (!q.next()) return rowid != 0 ? ReceiptResult::Gone : ReceiptResult::NotReceiptable;
    // Can fail only when a rowid was given; otherwise the WHERE has already tested the same
    // condition.
    if (!q.value(7).toBool()) return ReceiptResult::NotReceiptable;
    line->rowid = q.value(0).toLongLong();
    line->member = q.value(1);
    line->addressee = q.value(2);
    line->reason = q.value(3);
    line->amount = q.value(4);
    line->kind = q.value(5);
    line->means = q.value(6).toString().trimmed();
    // Ends the read before the name lookup and before the writes that ReceiptMoneyLine makes next.
    q.finish();
    if (line->means == kDiscountMeans) return ReceiptResult::Discount;
    // A local string, since error may be null and the lookup's failure is recognised by its text
    // alone.
    QString nameError;
    line->name = HaverName(line->member, kReceiptNameKey, &nameError);
    if (!nameError.isEmpty()) {
        if (error) *error = nameError;
        return ReceiptResult::Failed;
    }
    // Here Issued means only that the line qualifies; nothing has been written yet.
    return ReceiptResult::Issued;
}

} // namespace

// Two callers can get the same number unless each holds the write transaction, as ReceiptMoneyLine
// does; outside one, the result is only a forecast.
long long NextReceiptNumber(QString* error) {
    QSqlQuery q(DbMain());
    if (!q.exec(QStringLiteral("SELECT max(ID) FROM TBkabalot WHERE ID > 0")) || !q.next()) {
        fail(error, q);
        return -1;
    }
    // The aggregate gives one null row when no ID is above 0. Since a stored number yields at
    // least 2, a result of 1 surely means that no receipt exists, and callers test for that.
    if (q.value(0).isNull()) return 1;
    return q.value(0).toLongLong() + 1;
}

std::optional<long long> FirstReceiptAnswer(const std::optional<QString>& answer) {
    if (!answer) return 1;
    const double v = Val(*answer);
    if (!(v > 0)) return 1;
    // "1.5" differs from its floor of 1 and is refused, as is a number too large to be held
    // exactly.
    if (v != std::floor(v) || v > kLargestNumber) return std::nullopt;
    return static_cast<long long>(v);
}

QString FirstReceiptPrompt() {
    return QStringLiteral("אזהרה!!!") + QStringLiteral("\r\n") +
           QStringLiteral("מסך זה יופיע פעם אחת בלבד,") + QStringLiteral("\r\n") +
           QStringLiteral("ונועד לבצע התאמה בין פינקס הקבלות שבידך ל'פנקס' הפנימי של המחשב.");
}

QString FirstReceiptTitle() {
    return QStringLiteral("בחר מספר ראשון להפקת קבלות!!!");
}

long long NxtIdKabala(bool ask, QWidget* parent, QString* error) {
    const long long next = NextReceiptNumber(error);
    // A failed read (-1) also leaves here, so the question is not shown on an unreadable file.
    if (next != 1 || !ask) return next;
    // Cancelling does not trap the user: FirstReceiptAnswer turns it into 1, which ends the loop.
    for (;;) {
        const std::optional<QString> answer =
            InputBox(FirstReceiptPrompt(), FirstReceiptTitle(), parent, QStringLiteral("1"));
        if (const auto number = FirstReceiptAnswer(answer)) return *number;
    }
}

QString ReceiptAddressee(const QString& name) {
    if (name.size() <= kAddresseeLength) return name;
    QString words = name.simplified();
    QString mark;
    if (words.endsWith(kDeceasedMark)) {
        mark = u' ' + kDeceasedMark;
        words = words.chopped(kDeceasedMark.size()).trimmed();
    }
    // The mark's space counts too: a mark of three characters would leave 50 - 4 = 46 for the
    // words.
    const int room = kAddresseeLength - int(mark.size());
    QString kept;
    for (const QString& w : words.split(u' ', Qt::SkipEmptyParts)) {
        const QString longer = kept.isEmpty() ? w : kept + u' ' + w;
        // Stops at the first word that does not fit, so a shorter later word cannot slip in and
        // leave a gap in the name.
        if (longer.size() > room) break;
        kept = longer;
    }
    if (kept.isEmpty()) kept = words.left(room).trimmed();
    return kept + mark;
}

QString ReceiptSourceOf(const QVariant& kind) {
    // Null becomes 0 and so falls to TBhacnasot; comparing as a number lets a kind stored as 1.0
    // match as well.
    const double k = kind.isNull() ? 0 : kind.toDouble();
    if (k == 1) return kReceiptSource;
    if (k == 2) return QStringLiteral("TBdemihaver");
    return QStringLiteral("TBhacnasot");
}

ReceiptResult ReceiptCheck(long long lineId, QString* error, qint64 lineRowid) {
    Line line;
    return readLine(lineId, lineRowid, &line, error);
}

namespace {

// The queue change itself, inside the caller's transaction.
bool queueIn(QSqlDatabase db, const QString& condition, const QVariantList& binds, bool replace,
             QString* error) {
    // Checked at each change because a rollback also undoes the creation of the table.
    if (!ensureQueue(db, error)) return false;
    if (replace) {
        // The DELETE reaches this connection's queue alone, whereas the flag update below covers
        // the whole file.
        if (!RunSql(db, QStringLiteral("DELETE FROM temp.ReceiptQueue"), {}, error)) return false;
        // Only the receipts still flagged are rewritten (true is 1, or -1 in
        // older files); the condition can use an index on the flag.
        if (!RunSql(db, QStringLiteral("UPDATE TBkabalot SET הדפס = ? WHERE הדפס > 0 OR הדפס < 0"),
                    {false}, error))
            return false;
    }
    // An empty condition with replace set is how ClearReceiptQueue empties the queue without
    // adding anything.
    if (condition.isEmpty()) return true;
    // A receipt already queued stays once: the number is the queue's key.
    if (!RunSql(db,
                QStringLiteral("INSERT OR IGNORE INTO temp.ReceiptQueue (ID) SELECT ID FROM "
                               "TBkabalot WHERE (") +
                    condition + QStringLiteral(") AND ID IS NOT NULL"),
                binds, error))
        return false;
    // The true value goes first because the SET placeholder precedes those of the condition. The
    // same binds serve both statements.
    QVariantList all{true};
    all += binds;
    return RunSql(db, QStringLiteral("UPDATE TBkabalot SET הדפס = ? WHERE ") + condition, all,
                  error);
}

} // namespace

bool QueueReceipts(const QString& condition, const QVariantList& binds, bool replace,
                   QString* error) {
    QSqlDatabase db = DbMain();
    Transaction t(db);
    if (!t.isActive()) {
        if (error) *error = t.error();
        return false;
    }
    // The commit is reached only when every step of the queue change succeeded.
    return queueIn(db, condition, binds, replace, error) && t.commit(error);
}

bool ClearReceiptQueue(QString* error) {
    return QueueReceipts(QString(), {}, true, error);
}

namespace {
// Reading the flag does not reset it; it holds until the next SetOriginalRequest.
bool originalRequest = false;
} // namespace

void SetOriginalRequest(bool on) {
    originalRequest = on;
}

bool OriginalRequest() {
    return originalRequest;
}

QString QueuedReceiptsCondition() {
    return QStringLiteral("ID IN (SELECT ID FROM temp.ReceiptQueue)");
}

// An empty list can mean an empty queue or a failure; only the error text tells them apart.
QList<long long> StationQueue(QString* error) {
    QList<long long> ids;
    QSqlDatabase db = DbMain();
    if (!ensureQueue(db, error)) return ids;
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT ID FROM temp.ReceiptQueue ORDER BY ID"))) {
        fail(error, q);
        return ids;
    }
    while (q.next())
        ids << q.value(0).toLongLong();
    return ids;
}

QList<long long> UnprintedReceipts(QString* error) {
    QList<long long> ids;
    QSqlQuery q(DbMain());
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("SELECT ID FROM TBkabalot WHERE (הדפס > 0 OR הדפס < 0) AND "
                               "coalesce(מקור, 0) = 0 AND coalesce(בוטל, 0) = 0 AND ID IS NOT "
                               "NULL ORDER BY ID"))) {
        fail(error, q);
        return ids;
    }
    while (q.next())
        ids << q.value(0).toLongLong();
    return ids;
}

namespace {

// Ascending numbers as their runs: (first, last) pairs.
QList<QPair<long long, long long>> runsOf(const QList<long long>& receipts) {
    // Relies on ascending input: 1, 2, 3, 7 grows the first run to (1, 3), then 7 is not 3 + 1 and
    // opens (7, 7).
    QList<QPair<long long, long long>> runs;
    for (long long id : receipts) {
        if (!runs.isEmpty() && runs.last().second + 1 == id)
            runs.last().second = id;
        else
            runs.append({id, id});
    }
    return runs;
}

} // namespace

bool QueueReceiptNumbers(const QList<long long>& receipts, QString* error) {
    if (receipts.isEmpty()) return true;
    QStringList parts;
    QVariantList binds;
    // Binding the ends of runs keeps the statement short: 1, 2, 3, 7 needs four binds (1, 3, 7,
    // 7), and a thousand consecutive numbers only two. A run holds no number missing from the
    // list, so BETWEEN selects no extra receipt.
    for (const auto& [first, last] : runsOf(receipts)) {
        parts << QStringLiteral("ID BETWEEN ? AND ?");
        binds << first << last;
    }
    return QueueReceipts(parts.join(QStringLiteral(" OR ")), binds, false, error);
}

QString ReceiptRanges(const QList<long long>& receipts) {
    QStringList parts;
    for (const auto& [first, last] : runsOf(receipts))
        parts << (first == last ? QString::number(first)
                                : QStringLiteral("%1-%2").arg(first).arg(last));
    return parts.join(QStringLiteral(", "));
}

QString UnprintedReceiptsQuestion(const QList<long long>& receipts, bool withNew, bool english) {
    // Counts receipts, not runs: 1, 2, 3, 7 reads as 4 (numbers 1-3, 7).
    const QString count = QString::number(receipts.size());
    const QString ranges = ReceiptRanges(receipts);
    if (english)
        return QStringLiteral("Receipts issued and never printed: %1 (numbers %2).\r\n%3")
            .arg(count, ranges,
                 withNew ? QStringLiteral("Print them with the new receipts?")
                         : QStringLiteral("Print them now?"));
    return QStringLiteral("קבלות שהופקו ולא הודפסו: %1 (מספרים %2).\r\n%3")
        .arg(count, ranges,
             withNew ? QStringLiteral("להדפיס אותן עם הקבלות החדשות?")
                     : QStringLiteral("להדפיס אותן עכשיו?"));
}

ReceiptOutcome ReceiptMoneyLine(long long lineId, long long firstNumber, bool queueAlone,
                                qint64 lineRowid) {
    ReceiptOutcome out;
    QSqlDatabase db = DbMain();
    Transaction t(db);
    if (!t.isActive()) {
        out.error = t.error();
        return out;
    }
    Line line;
    out.result = readLine(lineId, lineRowid, &line, &out.error);
    // Filled before the result is tested, but a refused line has no name looked up, so it then
    // stays empty and shortened stays false.
    out.addressee = ReceiptAddressee(line.name.toString());
    out.shortened = out.addressee != line.name.toString();
    if (out.result != ReceiptResult::Issued) return out;
    // Resets the Issued that readLine gave, so that each early return below reports a failure.
    out.result = ReceiptResult::Failed;

    long long number = NextReceiptNumber(&out.error);
    if (number < 0) return out;
    // The chosen number counts only while the table is still empty. If the user chose 500 but
    // another station has issued 500 meanwhile, the next number is 501 and the choice is ignored.
    if (number == 1 && firstNumber > 1) number = firstNumber;

    const QVariant name = out.addressee;
    const FieldValues receipt{
        {QStringLiteral("ID"), number},
        {QStringLiteral("שורה"), 0},
        {QStringLiteral("typ"), ReceiptSourceOf(line.kind)},
        {QStringLiteral("type"), line.kind},
        {QStringLiteral("תאריך"), todayIso()},
        {QStringLiteral("IDחבר"), line.member},
        {QStringLiteral("לכבוד"), name},
        {QStringLiteral("עבור"), line.reason},
        {QStringLiteral("סכום"), line.amount},
        {QStringLiteral("בוטל"), false},
        {QStringLiteral("מקור"), false},
        {QStringLiteral("הדפס"), false},
        {QStringLiteral("IDעל_שם"), line.addressee},
    };
    // The row must exist before queueIn runs, because the queue is filled by selecting from
    // TBkabalot; that step also turns הדפס from false to true.
    if (!InsertRow(db, QStringLiteral("TBkabalot"), receipt, &out.error)) return out;
    if (!RunSql(db, QStringLiteral("UPDATE TBteromot SET מספר_קבלה = ?, הופק = ? WHERE rowid = ?"),
                {number, true, line.rowid}, &out.error))
        return out;
    // Queued in this transaction itself: no savepoint of its own.
    if (!queueIn(db, QStringLiteral("ID = ?"), {number}, queueAlone, &out.error)) return out;
    if (!t.commit(&out.error)) return out;
    // Set only after the commit, so a caller does not see a receipt number that was not stored.
    out.result = ReceiptResult::Issued;
    out.receipt = number;
    return out;
}

} // namespace tovel::finance
