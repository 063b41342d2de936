#include "honours/olim.h"

#include "calendar/luh.h"
#include "common/dbmain.h"
#include "common/global.h"
#include "common/hebdate.h"
#include "common/value.h"
#include "common/vbvalue.h"
#include "db/dbdef.h"
#include "db/directstatement.h"
#include "db/lookups.h"
#include "db/membermarks.h"
#include "db/transaction.h"
#include "platform/apptitle.h"
#include "platform/msgbox.h"
#include "reports/engine/report.h"

#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVector>
#include <QWidget>
#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <stdexcept>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace tovel::honours {

const QStringList kOlimColumns = {
    QStringLiteral("מספר_חבר"), QStringLiteral("שנה"),     QStringLiteral("פרשה"),
    QStringLiteral("family"),   QStringLiteral("privt"),   QStringLiteral("privt1"),
    QStringLiteral("typ"),      QStringLiteral("status"),  QStringLiteral("woman"),
    QStringLiteral("av_woman"), QStringLiteral("אב"),      QStringLiteral("אב1"),
    QStringLiteral("אם"),       QStringLiteral("אם1"),     QStringLiteral("ארוע"),
    QStringLiteral("happy"),    QStringLiteral("בר_מצוה"), QStringLiteral("נישואין"),
    QStringLiteral("חיוב_אב"),  QStringLiteral("חיוב_אם"), QStringLiteral("חיוב0"),
    QStringLiteral("חיוב1"),    QStringLiteral("חיוב2"),   QStringLiteral("קורא"),
    QStringLiteral("עתידי"),    QStringLiteral("לא_עלה"),  QStringLiteral("עלה"),
};

namespace {

// Column kinds of the candidates table: number, text, yes/no.
enum class Kind { Number, Text, Flag };
Kind kindOf(int column) {
    if (column == 0 || column >= 24) return Kind::Number;
    if (column >= 15) return Kind::Flag;
    return Kind::Text;
}

QString cutAtColon(const QString& text) {
    const int colon = text.indexOf(u':');
    return colon < 0 ? text : text.left(colon);
}

// SamePrsha with the chosen portion read once, for many event portions.
class PortionMatch {
public:
    explicit PortionMatch(const QVariant& chosen)
        : C_(cutAtColon(NoNull(chosen).toString())), c_(int(C_.indexOf(u'-')) + 1) {
        if (c_ > 0) {
            first_ = C_.left(c_ - 1).trimmed();
            second_ = C_.mid(c_).trimmed();
        }
    }
    bool matches(const QString& eventPortion) const {
        const QStringView text(eventPortion);
        const qsizetype colon = text.indexOf(u':');
        const QStringView E = colon < 0 ? text : text.left(colon);
        if (E.isEmpty()) return false;
        const int e = int(E.indexOf(u'-')) + 1;
        if (e == c_) return E == C_;
        if (c_ > 0) {
            if (e > 0) return false;
            return E == first_ || E == second_;
        }
        return C_ == E.left(e - 1).trimmed();
    }

private:
    QString C_;
    int c_;
    QString first_, second_;
};

std::optional<QDate> dateOf(const QVariant& v) {
    if (v.isNull() || !v.isValid()) return std::nullopt;
    const auto d = DateOf(v);
    if (!d) return std::nullopt;
    return d->date();
}

// The member's name parts joined by one blank each, a Null part read as
// empty (SQL text).
QString joined(const char* a, const char* b, const char* c = nullptr) {
    QString s = QStringLiteral("coalesce(m.%1, '') || ' ' || coalesce(m.%2, '')")
                    .arg(QString::fromUtf8(a), QString::fromUtf8(b));
    if (c) s += QStringLiteral(" || ' ' || coalesce(m.%1, '')").arg(QString::fromUtf8(c));
    return s;
}

// The member columns of a candidate row, as SQL over TBmitpall m, in the
// order family, typ, status, woman, av_woman, אב, אם, קורא.
QString memberColumnsSql() {
    return joined("family", "privt", "privt1") + QStringLiteral(", m.typ, m.status, ") +
           joined("woman", "woman1") + QStringLiteral(", ") +
           joined("nam_av_woman", "nam_av_woman1") + QStringLiteral(", ") +
           joined("nam_av", "nam_av1") + QStringLiteral(", ") + joined("nam_em", "nam_em1") +
           QStringLiteral(", coalesce(m.[חזן], 0) <> 0");
}

class Failure : public std::runtime_error {
public:
    explicit Failure(const QString& why) : std::runtime_error(why.toStdString()) {}
};

void run(QSqlQuery& q) {
    if (!q.exec()) throw Failure(q.lastError().text());
}
void run(DirectStatement& q) {
    if (!q.exec()) throw Failure(q.lastError());
}
// The statements run once per member or row go straight to the file's
// handle.
DirectStatement direct(const QString& sql) {
    DirectStatement q(DbMain(), sql);
    if (!q.isValid()) throw Failure(q.lastError());
    return q;
}
void run(const QString& sql) {
    QSqlQuery q(DbMain());
    if (!q.exec(sql)) throw Failure(q.lastError().text());
}
QSqlQuery prepared(const QString& sql) {
    QSqlQuery q(DbMain());
    if (!q.prepare(sql)) throw Failure(q.lastError().text());
    return q;
}

// The values of one candidate row, by column name.
using Row = std::array<QVariant, 27>;

// An event row as the candidate test reads it: a dated event (typ_dat) by
// its date, any other by its portion.
struct Event {
    qint64 rowid;
    bool dated;
    QVariant value; // D_eroa or parasha
};
// The columns eventAt reads, in order.
const QString kEventColumns =
    QStringLiteral("rowid, typeof(typ_dat) = 'integer', typ_dat, parasha, D_eroa");
Event eventAt(const DirectStatement& q, int first) {
    const bool dated = q.int64At(first + 1) != 0 ? q.int64At(first + 2) != 0
                                                 : ValNoNull(q.valueAt(first + 2)) != 0;
    return {q.int64At(first), dated, q.valueAt(first + (dated ? 4 : 3))};
}

class Selection {
public:
    Selection(const OlimInputs& in, const OlimProgress& progress) : in_(in), progress_(progress) {}

