#include "db/shownrow.h"

#include "common/lang.h"
#include "common/vbvalue.h"
#include "db/dbdef.h"
#include "db/folderaccess.h"
#include "db/linkaudit.h"
#include "db/sqlitehandle.h"
#include "db/startupfixes.h"
#include "db/transaction.h"
#include "platform/msgbox.h"

#include <QDateTime>
#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

namespace tovel {
namespace {

void SetError(QString* error, const QString& text) {
    if (error) *error = text;
}

// The stored row of identity `rowid`: its number and the columns asked for.
struct StoredState {
    bool found = false;
    qint64 key = 0;
    FieldValues values;
};

bool ReadStored(QSqlDatabase db, const ShownRow& row, const QStringList& columns, qint64 rowid,
                StoredState* out, QString* error) {
    QStringList names{QuoteId(row.keyField)};
    for (const QString& c : columns)
        names << QuoteId(c);
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?")
                  .arg(names.join(u','), TableRef(row.table)));
    q.addBindValue(rowid);
    if (!q.exec()) {
        SetError(error, q.lastError().text());
        return false;
    }
    *out = {};
    if (!q.next()) return true;
    out->found = true;
    out->key = q.value(0).toLongLong();
    for (int i = 0; i < columns.size(); ++i)
        out->values.append({columns[i], q.value(i + 1)});
    return true;
}

QVariant ValueOf(const FieldValues& values, const QString& column, bool* has = nullptr) {
    for (const auto& [c, v] : values)
        if (c.compare(column, Qt::CaseInsensitive) == 0) {
            if (has) *has = true;
            return v;
        }
    if (has) *has = false;
    return {};
}

QStringList ColumnsOf(const FieldValues& values) {
    QStringList out;
    for (const auto& v : values)
        out << v.first;
    return out;
}

// The columns of every list, each once, in the order first met.
QStringList UnionOf(std::initializer_list<QStringList> lists) {
    QStringList out;
    for (const QStringList& l : lists)
        for (const QString& c : l)
            if (!out.contains(c, Qt::CaseInsensitive)) out << c;
    return out;
}

// Numbers, and truth values, which are stored as numbers.
bool IsNumber(const QVariant& v) {
    return v.typeId() == QMetaType::Bool || IsNumberValue(v);
}

bool IsBlank(const QVariant& v) {
    return !v.isValid() || v.isNull() || (!IsNumber(v) && v.toString().isEmpty());
}

// Gives the new row an identity no earlier row had: SQLite takes the largest
// rowid plus one, which is the rowid of a row just deleted when that row was
// the last one added.
bool FreshIdentity(QSqlDatabase db, const QString& table, qint64* rowid, QString* error) {
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT last_insert_rowid()")) || !q.next()) {
        SetError(error, q.lastError().text());
        return false;
    }
    *rowid = q.value(0).toLongLong();
    const qint64 now = QDateTime::currentMSecsSinceEpoch() * 1000;
    if (now <= *rowid) return true;
    QSqlQuery u(db);
    u.prepare(QStringLiteral("UPDATE %1 SET rowid = ? WHERE rowid = ?").arg(TableRef(table)));
    u.addBindValue(now);
    u.addBindValue(*rowid);
    if (!u.exec()) {
        SetError(error, u.lastError().text());
        return false;
    }
    *rowid = now;
    return true;
}

// Each field by its caption (its column when it has none) with the other
// station's value and this window's.
QStringList FieldLines(const QList<FieldClash>& fields, bool english,
                       const QList<FieldCaption>& captions,
                       const std::function<QString(const QString&, const QVariant&)>& shown) {
    QStringList lines;
    for (const FieldClash& f : fields) {
        // A field the window gives no caption is not one it shows: the user
        // is never shown a column's name.
        QString name;
        for (const FieldCaption& c : captions)
            if (c.column.compare(f.column, Qt::CaseInsensitive) == 0)
                name = english && !c.english.isEmpty() ? c.english : c.hebrew;
        if (name.isEmpty()) continue;
        auto text = [&](const QVariant& v) {
            if (shown) return shown(f.column, v);
            return IsBlank(v) ? (english ? QStringLiteral("(empty)") : QStringLiteral("(ריק)"))
                              : v.toString();
        };
        lines << (english ? QStringLiteral("%1: other station \"%2\", here \"%3\"")
                          : QStringLiteral("%1: בעמדה האחרת \"%2\", כאן \"%3\""))
                     .arg(name, text(f.theirs), text(f.mine));
    }
    return lines;
}

