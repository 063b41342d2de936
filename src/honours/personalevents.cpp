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

// The fields of a member the rebuild reads.
const char* const kMemberColumns =
    "ID, family, privt, privt1, status, min, D_leda, parashat_br_mitzva, dat_married, det_P_av, "
    "det_P_em, [תאריך_חיוב_לועזי0], [תאריך_חיוב_לועזי1], [תאריך_חיוב_לועזי2], [תיאור_חיוב0], "
    "[תיאור_חיוב1], [תיאור_חיוב2]";
enum MemberColumn {
    kId,
    kFamily,
    kPrivt,
    kPrivt1,
    kStatus,
    kMin,
    kBirth,
    kPortion,
    kFirstDate,                      // six: wedding, father, mother, the three further obligations
    kFirstRelation = kFirstDate + 6, // three: of the further obligations
};

// "family privt privt1 " and the mourning mark for a deceased member; empty
// parts keep their blanks. Held to the field's 150 characters.
QString nameText(const QVariant& family, const QVariant& privt, const QVariant& privt1,
                 const QVariant& status) {
    QString nam = NoNull(family).toString() + QLatin1Char(' ') + NoNull(privt).toString() +
                  QLatin1Char(' ') + NoNull(privt1).toString() + QLatin1Char(' ');
    if (NoNull(status).toString() == QStringLiteral("נפטר")) nam += kDeceasedMark;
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

// Placeholders of the insert, in order.
enum InsertValue {
    iId,
    iEroa,
    iHodsh,
    iYom,
    iParasha,
    iNam,
    iTypDat,
    iStatus,
    iMin,
    iBirth,
    iHappy,
    iDEroa
};

// The rows are written straight on the file's handle: a rebuild of every
// member writes some fourteen thousand of them. The values a member's rows
// share are bound once per member.
class Rebuilder {
public:
    explicit Rebuilder(QSqlDatabase db) : db_(db) {}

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

    // Deletes and rewrites the rows of the member the statement stands on;
    // on a table just emptied there is nothing to delete. The caller's
    // transaction makes the whole call one step.
    bool member(const DirectStatement& m, bool emptied, QString* error) {
        if (!emptied) {
            if (!remove_->bindColumn(0, m, kId) || !remove_->exec())
                return fail(error, remove_->lastError());
        }
        DirectStatement& ins = *insert_;
        const QString nam =
            nameText(m.valueAt(kFamily), m.valueAt(kPrivt), m.valueAt(kPrivt1), m.valueAt(kStatus));
        if (!ins.bindColumn(iId, m, kId) || !ins.bind(iNam, nam) ||
            !ins.bindColumn(iStatus, m, kStatus) || !ins.bindColumn(iMin, m, kMin) ||
            !ins.bindColumn(iBirth, m, kBirth))
            return fail(error, ins.lastError());

        const QVariant null = NullValue();
        const QString portion = NoNull(m.valueAt(kPortion)).toString().trimmed();
        if (!portion.isEmpty()) {
            if (!ins.bind(iEroa, QStringLiteral("בר מצווה")) || !ins.bind(iHodsh, null) ||
                !ins.bind(iYom, null) || !ins.bind(iParasha, portion) || !ins.bind(iTypDat, 0) ||
                !ins.bind(iHappy, 1) || !ins.bind(iDEroa, null) || !ins.execKeepingValues())
                return fail(error, ins.lastError());
        }
        bool dateRowBound = false;
        for (int k = 0; k < 6; ++k) {
            const DateEvent& e = kDateEvents[k];
            if (m.isNullAt(kFirstDate + k)) continue;
            const auto when = DateOf(m.valueAt(kFirstDate + k));
            if (!when) continue;
            const QDate d = when->date();
            // The Hebrew month and day of the date: the conversion alone,
            // none of the calendar's other derived data.
            try {
                luh_.setDATdey(d.day());
                luh_.setDATmon(d.month());
                luh_.setDATyer(d.year());
                luh_.laz_swp_heb();
            } catch (const std::exception& ex) {
                return fail(error, QString::fromStdString(ex.what()));
            }
            QString name;
            if (e.name) {
                name = QString::fromUtf8(e.name);
            } else {
                const QVariant rel = m.valueAt(kFirstRelation + k - 3);
                name = rel.isValid() && !rel.isNull() ? rel.toString() : QStringLiteral("נוסף");
            }
            const std::string month = luh_.StHodsh(luh_.DAThodsh());
            if (!dateRowBound) {
                dateRowBound = true;
                if (!ins.bind(iParasha, null) || !ins.bind(iTypDat, 1))
                    return fail(error, ins.lastError());
            }
            if (!ins.bind(iEroa, name.left(50)) ||
                !ins.bindUtf8(iHodsh, month.data(), int(month.size())) ||
                !ins.bind(iYom, static_cast<int>(luh_.DATyom())) ||
                !ins.bind(iHappy, e.happy ? 1 : 0) || !ins.bind(iDEroa, isoDay(d)) ||
                !ins.execKeepingValues())
                return fail(error, ins.lastError());
        }
        return true;
    }

private:
    QSqlDatabase db_;
    std::optional<DirectStatement> insert_;
    std::optional<DirectStatement> remove_;
    LUH luh_;
};

bool rebuild(QSqlDatabase db, qint64 number, bool emptied, QString* error) {
    const QString select = QStringLiteral("SELECT ") + QString::fromUtf8(kMemberColumns) +
                           QStringLiteral(" FROM TBmitpall");
    DirectStatement members(db, number > 0 ? select + QStringLiteral(" WHERE ID = ?")
                                           : select + QStringLiteral(" ORDER BY ID"));
    if (!members.isValid()) return fail(error, members.lastError());
    if (number > 0 && !members.bind(0, number)) return fail(error, members.lastError());
    Rebuilder r(db);
    if (!r.prepare(error)) return false;
    // The rows are written while the members are walked: SQLite reads one
    // table while another is written on the same connection.
    while (members.next())
        if (!r.member(members, emptied, error)) return false;
    if (!members.lastError().isEmpty()) return fail(error, members.lastError());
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