    OlimRun::Outcome go(OlimRun& result) {
        d_ = result.date;
        dDate_ = QDate::fromString(d_, QStringLiteral("dd/MM/yyyy"));
        // 1. The run starts with no member marked: the marks it sets are kept
        // in marked_ and made this station's choice once at the end
        // (saveMarks), so the queue and the missed list read no stored
        // mark; 2. last aliyah dates.
        QString error;
        if (!SetLastAliya(&error)) throw Failure(error);
        // 3. A fresh scratch table.
        recreateTable();
        // With every member's ID given once, a man whose row holds his flag
        // already needs no statement; with every ID a whole number besides,
        // each man's flag goes to his own row alone, so the order in which
        // the men are taken changes nothing.
        bool uniqueIds = false, wholeIds = false;
        {
            DirectStatement q = direct(QStringLiteral(
                "SELECT count(ID) = count(*) AND count(DISTINCT ID) = count(*), "
                "coalesce(sum(typeof(ID) = 'integer'), 0) = count(*) FROM TBmitpall"));
            if (!q.next()) throw Failure(q.lastError());
            uniqueIds = q.int64At(0) != 0;
            wholeIds = uniqueIds && q.int64At(1) != 0;
            q.reset();
        }
        // 4. The living men, by name where the order can matter.
        struct Man {
            qint64 id;
            QVariant birth;
            bool wholeId;    // the ID is stored as a whole number
            QVariant gil_13; // as stored
            qint64 rowid;
        };
        QVector<Man> men;
        {
            DirectStatement q = direct(
                QStringLiteral("SELECT ID, D_leda, typeof(ID) = 'integer', gil_13, rowid FROM "
                               "TBmitpall WHERE status <> 'נפטר' AND min") +
                (wholeIds ? QString()
                          : QStringLiteral(" ORDER BY coalesce(family, '') || ' ' || "
                                           "coalesce(privt, '') COLLATE HEBREW, ID")));
            while (q.next())
                men.push_back({q.valueAt(0).toLongLong(), q.valueAt(1), q.int64At(2) != 0,
                               q.valueAt(3), q.int64At(4)});
            if (!q.lastError().isEmpty()) throw Failure(q.lastError());
        }
        if (men.isEmpty()) {
            saveMarks();
            return OlimRun::NoMembers;
        }
        // 6. Age flags, then their copies in the events table: 0 for every
        // other member, each man's flag by his age. A row that already holds
        // its value is not written again.
        run(QStringLiteral("UPDATE TBmitpall SET gil_13 = 0 WHERE gil_13 IS NOT 0 AND NOT "
                           "((status <> 'נפטר' AND min) IS TRUE AND typeof(ID) = 'integer')"));
        {
            // With whole-number IDs given once, a man's ID names his row
            // alone, and the flags go in one list for each value.
            std::vector<std::pair<qint64, qint64>> changes; // rowid, flag
            DirectStatement set = direct(QStringLiteral(
                "UPDATE TBmitpall SET gil_13 = ?1 WHERE ID = ?2 AND gil_13 IS NOT ?1"));
            AgeOn age(QVariant(d_), 13);
            const std::optional<QDate> week = dateOf(QVariant(d_));
            step(0, men.size());
            int seen = 0;
            for (const Man& man : men) {
                // A birth date written as the data file writes it is read
                // once; any other goes the long way.
                bool ofAge;
                if (const std::optional<QDate> born = PlainIsoDate(man.birth))
                    ofAge = !(week && *born >= *week) && age.of(*born);
                else
                    ofAge = OfAgeThatWeek(man.birth, d_);
                const int flag = ofAge ? 1 : 0;
                const bool holds = uniqueIds && man.wholeId &&
                                   man.gil_13.typeId() == QMetaType::LongLong &&
                                   man.gil_13.toLongLong() == flag;
                if (!holds && wholeIds) {
                    changes.push_back({man.rowid, flag});
                } else if (!holds) {
                    set.bind(0, flag);
                    set.bind(1, man.id);
                    run(set);
                }
                step(++seen, men.size());
            }
            setRows(QStringLiteral("TBmitpall"), QStringLiteral("gil_13"), changes, true);
        }
        std::vector<Event> events;
        const bool eventsRead = copyAgeFlags(events);
        insert_.emplace(direct(insertSql()));
        eventCandidates(events, eventsRead);
        // 8. The member columns of the event rows.
        run(QStringLiteral("UPDATE temp.TBtmp SET (family, typ, status, woman, av_woman, אב, אם, "
                           "קורא) = (SELECT %1 FROM TBmitpall m WHERE m.ID = TBtmp.מספר_חבר) "
                           "WHERE EXISTS (SELECT 1 FROM TBmitpall m WHERE m.ID = TBtmp.מספר_חבר)")
                .arg(memberColumnsSql()));
        queueCandidates();
        if (in_.missed) missedCandidates();
        // 11. The weeks until each candidate's next event.
        const int rows = futureWeeks();
        saveMarks();
        result.rows = rows;
        return rows > 0 ? OlimRun::Ready : OlimRun::NoRows;
    }

private:
    // Each event row gets the flag of the first member row (by rowid) with
    // its member number, 0 when there is none; a row holding its flag
    // already is not written. Whole-number IDs and flags are matched here;
    // any other kind of value leaves the work to one statement.
    //
    // The same pass reads the events of living men of age as the rows will
    // hold them (eventCandidates); the answer tells whether it did.
    bool copyAgeFlags(std::vector<Event>& events) {
        const QString whole = QStringLiteral(
            "UPDATE TBeroim_eishiim SET gil_13 = coalesce((SELECT m.gil_13 FROM TBmitpall m "
            "WHERE m.ID = TBeroim_eishiim.IDhaver), 0) WHERE gil_13 IS NOT coalesce((SELECT "
            "m.gil_13 FROM TBmitpall m WHERE m.ID = TBeroim_eishiim.IDhaver), 0)");
        std::unordered_map<qint64, qint64> flags;
        {
            // Kinds of value: 1 a whole number, 0 Null, 2 anything else.
            DirectStatement m = direct(QStringLiteral(
                "SELECT ID, gil_13, typeof(ID) = 'integer', CASE typeof(gil_13) WHEN 'integer' "
                "THEN 1 WHEN 'null' THEN 0 ELSE 2 END FROM TBmitpall ORDER BY rowid"));
            while (m.next()) {
                if (m.int64At(2) == 0) continue; // matches no whole-number member number
                const qint64 kind = m.int64At(3);
                qint64 flag = 0;
                if (kind == 1)
                    flag = m.int64At(1);
                else if (kind != 0) {
                    m.reset();
                    run(whole);
                    return false;
                }
                flags.try_emplace(m.int64At(0), flag);
            }
            if (!m.lastError().isEmpty()) throw Failure(m.lastError());
        }
        std::vector<std::pair<qint64, qint64>> changes; // rowid, flag
        {
            // Kinds of IDhaver: 1 a whole number, 0 Null, 2 anything else;
            // of gil_13: 1 a whole number, 2 a real number, 0 anything else.
            DirectStatement e = direct(
                QStringLiteral(
                    "SELECT rowid, IDhaver, CASE typeof(IDhaver) WHEN 'integer' THEN 1 WHEN 'null' "
                    "THEN 0 ELSE 2 END, gil_13, CASE typeof(gil_13) WHEN 'integer' THEN 1 WHEN "
                    "'real' THEN 2 ELSE 0 END, (status <> 'נפטר' AND min) IS TRUE, ") +
                kEventColumns + QStringLiteral(" FROM TBeroim_eishiim"));
            while (e.next()) {
                const qint64 idKind = e.int64At(2);
                qint64 want = 0;
                if (idKind == 1) {
                    const auto it = flags.find(e.int64At(1));
                    if (it != flags.end()) want = it->second;
                } else if (idKind != 0) {
                    e.reset();
                    events.clear();
                    run(whole);
                    return false;
                }
                const qint64 kind = e.int64At(4);
                bool same = false;
                if (kind == 1)
                    same = e.int64At(3) == want;
                else if (kind == 2)
                    same = e.valueAt(3).toDouble() == double(want);
                if (!same) changes.push_back({e.int64At(0), want});
                // The row will hold want, or a value equal to it.
                if (want != 0 && e.int64At(5) != 0) events.push_back(eventAt(e, 6));
            }
            if (!e.lastError().isEmpty()) throw Failure(e.lastError());
        }
        setRows(QStringLiteral("TBeroim_eishiim"), QStringLiteral("gil_13"), changes);
        return true;
    }

