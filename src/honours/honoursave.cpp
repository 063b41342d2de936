#include "honours/honoursave.h"

#include "common/dbmain.h"
#include "common/global.h"
#include "common/money.h"
#include "db/fieldlength.h"
#include "db/keys.h"
#include "db/schema.h"
#include "db/transaction.h"
#include "finance/moneyline.h"

#include <QSqlError>
#include <QSqlQuery>
#include <optional>

namespace tovel::honours {

namespace {
const QString kHonours = QStringLiteral("TBaliot");

// The pledge line as the honour's save writes it: an unpaid donation
// pledge with the honour's member, sum, note and date.
finance::MoneyLineEntry PledgeLine(const HonourEntry& e, long long id, bool bank) {
    finance::MoneyLineEntry line;
    line.id = id;
    line.newLine = id == 0;
    line.member = e.member;
    line.amount = e.sum;
    // The reason's field is shorter than the note's: it takes the note cut.
    line.reason = e.note.isNull()
                      ? e.note
                      : QVariant(CutToField(e.note.toString(), QStringLiteral("TBteromot"),
                                            QStringLiteral("סיבה")));
    line.pledgeDate = e.date;
    line.paid = false;
    line.means = QVariant(QMetaType(QMetaType::QString));
    line.reference = QVariant(QMetaType(QMetaType::QString));
    line.paymentDate = QVariant(QMetaType(QMetaType::QString));
    line.valueDate = QVariant(QMetaType(QMetaType::QString));
    line.kind = 1;
    line.bank = bank;
    return line;
}

bool SameClash(const StoreClash& a, const StoreClash& b) {
    if (a.kind != b.kind || a.id != b.id || a.fields.size() != b.fields.size()) return false;
    for (int i = 0; i < a.fields.size(); ++i)
        if (a.fields[i].column != b.fields[i].column ||
            !SameStoredValue(a.fields[i].theirs, b.fields[i].theirs) ||
            !SameStoredValue(a.fields[i].mine, b.fields[i].mine))
            return false;
    return true;
}
} // namespace

void SetShownPledge(ShownRow* row, const HonourEntry& shown, bool bank) {
    row->shown = finance::MoneyLineValues(PledgeLine(shown, row->id, bank), false);
}

ShownRow LoadPledgeRow(long long link, const HonourEntry& shown, bool bank) {
    ShownRow row = finance::LoadMoneyLine(link);
    if (!row.isNew()) SetShownPledge(&row, shown, bank);
    return row;
}

QString PledgeChangeQuestion(const HonourRecord& stored, const ChosenMember& to) {
    QString text = QStringLiteral("אשר שמירת שינוי ברשומה קיימת !!!");
    if (!stored.hasPledge || stored.pledgeMember == to.id) return text;
    const auto member = [](long long id, const QString& name) {
        return QStringLiteral("חבר %1 (%2)").arg(id).arg(name);
    };
    const QString from = member(stored.pledgeMember, MemberName(stored.pledgeMember));
    return text + NewLines(2) +
           QStringLiteral("לא - התרומה בסך %1 נשארת של %2, והעליה של %3.")
               .arg(PlainAmount(stored.pledgeAmount), from, member(to.id, to.name.trimmed())) +
           NewLines(1) +
           QStringLiteral("כן - התרומה בסך %1 עוברת עם העליה ל%2.")
               .arg(PlainAmount(stored.pledgeAmount), member(to.id, to.name.trimmed()));
}

FieldValues HonourValues(const HonourEntry& e) {
    return {
        {QStringLiteral("IDחבר"), e.member},
        {QStringLiteral("עליה"), CutToField(e.kind, kHonours, QStringLiteral("עליה"))},
        {QStringLiteral("עליהID"), e.kindId},
        {QStringLiteral("שנה"), e.year},
        {QStringLiteral("פרשה"), e.portion},
        {QStringLiteral("תאריך"), e.date},
        {QStringLiteral("הערה"), e.note},
    };
}

ShownRow LoadHonourRow(long long id) {
    ShownRow row = NewShownRow(kHonours, NewKey::FirstFreeFrom1, id);
    if (id <= 0) return row;
    QStringList columns;
    for (const auto& v : HonourValues({}))
        columns << v.first;
    columns << QStringLiteral("IDתרומה");
    LoadShownRow(DbMain(), &row, id, columns);
    return row;
}

std::optional<HonourRecord> ShownHonour(const ShownRow& row, ShownRow* pledge) {
    *pledge = ShownRow{};
    if (row.isNew()) return std::nullopt;
    const auto number = [&row](const char* column) {
        return row.value(QString::fromUtf8(column)).toLongLong();
    };
    HonourRecord h;
    h.id = row.id;
    h.member = number("IDחבר");
    h.kind = row.value(QStringLiteral("עליה")).toString();
    h.kindId = number("עליהID");
    h.year = row.value(QStringLiteral("שנה")).toString();
    h.portion = row.value(QStringLiteral("פרשה")).toString();
    h.date = row.value(QStringLiteral("תאריך")).toString().left(10);
    h.note = row.value(QStringLiteral("הערה"));
    h.link = number("IDתרומה");
    if (h.link != 0) {
        const ShownRow line = finance::LoadMoneyLine(h.link);
        if (!line.isNew() && line.value(QStringLiteral("type")).toLongLong() == 1) {
            *pledge = line;
            h.hasPledge = true;
            h.pledgeAmount = line.value(QStringLiteral("סכום")).toDouble();
            h.pledgeReason = line.value(QStringLiteral("סיבה"));
            h.pledgeDate = line.value(QStringLiteral("תאריך_התחייבות")).toString().left(10);
            const auto flag = [&line](const char* column) {
                return line.value(QString::fromUtf8(column)).toLongLong() != 0;
            };
            h.pledgeReceipted = flag("הופק");
            h.pledgePaid = flag("שולם");
            h.pledgeBank = flag("בנק");
            h.pledgeMember = line.value(QStringLiteral("IDחבר")).toLongLong();
        }
    }
    return h;
}

HonourSaved StoreHonour(const HonourEntry& e, PledgeWrite pledge, const HonourRecord* existing,
                        const ShownRow* shown, const ClashQuestion& ask,
                        const ShownRow* pledgeShown, const RemakePledge& remake) {
    HonourSaved out;
    QSqlDatabase db = DbMain();
    // The questions answered so far: a save made again asks each once.
    QList<std::pair<StoreClash, ClashAnswer>> answered;
    const auto answerOf = [&](const StoreClash& clash) -> std::optional<ClashAnswer> {
        for (const auto& [c, a] : answered)
            if (SameClash(c, clash)) return a;
        return std::nullopt;
    };
    const ClashQuestion honourAsk = [&](const StoreClash& clash) {
        if (const auto a = answerOf(clash)) return *a;
        const ClashAnswer a = ask                              ? ask(clash)
                              : clash.kind == StoreClash::Gone ? ClashAnswer::Drop
                                                               : ClashAnswer::KeepTheirs;
        answered.append({clash, a});
        return a;
    };
    // The pledge's question comes inside the honour's transaction: it is
    // put after that is undone, and the save made again with its answer.
    std::optional<StoreClash> pledgeClash;
    // A pledge line deleted meanwhile is made again only when `remake`
    // says so, asked the same way.
    std::optional<bool> remakeAnswer;
    bool pledgeGone = false;
    const ClashQuestion pledgeAsk = [&](const StoreClash& clash) {
        if (clash.kind == StoreClash::Gone) return ClashAnswer::Drop;
        if (const auto a = answerOf(clash)) return *a;
        pledgeClash = clash;
        return ClashAnswer::KeepTheirs;
    };
    // The candidate date cleared and the pledge written and linked, in the
    // honour's own transaction; each only where it changes something, so a
    // save with nothing typed writes nothing.
    // The honour's link to a line that is no pledge of it any more (deleted
    // at another station, the user not making it again) is cleared.
    const auto unlinkGone = [&](qint64 id, QString* error) {
        return RunSql(db,
                      QStringLiteral("UPDATE TBaliot SET IDתרומה = NULL WHERE ID = ? AND "
                                     "ifnull(IDתרומה, 0) <> 0 AND NOT EXISTS (SELECT 1 FROM "
                                     "TBteromot t WHERE t.ID = TBaliot.IDתרומה AND t.type = 1)"),
                      {id}, error);
    };
    const AlsoWrite withHonour = [&](qint64 id, bool, QString* error) {
        // The member as the list showed him, still under his number.
        if (e.chosen.rowid != 0) {
            bool still = false;
            if (!StillChosen(db, e.chosen, &still, &out.memberNow, error)) return false;
            if (!still) {
                out.memberGone = true;
                return false;
            }
        }
        if (!RunSql(db,
                    QStringLiteral("UPDATE TBmitpall SET מועמד_שלא_עלה = NULL "
                                   "WHERE ID = ? AND מועמד_שלא_עלה IS NOT NULL"),
                    {e.member}, error))
            return false;
        if (pledge == PledgeWrite::None) return unlinkGone(id, error);
        // The pledge goes with the honour as this save stored it, with what
        // another station changed and this save kept (its note, say), never
        // the window's older text of it.
        HonourEntry asStored = e;
        // The honour's pledge as stored now, read inside this write: the
        // line its link names, when that is a pledge. A save writes into
        // it, whatever the window showed, so that an honour never gets a
        // second pledge line.
        ShownRow now;
        {
            QSqlQuery q(db);
            q.prepare(
                QStringLiteral("SELECT IDחבר, הערה, תאריך, IDתרומה FROM TBaliot WHERE ID = ?"));
            q.addBindValue(id);
            if (!q.exec()) {
                *error = q.lastError().text();
                return false;
            }
            long long link = 0;
            if (q.next()) {
                asStored.member = q.value(0).toLongLong();
                asStored.note = q.value(1);
                asStored.date = q.value(2).toString().left(10);
                link = q.value(3).toLongLong();
            }
            q.finish();
            if (link != 0) now = finance::LoadMoneyLine(link);
            if (!now.isNew() && now.value(QStringLiteral("type")).toLongLong() != 1) now = {};
        }
        const bool shownLine = pledgeShown && !pledgeShown->isNew();
        finance::SaveOutcome stored;
        // A pledge made again is shown under the number it had, with its
        // bank flag.
        const bool update = pledge == PledgeWrite::Update && existing && existing->hasPledge;
        finance::MoneyLineEntry line =
            PledgeLine(asStored, update ? existing->link : 0, update && existing->pledgeBank);
        if (!now.isNew()) {
            // The line this window loaded, compared with as it loaded it; a
            // pledge made at another station since this window showed none
            // (or after the line it showed was deleted there, under that
            // line's number or another) is theirs in every field, so that a
            // field typed at both is asked about with both values.
            const bool sameRow = shownLine && pledgeShown->rowid == now.rowid;
            const auto flag = [&now](const char* column) {
                return now.value(QString::fromUtf8(column)).toLongLong() != 0;
            };
            if (!sameRow && (flag("הופק") || flag("שולם"))) {
                // Receipted or paid there: it stays as it is.
                out.pledge = now.id;
                out.pledgeRow = now;
                out.pledgeKept = true;
                out.pledgeLocked = true;
                return true;
            }
            ShownRow basis = now;
            if (!sameRow) {
                for (auto& field : basis.loaded)
                    field.second = QVariant();
                basis.shown.clear();
            }
            line = PledgeLine(asStored, now.id, flag("בנק"));
            stored = finance::StoreMoneyLine(line, sameRow ? pledgeShown : &basis, pledgeAsk);
            if (pledgeClash) return false;
        } else if (pledge == PledgeWrite::Update) {
            // The pledge to be changed was deleted meanwhile: asked with the
            // file free, made again only when the answer says so.
            stored.result = finance::SaveResult::Dropped;
        }
        if (stored.result == finance::SaveResult::Dropped) {
            if (!remakeAnswer) {
                pledgeGone = true;
                return false;
            }
            // Not made again: the honour is stored without it.
            if (!*remakeAnswer) return unlinkGone(id, error);
        }
        if (now.isNew()) {
            line.newLine = true;
            stored = finance::StoreMoneyLine(line);
        }
        if (stored.result != finance::SaveResult::Saved &&
            stored.result != finance::SaveResult::KeptTheirs) {
            *error = stored.result == finance::SaveResult::MemberGone
                         ? QStringLiteral("החבר נמחק מרשימת החברים")
                         : stored.error;
            return false;
        }
        // The pledge is stored before the honour points at it.
        if (!RunSql(db,
                    QStringLiteral("UPDATE TBaliot SET IDתרומה = ? WHERE ID = ? "
                                   "AND IDתרומה IS NOT ?"),
                    {stored.id, id, stored.id}, error))
            return false;
        out.pledge = stored.id;
        out.pledgeRow = stored.row;
        out.pledgeKept = stored.result == finance::SaveResult::KeptTheirs;
        return true;
    };
    // A new honour's number is taken inside the write: another station's new
    // honour can neither take it too nor be overwritten.
    const ShownRow row = e.id == 0 ? NewShownRow(kHonours, NewKey::FirstFreeFrom1, e.shown)
                         : shown   ? *shown
                                   : LoadHonourRow(e.id);
    // Once more for each question about the pledge; the answers stand.
    for (int round = 0; round < 8; ++round) {
        pledgeClash.reset();
        pledgeGone = false;
        out.memberGone = false;
        out.pledgeRow = {};
        out.pledgeKept = false;
        out.pledgeLocked = false;
        const StoredShownRow s = StoreShownRow(db, row, HonourValues(e), honourAsk, withHonour);
        if (pledgeClash) {
            const ClashAnswer a = ask ? ask(*pledgeClash) : ClashAnswer::KeepTheirs;
            answered.append({*pledgeClash, a});
            continue;
        }
        if (pledgeGone) {
            remakeAnswer = remake && remake(existing ? existing->link : 0);
            continue;
        }
        TakeStoredRow(&out, s);
        out.result = s.result;
        out.ok = s.result == StoreResult::Saved;
        if (out.memberGone) out.error.clear();
        if (!out.ok) out.pledge = 0;
        // A new honour's row as stored holds its link too, which only this
        // save's own transaction wrote.
        if (out.ok && e.id == 0) out.row.loaded.append({QStringLiteral("IDתרומה"), out.pledge});
        return out;
    }
    out.error = QStringLiteral("ההתחייבות שונתה שוב ושוב בעמדה אחרת; לא נשמר דבר");
    out.result = StoreResult::Failed;
    return out;
}

} // namespace tovel::honours
