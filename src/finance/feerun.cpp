#include "finance/feerun.h"

#include "calendar/luh.h"
#include "common/hebdate.h"
#include "common/vbvalue.h"
#include "db/batchwrite.h"
#include "db/transaction.h"
#include "finance/amount.h"
#include "members/memberfields.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVariantList>
#include <QVector>
#include <algorithm>
#include <optional>

namespace tovel::finance {

namespace {

std::function<bool(long long)>& rowHook() {
    static std::function<bool(long long)> h;
    return h;
}

const QString kReason = QStringLiteral("דמי חבר");

// The free numbers of a table, handed out in the order that taking the first
// free number before each insert would give, from one read of the keys.
class FreeNumbers {
public:
    explicit FreeNumbers(QVector<qint64> used) : used_(std::move(used)) {}
    qint64 take() {
        for (;;) {
            while (i_ < used_.size() && used_[i_] < next_)
                ++i_;
            if (i_ < used_.size() && used_[i_] == next_) {
                ++next_;
                ++i_;
                continue;
            }
            return next_++;
        }
    }

private:
    QVector<qint64> used_; // ascending
    qsizetype i_ = 0;
    qint64 next_ = 1;
};

struct YearRow {
    qint64 rowid;
    bool paid;
};

bool fail(FeeOutcome& out, const QSqlQuery& q) {
    out.ok = false;
    out.error = q.lastError().text();
    return false;
}

// "shana IN (?, ?...)" over the stored year texts whose normal form is the
// year's; false when none is stored.
bool yearTexts(QSqlDatabase db, const QString& year, QStringList* texts, FeeOutcome& out) {
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT DISTINCT shana FROM TBteromot WHERE type = 2 AND shana IS "
                               "NOT NULL")))
        return fail(out, q);
    while (q.next()) {
        const QString s = q.value(0).toString();
        if (FixShna(s) == year) texts->append(s);
    }
    return true;
}

FeeOutcome failed(FeeOutcome out, const QSqlQuery& q) {
    out.ok = false;
    out.error = q.lastError().text();
    out.added = out.deleted = out.charged = out.updated = out.already = 0;
    return out;
}

QString marks(qsizetype n) {
    QStringList m;
    for (qsizetype i = 0; i < n; ++i)
        m << QStringLiteral("?");
    return m.join(QLatin1Char(','));
}

} // namespace

void setFeeRowHook(std::function<bool(long long)> hook) {
    rowHook() = std::move(hook);
}

namespace {

QDate tishreiOf(long long fullYear) {
    LUH luh;
    luh.setDATshna(static_cast<std::int32_t>(fullYear));
    luh.setDAThodsh(1);
    luh.setDATyom(1);
    luh.setDATswp(true);
    return QDate(luh.DATyer(), luh.DATmon(), luh.DATdey());
}

// The members who have a membership-fee pledge entered without a year whose
// date lies within the year (1 Tishrei to the eve of the next).
bool handPledges(QSqlDatabase db, const QString& year, long long member, QSet<qint64>* out,
                 FeeOutcome& result) {
    const long long full = LUH::Valst(year.toStdString()) + 5000;
    QSqlQuery q(db);
    // For every member the ledger is read straight through: through the
    // member index it would be a seek for every line.
    q.prepare(QStringLiteral("SELECT DISTINCT IDחבר FROM TBteromot") +
              (member > 0 ? QString() : QStringLiteral(" NOT INDEXED")) +
              QStringLiteral(" WHERE type = 2 AND coalesce(trim(shana), '') = '' AND "
                             "coalesce(שולם, 0) = 0 AND substr(תאריך_התחייבות, 1, 10) BETWEEN ? "
                             "AND ?") +
              (member > 0 ? QStringLiteral(" AND IDחבר = ?") : QString()));
    q.addBindValue(tishreiOf(full).toString(Qt::ISODate));
    q.addBindValue(tishreiOf(full + 1).addDays(-1).toString(Qt::ISODate));
    if (member > 0) q.addBindValue(member);
    if (!q.exec()) return fail(result, q);
    while (q.next())
        out->insert(q.value(0).toLongLong());
    return true;
}

} // namespace