    void step(int value, qsizetype maximum) {
        if (progress_) progress_(value, int(maximum));
    }

    static void recreateTable() {
        DropTbl(QStringLiteral("TBtmp"), DbMain());
        QStringList defs;
        for (int i = 0; i < kOlimColumns.size(); ++i) {
            const Kind k = kindOf(i);
            defs << QuoteId(kOlimColumns[i]) +
                        (k == Kind::Text ? QStringLiteral(" TEXT") : QStringLiteral(" INTEGER"));
        }
        run(QStringLiteral("CREATE TEMP TABLE TBtmp (%1)").arg(defs.join(u',')));
        run(QStringLiteral("DELETE FROM temp.TBtmp"));
    }

    static QString insertSql() {
        QStringList ids, marks;
        for (const QString& c : kOlimColumns) {
            ids << QuoteId(c);
            marks << QStringLiteral("?");
        }
        return QStringLiteral("INSERT INTO temp.TBtmp (%1) VALUES (%2)")
            .arg(ids.join(u','), marks.join(u','));
    }

    void add(const Row& row) {
        for (int i = 0; i < 27; ++i)
            if (!insert_->bind(i, row[i].isValid() ? row[i] : NullValue()))
                throw Failure(insert_->lastError());
        run(*insert_);
    }

