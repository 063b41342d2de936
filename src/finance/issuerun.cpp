#include "finance/issuerun.h"

#include "common/dbmain.h"
#include "db/batchwrite.h"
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
                             const QList<CountedLine>& confirmed, const RunTurn& turn) {
    IssueRunResult r;
    QSqlDatabase db = DbMain();
    BatchWrite batch(db, turn);
    // What is stored whole: the receipts of the batches stored so far.
    IssueRunResult stored;
    batch.onStored([&] { stored = r; });
    if (!batch.open()) {
        r.error = batch.error();
        return r;
    }
    // The lines as they stand now that the file is locked.
    QList<CountedLine> lines;
    QSet<QPair<long long, qint64>> now;
    {
        QSqlQuery q(db);
        if (!q.exec(QStringLiteral("SELECT ID, rowid FROM TBteromot WHERE ") +
                    ReceiptableLinesCondition() + QStringLiteral(" ORDER BY ID"))) {
            r.error = q.lastError().text();
            return r;
        }
        while (q.next()) {
            lines << CountedLine{q.value(0).toLongLong(), q.value(1).toLongLong()};
            now.insert({lines.last().id, lines.last().rowid});
        }
    }
    QSet<QPair<long long, qint64>> asked;
    for (const CountedLine& line : confirmed)
        asked.insert({line.id, line.rowid});
    // A confirmed line that another station receipted, or changed or deleted
    // so that it needs none: told apart by its row, which a receipt marks.
    // A line under a confirmed number that is another row now is not the
    // line confirmed: that one was deleted.
    QSqlQuery marked(db);
    marked.prepare(
        QStringLiteral("SELECT coalesce(הופק, 0) <> 0 FROM TBteromot WHERE ID = ? AND rowid = ?"));
    auto gone = [&](const CountedLine& line) {
        marked.bindValue(0, line.id);
        marked.bindValue(1, line.rowid);
        if (!marked.exec()) {
            r.error = marked.lastError().text();
            return false;
        }
        if (marked.next() && marked.value(0).toBool())
            ++r.issuedElsewhere;
        else
            ++r.changedElsewhere;
        marked.finish();
        return true;
    };
    for (const CountedLine& line : confirmed)
        if (!now.contains({line.id, line.rowid}) && !gone(line)) return r;
    if (!ClearReceiptQueue(&r.error)) return r;

    // Each line is receipted whole in the batch under way. Between batches
    // another station may receipt, change or delete a line of the run: it
    // is left to it, and told as above when it was confirmed.
    const int total = static_cast<int>(lines.size());
    qsizetype at = 0;
    BatchItems items;
    items.more = [&] { return at < lines.size(); };
    items.total = [total] { return total; };
    items.progress = progress;
    items.write = [&](QString* error) {
        const CountedLine& line = lines[at++];
        const ReceiptOutcome out = ReceiptMoneyLine(line.id, firstNumber, false, line.rowid);
        if (out.result == ReceiptResult::Issued) {
            r.receipts << out.receipt;
            if (out.shortened) {
                ++r.shortenedReceipts;
                if (!r.shortenedNames.contains(out.addressee)) r.shortenedNames << out.addressee;
            }
        } else if (out.result == ReceiptResult::Failed) {
            *error = out.error.isEmpty() ? QStringLiteral("קבלה לחשבון %1 לא הופקה.").arg(line.id)
                                         : out.error;
            return false;
        } else if (asked.contains({line.id, line.rowid}) && !gone(line)) {
            *error = r.error;
            return false;
        }
        return true;
    };
    const BatchEnd end = RunInBatches(&batch, items);
    if (end.how == BatchEnd::Failed) {
        // The batch under way is undone; what the batches before stored
        // stays, and is said with the failure.
        r = stored;
        r.error = end.error;
        r.replaced = batch.replaced();
        r.ok = false;
        return r;
    }
    if (end.how == BatchEnd::Stopped) {
        r.stopped = true;
        r.left = total - end.done;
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
