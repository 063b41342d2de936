#include "honours/personalevents.h"

#include "calendar/luh.h"
#include "common/global.h"
#include "common/value.h"
#include "common/vbvalue.h"
#include "db/directstatement.h"
#include "db/lookups.h"
#include "db/transaction.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <exception>
#include <memory>
#include <optional>
#include <vector>

namespace tovel::honours {

namespace {

constexpr int kNamLength = 150;

struct DateEvent {
    const char* name; // event name, or nullptr when it comes from the relation
    bool happy;
};
// Rows 2 to 7 in the order they are written, from the member's dates in the
// same order: wedding, father, mother, the three further obligations.
constexpr DateEvent kDateEvents[6] = {
    {"יום נישואין", true}, {"חיוב אב", false}, {"חיוב אם", false},
    {nullptr, false},      {nullptr, false},   {nullptr, false},
};

bool fail(QString* error, const QString& text) {
    if (error) *error = text;
    return false;
}

// The fields of a member the rebuild reads, in the order of readMember.
const char* const kMemberColumns =
    "ID, family, privt, privt1, status, min, D_leda, parashat_br_mitzva, dat_married, det_P_av, "
    "det_P_em, [תאריך_חיוב_לועזי0], [תאריך_חיוב_לועזי1], [תאריך_חיוב_לועזי2], [תיאור_חיוב0], "
    "[תיאור_חיוב1], [תיאור_חיוב2]";
struct Member {
    QVariant id, family, privt, privt1, status, min, birth, portion;
    QVariant dates[6];     // wedding, father, mother, the three further obligations
    QVariant relations[3]; // of the three further obligations
};
Member readMember(const QSqlQuery& q) {
    Member m;
    m.id = q.value(0);
    m.family = q.value(1);
    m.privt = q.value(2);
    m.privt1 = q.value(3);
    m.status = q.value(4);
    m.min = q.value(5);
    m.birth = q.value(6);
    m.portion = q.value(7);
    for (int i = 0; i < 6; ++i)
        m.dates[i] = q.value(8 + i);
    for (int i = 0; i < 3; ++i)
        m.relations[i] = q.value(14 + i);
    return m;
}

// "family privt privt1 " and the mourning mark for a deceased member; empty
// parts keep their blanks. Held to the field's 150 characters.
QString nameText(const Member& m) {
    QString nam = NoNull(m.family).toString() + QLatin1Char(' ') + NoNull(m.privt).toString() +
                  QLatin1Char(' ') + NoNull(m.privt1).toString() + QLatin1Char(' ');
    if (NoNull(m.status).toString() == QStringLiteral("נפטר")) nam += kDeceasedMark;
    return nam.left(kNamLength);
}

// A day as "yyyy-mm-dd", as QDate writes it in ISO form.
QString isoDay(const QDate& d) {
    const int y = d.year(), m = d.month(), day = d.day();
    if (y < 0 || y > 9999) return d.toString(Qt::ISODate);
    const QChar text[10] = {QChar(u'0' + y / 1000),
                            QChar(u'0' + y / 100 % 10),
                            QChar(u'0' + y / 10 % 10),
                            QChar(u'0' + y % 10),
                            QChar(u'-'),
                            QChar(u'0' + m / 10),
                            QChar(u'0' + m % 10),
                            QChar(u'-'),
                            QChar(u'0' + day / 10),
                            QChar(u'0' + day % 10)};
    return QString(text, 10);
}

class Rebuilder {
public:
    explicit Rebuilder(QSqlDatabase db) : db_(db) {}

    // The rows are written straight on the file's handle: a rebuild of
    // every member writes some fourteen thousand of them.
    bool prepare(QString* error) {
        remove_.emplace(db_, QStringLiteral("DELETE FROM TBeroim_eishiim WHERE IDhaver = ?"));
        if (!remove_->isValid()) return fail(error, remove_->lastError());
        insert_.emplace(
            db_, QStringLiteral("INSERT INTO TBeroim_eishiim (IDhaver, eroa, hodsh, yom, parasha, "
                                "nam, typ_dat, status, min, D_leda, gil_13, happy, D_eroa) "
                                "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, ?, ?)"));
        if (!insert_->isValid()) return fail(error, insert_->lastError());
        return true;
    }