    Row baseRow(qint64 id) const {
        Row r;
        r[0] = id;
        r[1] = in_.year;
        r[2] = in_.portion;
        return r;
    }

    // Whole weeks from the date to D when 4 or fewer, else 0; 0 for no date.
    int aliyahWeeks(const QVariant& last) const {
        const std::optional<int> w = WholeWeeks(last, QVariant(d_));
        return w && *w <= 4 ? *w : 0;
    }

    // Marks the member rows with that ID (those "WHERE ID = ?" finds).
    void mark(qint64 id) {
        if (!markQuery_)
            markQuery_.emplace(direct(QStringLiteral("SELECT rowid FROM TBmitpall WHERE ID = ?")));
        markQuery_->bind(0, id);
        while (markQuery_->next())
            marked_.insert(markQuery_->int64At(0));
        if (!markQuery_->lastError().isEmpty()) throw Failure(markQuery_->lastError());
    }
    bool isMarked(qint64 rowid) const { return marked_.count(rowid) != 0; }

    // The run's candidates become this station's choice of members for
    // the member cards (db/membermarks.h); another station's choice stays
    // its own.
    void saveMarks() {
        QVector<ChosenMember> rows;
        {
            DirectStatement q = direct(QStringLiteral("SELECT rowid, ID FROM TBmitpall"));
            while (q.next())
                if (isMarked(q.int64At(0))) rows.push_back({q.int64At(1), q.int64At(0), {}});
            if (!q.lastError().isEmpty()) throw Failure(q.lastError());
        }
        QString error;
        if (!SetChosenMembers(DbMain(), rows, &error)) throw Failure(error);
    }

