#include "honours/honoursave.h"

#include "common/dbmain.h"
#include "db/keys.h"
#include "db/schema.h"
#include "db/transaction.h"
#include "finance/moneyline.h"

namespace tovel::honours {

namespace {
const QString kHonours = QStringLiteral("TBaliot");
} // namespace

FieldValues HonourValues(const HonourEntry& e) {
    return {
        {QStringLiteral("IDחבר"), e.member},  {QStringLiteral("עליה"), e.kind},
        {QStringLiteral("עליהID"), e.kindId}, {QStringLiteral("שנה"), e.year},
        {QStringLiteral("פרשה"), e.portion},  {QStringLiteral("תאריך"), e.date},
        {QStringLiteral("הערה"), e.note},
    };
}

ShownRow LoadHonourRow(long long id) {
    ShownRow row = NewShownRow(kHonours, NewKey::FirstFreeFrom1, id);
    if (id <= 0) return row;
    QStringList columns;
    for (const auto& v : HonourValues({}))
        columns << v.first;
    LoadShownRow(DbMain(), &row, id, columns);
    return row;
}

HonourSaved StoreHonour(const HonourEntry& e, PledgeWrite pledge, const HonourRecord* existing,
                        const ShownRow* shown, const ClashQuestion& ask) {
    HonourSaved out;
    QSqlDatabase db = DbMain();
    // The candidate date cleared and the pledge written and linked, in the
    // honour's own transaction.
    const AlsoWrite withHonour = [&](qint64 id, bool, QString* error) {
        if (!RunSql(db, QStringLiteral("UPDATE TBmitpall SET מועמד_שלא_עלה = NULL WHERE ID = ?"),
                    {e.member}, error))
            return false;
        if (pledge == PledgeWrite::None) return true;
        finance::MoneyLineEntry line;
        const bool update = pledge == PledgeWrite::Update && existing && existing->hasPledge;
        line.id = update ? existing->link : 0;
        line.newLine = !update;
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
        finance::SaveOutcome stored = finance::StoreMoneyLine(line);
        if (stored.result == finance::SaveResult::Dropped) {
            // The pledge was deleted meanwhile: the honour gets a new one.
            line.newLine = true;
            stored = finance::StoreMoneyLine(line);
        }
        if (stored.result != finance::SaveResult::Saved) {
            *error = stored.result == finance::SaveResult::MemberGone
                         ? QStringLiteral("החבר נמחק מרשימת החברים")
                         : stored.error;
            return false;
        }
        // The pledge is stored before the honour points at it.
        if (!RunSql(db, QStringLiteral("UPDATE TBaliot SET IDתרומה = ? WHERE ID = ?"),
                    {stored.id, id}, error))
            return false;
        out.pledge = stored.id;
        return true;
    };
    // A new honour's number is taken inside the write: another station's new
    // honour can neither take it too nor be overwritten.
    const ShownRow row = e.id == 0 ? NewShownRow(kHonours, NewKey::FirstFreeFrom1, e.shown)
                         : shown   ? *shown
                                   : LoadHonourRow(e.id);
    const StoredShownRow s = StoreShownRow(db, row, HonourValues(e), ask, withHonour);
    TakeStoredRow(&out, s);
    out.result = s.result;
    out.ok = s.result == StoreResult::Saved;
    if (!out.ok) out.pledge = 0;
    return out;
}

} // namespace tovel::honours
