/*
 * Reads and writes the letters in table TBdoc and picks the members in TBmitpall who receive them.
 * A letter is looked up by title but stored under its number, which may hold another letter by the
 * time of the save. LoadShownLetter therefore keeps the row as loaded, and StoreShownLetter
 * compares titles before it writes. For the recipients, FilteredMembers offers a list,
 * MarkRecipients stores the choice and MarkedMembers reads it back for printing.
 */
#include "print/letterstore.h"

#include "db/keys.h"
#include "db/membermarks.h"
#include "db/transaction.h"

#include <QSqlError>
#include <QSqlQuery>

namespace tovel::print {

namespace {

QString text(const QVariant& v) {
    return v.isValid() && !v.isNull() ? v.toString() : QString();
}

bool fail(QSqlQuery& q, QString* error) {
    if (error) *error = q.lastError().text();
    return false;
}

} // namespace

QStringList LetterTitles(QSqlDatabase db) {
    QStringList titles;
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT \"כותרת\" FROM TBdoc ORDER BY rowid"))) return titles;
    while (q.next())
        titles << text(q.value(0));
    return titles;
}

// Of several letters with one title the first by rowid wins, as in LoadShownLetter, so printing
// and editing meet the same row. A letter without text gives an empty string, a missing one
// nullopt.
std::optional<QString> FindLetter(QSqlDatabase db, const QString& title) {
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT \"מכתב\" FROM TBdoc WHERE \"כותרת\" = ? ORDER BY rowid"));
    q.addBindValue(title);
    if (!q.exec() || !q.next()) return std::nullopt;
    return text(q.value(0));
}

qint64 CreateLetter(QSqlDatabase db, const QString& title, QString* error) {
    // Through the store routine, so that the new letter is another row than
    // any letter deleted before it under the same number.
    const StoredShownRow s =
        StoreShownRow(db, NewShownRow(QStringLiteral("TBdoc"), NewKey::FirstFreeFrom1),
                      {{QStringLiteral("כותרת"), title}}, {});
    if (s.result == StoreResult::Saved) return s.id;
    if (error) *error = s.failure.isEmpty() ? s.error : s.failure;
    return -1;
}

std::optional<QString> LetterTitleAt(QSqlDatabase db, qint64 id) {
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT \"כותרת\" FROM TBdoc WHERE ID = ?"));
    q.addBindValue(id);
    if (!q.exec() || !q.next()) return std::nullopt;
    return text(q.value(0));
}

QString LetterGoneText(const QString& mine, qint64 id, const std::optional<QString>& theirs) {
    QString out = QStringLiteral("רשומת המכתב \"%1\" נמחקה בעמדה אחרת").arg(mine);
    if (theirs)
        out +=
            QStringLiteral(", ומספרו (%1) שייך כעת למכתב \"%2\", שלא ישתנה").arg(id).arg(*theirs);
    return out + QStringLiteral(".\nלשמור את הטקסט שכאן כמכתב חדש בשם \"%1\"?").arg(mine);
}

// A title that no letter has gives nullopt and leaves *error alone; a failed query gives nullopt
// with *error filled.
std::optional<ShownRow> LoadShownLetter(QSqlDatabase db, const QString& title, QString* error) {
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT ID FROM TBdoc WHERE \"כותרת\" = ? ORDER BY rowid"));
    q.addBindValue(title);
    if (!q.exec()) {
        fail(q, error);
        return std::nullopt;
    }
    if (!q.next()) return std::nullopt;
    ShownRow letter = NewShownRow(QStringLiteral("TBdoc"), NewKey::FirstFreeFrom1);
    if (!LoadShownRow(db, &letter, q.value(0).toLongLong(),
                      {QStringLiteral("כותרת"), QStringLiteral("מכתב")}, error))
        return std::nullopt;
    return letter;
}

QString ShownLetterText(const ShownRow& letter) {
    return text(letter.value(QStringLiteral("מכתב")));
}