// This user changed the field when its value differs from the one right
// after loading: the shown one, else the loaded one.
bool MineChanged(const ShownRow& row, const QString& column, const QVariant& mine) {
    bool shownHas = false;
    const QVariant atLoad = ValueOf(row.shown, column, &shownHas);
    if (shownHas) return !SameOnceFixed(row.table, column, mine, atLoad);
    bool loadedHas = false;
    const QVariant loaded = ValueOf(row.loaded, column, &loadedHas);
    return !loadedHas || !SameOnceFixed(row.table, column, mine, loaded);
}

// The rowid of the row numbered `row.id` now; 0 when none is.
bool RowOfNumber(QSqlDatabase db, const ShownRow& row, qint64* rowid, QString* error) {
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT rowid FROM %1 WHERE %2 = ? ORDER BY rowid LIMIT 1")
                  .arg(TableRef(row.table), QuoteId(row.keyField)));
    q.addBindValue(row.id);
    if (!q.exec()) {
        SetError(error, q.lastError().text());
        return false;
    }
    *rowid = q.next() ? q.value(0).toLongLong() : 0;
    return true;
}

// The fields that tell the row now under a number (`theirs`) from the row
// this window has (`mine`), with both values; every field of `mine` when
// none differs.
QList<FieldClash> ApartFields(const QString& table, const FieldValues& theirs,
                              const FieldValues& mine) {
    QList<FieldClash> apart, all;
    for (const auto& [column, value] : mine) {
        const QVariant other = ValueOf(theirs, column);
        all.append({column, other, value});
        if (!SameOnceFixed(table, column, other, value)) apart.append({column, other, value});
    }
    return apart.isEmpty() ? all : apart;
}

} // namespace

bool ShownRowChanged(const ShownRow& row, const FieldValues& values) {
    for (const auto& [column, mine] : values)
        if (MineChanged(row, column, mine)) return true;
    return false;
}

QVariant ShownRow::value(const QString& column) const {
    return ValueOf(loaded, column);
}

ShownRow NewShownRow(const QString& table, NewKey rule, qint64 shown, const QString& keyField) {
    ShownRow r;
    r.table = table;
    r.keyField = keyField;
    r.rule = rule;
    r.id = shown;
    return r;
}

namespace {
std::function<void(const QString&, qint64)>& BeforeLoad() {
    static std::function<void(const QString&, qint64)> hook;
    return hook;
}
} // namespace

void SetBeforeShownRowLoad(std::function<void(const QString& table, qint64 id)> hook) {
    BeforeLoad() = std::move(hook);
}

bool LoadShownRow(QSqlDatabase db, ShownRow* row, qint64 id, const QStringList& columns,
                  QString* error) {
    if (const auto hook = BeforeLoad()) hook(row->table, id);
    row->id = id;
    row->rowid = 0;
    row->loaded.clear();
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT rowid FROM %1 WHERE %2 = ? ORDER BY rowid LIMIT 1")
                  .arg(TableRef(row->table), QuoteId(row->keyField)));
    q.addBindValue(id);
    if (!q.exec()) {
        SetError(error, q.lastError().text());
        return false;
    }
    if (!q.next()) return false;
    const qint64 rowid = q.value(0).toLongLong();
    StoredState s;
    if (!ReadStored(db, *row, columns, rowid, &s, error) || !s.found) return false;
    row->rowid = rowid;
    row->loaded = s.values;
    return true;
}

bool GiveFreshIdentity(QSqlDatabase db, const QString& table, qint64* rowid, QString* error) {
    return FreshIdentity(db, table, rowid, error);
}