QDate FirstOfTishrei(const QString& yearLetters) {
    return tishreiOf(LUH::Valst(yearLetters.toStdString()) + 5000);
}

QString FeeOutcomeText(FeeAction action, const FeeOutcome& out, bool english) {
    // Each count after its words, so that one member reads as well as many.
    auto line = [english](const char* hebrew, const char* inEnglish, int n) {
        return (english ? QString::fromUtf8(inEnglish) : QString::fromUtf8(hebrew)) +
               QStringLiteral(": ") + QString::number(n);
    };
    QStringList lines{english ? QStringLiteral("Membership fee for %1").arg(out.year)
                              : QStringLiteral("דמי חבר לשנת %1").arg(out.year)};
    switch (action) {
    case FeeAction::Create:
        lines << line("חברים שחויבו", "Members charged", out.charged)
              << line("חברים שכבר חויבו לשנה זו ולא חויבו שוב",
                      "Members already charged for this year, not charged again", out.already);
        break;
    case FeeAction::Update:
        lines << line("חיובים פתוחים שעודכנו", "Open charges updated", out.updated)
              << line("חיובים פתוחים שנמחקו (לחבר אין עוד מחיר)",
                      "Open charges deleted (the member has no price now)", out.deleted)
              << line("חברים שחויבו לראשונה לשנה זו",
                      "Members charged for this year for the first time", out.charged)
              << line("חברים ששילמו לשנה זו או חויבו ידנית, ולא שונו",
                      "Members who had paid this year or were charged by hand, left as they "
                      "were",
                      out.already);
        break;
    case FeeAction::Delete:
        lines << line("חיובים פתוחים שנמחקו", "Open charges deleted", out.deleted);
        break;
    }
    if (out.notCounted > 0)
        lines << line("חברים שנוספו או שונו בתחנה אחרת אחרי הספירה, ולא שונה להם דבר",
                      "Members added or changed at another station after the count, left as "
                      "they were",
                      out.notCounted);
    if (out.stopped)
        lines << line("הפעולה הופסקה. חברים שלא הגיעה אליהם (לא שונה להם דבר)",
                      "The run was stopped. Members it did not reach (nothing was changed for "
                      "them)",
                      out.left);
    return lines.join(QStringLiteral("\r\n"));
}

