#include "honours/olim.h"

#include "calendar/luh.h"
#include "common/dbmain.h"
#include "common/global.h"
#include "common/hebdate.h"
#include "common/value.h"
#include "common/vbvalue.h"
#include "db/dbdef.h"
#include "db/lookups.h"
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
#include <stdexcept>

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

QString cutAtColon(const QVariant& v) {
    const QString text = NoNull(v).toString();
    const int colon = text.indexOf(u':');
    return colon < 0 ? text : text.left(colon);
}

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

class Selection {
public:
    Selection(const OlimInputs& in, const OlimProgress& progress) : in_(in), progress_(progress) {}

    OlimRun::Outcome go(OlimRun& result) {
        d_ = result.date;
        dDate_ = QDate::fromString(d_, QStringLiteral("dd/MM/yyyy"));
        // 1. No member is marked; 2. last aliyah dates.
        run(QStringLiteral("UPDATE TBmitpall SET mark = 0"));
        QString error;
        if (!SetLastAliya(&error)) throw Failure(error);
        // 3. A fresh scratch table.
        recreateTable();
        // 4. The living men.
        QVector<std::pair<qint64, QVariant>> men; // ID, birth date
        {
            QSqlQuery q = prepared(QStringLiteral(
                "SELECT ID, D_leda FROM TBmitpall WHERE status <> 'נפטר' AND min "
                "ORDER BY coalesce(family, '') || ' ' || coalesce(privt, '') COLLATE HEBREW, ID"));
            run(q);
            while (q.next())
                men.push_back({q.value(0).toLongLong(), q.value(1)});
        }
        if (men.isEmpty()) return OlimRun::NoMembers;
        // 6. Age flags, then their copies in the events table.
        run(QStringLiteral("UPDATE TBmitpall SET gil_13 = 0"));
        {
            QSqlQuery set =
                prepared(QStringLiteral("UPDATE TBmitpall SET gil_13 = ? WHERE ID = ?"));
            step(0, men.size());
            int seen = 0;
            for (const auto& [id, birth] : men) {
                set.bindValue(0, OfAgeThatWeek(birth, d_) ? 1 : 0);
                set.bindValue(1, id);
                run(set);
                step(++seen, men.size());
            }
        }
        run(QStringLiteral("UPDATE TBeroim_eishiim SET gil_13 = coalesce((SELECT m.gil_13 FROM "
                           "TBmitpall m WHERE m.ID = TBeroim_eishiim.IDhaver), 0)"));
        insert_ = prepared(insertSql());
        eventCandidates();
        // 8. The member columns of the event rows.
        run(QStringLiteral("UPDATE temp.TBtmp SET (family, typ, status, woman, av_woman, אב, אם, "
                           "קורא) = (SELECT %1 FROM TBmitpall m WHERE m.ID = TBtmp.מספר_חבר) "
                           "WHERE EXISTS (SELECT 1 FROM TBmitpall m WHERE m.ID = TBtmp.מספר_חבר)")
                .arg(memberColumnsSql()));
        queueCandidates();
        if (in_.missed) missedCandidates();
        // 11. The weeks until each candidate's next event.
        const int rows = futureWeeks();
        result.rows = rows;
        return rows > 0 ? OlimRun::Ready : OlimRun::NoRows;
    }

private:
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
            insert_.bindValue(i, row[i].isValid() ? row[i] : NullValue());
        run(insert_);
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

    void mark(qint64 id) {
        if (!markQuery_)
            markQuery_.emplace(
                prepared(QStringLiteral("UPDATE TBmitpall SET mark = 1 WHERE ID = ?")));
        markQuery_->bindValue(0, id);
        run(*markQuery_);
    }

    QVariant lastAliyah(qint64 id) {
        QSqlQuery q = prepared(QStringLiteral("SELECT [תאריך_עליה] FROM TBmitpall WHERE ID = ?"));
        q.addBindValue(id);
        run(q);
        return q.next() ? q.value(0) : QVariant();
    }

