/*
 * Finds which members have a birthday, wedding anniversary or memorial day in one chosen week and
 * writes one numbered row for each into the temporary table TBtmp. Both builders take the same
 * path through Run: open fixes the week, recreates the table and loads the members, the builder's
 * loop tests each stored date and collects rows in memory, and finish writes them in one
 * transaction. Dates are compared by Hebrew day and month name, so the year a date was stored with
 * does not affect whether it matches. The week must be fixed before any date is matched, and a
 * builder whose open fails returns at once with the outcome recorded there.
 */
#include "schedule/diary/occasions.h"

#include "calendar/luh.h"
#include "common/global.h"
#include "common/hebdate.h"
#include "db/dbdef.h"
#include "db/transaction.h"
#include "platform/apptitle.h"
#include "platform/msgbox.h"
#include "schedule/diary/annualtimes.h"

#include <QDate>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>
#include <array>
#include <optional>

namespace tovel::diary {
namespace {

std::string u8(const QString& s) {
    return s.toStdString();
}
QString q(const std::string& s) {
    return QString::fromStdString(s);
}

// One day of the week (or the date under test): Hebrew day, the month's name
// in its own year's list, and the day's weekday.
struct Day {
    int yom = 0;
    QString month;
    std::int32_t year = 0;
    int weekday = 0;
};

Day readDay(const LUH& luh) {
    Day d;
    d.yom = luh.DATyom();
    d.year = luh.DATshna();
    d.month = q(LUH::חודש_עברי(LUH::get_adr(d.year), luh.DAThodsh()));
    d.weekday = luh.DayOfWeek();
    return d;
}

void setCivil(LUH& luh, int day, int month, int year) {
    luh.setDATdey(day);
    luh.setDATmon(month);
    luh.setDATyer(year);
    luh.setDATswp(false);
}

// A stored civil date as a QDate; invalid for Null, no date, or the
// placeholder 1 January 1900 that stands for a birth date left empty.
QDate storedDate(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return {};
    // A typed value is converted directly. Text is cut to ten characters first, so "2001-05-03
    // 00:00:00" is read as 3 May 2001 despite its time part.
    QDate d = v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime
                  ? v.toDate()
                  : QDate::fromString(v.toString().left(10), Qt::ISODate);
    // The second attempt reads day first: "03/05/2001" is not an ISO date and becomes 3 May 2001
    // here.
    if (!d.isValid()) d = QDate::fromString(v.toString().left(10), QStringLiteral("dd/MM/yyyy"));
    // Tested after both ways of reading, so the placeholder is caught in whichever form it was
    // stored.
    if (d == QDate(1900, 1, 1)) return {};
    return d;
}

// Seven consecutive days and the calendar object used to find them. That one object also converts
// each tested date, so fix copies the days into days_ instead of relying on its position. Call
// match only after fix has returned Done.
class Week {
public:
    enum Fixed { Done, NoDate, Outside };
    // The seven days after the Sabbath of the portion: NoDate when the
    // portion gives no date in the year, Outside when the year or the week
    // runs beyond the calendar (its last day does not move on).
    Fixed fix(long long year, const QString& portion) {
        if (!YearInCalendar(year)) return Outside;
        try {
            // An answer shorter than ten characters cannot hold a full date and counts as no date.
            const auto d = luh_.Date_prsha(u8(portion.trimmed()), static_cast<double>(year));
            if (!d || d->size() < 10) return NoDate;
            const QString t = q(*d);
            // The parts are taken by position, whatever the separators: "05/05/2024" gives day 5,
            // month 5 and year 2024.
            setCivil(luh_, t.mid(0, 2).toInt(), t.mid(3, 2).toInt(), t.mid(6).toInt());
            // Moves one day on and reports whether the day count rose by exactly one; at the end
            // of the calendar it does not, and the week is refused.
            auto next = [this] {
                const auto before = luh_.Days();
                luh_.PMDey(true);
                return luh_.Days() == before + 1;
            };
            // The first day kept lies seven days after the date the calendar gave: from 05/05/2024
            // the week runs from 12/05/2024 to 18/05/2024.
            for (int i = 0; i < 7; ++i)
                if (!next()) return Outside;
            for (int i = 0; i < 7; ++i) {
                // The first day is already reached by the loop above, so only the other six need a
                // step.
                if (i > 0 && !next()) return Outside;
                days_[i] = readDay(luh_);
            }
            return Done;
        } catch (const std::exception&) {
            // An exception from the calendar is reported like a portion without a date, so the
            // user is asked for a portion.
            return NoDate;
        }
    }
    // The first day of the week with the date's Hebrew day and a month name
    // that contains or is contained in the date's month name.
    std::optional<Day> match(const QDate& date, Day* tested = nullptr) {
        try {
            setCivil(luh_, date.day(), date.month(), date.year());
        } catch (const std::exception&) {
            // A date the calendar refuses simply matches nothing; tested is left as it was.
            return std::nullopt;
        }
        const Day t = readDay(luh_);
        // Filled before the search, so the caller has the date's own Hebrew year to compare with
        // that of the day found.
        if (tested) *tested = t;
        // The day number must be equal, so a date on the 30th matches only a week that contains a
        // 30th. Month names may contain one another, which lets a plain "אדר" match a longer name
        // that includes it. The result is the day of this week, with its year and weekday, not the
        // stored date.
        for (const Day& d : days_)
            if (d.yom == t.yom && (d.month.contains(t.month) || t.month.contains(d.month)))
                return d;
        return std::nullopt;
    }

private:
    LUH luh_;
    std::array<Day, 7> days_{};
};

QString weekdayWord(int weekday) {
    return q(LUH::יום_עברי(static_cast<std::int16_t>(weekday), true));
}

// The weekday is that of the occasion in the chosen week, while the Hebrew date text is made from
// the stored date.
QString dateText(const Day& day, const QDate& date) {
    return weekdayWord(day.weekday) + u' ' +
           HebDayMon(QVariant(date.toString(QStringLiteral("dd/MM/yyyy"))));
}

// Null and zero both count as not male.
bool male(const QSqlRecord& r) {
    const QVariant v = r.value(QStringLiteral("min"));
    return !v.isNull() && v.toLongLong() != 0;
}

QString text(const QSqlRecord& r, const char* field) {
    return NoNull(r.value(QString::fromUtf8(field))).toString();
}

QString person(const QSqlRecord& r) {
    return text(r, "family") + u' ' + text(r, "privt") + u' ' + text(r, "privt1");
}

// The shared run: the week, the fresh table, the members and the rows.
class Run {
public:
    Run(QSqlDatabase db, const OccasionProgress& progress, QWidget* parent)
        : db_(db), progress_(progress), parent_(parent) {}

