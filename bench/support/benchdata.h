// Data files for benchmarks: a fresh pair in a temporary folder, filled by
// the benchmark, and the rows several benchmarks fill them with.
#pragma once

#include "common/dbmain.h"
#include "db/newdb.h"
#include "db/transaction.h"

#include <QDate>
#include <QSqlQuery>
#include <QString>
#include <benchmark/benchmark.h>
#include <functional>

namespace benchsupport {

// Opens a fresh pair of data files in `folder` and fills them; when either
// fails, skips the benchmark with the reason and answers false.
inline bool OpenFreshData(benchmark::State& state, const QString& folder,
                          const std::function<bool(QString*)>& fill = {}) {
    QString error;
    if (!tovel::OpenDataFiles(folder, &error) || (fill && !fill(&error))) {
        state.SkipWithError(qPrintable(error));
        return false;
    }
    return true;
}

// A busy receipt book: `stored` receipts of member 1 already issued, and
// `lines` paid cash donations (line n pays 1.5 × n) waiting for theirs,
// paid on `paidOn` when it is given. One transaction.
inline bool FillReceiptBook(int stored, int lines, const QString& paidOn, QString* error) {
    tovel::Transaction t(DbMain());
    QSqlQuery q(DbMain());
    q.prepare(QStringLiteral("INSERT INTO TBkabalot (ID, שורה, typ, type, תאריך, IDחבר, לכבוד, "
                             "עבור, סכום, בוטל, מקור, הדפס) VALUES (?, 0, 'TBteromot', 1, "
                             "'2023-01-01', 1, 'כהן משה ', 'נדבה', ?, 0, 1, 0)"));
    for (int i = 1; i <= stored; ++i) {
        q.addBindValue(i);
        q.addBindValue(i % 500 + 0.5);
        if (!q.exec()) return false;
    }
    if (paidOn.isEmpty())
        q.prepare(QStringLiteral("INSERT INTO TBteromot (ID, IDחבר, סכום, סיבה, שולם, באמצעות, "
                                 "הופק, type) VALUES (?, 1, ?, 'נדבה', 1, 'מזומן', 0, 1)"));
    else
        q.prepare(QStringLiteral("INSERT INTO TBteromot (ID, IDחבר, סכום, סיבה, שולם, באמצעות, "
                                 "הופק, type, תאריך_תשלום) VALUES (?, 1, ?, 'נדבה', 1, 'מזומן', "
                                 "0, 1, ?)"));
    for (int i = 1; i <= lines; ++i) {
        q.addBindValue(i);
        q.addBindValue(i * 1.5);
        if (!paidOn.isEmpty()) q.addBindValue(paidOn);
        if (!q.exec()) return false;
    }
    q.exec(QStringLiteral("INSERT INTO TBmitpall (ID, family, privt) VALUES (1, 'כהן', 'משה')"));
    return t.commit(error);
}

// Dates of a congregation's members spread over the years and the seasons:
// field f of member m.
inline QString SpreadDate(int member, int field) {
    const QDate base(1930, 1, 1);
    return base.addDays((member * 37 + field * 1231) % 25000).toString("yyyy-MM-dd");
}

// Bar mitzvah readings the members of a benchmark congregation take in turn.
inline const char* const kBarMitzvahReadings[] = {"בראשית",        "נח",  "תזריע - מצורע", "שמות",
                                                  "ויקהל - פקודי", "בלק", "ראה",           "אמור"};

} // namespace benchsupport