    // Writes each value into the column of its rows (by rowid): one
    // statement for each value, the rows given as one list.
    // With unlessEqual, a row whose value already equals the new one is
    // left as it is.
    static void setRows(const QString& table, const QString& column,
                        const std::vector<std::pair<qint64, qint64>>& changes,
                        bool unlessEqual = false) {
        if (changes.empty()) return;
        std::map<qint64, QByteArray> rows; // value, rowids as a JSON array
        for (const auto& [rowid, value] : changes) {
            QByteArray& list = rows[value];
            list += list.isEmpty() ? '[' : ',';
            list += QByteArray::number(rowid);
        }
        DirectStatement set = direct(
            QStringLiteral("UPDATE %1 SET %2 = ?1 WHERE rowid IN (SELECT value FROM json_each(?2))")
                .arg(table, column) +
            (unlessEqual ? QStringLiteral(" AND %1 IS NOT ?1").arg(column) : QString()));
        for (auto& [value, list] : rows) {
            list += ']';
            set.bind(0, value);
            if (!set.bindUtf8(1, list.constData(), int(list.size())))
                throw Failure(set.lastError());
            run(set);
        }
    }

    QVariant lastAliyah(qint64 id) {
        if (!lastAliyah_)
            lastAliyah_.emplace(
                direct(QStringLiteral("SELECT [תאריך_עליה] FROM TBmitpall WHERE ID = ?")));
        DirectStatement& q = *lastAliyah_;
        q.bind(0, id);
        QVariant last;
        if (q.next()) {
            last = q.valueAt(0);
            q.reset();
        }
        if (!q.lastError().isEmpty()) throw Failure(q.lastError());
        return last;
    }

    // 7. Members with a personal event tied to the chosen Shabbat. Every
    // event is tested; the few that are tied to the week are then taken in
    // name order.
    // The events are those copyAgeFlags read, unless it did not.
    void eventCandidates(std::vector<Event>& events, bool read) {
        if (!read) {
            events.clear();
            DirectStatement q = direct(QStringLiteral("SELECT ") + kEventColumns +
                                       QStringLiteral(" FROM TBeroim_eishiim WHERE gil_13 AND "
                                                      "status <> 'נפטר' AND min"));
            while (q.next())
                events.push_back(eventAt(q, 0));
            if (!q.lastError().isEmpty()) throw Failure(q.lastError());
        }
        YearPrsha portions(in_.year);
        const PortionMatch chosen(in_.portion);
        QStringList tied;
        step(0, events.size());
        int seen = 0;
        for (const Event& e : events) {
            const QString portion = e.dated ? portions.of(e.value) : NoNull(e.value).toString();
            if (chosen.matches(portion)) tied << QString::number(e.rowid);
            step(++seen, events.size());
        }
        if (tied.isEmpty()) return;
        QSqlQuery q(DbMain());
        q.setForwardOnly(true);
        if (!q.exec(QStringLiteral("SELECT IDhaver, eroa, happy FROM TBeroim_eishiim WHERE rowid "
                                   "IN (%1) ORDER BY nam COLLATE HEBREW, rowid")
                        .arg(tied.join(u','))))
            throw Failure(q.lastError().text());
        DirectStatement missedDate =
            direct(QStringLiteral("UPDATE TBmitpall SET [מועמד_שלא_עלה] = ?1 WHERE ID = ?2 AND "
                                  "[מועמד_שלא_עלה] IS NOT ?1"));
        const QString dIso = dDate_.toString(Qt::ISODate);
        while (q.next()) {
            const qint64 id = q.value(0).toLongLong();
            Row r = baseRow(id);
            r[14] = NoNull(q.value(1));
            const bool happy = ValNoNull(q.value(2)) != 0;
            r[15] = happy ? 1 : 0;
            r[26] = aliyahWeeks(lastAliyah(id));
            add(r);
            mark(id);
            if (happy) {
                missedDate.bind(0, dIso);
                missedDate.bind(1, id);
                run(missedDate);
            }
        }
    }