    bool open(const QString& yearLetters, const QString& portion, const QString& columns,
              const QString& where) {
        // Letters worth 784 give the year 5784.
        const long long year = LUH::Valst(u8(yearLetters)) + 5000;
        // The week is settled before the table is dropped, so a refused portion or year leaves the
        // previous rows in place.
        switch (week_.fix(year, portion)) {
        case Week::Done:
            break;
        case Week::NoDate:
            MsgBox(QStringLiteral("הכנס פרשת שבוע"), vb::vbOKOnly | kMsgStyleDefault,
                   kApplicationTitle, parent_);
            result_.outcome = OccasionBuild::NoPortion;
            return false;
        case Week::Outside:
            MsgBox(YearOutOfRangeText(year), vb::vbOKOnly | kMsgStyleDefault, kApplicationTitle,
                   parent_);
            result_.outcome = OccasionBuild::OutOfRange;
            return false;
        }
        DropTbl(QStringLiteral("TBtmp"), db_);
        if (!exec(QStringLiteral("CREATE TEMP TABLE TBtmp (%1)").arg(columns))) return false;
        QSqlQuery sel(db_);
        sel.setForwardOnly(true);
        // The condition is inserted into the SQL as text, so pass only fixed strings, as both
        // builders do. ifnull keeps one missing name from turning the whole sort key into Null, ID
        // orders members of the same name, and the HEBREW collation must be registered on this
        // connection.
        if (!sel.exec(QStringLiteral("SELECT * FROM TBmitpall WHERE %1 ORDER BY ifnull(family, "
                                     "'') || ' ' || ifnull(privt, '') COLLATE HEBREW, ID")
                          .arg(where)))
            return fail(sel);
        // All records are read before any is handled, which gives the progress callback its total
        // from the start.
        while (sel.next())
            members_.append(sel.record());
        return true;
    }

