#include "finance/moneyline.h"

#include "common/dbmain.h"
#include "db/keys.h"
#include "db/schema.h"
#include "db/transaction.h"

#include <QSqlError>
#include <QSqlQuery>

namespace tovel::finance {

namespace {

const QString kLines = QStringLiteral("TBteromot");

// -1 on failure, 0 when absent, 1 when present.
int exists(const QString& sql, long long id, QString* error) {
    QSqlQuery q(DbMain());
    q.prepare(sql);
    q.addBindValue(id);
    if (!q.exec()) {
        if (error) *error = q.lastError().text();
        return -1;
    }
    return q.next() ? 1 : 0;
}

} // namespace

SaveOutcome StoreMoneyLine(const MoneyLineEntry& e) {
    SaveOutcome out;
    QSqlDatabase db = DbMain();
    Transaction t(db);
    if (!t.isActive()) {
        out.error = t.error();
        return out;
    }

    bool found = false, receipted = false;
    if (!e.newLine) {
        QSqlQuery stored(db);
        stored.prepare(QStringLiteral("SELECT coalesce(הופק, 0) FROM TBteromot WHERE ID = ?"));
        stored.addBindValue(e.id);
        if (!stored.exec()) {
            out.error = stored.lastError().text();
            return out;
        }
        found = stored.next();
        receipted = found && (e.receipted || stored.value(0).toLongLong() != 0);
    }

    if (!receipted) {
        const int m =
            exists(QStringLiteral("SELECT 1 FROM TBmitpall WHERE ID = ?"), e.member, &out.error);
        if (m < 0) return out;
        if (m == 0) {
            out.result = SaveResult::MemberGone;
            return out;
        }
    }
    if (e.addressee != 0) {
        const int a =
            exists(QStringLiteral("SELECT 1 FROM TBmitpall WHERE ID = ?"), e.addressee, &out.error);
        if (a < 0) return out;
        if (a == 0) {
            out.result = SaveResult::AddresseeGone;
            return out;
        }
    }

    FieldValues values;
    if (!receipted) {
        values = {
            {QStringLiteral("IDחבר"), e.member},
            {QStringLiteral("סכום"), e.amount},
            {QStringLiteral("סיבה"), e.reason},
            {QStringLiteral("תאריך_התחייבות"), e.pledgeDate},
            {QStringLiteral("שולם"), e.paid},
            {QStringLiteral("באמצעות"), e.means},
            {QStringLiteral("אסמכתא"), e.reference},
            {QStringLiteral("תאריך_תשלום"), e.paymentDate},
            {QStringLiteral("תאריך_פרעון"), e.valueDate},
            {QStringLiteral("type"), e.kind},
        };
    }
    if (e.addressee != 0) values.append({QStringLiteral("IDעל_שם"), e.addressee});
    values.append({QStringLiteral("בנק"), e.bank});
    if (!CheckRow(kLines, values, &out.error)) return out;

    if (found) {
        if (!UpdateRow(db, kLines, values, e.id, &out.error)) return out;
        out.id = e.id;
    } else {
        // A new line has no receipt yet.
        values.append({QStringLiteral("הופק"), false});
        const ShownNumberRow row =
            AddRowForShownNumber(db, kLines, NewKey::LargestPlusOne, e.id, values, &out.error);
        if (row.id < 0) return out;
        out.id = row.id;
        out.taken = row.taken;
        out.inserted = true;
    }

    // The receipt of the line carries the line's addressee.
    if (!RunSql(db,
                QStringLiteral("UPDATE TBkabalot SET IDעל_שם = (SELECT t.IDעל_שם FROM TBteromot t "
                               "WHERE t.ID = ?) WHERE ID IN (SELECT t.מספר_קבלה FROM TBteromot t "
                               "WHERE t.ID = ? AND t.מספר_קבלה IS NOT NULL)"),
                {out.id, out.id}, &out.error))
        return out;
    if (!t.commit(&out.error)) return out;
    out.result = SaveResult::Saved;
    return out;
}

} // namespace tovel::finance