StoredShownRow StoreShownLetter(QSqlDatabase db, const ShownRow& letter, const QString& body,
                                const ClashQuestion& ask) {
    const QVariant title = letter.value(QStringLiteral("כותרת"));
    // An empty body is stored as Null, which FindLetter and ShownLetterText read back as an empty
    // string.
    const FieldValues values = {
        {QStringLiteral("מכתב"),
         body.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(body)}};
    const FieldValues newOnly = {{QStringLiteral("כותרת"), title}};
    // The letter under the number is the one loaded only while its title is:
    // a letter of another title there (one added after a delete, in a file
    // whose rows did not keep their identity) is never written into.
    bool another = false;
    // False also when the number holds no row at all: a deleted letter is left to StoreShownRow.
    const auto isAnother = [&](qint64 id) {
        const std::optional<QString> now = LetterTitleAt(db, id);
        return now && !SameStoredValue(*now, title);
    };
    // Setting another tells this refusal from any other failed store: the result with its error
    // text is then discarded and the question below is asked instead.
    const AlsoWrite sameLetter = [&](qint64 id, bool inserted, QString* error) {
        if (inserted || !isAnother(id)) return true;
        another = true;
        *error = QStringLiteral("another letter");
        return false;
    };
    // Row 7 loaded as "A" and now titled "B" goes straight to the question. sameLetter repeats the
    // test for a row replaced between this look and the write.
    if (!letter.isNew() && isAnother(letter.id)) {
        another = true;
    } else {
        const StoredShownRow s = StoreShownRow(db, letter, values, ask, sameLetter, newOnly);
        if (!another) return s;
    }
    // As for a letter deleted meanwhile: stored as a new letter when asked.
    StoreClash gone;
    gone.kind = StoreClash::Gone;
    gone.id = letter.id;
    // With no question to ask, the text is dropped, not stored as new.
    if (!ask || ask(gone) != ClashAnswer::StoreAsNew) {
        StoredShownRow dropped;
        dropped.result = StoreResult::Dropped;
        dropped.id = letter.id;
        return dropped;
    }
    StoredShownRow s =
        StoreShownRow(db, NewShownRow(QStringLiteral("TBdoc"), NewKey::FirstFreeFrom1, letter.id),
                      values, {}, {}, newOnly);
    s.asNew = s.result == StoreResult::Saved;
    return s;
}

DeletedShownRow DeleteShownLetter(QSqlDatabase db, const ShownRow& letter,
                                  const DeleteQuestion& ask) {
    return DeleteShownRow(db, letter, ask);
}

// FilteredMembers pairs these by index with the filter's status switches, so the order matters as
// much as the wording.
QStringList StatusTexts() {
    return {QStringLiteral("חבר"), QStringLiteral("בן-חבר"), QStringLiteral("חבר זמני"),
            QStringLiteral("נפטר"), QStringLiteral("אחר")};
}

// Works by exclusion: each switch that is off adds a condition. With only female and status[3]
// off, the query gets "AND min <> 0 AND status <> ?" with "נפטר" bound. With male and female both
// off no row can match.
QList<Recipient> FilteredMembers(QSqlDatabase db, const RecipientFilter& f, QString* error) {
    QString where = QStringLiteral("ID = ID");
    QVariantList params;
    if (!f.male) where += QStringLiteral(" AND min = 0");
    if (!f.female) where += QStringLiteral(" AND min <> 0");
    const QStringList statuses = StatusTexts();
    for (int i = 0; i < 5; ++i) {
        if (f.status[i]) continue;
        where += QStringLiteral(" AND status <> ?");
        params << statuses[i];
    }
    QSqlQuery q(db);
    // HEBREW is not a collation built into SQLite: on a connection that has not registered it the
    // query fails and the list comes back empty.
    q.prepare(QStringLiteral("SELECT ID, family, privt, rowid FROM TBmitpall WHERE %1 "
                             "ORDER BY family COLLATE HEBREW, privt COLLATE HEBREW")
                  .arg(where));
    for (const QVariant& p : params)
        q.addBindValue(p);
    QList<Recipient> out;
    if (!q.exec()) {
        fail(q, error);
        return out;
    }
    while (q.next())
        out.push_back({q.value(0).toLongLong(),
                       text(q.value(1)) + QLatin1Char(' ') + text(q.value(2)),
                       q.value(3).toLongLong()});
    return out;
}

bool MarkRecipients(QSqlDatabase db, const QVector<ChosenMember>& rows, QString* error) {
    return SetChosenMembers(db, rows, error);
}

QList<Addressee> MarkedMembers(QSqlDatabase db) {
    QList<Addressee> out;
    QSqlQuery q(db);
    // A Null family or first name counts as empty, since it would otherwise make the whole joined
    // sort key Null. The letters report reads this list afresh for every page, so rowid settles
    // equal names and keeps each member on one page.
    if (!q.exec(QStringLiteral("SELECT privt, family, address, city FROM TBmitpall WHERE ") +
                MarkedCondition(db) +
                QStringLiteral(" ORDER BY coalesce(family, '') || ' ' || coalesce(privt, '') "
                               "COLLATE HEBREW, rowid")))
        return out;
    while (q.next())
        out.push_back({text(q.value(0)), text(q.value(1)), text(q.value(2)), text(q.value(3))});
    return out;
}

} // namespace tovel::print