bool SameStoredValue(const QVariant& a, const QVariant& b) {
    const bool blankA = IsBlank(a), blankB = IsBlank(b);
    if (blankA || blankB) return blankA == blankB;
    if (IsNumber(a) || IsNumber(b)) {
        bool okA = false, okB = false;
        const double x = a.toDouble(&okA), y = b.toDouble(&okB);
        if (okA && okB) return x == y;
    }
    return a.toString() == b.toString();
}

namespace {

// A failure is handed to the window in the program's words, in its
// language: which file, why, and that what was stored is as it was.
QString OutcomeWords(QSqlDatabase db, const QString& error) {
    return DataFilesOutcomeText(db, error, GetLang(-1) == 1 ? 1 : 0);
}

StoredShownRow StoreOnce(QSqlDatabase db, const ShownRow& row, const FieldValues& values,
                         const ClashQuestion& ask, const AlsoWrite& also,
                         const FieldValues& newOnly) {
    StoredShownRow out;
    const QStringList columns = ColumnsOf(values);
    // The row handed back holds every column the window loaded as well as
    // those it stores, as stored: the window fills its controls from it and
    // keeps it as loaded for its next save.
    const QStringList kept = UnionOf({ColumnsOf(row.loaded), columns});
    // The outcome for the stored row: Saved, or Reload to show it. A field
    // this save did not write and nobody changed keeps the form the window
    // shows it in (a switch stored as -1 that the window writes as 1), so
    // that the next save does not take that form for this user's change.
    const auto outcome = [&](StoreResult result, const FieldValues& stored,
                             const FieldValues& written = {}) {
        out.result = result;
        out.id = row.id;
        out.row = row;
        out.row.shown.clear();
        out.row.loaded = stored;
        if (result == StoreResult::Saved)
            for (const auto& [column, atLoad] : row.shown) {
                bool wrote = false;
                ValueOf(written, column, &wrote);
                if (!wrote && SameOnceFixed(row.table, column, ValueOf(stored, column),
                                            ValueOf(row.loaded, column)))
                    out.row.shown.append({column, atLoad});
            }
        return out;
    };
    bool asNew = row.isNew();
    // Once the user chose to store over the other station's values, the
    // stored row they saw; asked again if it changed once more.
    bool mineOver = false;
    FieldValues agreed;

    // The question is asked at most a few times: another station that keeps
    // changing the row wins, and the window shows its row.
    StoredState last;
    for (int round = 0; round < 8; ++round) {
        Transaction t(db);
        if (!t.isActive()) {
            out.error = t.error();
            return out;
        }
        if (asNew) {
            FieldValues all = values;
            all.append(newOnly);
            const ShownNumberRow added = AddRowForShownNumber(db, row.table, row.rule, row.id, all,
                                                              &out.error, row.keyField);
            if (added.id < 0) return out;
            qint64 rowid = 0;
            if (!FreshIdentity(db, row.table, &rowid, &out.error)) return out;
            if (also && !also(added.id, true, &out.error)) return out;
            StoredState s;
            if (!ReadStored(db, row, UnionOf({kept, ColumnsOf(newOnly)}), rowid, &s, &out.error))
                return out;
            if (!t.commit(&out.error)) return out;
            out.result = StoreResult::Saved;
            out.id = added.id;
            out.inserted = true;
            out.asNew = !row.isNew();
            out.taken = added.taken;
            out.row = row;
            out.row.shown.clear();
            out.row.id = added.id;
            out.row.rowid = rowid;
            out.row.loaded = s.values;
            return out;
        }

        StoredState s;
        if (!ReadStored(db, row, kept, row.rowid, &s, &out.error)) return out;
        if (!s.found || s.key != row.id) {
            StoreClash clash;
            clash.kind = StoreClash::Gone;
            clash.id = row.id;
            // The row that holds the number now, if one does, is named by
            // the fields that tell it from the one in this window.
            qint64 holder = 0;
            if (!RowOfNumber(db, row, &holder, &out.error)) return out;
            if (holder != 0) {
                StoredState h;
                if (!ReadStored(db, row, columns, holder, &h, &out.error)) return out;
                clash.taken = true;
                clash.fields = ApartFields(row.table, h.values, values);
            }
            t.rollback();
            if (!ask) {
                out.result = StoreResult::Dropped;
                return out;
            }
            if (ask(clash) != ClashAnswer::StoreAsNew) {
                out.result = StoreResult::Dropped;
                return out;
            }
            asNew = true;
            continue;
        }

        FieldValues write;
        QList<FieldClash> clashes;
        bool theirs = false;
        for (const auto& [column, mine] : values) {
            bool loadedHas = false;
            const QVariant loaded = ValueOf(row.loaded, column, &loadedHas);
            const QVariant stored = ValueOf(s.values, column);
            const bool mineChanged = MineChanged(row, column, mine);
            const bool theirsChanged =
                loadedHas && !SameOnceFixed(row.table, column, stored, loaded);
            if (theirsChanged) theirs = true;
            if (mineChanged) write.append({column, mine});
            if (mineChanged && theirsChanged && !SameOnceFixed(row.table, column, mine, stored))
                clashes.append({column, stored, mine});
        }
        bool agreedStill = mineOver && agreed.size() == s.values.size();
        for (int i = 0; agreedStill && i < agreed.size(); ++i)
            agreedStill = SameStoredValue(agreed[i].second, s.values[i].second);
        if (!clashes.isEmpty() && !agreedStill) {
            t.rollback();
            const ClashAnswer a =
                ask ? ask({StoreClash::BothChanged, row.id, clashes}) : ClashAnswer::KeepTheirs;
            if (a != ClashAnswer::StoreMine) return outcome(StoreResult::Reload, s.values);
            mineOver = true;
            agreed = s.values;
            last = s;
            continue;
        }
        // Nobody else changed the row: it is stored as the window shows it,
        // unless it shows it as stored already: a save with nothing typed
        // writes nothing.
        if (!theirs) {
            write.clear();
            for (const auto& [column, mine] : values)
                if (!SameOnceFixed(row.table, column, mine, ValueOf(s.values, column))) {
                    write = values;
                    break;
                }
        }
        if (!write.isEmpty() &&
            !UpdateRow(db, row.table, write, row.rowid, &out.error, QStringLiteral("rowid")))
            return out;
        if (also && !also(row.id, false, &out.error)) return out;
        StoredState now;
        if (!ReadStored(db, row, kept, row.rowid, &now, &out.error)) return out;
        if (!t.commit(&out.error)) return out;
        out.merged = theirs;
        return outcome(StoreResult::Saved, now.values, write);
    }
    return outcome(StoreResult::Reload, last.values);
}

} // namespace