    const QVector<QSqlRecord>& members() const { return members_; }
    Week& week() { return week_; }
    void step(int done) {
        if (progress_) progress_(done, int(members_.size()));
    }

    // Puts a running number, starting at 1, in front of the values. Their order must therefore
    // follow the insert statement's columns from the second one on.
    void add(const QVariantList& values) { rows_.append(QVariantList{++counter_} + values); }

    // Writes the rows in one transaction and sets the outcome.
    OccasionBuild finish(const QString& insert) {
        if (result_.outcome == OccasionBuild::DbError) return result_;
        // The rows go into this station's TEMP table only; a failure on the
        // way rolls back, and no path leaves the transaction open.
        Transaction tr(db_, Transaction::Writes::TempOnly);
        QSqlQuery ins(db_);
        if (!ins.prepare(insert)) {
            fail(ins);
            return result_;
        }
        for (const QVariantList& row : rows_) {
            for (int i = 0; i < row.size(); ++i)
                ins.bindValue(i, row[i]);
            if (!ins.exec()) {
                fail(ins);
                return result_;
            }
        }
        QString error;
        if (!tr.commit(&error)) {
            result_.outcome = OccasionBuild::DbError;
            result_.error = error;
            return result_;
        }
        // Set only after the commit, so a failed write never reports a row count.
        result_.rows = int(rows_.size());
        if (rows_.isEmpty()) {
            MsgBox(QStringLiteral("אין רשומות!!!"), vb::vbOKOnly | kMsgStyleDefault,
                   kApplicationTitle, parent_);
            result_.outcome = OccasionBuild::NoRows;
        } else {
            result_.outcome = OccasionBuild::Ready;
        }
        return result_;
    }
    OccasionBuild result() const { return result_; }

private:
    bool exec(const QString& sql) {
        QSqlQuery x(db_);
        return x.exec(sql) || fail(x);
    }
    // Records the error and returns false, so a caller can report and leave in one expression.
    bool fail(const QSqlQuery& x) {
        result_.outcome = OccasionBuild::DbError;
        result_.error = x.lastError().text();
        return false;
    }