namespace {

// What a run keeps of the file while it goes: read as its first batch
// begins, and again when another station wrote between two batches.
struct FeeState {
    QStringList texts;                      // the stored texts of the year
    QHash<qint64, double> prices;           // tariff -> price
    QHash<qint64, QVector<YearRow>> rows;   // member -> his fee rows of the year
    QSet<qint64> byHand;                    // members with a fee pledged by hand
    std::optional<FreeNumbers> free;        // the free line numbers (a run that writes)
    QVector<QPair<qint64, qint64>> members; // (member, tariff) yet to be reached
};

// Reads the state for the members after `after` (all of them: 0); the
// free numbers only when `keys`.
bool readState(QSqlDatabase db, const FeeRun& run, const QString& year, qint64 after, bool keys,
               FeeState* s, FeeOutcome& out) {
    *s = FeeState{};
    if (!yearTexts(db, year, &s->texts, out)) return false;
    const QString memberCond = run.member > 0 ? QStringLiteral(" AND IDחבר = ?") : QString();
    // The tariff prices: the leading number of each price text.
    {
        QSqlQuery q(db);
        if (!q.exec(QStringLiteral("SELECT ID, מחיר FROM TBtarifdemihaver"))) return fail(out, q);
        while (q.next())
            s->prices.insert(q.value(0).toLongLong(),
                             Val(q.value(1).toString().remove(QLatin1Char(','))));
    }
    // The year's rows of the members, in one read.
    if (!s->texts.isEmpty()) {
        QSqlQuery q(db);
        q.prepare(
            QStringLiteral("SELECT rowid, IDחבר, שולם FROM TBteromot WHERE type = 2 AND shana "
                           "IN (") +
            marks(s->texts.size()) + QStringLiteral(")") + memberCond +
            QStringLiteral(" ORDER BY ID"));
        for (const QString& t : s->texts)
            q.addBindValue(t);
        if (run.member > 0) q.addBindValue(run.member);
        if (!q.exec()) return fail(out, q);
        while (q.next())
            s->rows[q.value(1).toLongLong()].push_back(
                {q.value(0).toLongLong(), q.value(2).toBool()});
    }
    if (!handPledges(db, year, run.member, &s->byHand, out)) return false;
    if (keys) {
        QVector<qint64> used;
        QSqlQuery q(db);
        q.setForwardOnly(true);
        if (!q.exec(QStringLiteral("SELECT ID FROM TBteromot WHERE ID > 0 ORDER BY ID")))
            return fail(out, q);
        while (q.next())
            used.push_back(q.value(0).toLongLong());
        s->free.emplace(std::move(used));
    }
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT ID, tariff FROM TBmitpall WHERE tariff > 0 AND ID > ?") +
              (run.member > 0 ? QStringLiteral(" AND ID = ?") : QString()) +
              QStringLiteral(" ORDER BY ID"));
    q.addBindValue(after);
    if (run.member > 0) q.addBindValue(run.member);
    if (!q.exec()) return fail(out, q);
    while (q.next())
        s->members.push_back({q.value(0).toLongLong(), q.value(1).toLongLong()});
    return true;
}