    // A row with the member columns read from his record.
    Row memberRow(const QSqlQuery& q) const {
        // q: ID, family, typ, status, woman, av_woman, אב, אם, קורא, ...
        Row r = baseRow(q.value(0).toLongLong());
        r[3] = q.value(1);
        r[6] = q.value(2);
        r[7] = q.value(3);
        r[8] = q.value(4);
        r[9] = q.value(5);
        r[10] = q.value(6);
        r[12] = q.value(7);
        r[23] = q.value(8).toBool() ? 1 : 0;
        r[20] = r[21] = r[22] = 0;
        return r;
    }

    // 9. The queue of each kind by last aliyah, then member number.
    void queueCandidates() {
        const int counts[3] = {in_.kohanim, in_.leviim, in_.israelim};
        const int total = counts[0] + counts[1] + counts[2];
        if (total <= 0) return;
        static const char* const kinds[3] = {"כהן", "לוי", "ישראל"};
        int sons = 0, done = 0;
        step(0, total);
        for (int k = 0; k < 3; ++k) {
            const int n = counts[k];
            if (n <= 0) continue;
            // The queue in order, then the member columns of the few taken.
            QVector<qint64> taken;
            {
                DirectStatement q =
                    direct(QStringLiteral("SELECT m.rowid, m.status FROM TBmitpall m "
                                          "WHERE m.gil_13 AND m.typ = ? AND "
                                          "m.min AND (m.status IN ('חבר', 'חבר זמני') OR "
                                          "(m.status = 'בן-חבר' AND m.cnst)) "
                                          "ORDER BY m.[תאריך_עליה], m.ID, m.rowid"));
                q.bind(0, QString::fromUtf8(kinds[k]));
                while (int(taken.size()) < n && q.next()) {
                    if (isMarked(q.int64At(0))) continue;
                    if (NoNull(q.valueAt(1)).toString() == QStringLiteral("בן-חבר")) {
                        if (sons >= in_.memberSonCap) continue;
                        ++sons;
                    }
                    taken.push_back(q.int64At(0));
                }
                if (!q.lastError().isEmpty()) throw Failure(q.lastError());
            }
            QVector<Row> chosen;
            if (!taken.isEmpty()) {
                QSqlQuery q = prepared(QStringLiteral("SELECT m.ID, %1, m.[תאריך_עליה] FROM "
                                                      "TBmitpall m WHERE m.rowid = ?")
                                           .arg(memberColumnsSql()));
                for (const qint64 rowid : taken) {
                    q.bindValue(0, rowid);
                    run(q);
                    if (!q.next()) throw Failure(q.lastError().text());
                    Row r = memberRow(q);
                    r[26] = aliyahWeeks(q.value(9));
                    chosen.push_back(r);
                    q.finish();
                }
            }
            for (const Row& r : chosen) {
                add(r);
                mark(r[0].toLongLong());
                step(++done, total);
            }
        }
    }

    // 10. Members who were candidates by a joyful event one to four whole
    // weeks before; a date outside that window is cleared.
    void missedCandidates() {
        QVector<std::pair<Row, QVariant>> seen;
        {
            QSqlQuery q =
                prepared(QStringLiteral(
                             "SELECT m.ID, %1, m.[מועמד_שלא_עלה], m.rowid FROM TBmitpall m WHERE "
                             "m.gil_13 AND m.[מועמד_שלא_עלה] IS NOT "
                             "NULL ORDER BY m.family COLLATE HEBREW, m.privt COLLATE HEBREW, m.ID")
                             .arg(memberColumnsSql()));
            run(q);
            while (q.next())
                if (!isMarked(q.value(10).toLongLong())) seen.push_back({memberRow(q), q.value(9)});
        }
        QSqlQuery clear =
            prepared(QStringLiteral("UPDATE TBmitpall SET [מועמד_שלא_עלה] = NULL WHERE ID = ?"));
        step(0, seen.size());
        int done = 0;
        for (auto& [row, date] : seen) {
            const int m = WholeWeeks(date, QVariant(d_)).value_or(0);
            if (m > 4 || m < 1) {
                clear.bindValue(0, row[0]);
                run(clear);
            } else {
                row[24] = 0;
                row[26] = 0;
                row[25] = m;
                add(row);
                mark(row[0].toLongLong());
            }
            step(++done, seen.size());
        }
    }