    QSqlDatabase db_;
    OccasionProgress progress_;
    QWidget* parent_;
    Week week_;
    QVector<QSqlRecord> members_;
    QVector<QVariantList> rows_;
    int counter_ = 0;
    OccasionBuild result_;
};

// True when one of the three relation fields names a wife, that is, when the member keeps a
// memorial day for her.
bool widowed(const QSqlRecord& r) {
    for (const char* f : {"תיאור_חיוב0", "תיאור_חיוב1", "תיאור_חיוב2"})
        if (text(r, f) == QStringLiteral("רעיה")) return true;
    return false;
}

} // namespace

// Gives up to three rows per member, in this order: own birthday, wedding anniversary, wife's
// birthday. The selection keeps men, and those others whose wedding date is Null, unreadable or
// the 1900 placeholder.
OccasionBuild BuildCelebrations(QSqlDatabase db, const QString& yearLetters, const QString& portion,
                                const OccasionProgress& progress, QWidget* parent) {
    Run run(db, progress, parent);
    // A woman with a wedding date comes through her husband's record.
    if (!run.open(yearLetters, portion,
                  QStringLiteral("שורה INTEGER, מספר_חבר INTEGER, הודעה1 TEXT, הודעה2 TEXT, "
                                 "תאריך TEXT, min TEXT"),
                  QStringLiteral("status <> 'נפטר' AND (ifnull(min, 0) <> 0 OR dat_married IS "
                                 "NULL OR date(dat_married) IS NULL OR date(dat_married) = "
                                 "'1900-01-01')")))
        return run.result();
    run.step(0);
    int done = 0;
    for (const QSqlRecord& r : run.members()) {
        // Counted before the member is examined, so one skipped further down still moves the
        // progress on.
        run.step(++done);
        const QVariant id = r.value(QStringLiteral("ID"));
        const bool boy = male(r);
        const QString sex = boy ? QStringLiteral("1") : QStringLiteral("0");
        const QDate born = storedDate(r.value(QStringLiteral("D_leda")));
        if (born.isValid()) {
            Day tested;
            if (const auto day = run.week().match(born, &tested)) {
                // The year compared is that of the matching day, which matters in a week that
                // crosses the Hebrew new year. A boy born in 5771 gets the bar mitzvah wording in
                // 5784 and the ordinary birthday wording in 5783.
                const QString what = day->year == tested.year + 13
                                         ? QStringLiteral("לרגל ה") +
                                               (boy ? QStringLiteral("בר") : QStringLiteral("בת")) +
                                               QStringLiteral(" מצווה")
                                         : QStringLiteral(" ליום הולדתך");
                run.add({id, person(r), what, dateText(*day, born), sex});
            }
        }
        // A widower keeps his own birthday row, added above, but gets no anniversary and no
        // birthday of his wife.
        if (widowed(r)) continue;
        const QDate wed = storedDate(r.value(QStringLiteral("dat_married")));
        if (wed.isValid())
            if (const auto day = run.week().match(wed))
                run.add(
                    {id,
                     person(r) + QStringLiteral(" ו") + text(r, "woman") + u' ' + text(r, "woman1"),
                     QStringLiteral("לרגל יום נישואיכם"), dateText(*day, wed), sex});
        // This row carries the member's ID and family name but the wife's own names, and is always
        // marked "0", whatever the member's sex.
        const QDate wife = storedDate(r.value(QStringLiteral("D_leda_woman")));
        if (wife.isValid())
            if (const auto day = run.week().match(wife))
                run.add({id, text(r, "family") + u' ' + text(r, "woman") + u' ' + text(r, "woman1"),
                         QStringLiteral("ליום הולדתך"), dateText(*day, wife), QStringLiteral("0")});
    }
    return run.finish(QStringLiteral("INSERT INTO temp.TBtmp (שורה, מספר_חבר, הודעה1, הודעה2, "
                                     "תאריך, min) VALUES (?, ?, ?, ?, ?, ?)"));
}

// Gives up to five rows per member: father, mother and three further relations. A member whose
// status is Null is not loaded, because the SQL comparison then yields Null.
OccasionBuild BuildMemorials(QSqlDatabase db, const QString& yearLetters, const QString& portion,
                             const OccasionProgress& progress, QWidget* parent) {
    Run run(db, progress, parent);
    if (!run.open(yearLetters, portion,
                  QStringLiteral("שורה INTEGER, מספר_חבר INTEGER, הודעה TEXT, תאריך TEXT, min "
                                 "TEXT"),
                  QStringLiteral("status <> 'נפטר'")))
        return run.result();
    run.step(0);
    int done = 0;
    for (const QSqlRecord& r : run.members()) {
        run.step(++done);
        const QVariant id = r.value(QStringLiteral("ID"));
        const bool boy = male(r);
        const QString sex = boy ? QStringLiteral("1") : QStringLiteral("0");
        const QString who = person(r) + QStringLiteral(" ליום פטירת ");
        // Adds a row only when the stored date is usable and falls in the week, so callers can
        // pass empty fields unchecked.
        auto one = [&](const QVariant& stored, const QString& whose) {
            const QDate date = storedDate(stored);
            if (!date.isValid()) return;
            if (const auto day = run.week().match(date))
                run.add({id, who + whose, dateText(*day, date), sex});
        };
        // The wording for the parent follows the member's sex: his father or her father.
        one(r.value(QStringLiteral("det_P_av")),
            boy ? QStringLiteral("אביו") : QStringLiteral("אביה"));
        one(r.value(QStringLiteral("det_P_em")),
            boy ? QStringLiteral("אמו") : QStringLiteral("אמה"));
        for (int n = 0; n < 3; ++n) {
            const QVariant relation = r.value(QStringLiteral("תיאור_חיוב%1").arg(n));
            // The relation's text ends the message, so a slot without one is passed over, as is
            // one marked "נוסף", even if it holds a date.
            if (relation.isNull() || relation.toString() == QStringLiteral("נוסף")) continue;
            one(r.value(QStringLiteral("תאריך_חיוב_לועזי%1").arg(n)), relation.toString());
        }
    }
    return run.finish(QStringLiteral(
        "INSERT INTO temp.TBtmp (שורה, מספר_חבר, הודעה, תאריך, min) VALUES (?, ?, ?, ?, ?)"));
}

} // namespace tovel::diary
