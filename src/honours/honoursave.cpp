#include "honours/honoursave.h"

#include "common/dbmain.h"
#include "db/keys.h"
#include "db/schema.h"
#include "db/transaction.h"
#include "finance/moneyline.h"

namespace tovel::honours {

HonourSaved StoreHonour(const HonourEntry& e, PledgeWrite pledge, const HonourRecord* existing) {
    HonourSaved out;
    QSqlDatabase db = DbMain();
    Transaction t(db);
    if (!t.isActive()) {
        out.error = t.error();
        return out;
    }
    const FieldValues values = {
        {QStringLiteral("IDחבר"), e.member},  {QStringLiteral("עליה"), e.kind},
        {QStringLiteral("עליהID"), e.kindId}, {QStringLiteral("שנה"), e.year},
        {QStringLiteral("פרשה"), e.portion},  {QStringLiteral("תאריך"), e.date},
        {QStringLiteral("הערה"), e.note},
    };
    if (e.id == 0) {
        // The number is taken inside the transaction: another station's new
        // honour can neither take it too nor be overwritten.
        const ShownNumberRow row = AddRowForShownNumber(
            db, QStringLiteral("TBaliot"), NewKey::FirstFreeFrom1, e.shown, values, &out.error);
        if (row.id < 0) return out;
        out.id = row.id;
        out.taken = row.taken;
    } else {
        if (!UpdateRow(db, QStringLiteral("TBaliot"), values, e.id, &out.error)) return out;
        out.id = e.id;
    }
    if (!RunSql(db, QStringLiteral("UPDATE TBmitpall SET מועמד_שלא_עלה = NULL WHERE ID = ?"),
                {e.member}, &out.error))
        return out;

    if (pledge != PledgeWrite::None) {
        finance::MoneyLineEntry line;
        const bool update = pledge == PledgeWrite::Update && existing && existing->hasPledge;
        line.id = update ? existing->link : 0;
        line.member = e.member;
        line.amount = e.sum;
        line.reason = e.note;
        line.pledgeDate = e.date;
        line.paid = false;
        line.means = QVariant(QMetaType(QMetaType::QString));
        line.reference = QVariant(QMetaType(QMetaType::QString));
        line.paymentDate = QVariant(QMetaType(QMetaType::QString));
        line.valueDate = QVariant(QMetaType(QMetaType::QString));
        line.kind = 1;
        line.bank = update && existing->pledgeBank;
        const finance::SaveOutcome stored = finance::StoreMoneyLine(line);
        if (stored.result != finance::SaveResult::Saved) {
            out.error = stored.result == finance::SaveResult::MemberGone
                            ? QStringLiteral("החבר נמחק מרשימת החברים")
                            : stored.error;
            return out;
        }
        // The pledge is stored before the honour points at it.
        if (!RunSql(db, QStringLiteral("UPDATE TBaliot SET IDתרומה = ? WHERE ID = ?"),
                    {stored.id, out.id}, &out.error))
            return out;
        out.pledge = stored.id;
    }
    if (!t.commit(&out.error)) return out;
    out.ok = true;
    return out;
}

} // namespace tovel::honours