    // 7. Members with a personal event tied to the chosen Shabbat.
    void eventCandidates() {
        struct Event {
            qint64 id;
            QVariant eroa, parasha, typDat, happy, dEroa;
        };
        QVector<Event> events;
        {
            QSqlQuery q = prepared(QStringLiteral(
                "SELECT IDhaver, eroa, parasha, typ_dat, happy, D_eroa FROM TBeroim_eishiim "
                "WHERE gil_13 AND status <> 'נפטר' AND min ORDER BY nam COLLATE HEBREW, rowid"));
            run(q);
            while (q.next())
                events.push_back({q.value(0).toLongLong(), q.value(1), q.value(2), q.value(3),
                                  q.value(4), q.value(5)});
        }
        QSqlQuery missedDate =
            prepared(QStringLiteral("UPDATE TBmitpall SET [מועמד_שלא_עלה] = ? WHERE ID = ?"));
        const QString dIso = dDate_.toString(Qt::ISODate);
        step(0, events.size());
        int seen = 0;
        for (const Event& e : events) {
            const bool dated = ValNoNull(e.typDat) != 0;
            const QString portion =
                dated ? PrshaOfYear(QVariant(e.dEroa), in_.year) : NoNull(e.parasha).toString();
            if (SamePrsha(portion, in_.portion)) {
                Row r = baseRow(e.id);
                r[14] = NoNull(e.eroa);
                const bool happy = ValNoNull(e.happy) != 0;
                r[15] = happy ? 1 : 0;
                r[26] = aliyahWeeks(lastAliyah(e.id));
                add(r);
                mark(e.id);
                if (happy) {
                    missedDate.bindValue(0, dIso);
                    missedDate.bindValue(1, e.id);
                    run(missedDate);
                }
            }
            step(++seen, events.size());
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
            QVector<Row> chosen;
            {
                QSqlQuery q = prepared(
                    QStringLiteral("SELECT m.ID, %1, m.[תאריך_עליה] FROM TBmitpall m "
                                   "WHERE m.gil_13 AND NOT coalesce(m.mark, 0) AND m.typ = ? AND "
                                   "m.min AND (m.status IN ('חבר', 'חבר זמני') OR "
                                   "(m.status = 'בן-חבר' AND m.cnst)) "
                                   "ORDER BY m.[תאריך_עליה], m.ID")
                        .arg(memberColumnsSql()));
                q.addBindValue(QString::fromUtf8(kinds[k]));
                run(q);
                while (int(chosen.size()) < n && q.next()) {
                    if (q.value(3).toString() == QStringLiteral("בן-חבר")) {
                        if (sons >= in_.memberSonCap) continue;
                        ++sons;
                    }
                    Row r = memberRow(q);
                    r[26] = aliyahWeeks(q.value(9));
                    chosen.push_back(r);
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
                             "SELECT m.ID, %1, m.[מועמד_שלא_עלה] FROM TBmitpall m WHERE "
                             "m.gil_13 AND NOT coalesce(m.mark, 0) AND m.[מועמד_שלא_עלה] IS NOT "
                             "NULL ORDER BY m.family COLLATE HEBREW, m.privt COLLATE HEBREW, m.ID")
                             .arg(memberColumnsSql()));
            run(q);
            while (q.next())
                seen.push_back({memberRow(q), q.value(9)});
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
        QSqlQuery member = prepared(QStringLiteral(
            "SELECT parashat_br_mitzva, dat_married, det_P_av, det_P_em, [תאריך_חיוב_לועזי0], "
            "[תאריך_חיוב_לועזי1], [תאריך_חיוב_לועזי2] FROM TBmitpall WHERE ID = ?"));
        QSqlQuery save =
            prepared(QStringLiteral("UPDATE temp.TBtmp SET [עתידי] = ? WHERE rowid = ?"));
        step(0, rows.size());
        int done = 0;
        for (const auto& [rowid, id] : rows) {
            int future = 0;
            member.bindValue(0, id);
            run(member);
            if (member.next()) {
                std::array<QVariant, 7> f;
                for (int i = 0; i < 7; ++i)
                    f[i] = member.value(i);
                for (int k = 0; k < 4 && future == 0; ++k) {
                    bool hit = SamePrsha(f[0], portion[k]);
                    for (int i = 1; i < 7 && !hit; ++i)
                        hit = SamePrsha(PrshaOfYear(QVariant(f[i]), year[k]), portion[k]);
                    if (hit) future = k + 1;
                }
            }
            member.finish();
            save.bindValue(0, future);
            save.bindValue(1, rowid);
            run(save);
            step(++done, rows.size());
        }
        return int(rows.size());
    }

    const OlimInputs& in_;
    OlimProgress progress_;
    QString d_;
    QDate dDate_;
    QSqlQuery insert_;
    std::optional<QSqlQuery> markQuery_;
};

} // namespace

bool SamePrsha(const QVariant& eventPortion, const QVariant& chosenPortion) {
    const QString E = cutAtColon(eventPortion);
    const QString C = cutAtColon(chosenPortion);
    if (E.isEmpty()) return false;
    const int e = int(E.indexOf(u'-')) + 1;
    const int c = int(C.indexOf(u'-')) + 1;
    if (e == c) return E == C;
    if (c > 0) {
        if (e > 0) return false;
        return E == C.left(c - 1).trimmed() || E == C.mid(c).trimmed();
    }
    return C == E.left(e - 1).trimmed();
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