    // Deletes and rewrites one member's rows inside a savepoint of its own;
    // on a table just emptied there is nothing to delete.
    bool member(const Member& m, bool emptied, QString* error) {
        Transaction tx(db_);
        if (!tx.isActive()) return fail(error, tx.error());
        const QVariant& id = m.id;
        if (!emptied) {
            if (!remove_->bind(0, id) || !remove_->exec()) return fail(error, remove_->lastError());
        }

        const QString nam = nameText(m);
        const QVariant& status = m.status;
        const QVariant& min = m.min;
        const QVariant& birth = m.birth;
        const QVariant null = NullValue();

        const QString portion = NoNull(m.portion).toString().trimmed();
        if (!portion.isEmpty() && !add(id, QStringLiteral("בר מצווה"), null, null, portion, nam,
                                       false, status, min, birth, true, null, error))
            return false;

        for (int k = 0; k < 6; ++k) {
            const DateEvent& e = kDateEvents[k];
            const auto when = DateOf(m.dates[k]);
            if (!when) continue;
            const QDate d = when->date();
            try {
                if (!luh_) luh_ = std::make_unique<LUH>();
                luh_->setDATdey(d.day());
                luh_->setDATmon(d.month());
                luh_->setDATyer(d.year());
                luh_->setDATswp(false);
            } catch (const std::exception& ex) {
                return fail(error, QString::fromStdString(ex.what()));
            }
            QString name;
            if (e.name) {
                name = QString::fromUtf8(e.name);
            } else {
                const QVariant& rel = m.relations[k - 3];
                name = rel.isValid() && !rel.isNull() ? rel.toString() : QStringLiteral("נוסף");
            }
            const QString month = QString::fromStdString(luh_->StHodsh(luh_->DAThodsh()));
            if (!add(id, name, month, static_cast<int>(luh_->DATyom()), null, nam, true, status,
                     min, birth, e.happy, isoDay(d), error))
                return false;
        }
        return tx.commit(error);
    }

private:
    bool add(const QVariant& id, const QString& eroa, const QVariant& hodsh, const QVariant& yom,
             const QVariant& parasha, const QString& nam, bool typDat, const QVariant& status,
             const QVariant& min, const QVariant& birth, bool happy, const QVariant& dEroa,
             QString* error) {
        const QVariantList values{id,      eroa.left(50), hodsh,          yom,
                                  parasha, nam,           typDat ? 1 : 0, status,
                                  min,     birth,         happy ? 1 : 0,  dEroa};
        for (int i = 0; i < values.size(); ++i)
            if (!insert_->bind(i, values[i])) return fail(error, insert_->lastError());
        if (!insert_->exec()) return fail(error, insert_->lastError());
        return true;
    }

    QSqlDatabase db_;
    std::optional<DirectStatement> insert_;
    std::optional<DirectStatement> remove_;
    std::unique_ptr<LUH> luh_;
};

bool rebuild(QSqlDatabase db, qint64 number, bool emptied, QString* error) {
    QSqlQuery members(db);
    members.setForwardOnly(true);
    const QString select = QStringLiteral("SELECT ") + QString::fromUtf8(kMemberColumns) +
                           QStringLiteral(" FROM TBmitpall");
    if (number > 0) {
        members.prepare(select + QStringLiteral(" WHERE ID = ?"));
        members.addBindValue(number);
    } else {
        members.prepare(select + QStringLiteral(" ORDER BY ID"));
    }
    if (!members.exec()) return fail(error, members.lastError().text());
    // Read the members first: the rows are written while the list is walked.
    std::vector<Member> rows;
    while (members.next())
        rows.push_back(readMember(members));
    members.finish();

    Rebuilder r(db);
    if (!r.prepare(error)) return false;
    for (const Member& m : rows)
        if (!r.member(m, emptied, error)) return false;
    return true;
}

} // namespace

int RepairBirthDates(QSqlDatabase db, QString* error) {
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // Only rows whose text is not already an ISO date need a closer look.
    if (!q.exec(QStringLiteral(
            "SELECT ID, D_leda FROM TBmitpall WHERE D_leda IS NULL OR D_leda NOT GLOB "
            "'[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]*'"))) {
        if (error) *error = q.lastError().text();
        return -1;
    }
    QList<QVariant> bad;
    while (q.next())
        if (!IsDate(q.value(1))) bad << q.value(0);
    q.finish();
    if (bad.isEmpty()) return 0;
    QSqlQuery set(db);
    set.prepare(QStringLiteral("UPDATE TBmitpall SET D_leda = ? WHERE ID IS ?"));
    for (const QVariant& id : bad) {
        set.bindValue(0, kNoBirthDate);
        set.bindValue(1, id);
        if (!set.exec()) {
            if (error) *error = set.lastError().text();
            return -1;
        }
    }
    return static_cast<int>(bad.size());
}

qint64 EventsMemberNumber(const QVariant& memberId) {
    return static_cast<qint64>(Val(NoNull(memberId).toString()));
}

bool UpDataEvents(QSqlDatabase db, const QVariant& memberId, QString* error) {
    Transaction tx(db);
    if (!tx.isActive()) return fail(error, tx.error());
    if (RepairBirthDates(db, error) < 0) return false;
    if (!rebuild(db, EventsMemberNumber(memberId), false, error)) return false;
    return tx.commit(error);
}

bool RebuildAllEvents(QSqlDatabase db, QString* error) {
    Transaction tx(db);
    if (!tx.isActive()) return fail(error, tx.error());
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("DELETE FROM TBeroim_eishiim")))
        return fail(error, q.lastError().text());
    if (RepairBirthDates(db, error) < 0) return false;
    if (!rebuild(db, 0, true, error)) return false;
    return tx.commit(error);
}

} // namespace tovel::honours