StoredShownRow StoreShownRow(QSqlDatabase db, const ShownRow& row, const FieldValues& values,
                             const ClashQuestion& ask, const AlsoWrite& also,
                             const FieldValues& newOnly) {
    StoredShownRow out = StoreOnce(db, row, values, ask, also, newOnly);
    if (out.result == StoreResult::Failed) {
        out.failure = out.error;
        out.error = OutcomeWords(db, out.error);
    }
    return out;
}

QString StoreClashText(const StoreClash& clash, bool english, const QList<FieldCaption>& captions,
                       const std::function<QString(const QString&, const QVariant&)>& shown) {
    if (clash.kind == StoreClash::Gone) {
        QStringList lines;
        if (clash.taken) {
            lines << (english ? QStringLiteral("Record %1 was deleted at another station, and its "
                                               "number now belongs to another record, which is "
                                               "left as it is:")
                              : QStringLiteral("רשומה מס' %1 נמחקה בעמדה אחרת, ומספרה שייך כעת "
                                               "לרשומה אחרת, שלא תשתנה:"))
                         .arg(clash.id);
            lines << FieldLines(clash.fields, english, captions, shown);
        } else {
            lines << (english ? QStringLiteral("Record %1 was deleted at another station; no "
                                               "record has its number now.")
                              : QStringLiteral("רשומה מס' %1 נמחקה בעמדה אחרת; אין כעת רשומה "
                                               "במספר זה."))
                         .arg(clash.id);
        }
        lines << QString();
        lines << (english ? QStringLiteral("Store the values shown here as a new record?\n"
                                           "Yes: store as a new record.   No: drop the change.")
                          : QStringLiteral("לשמור את הנתונים שבחלון כרשומה חדשה?\n"
                                           "כן - שמור כרשומה חדשה.   לא - בטל את השינוי."));
        return lines.join(u'\n');
    }
    QStringList lines;
    lines << (english ? QStringLiteral("Record %1 was changed at another station since it was "
                                       "shown here.\nFields changed at both stations:")
                      : QStringLiteral("רשומה מס' %1 שונתה בעמדה אחרת מאז שהוצגה כאן.\n"
                                       "שדות ששונו בשתי העמדות:"))
                 .arg(clash.id);
    lines << FieldLines(clash.fields, english, captions, shown);
    lines << QString();
    lines << (english ? QStringLiteral("Store your values over theirs?\nYes: store mine.   "
                                       "No: keep the other station's values (reload).")
                      : QStringLiteral("לשמור את הערכים שלך במקומם?\nכן - שמור את שלי.   "
                                       "לא - השאר את ערכי העמדה האחרת (טעינה מחדש)."));
    return lines.join(u'\n');
}

