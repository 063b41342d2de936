#include "members/memberstore.h"

#include "common/dbmain.h"
#include "common/hebdate.h"
#include "common/nophoto.h"
#include "common/showndate.h"
#include "db/dbdef.h"
#include "db/keys.h"
#include "db/schema.h"
#include "db/storedrows.h"
#include "db/transaction.h"
#include "members/memberfields.h"

#include <QCollator>
#include <QLocale>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>

namespace tovel::members {

namespace {

const QString kPicSchema = QStringLiteral("tovelpic");

QString lastError(const QSqlQuery& q) {
    return q.lastError().text();
}

// The picture file is attached to the main connection so that one
// transaction covers the member row and his picture row.
bool attachPictures(QString* error) {
    QSqlDatabase db = DbMain();
    QSqlQuery q(db);
    if (q.exec(QStringLiteral("PRAGMA database_list"))) {
        while (q.next())
            if (q.value(1).toString() == kPicSchema) return true;
    }
    const QString file = PicDB().databaseName();
    if (file.isEmpty()) {
        if (error) *error = QStringLiteral("קובץ התמונות אינו פתוח");
        return false;
    }
    QSqlQuery a(db);
    a.prepare(QStringLiteral("ATTACH DATABASE ? AS tovelpic"));
    a.addBindValue(file);
    if (!a.exec()) {
        if (error) *error = lastError(a);
        return false;
    }
    return true;
}

bool run(QSqlQuery& q, QString* error) {
    if (q.exec()) return true;
    if (error) *error = lastError(q);
    return false;
}

QString nameText(const QVariant& v) {
    return v.isNull() ? QString() : v.toString();
}

void sortByName(QVector<ListEntry>& v) {
    QCollator coll(QLocale(QLocale::Hebrew));
    std::stable_sort(v.begin(), v.end(), [&](const ListEntry& a, const ListEntry& b) {
        const QString ka = a.text.left(a.text.lastIndexOf(QStringLiteral(" (")));
        const QString kb = b.text.left(b.text.lastIndexOf(QStringLiteral(" (")));
        return coll.compare(ka, kb) < 0;
    });
}

QString priceText(const QVariant& price) {
    bool ok = false;
    const double v = price.toString().trimmed().toDouble(&ok);
    if (!ok) return price.toString();
    return QLocale(QLocale::English).toString(v, 'f', 0);
}

} // namespace

bool ReadMember(long long id, QVariantMap* row, QString* error) {
    QSqlQuery q(DbMain());
    q.prepare(QStringLiteral("SELECT TBmitpall.* FROM TBmitpall WHERE ID = ?"));
    q.addBindValue(id);
    if (!run(q, error) || !q.next()) return false;
    if (row) {
        row->clear();
        const QSqlRecord r = q.record();
        for (int i = 0; i < r.count(); ++i)
            row->insert(r.fieldName(i), q.value(i));
    }
    return true;
}

QByteArray ReadPicture(long long id) {
    QSqlQuery q(PicDB());
    q.prepare(QStringLiteral("SELECT תמונה FROM TBmitpall WHERE ID = ? ORDER BY rowid DESC"));
    q.addBindValue(id);
    if (!q.exec() || !q.next()) return {};
    QByteArray b = q.value(0).toByteArray();
    q.finish();
    // The grey figure stored by an earlier version is no photo.
    return IsNoPhoto(b) ? QByteArray() : b;
}

long long LastMemberId() {
    QSqlQuery q(DbMain());
    if (!q.exec(QStringLiteral("SELECT max(ID) FROM TBmitpall")) || !q.next()) return 0;
    return q.value(0).toLongLong();
}

QVector<ListEntry> MemberEntries() {
    QVector<ListEntry> out;
    QSqlQuery q(DbMain());
    if (!q.exec(QStringLiteral("SELECT ID, family, privt FROM TBmitpall"))) return out;
    while (q.next()) {
        const long long id = q.value(0).toLongLong();
        out.push_back({nameText(q.value(1)) + ' ' + nameText(q.value(2)) + QStringLiteral(" (") +
                           QString::number(id) + ')',
                       id});
    }
    sortByName(out);
    return out;
}

QVector<ListEntry> TariffEntries() {
    QVector<ListEntry> out;
    QSqlQuery q(DbMain());
    if (!q.exec(QStringLiteral("SELECT ID, שם, מחיר FROM TBtarifdemihaver ORDER BY ID")))
        return out;
    while (q.next()) {
        const long long id = q.value(0).toLongLong();
        out.push_back({QStringLiteral("(") + QString::number(id) + QStringLiteral(")  ") +
                           nameText(q.value(1)) + QStringLiteral("  ") + priceText(q.value(2)),
                       id});
    }
    return out;
}

void EnsureTariffOne() {
    const auto stored = [] {
        QSqlQuery q(DbMain());
        return !q.exec(QStringLiteral("SELECT 1 FROM TBtarifdemihaver WHERE ID = 1")) || q.next();
    };
    // Most openings find it without taking the file's write lock.
    if (stored()) return;
    // The look again and the insert in one write transaction: a station that
    // adds tariff 1 meanwhile holds the file until it is stored, and this
    // one then finds it.
    Transaction t(DbMain());
    if (!t.isActive() || stored()) return;
    QSqlQuery ins(DbMain());
    ins.prepare(QStringLiteral("INSERT INTO TBtarifdemihaver (ID, שם, מחיר) VALUES (1, ?, ?)"));
    ins.addBindValue(QStringLiteral("רגיל"));
    ins.addBindValue(QStringLiteral("100"));
    if (ins.exec()) t.commit();
}

namespace {

// The accounts' rows that name a member (HasLedgerRows).
const QString kLedgerOfMember =
    QStringLiteral("SELECT 1 FROM TBteromot WHERE IDחבר = :m OR IDעל_שם = :m UNION ALL "
                   "SELECT 1 FROM TBkabalot WHERE IDחבר = :m OR IDעל_שם = :m UNION ALL "
                   "SELECT 1 FROM TBhacnasot WHERE IDחבר = :m LIMIT 1");

} // namespace

bool HasLedgerRows(long long id) {
    QSqlQuery q(DbMain());
    q.prepare(kLedgerOfMember);
    q.bindValue(QStringLiteral(":m"), id);
    return q.exec() && q.next();
}

int ChildrenCount(long long id) {
    QSqlQuery q(DbMain());
    q.prepare(QStringLiteral("SELECT count(*) FROM TBmitpall WHERE ID_aba = ?"));
    q.addBindValue(id);
    if (!q.exec() || !q.next()) return 0;
    return q.value(0).toInt();
}

bool NameExists(const QString& family, const QString& privt) {
    QSqlQuery q(DbMain());
    q.prepare(QStringLiteral("SELECT 1 FROM TBmitpall WHERE family = ? AND privt = ? LIMIT 1"));
    q.addBindValue(family);
    q.addBindValue(privt);
    return q.exec() && q.next();
}

int FieldSize(const QString& field) {
    const FieldDecl* f = FindField(QStringLiteral("TBmitpall"), field);
    return f && f->type == dbText ? f->size : 0;
}

namespace {
FieldValues toFieldValues(const QVariantMap& values) {
    FieldValues out;
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        out.push_back({it.key(), it.value()});
    return out;
}
} // namespace

bool DeriveDateValues(QVariantMap* values, const DateBasis& basis, QString* error) {
    const QVariant null = QVariant::fromValue(nullptr);
    // "dd/mm/yyyy" of a stored date; empty for none and for the empty-date mark.
    auto shown = [](const QVariant& v) { return v.isValid() ? ShownDate(v) : QString(); };
    const QString birthKey = QStringLiteral("D_leda");
    if (values->contains(birthKey)) {
        const QString born = shown(values->value(birthKey));
        if (born != shown(basis.birth)) {
            QString portion;
            if (!born.isEmpty() && !BarMitzvahPortion(born, &portion)) {
                if (error) *error = QStringLiteral("הכנס 'תאריך לידה' חוקי");
                return false;
            }
            values->insert(QStringLiteral("parashat_br_mitzva"),
                           portion.isEmpty() ? null : QVariant(portion));
        }
    }
    const QString weddingKey = QStringLiteral("dat_married");
    if (values->contains(weddingKey)) {
        const QString wed = shown(values->value(weddingKey));
        // Without a wedding date the mark is the user's: a member may be
        // married on a date not known.
        if (!wed.isEmpty())
            values->insert(QStringLiteral("married"), true);
        else if (!shown(basis.wedding).isEmpty())
            values->insert(QStringLiteral("married"), false);
    }
    return true;
}

ShownRow LoadMemberRow(long long id, bool alfonFields) {
    ShownRow row = NewShownRow(QStringLiteral("TBmitpall"), NewKey::FirstFreeFrom1, id);
    if (id <= 0) return row;
    // The fields the window shows, and only those: a field no window shows
    // (the last honour's date, the derived flags) is neither compared nor
    // asked about, whoever wrote it meanwhile.
    QStringList columns;
    for (const MemberField& f : MemberFieldMap())
        if (alfonFields || !f.alfonOnly) columns << f.field;
    LoadShownRow(DbMain(), &row, id, columns);
    return row;
}

namespace {

// SQLite's codes for a damaged file (corrupt, not a database) and for one
// the disk could not read or write.
bool DamagedFileError(const QSqlError& e) {
    bool ok = false;
    const int code = e.nativeErrorCode().toInt(&ok) & 0xff;
    return ok && (code == 11 || code == 26 || code == 10);
}

} // namespace

namespace {

// The dates what goes beside them is derived from: the basis given, else
// the dates the member was loaded with.
DateBasis basisOf(const ShownRow& shown, const std::optional<DateBasis>& basis) {
    DateBasis stored;
    if (!shown.isNew())
        stored = {shown.value(QStringLiteral("D_leda")),
                  shown.value(QStringLiteral("dat_married"))};
    return basis.value_or(stored);
}

} // namespace

bool ShownMemberChanged(const ShownRow& shown, const QVariantMap& values,
                        const std::optional<DateBasis>& basis) {
    QVariantMap derived = values;
    // Values the save refuses are left for the save to tell.
    if (!DeriveDateValues(&derived, basisOf(shown, basis))) return true;
    return ShownRowChanged(shown, toFieldValues(derived));
}

Outcome SaveShownMember(const ShownRow& shown, const QVariantMap& values, const QByteArray& picture,
                        const std::optional<DateBasis>& basis, const ClashQuestion& ask,
                        const QByteArray* loadedPicture, const ChosenMember* head) {
    Outcome out;
    // A pictures file that is damaged (or that the disk cannot read) keeps
    // only the picture from being stored: the member's fields are stored
    // without it, and the outcome says so.
    bool withPicture = attachPictures(&out.error);
    if (!withPicture) {
        QSqlQuery a(DbMain());
        a.prepare(QStringLiteral("ATTACH DATABASE ? AS tovelpic"));
        a.addBindValue(PicDB().databaseName());
        if (PicDB().databaseName().isEmpty() || a.exec() || !DamagedFileError(a.lastError()))
            return out;
        out.error.clear();
    }
    // What goes beside the dates is derived from the dates as loaded: the
    // comparison with the stored row then sees it changed only when this
    // user changed the dates.
    QVariantMap derived = values;
    if (!DeriveDateValues(&derived, basisOf(shown, basis), &out.error)) return out;
    const FieldValues row = toFieldValues(derived);
    // Nothing too long reaches the file: a text longer than its field is
    // refused before anything is written.
    if (!CheckRow(QStringLiteral("TBmitpall"), row, &out.error)) return out;
    const bool pictureKept = loadedPicture && *loadedPicture == picture;
    // One picture row per member, under his final number: whatever an
    // earlier member of the same number left behind is replaced.
    bool pictureDamaged = false;
    // A statement on the pictures file that met it damaged: the whole
    // change is undone, to be stored again without the picture.
    auto failed = [&pictureDamaged](const QSqlQuery& q) {
        pictureDamaged = DamagedFileError(q.lastError());
        return false;
    };
    const AlsoWrite writePicture = [&](qint64 id, bool inserted, QString* error) {
        if (!withPicture) return true;
        if (pictureKept && !inserted) {
            // A picture another station stored since the window loaded the
            // member stays, unless this user changed the picture too.
            QSqlQuery now(DbMain());
            now.prepare(QStringLiteral("SELECT תמונה FROM tovelpic.TBmitpall WHERE ID = ?"));
            now.addBindValue(id);
            if (!run(now, error)) return failed(now);
            const QByteArray stored = now.next() ? now.value(0).toByteArray() : QByteArray();
            if (stored != *loadedPicture) return true;
        }
        QSqlQuery del(DbMain());
        del.prepare(QStringLiteral("DELETE FROM tovelpic.TBmitpall WHERE ID = ?"));
        del.addBindValue(id);
        if (!run(del, error)) return failed(del);
        QSqlQuery pic(DbMain());
        pic.prepare(QStringLiteral("INSERT INTO tovelpic.TBmitpall (ID, תמונה) VALUES (?, ?)"));
        pic.addBindValue(id);
        pic.addBindValue(picture.isEmpty() ? QVariant(QMetaType(QMetaType::QByteArray))
                                           : QVariant(picture));
        return run(pic, error) || failed(pic);
    };
    // The family head the values name: the member the picker showed, and
    // never the member himself (a new member takes the first free number,
    // which may be his head's, freed meanwhile).
    const long long headId = values.contains(QStringLiteral("ID_aba"))
                                 ? values.value(QStringLiteral("ID_aba")).toLongLong()
                                 : 0;
    const AlsoWrite withHead = [&](qint64 id, bool inserted, QString* error) {
        if (headId != 0 && headId == id) {
            out.ownHead = true;
            return false;
        }
        if (headId != 0 && head && head->id == headId) {
            bool still = false;
            if (!StillChosen(DbMain(), *head, &still, &out.headNow, error)) return false;
            if (!still) {
                out.headGone = true;
                return false;
            }
        }
        return writePicture(id, inserted, error);
    };
    // The answer to a clash question is kept, so that a store made again
    // without the picture does not ask it twice.
    std::optional<ClashAnswer> answered;
    const ClashQuestion askOnce = [&](const StoreClash& clash) {
        if (!answered) answered = ask ? ask(clash) : ClashAnswer::KeepTheirs;
        return *answered;
    };
    StoredShownRow s =
        StoreShownRow(DbMain(), shown, row, ask ? askOnce : ClashQuestion(), withHead);
    if (s.result == StoreResult::Failed && pictureDamaged && withPicture) {
        withPicture = false;
        s = StoreShownRow(DbMain(), shown, row, ask ? askOnce : ClashQuestion(), withHead);
    }
    out.pictureNotStored = !withPicture && s.result == StoreResult::Saved;
    TakeStoredRow(&out, s);
    out.result = s.result;
    out.ok = s.result == StoreResult::Saved;
    if (out.headGone || out.ownHead) out.error.clear();
    // The member lists shown beside the window follow.
    RowsStoredHere();
    return out;
}

Outcome SaveMember(long long id, const QVariantMap& values, const QByteArray& picture,
                   const std::optional<DateBasis>& basis) {
    return SaveShownMember(LoadMemberRow(id), values, picture, basis, {});
}

Outcome DeleteMember(const ShownRow& shown, const DeleteQuestion& ask) {
    Outcome out;
    out.id = shown.id;
    if (!attachPictures(&out.error)) return out;
    // Done inside the delete's transaction, once the row is known to be the
    // one to delete: the ledger is read under the write lock, after the user
    // was asked, so that a line another station saved meanwhile stops the
    // delete; then what goes with the member.
    const AlsoWrite withHim = [&out](qint64 id, bool, QString* error) {
        QSqlQuery q(DbMain());
        q.prepare(kLedgerOfMember);
        q.bindValue(QStringLiteral(":m"), id);
        if (!run(q, error)) return false;
        if (q.next()) {
            out.hasLedger = true;
            return false;
        }
        q.finish();
        // His honours, his children's head number, his seats and personal
        // events follow the delete itself (ClearLinksTo, db/linkaudit.h).
        QSqlQuery w(DbMain());
        w.prepare(QStringLiteral("DELETE FROM tovelpic.TBmitpall WHERE ID = ?"));
        w.addBindValue(id);
        return run(w, error);
    };
    const DeletedShownRow d = DeleteShownRow(DbMain(), shown, ask, withHim);
    out.deleted = d.result;
    if (out.hasLedger) {
        out.error.clear();
        return out;
    }
    out.error = d.error;
    out.ok = d.result != DeleteResult::Failed;
    RowsStoredHere();
    return out;
}

Outcome DeleteMember(long long id) {
    return DeleteMember(LoadMemberRow(id), {});
}

QVector<Candidate> FatherCandidates(long long exclude) {
    QVector<Candidate> out;
    QSqlQuery q(DbMain());
    q.prepare(QStringLiteral("SELECT privt1, privt, family, ID, rowid FROM TBmitpall WHERE ID <> ? "
                             "AND status <> ? ORDER BY family, privt, privt1"));
    q.addBindValue(exclude);
    q.addBindValue(QStringLiteral("בן-חבר"));
    if (!q.exec()) return out;
    while (q.next())
        out.push_back({q.value(3).toLongLong(), nameText(q.value(2)), nameText(q.value(1)),
                       nameText(q.value(0)), q.value(4).toLongLong()});
    QCollator coll(QLocale(QLocale::Hebrew));
    std::stable_sort(out.begin(), out.end(), [&](const Candidate& a, const Candidate& b) {
        if (int c = coll.compare(a.family, b.family)) return c < 0;
        if (int c = coll.compare(a.privt, b.privt)) return c < 0;
        return coll.compare(a.privt1, b.privt1) < 0;
    });
    return out;
}

Outcome AddQuickMember(const QString& family, const QString& privt, const QString& address,
                       const QString& city) {
    QVariantMap v;
    const QVariant null = QVariant::fromValue(nullptr);
    v.insert(QStringLiteral("family"), family);
    v.insert(QStringLiteral("privt"), privt);
    v.insert(QStringLiteral("D_leda"), QStringLiteral("1900-01-01"));
    v.insert(QStringLiteral("tariff"), 0);
    v.insert(QStringLiteral("status"), QStringLiteral("אחר"));
    v.insert(QStringLiteral("address"), address.isEmpty() ? null : QVariant(address));
    v.insert(QStringLiteral("city"), city.isEmpty() ? null : QVariant(city));
    Outcome out;
    if (!DeriveDateValues(&v, {}, &out.error)) return out;
    const FieldValues row = toFieldValues(v);
    if (!CheckRow(QStringLiteral("TBmitpall"), row, &out.error)) return out;
    // Through the store routine: the new row gets an identity no deleted
    // member had, so that a delete of that member never reaches him.
    const StoredShownRow s = StoreShownRow(
        DbMain(), NewShownRow(QStringLiteral("TBmitpall"), NewKey::FirstFreeFrom1), row, {});
    TakeStoredRow(&out, s);
    out.result = s.result;
    out.ok = s.result == StoreResult::Saved;
    RowsStoredHere();
    return out;
}

} // namespace tovel::members
