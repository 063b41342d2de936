#include "finance/issuerun.h"

#include "common/dbmain.h"
#include "db/transaction.h"
#include "finance/receipts.h"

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

IssueRunResult IssueReceipts(long long firstNumber,
                             const std::function<void(int done, int total)>& progress) {
    IssueRunResult r;
    QSqlDatabase db = DbMain();
    Transaction t(db);
    if (!t.isActive()) {
        r.error = t.error();
        return r;
    }
    // The lines as they stand now that the file is locked.
    QList<long long> lines;
    {
        QSqlQuery q(db);
        if (!q.exec(QStringLiteral("SELECT ID FROM TBteromot WHERE ") +
                    ReceiptableLinesCondition() + QStringLiteral(" ORDER BY ID"))) {
            r.error = q.lastError().text();
            return r;
        }
        while (q.next())
            lines << q.value(0).toLongLong();
    }
    if (!ClearReceiptQueue(&r.error)) return r;
    const int total = static_cast<int>(lines.size());
    int done = 0;
    for (const long long line : lines) {
        const ReceiptOutcome out = ReceiptMoneyLine(line, firstNumber, false);
        ++done;
        if (out.result == ReceiptResult::LongAddressee) {
            if (!r.longAddressees.contains(out.addressee)) r.longAddressees << out.addressee;
            if (progress) progress(done, total);
            continue;
        }
        if (out.result != ReceiptResult::Issued) {
            r.error = out.error.isEmpty() ? QStringLiteral("קבלה לחשבון %1 לא הופקה.").arg(line)
                                          : out.error;
            return r;
        }
        r.receipts << out.receipt;
        if (progress) progress(done, total);
    }
    if (!t.commit(&r.error)) {
        r.receipts.clear();
        return r;
    }
    r.ok = true;
    return r;
}

} // namespace tovel::finance