ClashQuestion AskOnBox(QWidget* parent, bool english, const QList<FieldCaption>& captions,
                       const std::function<QString(const QString&, const QVariant&)>& shown) {
    return [=](const StoreClash& clash) {
        // No, the default, keeps the other station's work: a row it deleted,
        // and one it gave the number, stay as they are; a row it changed
        // keeps its values.
        const bool yes = MsgBox(StoreClashText(clash, english, captions, shown),
                                kMsgStyleDefault + vb::vbYesNo + vb::vbExclamation +
                                    vb::vbDefaultButton2 + kMsgButtonsOnly,
                                QString(), parent) == vb::vbYes;
        if (clash.kind == StoreClash::Gone)
            return yes ? ClashAnswer::StoreAsNew : ClashAnswer::Drop;
        return yes ? ClashAnswer::StoreMine : ClashAnswer::KeepTheirs;
    };
}

QString StoredAsNewText(qint64 id, bool english) {
    return english ? QStringLiteral("The record was stored as a new record, number %1.").arg(id)
                   : QStringLiteral("הרשומה נשמרה כרשומה חדשה, מספר %1.").arg(id);
}

QString NothingChangedText(bool english) {
    return english ? QStringLiteral("Nothing was changed in this record: nothing was saved.")
                   : QStringLiteral("לא שונה דבר ברשומה זו: לא נשמר דבר.");
}

// ------------------------------------------------------------ deleting

namespace {

DeletedShownRow DeleteOnce(QSqlDatabase db, const ShownRow& row, const DeleteQuestion& ask,
                           const AlsoWrite& check) {
    DeletedShownRow out;
    if (row.isNew()) {
        out.result = DeleteResult::Gone;
        return out;
    }
    const QStringList columns = ColumnsOf(row.loaded);
    // The row the user agreed to delete and its values as last shown to him.
    qint64 target = row.rowid;
    FieldValues expected = row.loaded;
    for (int round = 0; round < 8; ++round) {
        Transaction t(db);
        if (!t.isActive()) {
            out.error = t.error();
            return out;
        }
        StoredState s;
        if (!ReadStored(db, row, columns, target, &s, &out.error)) return out;
        DeleteClash clash;
        clash.id = row.id;
        if (!s.found || s.key != row.id) {
            qint64 other = 0;
            if (!RowOfNumber(db, row, &other, &out.error)) return out;
            if (other == 0) {
                out.result = DeleteResult::Gone;
                return out;
            }
            StoredState o;
            if (!ReadStored(db, row, columns, other, &o, &out.error)) return out;
            t.rollback();
            clash.kind = DeleteClash::NumberTaken;
            // The fields that tell the two rows apart; every field when the
            // new row holds the same values.
            clash.fields = ApartFields(row.table, o.values, row.loaded);
            if (!ask || !ask(clash)) {
                out.result = DeleteResult::Kept;
                return out;
            }
            target = other;
            expected = o.values;
            continue;
        }
        for (int i = 0; i < columns.size(); ++i)
            if (!SameOnceFixed(row.table, columns[i], s.values[i].second, expected[i].second))
                clash.fields.append({columns[i], s.values[i].second, expected[i].second});
        if (!clash.fields.isEmpty()) {
            t.rollback();
            clash.kind = DeleteClash::Changed;
            if (!ask || !ask(clash)) {
                out.result = DeleteResult::Kept;
                return out;
            }
            expected = s.values;
            continue;
        }
        if (check && !check(row.id, false, &out.error)) return out;
        QSqlQuery d(db);
        d.prepare(QStringLiteral("DELETE FROM %1 WHERE rowid = ?").arg(TableRef(row.table)));
        d.addBindValue(target);
        if (!d.exec()) {
            SetError(&out.error, d.lastError().text());
            return out;
        }
        // No link outlives the row: a number given again is never reached
        // through one.
        if (!ClearLinksTo(db, row.table, {row.id}, &out.error)) return out;
        if (!t.commit(&out.error)) return out;
        out.result = DeleteResult::Deleted;
        return out;
    }
    // Another station that keeps changing the row keeps it.
    out.result = DeleteResult::Kept;
    return out;
}

} // namespace