    // 11. For each row, the first of the four weeks after the chosen one in
    // which the member has a personal event (0: none).
    int futureWeeks() {
        QVector<std::pair<qint64, qint64>> rows; // rowid, member
        {
            QSqlQuery q =
                prepared(QStringLiteral("SELECT rowid, [מספר_חבר] FROM temp.TBtmp ORDER BY rowid"));
            run(q);
            while (q.next())
                rows.push_back({q.value(0).toLongLong(), q.value(1).toLongLong()});
        }
        if (rows.isEmpty()) return 0;
        // The portion and the year letters of each of the four weeks.
        std::array<QString, 4> portion, year;
        for (int k = 1; k <= 4; ++k) {
            const QDate day = dDate_.addDays(7 * k);
            LUH luh;
            luh.setDATdey(day.day());
            luh.setDATmon(day.month());
            luh.setDATyer(day.year());
            luh.setDATswp(false);
            portion[k - 1] = QString::fromStdString(luh.Affair());
            year[k - 1] = QString::fromStdString(LUH::geTrgom(double(luh.DATshna() - 5000)));
        }
        const std::array<PortionMatch, 4> weeks = {
            PortionMatch(portion[0]), PortionMatch(portion[1]), PortionMatch(portion[2]),
            PortionMatch(portion[3])};
        // One calculator for each year letters among the four weeks.
        std::array<int, 4> inYear{};
        std::vector<std::unique_ptr<YearPrsha>> calculators;
        for (int k = 0; k < 4; ++k) {
            inYear[k] = -1;
            for (int j = 0; j < k && inYear[k] < 0; ++j)
                if (year[j] == year[k]) inYear[k] = inYear[j];
            if (inYear[k] < 0) {
                inYear[k] = int(calculators.size());
                calculators.push_back(std::make_unique<YearPrsha>(year[k]));
            }
        }
        // A date's portion in a year, worked out once per row: the weeks of
        // one year share it.
        std::vector<std::array<std::optional<QString>, 7>> known(calculators.size());
        DirectStatement member = direct(QStringLiteral(
            "SELECT parashat_br_mitzva, dat_married, det_P_av, det_P_em, [תאריך_חיוב_לועזי0], "
            "[תאריך_חיוב_לועזי1], [תאריך_חיוב_לועזי2] FROM TBmitpall WHERE ID = ?"));
        DirectStatement save =
            direct(QStringLiteral("UPDATE temp.TBtmp SET [עתידי] = ? WHERE rowid = ?"));
        step(0, rows.size());
        int done = 0;
        for (const auto& [rowid, id] : rows) {
            int future = 0;
            member.bind(0, id);
            if (member.next()) {
                std::array<QVariant, 7> f;
                for (int i = 0; i < 7; ++i)
                    f[i] = member.valueAt(i);
                member.reset();
                const QString barMitzvah = NoNull(f[0]).toString();
                for (auto& dates : known)
                    dates.fill(std::nullopt);
                for (int k = 0; k < 4 && future == 0; ++k) {
                    bool hit = weeks[k].matches(barMitzvah);
                    const int c = inYear[k];
                    for (int i = 1; i < 7 && !hit; ++i) {
                        std::optional<QString>& portion = known[c][i];
                        if (!portion) portion = calculators[c]->of(f[i]);
                        hit = weeks[k].matches(*portion);
                    }
                    if (hit) future = k + 1;
                }
            }
            if (!member.lastError().isEmpty()) throw Failure(member.lastError());
            save.bind(0, future);
            save.bind(1, rowid);
            run(save);
            step(++done, rows.size());
        }
        return int(rows.size());
    }

