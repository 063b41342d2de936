#include "finance/issuerun.h"

#include "common/dbmain.h"
#include "db/transaction.h"
#include "finance/receipts.h"

#include <QSet>
#include <QSqlError>
#include <QSqlQuery>

namespace tovel::finance {

QString ReceiptableLinesCondition() {
    // A paid line without a means is receipted too: only a discount is left
    // out, read as the single receipt reads it (blanks around it ignored).
    return QStringLiteral("coalesce(trim(באמצעות), '') <> 'הנחה' AND coalesce(שולם, 0) <> 0 AND "
                          "coalesce(הופק, 0) = 0");
}

long long CountReceiptableLines(QString* error) {
    QSqlQuery q(DbMain());
    if (!q.exec(QStringLiteral("SELECT count(*) FROM TBteromot WHERE ") +
                ReceiptableLinesCondition()) ||
        !q.next()) {
        if (error) *error = q.lastError().text();
        return -1;
    }
    return q.value(0).toLongLong();
}

QList<CountedLine> ReceiptableLines(QString* error) {
    QList<CountedLine> lines;
    QSqlQuery q(DbMain());
    if (!q.exec(QStringLiteral("SELECT ID, rowid FROM TBteromot WHERE ") +
                ReceiptableLinesCondition() + QStringLiteral(" ORDER BY ID"))) {
        if (error) *error = q.lastError().text();
        return {};
    }
    while (q.next())
        lines << CountedLine{q.value(0).toLongLong(), q.value(1).toLongLong()};
    return lines;
}

IssueRunResult IssueReceipts(long long firstNumber,
                             const std::function<bool(int done, int total)>& progress,
                             const QList<CountedLine>& confirmed) {
    IssueRunResult r;
    QSqlDatabase db = DbMain();
    Transaction t(db);
    if (!t.isActive()) {
        r.error = t.error();
        return r;
    }
    // The lines as they stand now that the file is locked.
    QList<long long> lines;
    QSet<QPair<long long, qint64>> now;
    {
        QSqlQuery q(db);
        if (!q.exec(QStringLiteral("SELECT ID, rowid FROM TBteromot WHERE ") +
                    ReceiptableLinesCondition() + QStringLiteral(" ORDER BY ID"))) {
            r.error = q.lastError().text();
            return r;
        }
        while (q.next()) {
            lines << q.value(0).toLongLong();
            now.insert({lines.last(), q.value(1).toLongLong()});
        }
    }
    // The confirmed lines that are gone from the run: another station
    // receipted them, or changed or deleted them so that they need none. A
    // line under a confirmed number that is another row now is not the
    // line confirmed: that one was deleted.
    {
        QSqlQuery q(db);
        q.prepare(QStringLiteral(
            "SELECT coalesce(הופק, 0) <> 0 FROM TBteromot WHERE ID = ? AND rowid = ?"));
        for (const CountedLine& line : confirmed) {
            if (now.contains({line.id, line.rowid})) continue;
            q.bindValue(0, line.id);
            q.bindValue(1, line.rowid);
            if (!q.exec()) {
                r.error = q.lastError().text();
                return r;
            }
            if (q.next() && q.value(0).toBool())
                ++r.issuedElsewhere;
            else
                ++r.changedElsewhere;
        }
    }
    if (!ClearReceiptQueue(&r.error)) return r;
    const int total = static_cast<int>(lines.size());
    int done = 0;
    for (const long long line : lines) {
        const ReceiptOutcome out = ReceiptMoneyLine(line, firstNumber, false);
        ++done;
        if (out.result != ReceiptResult::Issued) {
            r.error = out.error.isEmpty() ? QStringLiteral("קבלה לחשבון %1 לא הופקה.").arg(line)
                                          : out.error;
            return r;
        }
        r.receipts << out.receipt;
        if (out.shortened) {
            ++r.shortenedReceipts;
            if (!r.shortenedNames.contains(out.addressee)) r.shortenedNames << out.addressee;
        }
        if (progress && !progress(done, total) && done < total) {
            r.stopped = true;
            r.left = total - done;
            break;
        }
    }
    if (!t.commit(&r.error)) {
        r.receipts.clear();
        return r;
    }
    r.ok = true;
    return r;
}

QString IssueRunText(const IssueRunResult& run, bool english) {
    const int issued = static_cast<int>(run.receipts.size());
    QStringList lines;
    if (issued > 0 || (run.issuedElsewhere == 0 && run.changedElsewhere == 0))
        lines << (english ? QStringLiteral("Receipts issued successfully: %1").arg(issued)
                          : QStringLiteral("הופקו בהצלחה %1 קבלות").arg(issued));
    else
        lines << (english ? QStringLiteral("This station issued no receipt.")
                          : QStringLiteral("בתחנה זו לא הופקה אף קבלה."));
    // Each count after its words, so that one line reads as well as many.
    if (run.issuedElsewhere > 0)
        lines << (english ? QStringLiteral("Lines confirmed here that another station receipted "
                                           "meanwhile: %1")
                          : QStringLiteral("חשבונות שאושרו כאן ותחנה אחרת הפיקה להם בינתיים "
                                           "קבלות: %1"))
                     .arg(run.issuedElsewhere);
    if (run.stopped)
        lines << (english ? QStringLiteral("The run was stopped. Lines left without a receipt "
                                           "for the next run: %1")
                          : QStringLiteral("ההפקה הופסקה. חשבונות שנשארו ללא קבלה להפקה הבאה: %1"))
                     .arg(run.left);
    if (run.changedElsewhere > 0)
        lines << (english ? QStringLiteral("Lines confirmed here that another station changed or "
                                           "deleted meanwhile, without a receipt: %1")
                          : QStringLiteral("חשבונות שאושרו כאן ותחנה אחרת שינתה או מחקה בינתיים, "
                                           "ללא קבלה: %1"))
                     .arg(run.changedElsewhere);
    // How many receipts hold a shortened name, and the names, each once, in
    // the same box.
    if (run.shortenedReceipts > 0) {
        lines << (english ? QStringLiteral("Receipts whose payer's name is longer than %1 letters "
                                           "hold it shortened: %2")
                          : QStringLiteral("קבלות ששם המשלם בהן ארוך מ-%1 תווים ונרשם מקוצר: %2"))
                     .arg(kAddresseeLength)
                     .arg(run.shortenedReceipts);
        lines << run.shortenedNames;
    }
    return lines.join(QStringLiteral("\r\n"));
}

} // namespace tovel::finance