// The run, or its count when `batch` is null: the same choices for every
// member, nothing written.
FeeOutcome feeRun(QSqlDatabase db, const FeeRun& run, const FeeProgress& progress,
                  BatchWrite* batch) {
    FeeOutcome out;
    const QString year = FixShna(run.year);
    out.year = year;
    if (year.isEmpty()) {
        out.error = QStringLiteral("שנה לא תקינה");
        return out;
    }
    const bool writes = batch != nullptr;
    if (writes && !batch->open()) {
        out.error = batch->error();
        return out;
    }
    // A year's open charges are deleted in one statement: nothing else of
    // the file is read for it.
    if (run.action == FeeAction::Delete) {
        QStringList texts;
        if (!yearTexts(db, year, &texts, out)) return out;
        if (!texts.isEmpty()) {
            QSqlQuery q(db);
            q.prepare((writes ? QStringLiteral("DELETE") : QStringLiteral("SELECT count(*)")) +
                      QStringLiteral(" FROM TBteromot WHERE type = 2 AND shana IN (") +
                      marks(texts.size()) + QStringLiteral(") AND (שולם = 0 OR שולם IS NULL)") +
                      (run.member > 0 ? QStringLiteral(" AND IDחבר = ?") : QString()));
            for (const QString& t : texts)
                q.addBindValue(t);
            if (run.member > 0) q.addBindValue(run.member);
            if (!q.exec()) return failed(out, q);
            out.deleted = writes ? q.numRowsAffected() : (q.next() ? q.value(0).toInt() : 0);
        }
        if (writes && !batch->finish()) {
            out.error = batch->error();
            out.deleted = 0;
            return out;
        }
        out.ok = true;
        return out;
    }
    FeeState state;
    {
        // The count reads what it keeps of the file in one read, so that its
        // figures are of one state of the file; the read ends before the
        // count's first turn of the events.
        std::optional<Transaction> oneRead;
        if (!writes) oneRead.emplace(db, Transaction::Writes::TempOnly);
        if (!readState(db, run, year, 0, writes, &state, out)) return out;
    }

    const QVariant pledged =
        members::DateFieldValue(FirstOfTishrei(year).toString(QStringLiteral("dd/MM/yyyy")));
    QSqlQuery insert(db), reprice(db), remove(db);
    // The identity the next charge takes; 0 until read for the run, and read
    // again once another station wrote.
    qint64 nextRowid = 0;
    if (writes) {
        // Each charge takes an identity no earlier line had (as the store
        // routine gives its new rows), so a window still showing a charge
        // deleted since never takes a new one of its number for it.
        insert.prepare(QStringLiteral(
            "INSERT INTO TBteromot (rowid, ID, IDחבר, סכום, סיבה, תאריך_התחייבות, type, shana, "
            "שולם, הופק, בנק) VALUES (?, ?, ?, ?, ?, ?, 2, ?, 0, 0, 0)"));
        // An open charge is changed in place (its row stays, so a window
        // that shows it sees another station's change), and deleted only
        // when the member's price is now none.
        reprice.prepare(QStringLiteral(
            "UPDATE TBteromot SET סכום = ?, shana = ? WHERE rowid = ? AND type = 2"));
        remove.prepare(QStringLiteral("DELETE FROM TBteromot WHERE rowid = ? AND type = 2"));
    }
    // The members the question counted, when the run is given them.
    QSet<qint64> counted;
    if (run.counted)
        for (qint64 id : *run.counted)
            counted.insert(id);
    // Before the run acts for a member: false (and the member left as he
    // is) when its question did not count him. A count notes him.
    auto mayAct = [&](qint64 id) {
        if (!writes) out.acted.push_back(id);
        if (!run.counted || counted.contains(id)) return true;
        ++out.notCounted;
        return false;
    };
    // One member whole: charged, re-priced, his open charge deleted, or left
    // alone. False with out.error when the file refused.
    auto member = [&](qint64 id, qint64 tariff) {
        const double amount = run.fixedSum > 0 ? run.fixedSum : state.prices.value(tariff, 0);
        const QVector<YearRow> mine = state.rows.value(id);
        if (run.action == FeeAction::Create) {
            if (!mine.isEmpty() || state.byHand.contains(id)) {
                ++out.already;
                return true;
            }
            if (!(amount > 0)) return true;
        } else {
            const YearRow* unpaid = nullptr;
            for (const YearRow& r : mine)
                if (!r.paid) {
                    unpaid = &r;
                    break;
                }
            // A year settled in full is not charged again, nor is a fee
            // pledged by hand changed.
            if (!unpaid && (!mine.isEmpty() || state.byHand.contains(id))) {
                ++out.already;
                return true;
            }
            if (unpaid) {
                if (!mayAct(id)) return true;
                QSqlQuery& q = amount > 0 ? reprice : remove;
                if (amount > 0) {
                    reprice.bindValue(0, amount);
                    reprice.bindValue(1, year);
                    reprice.bindValue(2, unpaid->rowid);
                } else {
                    remove.bindValue(0, unpaid->rowid);
                }
                if (writes && !q.exec()) return fail(out, q);
                ++(amount > 0 ? out.updated : out.deleted);
                return true;
            }
            if (!(amount > 0)) return true;
        }
        if (!mayAct(id)) return true;
        if (writes) {
            const qint64 key = state.free->take();
            if (rowHook() && !rowHook()(key)) {
                out.error = QStringLiteral("הפעולה הופסקה");
                return false;
            }
            if (nextRowid == 0) {
                QSqlQuery q(db);
                if (!q.exec(QStringLiteral("SELECT ifnull(max(rowid), 0) FROM TBteromot")) ||
                    !q.next())
                    return fail(out, q);
                nextRowid = std::max(QDateTime::currentMSecsSinceEpoch() * 1000,
                                     q.value(0).toLongLong() + 1);
            }
            insert.bindValue(0, nextRowid++);
            insert.bindValue(1, key);
            insert.bindValue(2, id);
            insert.bindValue(3, amount);
            insert.bindValue(4, kReason);
            insert.bindValue(5, pledged);
            insert.bindValue(6, year);
            if (!insert.exec()) return fail(out, insert);
        }
        ++out.added;
        ++out.charged;
        return true;
    };

    // What is stored whole: the members of the batches stored so far.
    FeeOutcome stored = out;
    if (writes) batch->onStored([&] { stored = out; });
    // The progress is told after each member, whatever was done for him, so
    // a stop leaves every member charged, re-priced or left alone whole.
    int done = 0;
    int total = int(state.members.size());
    qsizetype at = 0;
    qint64 last = 0; // the member reached last
    BatchItems items;
    items.more = [&] { return at < state.members.size(); };
    items.total = [&] { return total; };
    items.progress = progress;
    items.write = [&](QString* error) {
        const auto [id, tariff] = state.members[at++];
        last = id;
        ++done;
        if (member(id, tariff)) return true;
        *error = out.error;
        return false;
    };
    // Another station wrote between two batches: what the run keeps is read
    // again, for the members it has yet to reach.
    items.readAgain = [&](QString* error) {
        nextRowid = 0;
        if (!readState(db, run, year, last, true, &state, out)) {
            *error = out.error;
            return false;
        }
        at = 0;
        total = done + int(state.members.size());
        return true;
    };
    const BatchEnd end = RunInBatches(batch, items);
    if (end.how == BatchEnd::Failed) {
        // The batch under way is undone; the batches before it stay.
        out = writes ? stored : FeeOutcome{};
        out.year = year;
        out.error = end.error;
        out.ok = false;
        return out;
    }
    if (end.how == BatchEnd::Stopped) {
        out.stopped = true;
        out.left = total - done;
    }
    out.ok = true;
    return out;
}

} // namespace