    const OlimInputs& in_;
    OlimProgress progress_;
    QString d_;
    QDate dDate_;
    std::optional<DirectStatement> insert_;
    std::optional<DirectStatement> markQuery_;
    std::unordered_set<qint64> marked_; // rowids of the member rows marked by this run
    std::optional<DirectStatement> lastAliyah_;
};

} // namespace

bool SamePrsha(const QVariant& eventPortion, const QVariant& chosenPortion) {
    return PortionMatch(chosenPortion).matches(NoNull(eventPortion).toString());
}

std::optional<int> WholeWeeks(const QVariant& a, const QVariant& b) {
    const auto from = dateOf(a);
    const auto to = dateOf(b);
    if (!from || !to) return std::nullopt;
    const qint64 days = from->daysTo(*to);
    return int(std::floor(double(days) / 7.0));
}

bool OfAgeThatWeek(const QVariant& birth, const QString& d) {
    const auto born = dateOf(birth);
    if (!born) return true;
    const auto week = dateOf(QVariant(d));
    if (week && *born >= *week) return false;
    return TstAge(QVariant(birth), QVariant(d), 13);
}

OlimRun SelectOlim(const OlimInputs& in, const OlimProgress& progress) {
    OlimRun result;
    if (in.year.trimmed().isEmpty()) {
        result.outcome = OlimRun::NoYear;
        return result;
    }
    {
        LUH luh;
        const std::optional<std::string> d =
            in.portion.trimmed().isEmpty()
                ? std::nullopt
                : luh.Date_prsha(in.portion.toStdString(), FullShna(in.year));
        if (!d || !IsCalendarDate(QString::fromStdString(*d))) {
            result.outcome = OlimRun::NoPortion;
            return result;
        }
        result.date = QString::fromStdString(*d);
    }
    Transaction tx(DbMain());
    if (!tx.isActive()) {
        result.error = tx.error();
        return result;
    }
    try {
        Selection s(in, progress);
        result.outcome = s.go(result);
    } catch (const std::exception& ex) {
        result.outcome = OlimRun::Failed;
        result.error = QString::fromStdString(ex.what());
        result.rows = 0;
        return result; // the guard rolls back
    }
    if (!tx.commit(&result.error)) {
        result.outcome = OlimRun::Failed;
        result.rows = 0;
    }
    return result;
}

void MakeOlim(const OlimInputs& in, AnnualCaller& caller) {
    QPointer<QWidget> window = caller.callerWindow();
    QPointer<QProgressBar> ps = caller.ps();
    const OlimProgress progress = [ps](int value, int maximum) {
        if (!ps) return;
        ps->setMinimum(0);
        ps->setMaximum(maximum);
        ps->setValue(value);
        ps->repaint(); // the run does not yield to the event queue
    };
    const OlimRun built = SelectOlim(in, progress);
    if (ps) ps->setValue(0);
    auto say = [&](const QString& text, int icon = 0) {
        MsgBox(text, icon + kMsgStyleDefault, kApplicationTitle.trimmed(), window);
    };
    switch (built.outcome) {
    case OlimRun::NoYear:
        say(QStringLiteral("בחר שנה!!!"));
        return;
    case OlimRun::NoPortion:
        say(QStringLiteral("בחר פרשה מתאימה לשנה זו"));
        return;
    case OlimRun::NoMembers:
    case OlimRun::NoRows:
        say(QStringLiteral("אין רשומות!!!"));
        return;
    case OlimRun::Failed:
        say(built.error, vb::vbCritical);
        return;
    case OlimRun::Ready:
        break;
    }
    {
        reports::report rep(window ? window->window() : nullptr);
        if (in.choice == 1) {
            rep.תיאור_דוח->setText(in.year);
            rep.שם_דוח->setText(kCardsKey);
        } else {
            rep.שם_דוח->setText(kOlimKey);
        }
        rep.הפעל_דוח(rep.הצג(), 1);
        rep.מ_->setText(QStringLiteral("1"));
        rep.עד_->setText(rep.מספר_הדפים->text());
        rep.exec();
    }
    // The caller is still inside the slot that launched: close it now and
    // let the event loop delete it.
    if (window) {
        window->close();
        window->deleteLater();
    }
}

} // namespace tovel::honours