DeletedShownRow DeleteShownRow(QSqlDatabase db, const ShownRow& row, const DeleteQuestion& ask,
                               const AlsoWrite& check) {
    DeletedShownRow out = DeleteOnce(db, row, ask, check);
    if (out.result == DeleteResult::Failed) {
        out.failure = out.error;
        out.error = OutcomeWords(db, out.error);
    }
    return out;
}

QString DeleteClashText(const DeleteClash& clash, bool english, const QList<FieldCaption>& captions,
                        const std::function<QString(const QString&, const QVariant&)>& shown) {
    QStringList lines;
    if (clash.kind == DeleteClash::NumberTaken)
        lines << (english ? QStringLiteral("Record %1 shown here was deleted at another station, "
                                           "and its number now belongs to another record:")
                          : QStringLiteral("רשומה מס' %1 שמוצגת כאן נמחקה בעמדה אחרת, ומספרה "
                                           "שייך כעת לרשומה אחרת:"))
                     .arg(clash.id);
    else
        lines << (english ? QStringLiteral("Record %1 was changed at another station since it "
                                           "was shown here:")
                          : QStringLiteral("רשומה מס' %1 שונתה בעמדה אחרת מאז שהוצגה כאן:"))
                     .arg(clash.id);
    lines << FieldLines(clash.fields, english, captions, shown);
    lines << QString();
    if (clash.kind == DeleteClash::NumberTaken)
        lines << (english ? QStringLiteral("Delete that other record?\nYes: delete it.   "
                                           "No: keep it.")
                          : QStringLiteral("למחוק את הרשומה האחרת?\nכן - מחק אותה.   "
                                           "לא - השאר אותה."));
    else
        lines << (english ? QStringLiteral("Delete it all the same?\nYes: delete it.   "
                                           "No: keep the record.")
                          : QStringLiteral("למחוק אותה בכל זאת?\nכן - מחק אותה.   "
                                           "לא - השאר את הרשומה."));
    return lines.join(u'\n');
}

DeleteQuestion
AskDeleteOnBox(QWidget* parent, bool english, const QList<FieldCaption>& captions,
               const std::function<QString(const QString&, const QVariant&)>& shown) {
    return [=](const DeleteClash& clash) {
        return MsgBox(DeleteClashText(clash, english, captions, shown),
                      kMsgStyleDefault + vb::vbYesNo + vb::vbExclamation + vb::vbDefaultButton2 +
                          kMsgButtonsOnly,
                      QString(), parent) == vb::vbYes;
    };
}

QString DeletedMeanwhileText(qint64 id, bool english) {
    return english ? QStringLiteral("Record %1 was already deleted at another station.").arg(id)
                   : QStringLiteral("רשומה מס' %1 כבר נמחקה בעמדה אחרת.").arg(id);
}

} // namespace tovel