FeeOutcome RunFees(QSqlDatabase db, const FeeRun& run, const FeeProgress& progress,
                   const RunTurn& turn) {
    BatchWrite batch(db, turn);
    return feeRun(db, run, progress, &batch);
}

FeeOutcome PreviewFees(QSqlDatabase db, const FeeRun& run, const FeeProgress& progress) {
    FeeOutcome out = feeRun(db, run, progress, nullptr);
    // A count cut short counts nothing.
    if (out.stopped) out.ok = false;
    return out;
}

QString FeeQuestionText(const QString& question, const FeeRun& run, const FeeOutcome& preview,
                        bool english) {
    QStringList lines{question};
    lines << (english ? QStringLiteral("Year: %1") : QStringLiteral("שנה: %1"))
                 .arg(preview.year.isEmpty() ? FixShna(run.year) : preview.year);
    if (run.action != FeeAction::Delete)
        lines << (run.fixedSum > 0 ? (english ? QStringLiteral("Sum for each member: %1")
                                              : QStringLiteral("סכום לכל חבר: %1"))
                                         .arg(FormatAmount(run.fixedSum))
                                   : (english ? QStringLiteral("Sum: each member's tariff")
                                              : QStringLiteral("סכום: לפי תעריף החבר")));
    if (run.action == FeeAction::Delete)
        lines << (english ? QStringLiteral("Open charges to be deleted: %1")
                          : QStringLiteral("חיובים פתוחים שימחקו: %1"))
                     .arg(preview.deleted);
    else
        lines << (english ? QStringLiteral("Members to be charged: %1")
                          : QStringLiteral("חברים שיחויבו: %1"))
                     .arg(preview.added);
    if (run.action == FeeAction::Update)
        lines << (english ? QStringLiteral("Open charges to be updated: %1")
                          : QStringLiteral("חיובים פתוחים שיעודכנו: %1"))
                     .arg(preview.updated)
              << (english ? QStringLiteral("Open charges to be deleted (the member has no price "
                                           "now): %1")
                          : QStringLiteral("חיובים פתוחים שימחקו (לחבר אין עוד מחיר): %1"))
                     .arg(preview.deleted);
    return lines.join(QStringLiteral("\r\n"));
}

} // namespace tovel::finance
