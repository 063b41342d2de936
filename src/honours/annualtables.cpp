#include "honours/annualtables.h"

#include "calendar/luh.h"
#include "common/dbmain.h"
#include "common/global.h"
#include "common/hebdate.h"
#include "common/lang.h"
#include "db/dbdef.h"
#include "db/directstatement.h"
#include "platform/apptitle.h"
#include "platform/msgbox.h"
#include "platform/runprogress.h"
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
#include <map>
#include <memory>

namespace tovel::honours {

const QStringList kYearColumns = {
    QStringLiteral("מספר_חבר"),      QStringLiteral("privt"),
    QStringLiteral("privt1"),        QStringLiteral("family"),
    QStringLiteral("פרשת_בר_מצוה"),  QStringLiteral("פרשת_נישואין"),
    QStringLiteral("פרשת_חיוב_אב"),  QStringLiteral("פרשת_חיוב_אם"),
    QStringLiteral("פרשת_חיוב0"),    QStringLiteral("פרשת_חיוב1"),
    QStringLiteral("פרשת_חיוב2"),    QStringLiteral("תאריך_בר_מצוה"),
    QStringLiteral("dat_married"),   QStringLiteral("תאריך_חיוב_אב"),
    QStringLiteral("תאריך_חיוב_אם"), QStringLiteral("תאריך_חיוב0"),
    QStringLiteral("תאריך_חיוב1"),   QStringLiteral("תאריך_חיוב2"),
};

const QStringList kPrshaColumns = {
    QStringLiteral("מספר_חבר"), QStringLiteral("privt"),   QStringLiteral("privt1"),
    QStringLiteral("family"),   QStringLiteral("סיבה"),    QStringLiteral("עדיפות"),
    QStringLiteral("פרשה"),     QStringLiteral("פרשה_ID"),
};

namespace {

QString q(const std::string& s) {
    return QString::fromStdString(s);
}

// The base of a reading text: its part before the first ":".
QString baseOf(const QString& text) {
    const int colon = text.indexOf(u':');
    return colon < 0 ? text : text.left(colon);
}

// The two halves of a base around its first "-", trimmed; the second is
// none when there is no "-".
std::pair<QString, std::optional<QString>> halvesOf(const QString& base) {
    const int dash = base.indexOf(u'-');
    if (dash < 0) return {base, std::nullopt};
    return {base.left(dash).trimmed(), base.mid(dash + 1).trimmed()};
}

// A stored bar mitzvah reading up to its first "-", trimmed.
QString barMitzvahReading(const QVariant& stored) {
    const QString text = NoNull(stored).toString();
    const int dash = text.indexOf(u'-');
    return (dash < 0 ? text : text.left(dash)).trimmed();
}

// The fields of a member that the builders read.
struct Member {
    qint64 id = 0;
    QVariant privt, privt1, family, birth, barMitzvah;
    // Wedding, father, mother, further obligations 0, 1, 2.
    std::array<QVariant, 6> dates;
    std::array<QVariant, 3> descriptions;
};

const char* const kDateFields[6] = {"dat_married",       "det_P_av",          "det_P_em",
                                    "תאריך_חיוב_לועזי0", "תאריך_חיוב_לועזי1", "תאריך_חיוב_לועזי2"};

// Every living male member, by family name, a blank and first name. A Null
// status is no status: such a member is not chosen either.
bool selectMembers(QSqlDatabase db, QVector<Member>& out, QString& error) {
    // Read straight from the file's handle, values as Qt Sql reads them.
    DirectStatement s(
        db,
        QStringLiteral(
            "SELECT ID, privt, privt1, family, D_leda, parashat_br_mitzva, dat_married, det_P_av, "
            "det_P_em, [תאריך_חיוב_לועזי0], [תאריך_חיוב_לועזי1], [תאריך_חיוב_לועזי2], "
            "[תיאור_חיוב0], [תיאור_חיוב1], [תיאור_חיוב2] FROM TBmitpall "
            "WHERE status <> 'נפטר' AND min "
            "ORDER BY coalesce(family, '') || ' ' || coalesce(privt, '') COLLATE HEBREW, ID"));
    if (!s.isValid()) {
        error = s.lastError();
        return false;
    }
    while (s.next()) {
        Member m;
        m.id = s.valueAt(0).toLongLong();
        m.privt = s.valueAt(1);
        m.privt1 = s.valueAt(2);
        m.family = s.valueAt(3);
        m.birth = s.valueAt(4);
        m.barMitzvah = s.valueAt(5);
        for (int i = 0; i < 6; ++i)
            m.dates[i] = s.valueAt(6 + i);
        for (int i = 0; i < 3; ++i)
            m.descriptions[i] = s.valueAt(12 + i);
        out.push_back(m);
    }
    if (!s.lastError().isEmpty()) {
        error = s.lastError();
        return false;
    }
    return true;
}

bool exec(QSqlDatabase db, const QString& sql, QString& error) {
    QSqlQuery x(db);
    if (x.exec(sql)) return true;
    error = x.lastError().text();
    return false;
}

// Drops TBtmp and creates it anew as this station's own scratch table with
// declared column types.
bool recreateTable(QSqlDatabase db, const QStringList& columns, const QStringList& numbers,
                   QString& error) {
    DropTbl(QStringLiteral("TBtmp"), db);
    QStringList defs;
    for (const QString& c : columns)
        defs << QuoteId(c) +
                    (numbers.contains(c) ? QStringLiteral(" INTEGER") : QStringLiteral(" TEXT"));
    return exec(db, QStringLiteral("CREATE TEMP TABLE TBtmp (%1)").arg(defs.join(u',')), error);
}

QString insertSql(const QStringList& columns) {
    QStringList ids, marks;
    for (const QString& c : columns) {
        ids << QuoteId(c);
        marks << QStringLiteral("?");
    }
    return QStringLiteral("INSERT INTO temp.TBtmp (%1) VALUES (%2)")
        .arg(ids.join(u','), marks.join(u','));
}

// What the two builders share: the year, its bounds and readings, the
// members, the age rule and the table's rows.
class Run {
public:
    Run(QSqlDatabase db, QString year, const AnnualProgress& progress)
        : db_(db), letters_(std::move(year)), progress_(progress) {}

    // Steps up to an empty, fresh TBtmp; false with the outcome set when the
    // run stops there.
    bool open(const QStringList& columns, const QStringList& numbers, AnnualBuild& result) {
        if (NoNull(QVariant(letters_)).toString().isEmpty()) {
            result.outcome = AnnualBuild::NoYear;
            return false;
        }
        full_ = FullShna(letters_);
        bounds_ = BoundsOfYear(full_);
        if (!selectMembers(db_, members_, result.error)) return false;
        if (members_.isEmpty()) {
            result.outcome = AnnualBuild::NoMembers;
            return false;
        }
        if (!recreateTable(db_, columns, numbers, result.error)) return false;
        if (!db_.transaction()) {
            result.error = db_.lastError().text();
            return false;
        }
        insert_.emplace(db_, insertSql(columns));
        if (!insert_->isValid()) {
            result.error = insert_->lastError();
            insert_.reset();
            db_.rollback();
            return false;
        }
        return true;
    }

    bool add(const QVariantList& values, QString& error) {
        for (int i = 0; i < values.size(); ++i)
            if (!insert_->bind(i, values[i])) {
                error = insert_->lastError();
                return false;
            }
        if (!insert_->exec()) {
            error = insert_->lastError();
            return false;
        }
        ++rows_;
        return true;
    }

    void finish(bool ok, AnnualBuild& result) {
        insert_.reset();
        if (failed_) {
            ok = false;
            if (result.error.isEmpty()) result.error = error_;
        }
        if (!stopped_ && ok && !db_.commit()) {
            result.error = db_.lastError().text();
            ok = false;
        }
        if (stopped_ || !ok) {
            // What the steps committed goes too: no table is left half made.
            db_.rollback();
            QString cleared;
            exec(db_, QStringLiteral("DELETE FROM temp.TBtmp"), cleared);
            result.outcome = stopped_ ? AnnualBuild::Stopped : AnnualBuild::Failed;
            return;
        }
        result.rows = rows_;
        result.outcome = rows_ > 0 ? AnnualBuild::Ready : AnnualBuild::NoRows;
    }

    // Before each member, and at the start: false once the user stopped the
    // build (the members before are whole; none of them is kept).
    bool step(int value) {
        if (!tell(value)) stopped_ = true;
        return !stopped_ && !failed_;
    }
    bool stopped() const { return stopped_; }
    // The members are done.
    void ended() { tell(0); }

    // Tells the progress, which may let the windows take their events, with
    // no transaction open: the rows so far are committed first (to this
    // station's own TEMP table, which holds nothing of the data file) and a
    // transaction is begun again after it.
    bool tell(int value) {
        if (!progress_) return true;
        if (!failed_ && !db_.commit()) fault();
        const bool goOn = progress_(value, int(members_.size()));
        if (!failed_ && !db_.transaction()) fault();
        return goOn;
    }
    void fault() {
        failed_ = true;
        error_ = db_.lastError().text();
    }

    // Of age by the year's last Saturday: the member enters the tables.
    bool ofAgeAtEnd(const Member& m) {
        if (!atEnd_) atEnd_ = std::make_unique<AgeOn>(QVariant(bounds_.end), 13);
        return ofAge(m, *atEnd_, QVariant(bounds_.end));
    }
    // Under 13 on 1 Tishrei: he turns 13 during the year.
    bool turns13(const Member& m) {
        if (!atStart_) atStart_ = std::make_unique<AgeOn>(QVariant(bounds_.start), 13);
        return !ofAge(m, *atStart_, QVariant(bounds_.start));
    }
    // An event of a boy who turns 13 during the year stays when he is of age
    // by the Sabbath of the reading's first week; a reading the year does
    // not have gives no date, and the event stays.
    bool keeps(const Member& m, const QString& reading) {
        const std::optional<QString> date = readings().datePrsha(reading);
        const QVariant target = date ? QVariant(*date) : QVariant();
        std::unique_ptr<AgeOn>& age = byReading_[date.value_or(QString())];
        if (!age) age = std::make_unique<AgeOn>(target, 13);
        return ofAge(m, *age, target);
    }

    // The portion of the Sabbath on or before the date's anniversary in the
    // year (PrshaOfYear).
    QString prsha(const QVariant& date) { return portions_.of(date); }
    // The date's Hebrew day and month (HebDayMon).
    QString dayMonth(const QVariant& date) { return dayMonths_.of(date); }

    const YearReadings& readings() const {
        if (!readings_) readings_.emplace(full_);
        return *readings_;
    }

    const QString& letters() const { return letters_; }
    const QVector<Member>& members() const { return members_; }

private:
    // TstAge of the member's birth date and the target: a birth date
    // written as the data file writes it through the target's calculator.
    static bool ofAge(const Member& m, AgeOn& age, const QVariant& target) {
        if (const std::optional<QDate> born = PlainIsoDate(m.birth)) return age.of(*born);
        return TstAge(QVariant(m.birth), QVariant(target), 13);
    }

    QSqlDatabase db_;
    QString letters_;
    AnnualProgress progress_;
    long long full_ = 5000;
    YearBounds bounds_;
    QVector<Member> members_;
    // The rows go straight to the file's handle: a table holds a row or
    // more for every member.
    std::optional<DirectStatement> insert_;
    int rows_ = 0;
    bool stopped_ = false;
    bool failed_ = false; // a commit or a begin between steps failed (error_)
    QString error_;
    mutable std::optional<YearReadings> readings_;
    YearPrsha portions_{letters_};
    HebDayMons dayMonths_;
    std::unique_ptr<AgeOn> atEnd_, atStart_;
    std::map<QString, std::unique_ptr<AgeOn>> byReading_;
};

} // namespace

// ---- the year's readings ----

YearReadings::YearReadings(long long fullYear) : year_(fullYear) {
    LUH luh;
    luh.פרשיות_השנה(fullYear);
    const std::vector<std::string>& list = luh.פרשות_השנה();
    for (std::size_t i = 0; i + 1 < list.size(); ++i)
        entries_ << q(list[i]);
}

QString YearReadings::find(QString& reading) const {
    reading = baseOf(NoNull(QVariant(reading)).toString());
    if (reading.isEmpty()) return {};
    const auto [a, b] = halvesOf(reading);
    for (const QString& entry : entries_) {
        const auto [c, d] = halvesOf(baseOf(entry));
        if (c == a || (d && *d == a) || (b && c == *b) || (b && !b->isEmpty() && d && *d == *b))
            return entry;
    }
    return {};
}

int YearReadings::index(const QString& entry) const {
    const int i = entries_.indexOf(entry);
    return i < 0 ? 0 : i + 1;
}

std::optional<QString> YearReadings::datePrsha(const QString& reading) const {
    if (reading.isEmpty()) return std::nullopt;
    auto it = dates_.find(reading);
    if (it != dates_.end()) return it->second;
    LUH luh;
    std::optional<QString> date;
    if (const auto d = luh.Date_prsha(reading.toStdString(), year_)) date = q(*d);
    dates_.emplace(reading, date);
    return date;
}

QString FindPrsha(QString& reading, const QString& yearLetters) {
    return YearReadings(FullShna(yearLetters)).find(reading);
}

int PrshaIndex(const QString& entry, const QString& yearLetters) {
    return YearReadings(FullShna(yearLetters)).index(entry);
}

YearBounds BoundsOfYear(long long fullYear) {
    LUH luh;
    luh.setDATshna(fullYear);
    luh.setDAThodsh(1);
    luh.setDATyom(1);
    luh.setDATswp(true);
    YearBounds b;
    b.end = q(luh.סוף_שנה());
    b.start = q(luh.תחילת_שנה());
    return b;
}

// ---- the per-member table ----

AnnualBuild BuildEventsYear(QSqlDatabase db, const QString& year, const AnnualProgress& progress) {
    AnnualBuild result;
    Run run(db, year, progress);
    if (!run.open(kYearColumns, {QStringLiteral("מספר_חבר")}, result)) return result;
    run.step(0);
    bool ok = true;
    int seen = 0;
    for (const Member& m : run.members()) {
        if (!run.step(++seen)) break;
        if (!run.ofAgeAtEnd(m)) continue;
        QString barMitzvah = barMitzvahReading(m.barMitzvah);
        QString barMitzvahDate = HebDayMon(MitzvaDat(QVariant(NoNull(m.birth)), true));
        // Wedding, father, mother, obligations 0, 1, 2: the reading of the
        // anniversary's Sabbath and, when there is one, the Hebrew day.
        std::array<QString, 6> reading, date;
        for (int i = 0; i < 6; ++i) {
            reading[i] = run.prsha(m.dates[i]);
            if (!reading[i].trimmed().isEmpty()) date[i] = run.dayMonth(m.dates[i]);
        }
        if (run.turns13(m)) {
            const QString found = run.readings().find(barMitzvah);
            if (!run.keeps(m, found)) {
                barMitzvah.clear();
                barMitzvahDate.clear();
            }
            for (int i = 1; i < 6; ++i) // the wedding is not tested
                if (!run.keeps(m, reading[i])) {
                    reading[i].clear();
                    date[i].clear();
                }
        }
        QVariantList row = {m.id, NoNull(m.privt).toString(), NoNull(m.privt1).toString(),
                            NoNull(m.family).toString(), barMitzvah};
        for (int i = 0; i < 6; ++i)
            row << reading[i];
        row << barMitzvahDate;
        for (int i = 0; i < 6; ++i)
            row << date[i];
        if (!(ok = run.add(row, result.error))) break;
    }
    run.ended();
    run.finish(ok, result);
    return result;
}

// ---- the per-reading table ----

AnnualBuild BuildEventsPrsha(QSqlDatabase db, const QString& year, const AnnualProgress& progress) {
    AnnualBuild result;
    Run run(db, year, progress);
    if (!run.open(kPrshaColumns, {QStringLiteral("מספר_חבר"), QStringLiteral("פרשה_ID")}, result))
        return result;
    run.step(0);
    const YearReadings& readings = run.readings();
    bool ok = true;
    int seen = 0;
    for (const Member& m : run.members()) {
        if (!run.step(++seen)) break;
        if (!run.ofAgeAtEnd(m)) continue;
        // Seven slots: bar mitzvah, wedding, father, mother, obligations 0-2.
        struct Slot {
            QString reading, reason;
            int position = 0;
        };
        std::array<Slot, 7> slot;
        QString barMitzvah = barMitzvahReading(m.barMitzvah);
        if (!barMitzvah.isEmpty()) {
            slot[0].reason = QStringLiteral("בר מצוה");
            slot[0].reading = readings.find(barMitzvah);
            slot[0].position = readings.index(slot[0].reading);
        }
        static const QString kReasons[3] = {QStringLiteral("נישואין"), QStringLiteral("חיוב_אב"),
                                            QStringLiteral("חיוב_אם")};
        for (int i = 0; i < 6; ++i) {
            Slot& s = slot[i + 1];
            s.reading = run.prsha(m.dates[i]).trimmed();
            if (s.reading.isEmpty()) continue;
            s.reason = i < 3 ? kReasons[i]
                             : QStringLiteral("חיוב ") + NoNull(m.descriptions[i - 3]).toString();
            s.position = readings.index(s.reading);
        }
        if (run.turns13(m))
            for (Slot& s : slot)
                if (!run.keeps(m, s.reading)) s = Slot{};
        for (const Slot& s : slot) {
            if (s.reading.isEmpty()) continue;
            const QString priority = s.reason.contains(QStringLiteral("חיוב"))
                                         ? QStringLiteral("2")
                                         : QStringLiteral("3");
            if (!(ok = run.add({m.id, NoNull(m.privt).toString(), NoNull(m.privt1).toString(),
                                NoNull(m.family).toString(), s.reason, priority, s.reading,
                                s.position},
                               result.error)))
                break;
        }
        if (!ok) break;
    }
    run.ended();
    // One heading row per reading of the year.
    for (int i = 0; ok && !run.stopped() && i < readings.entries().size(); ++i)
        ok = run.add({0, QString(), QString(), QString(), QString(), QStringLiteral("1"),
                      readings.entries()[i], i + 1},
                     result.error);
    run.finish(ok, result);
    return result;
}

// ---- the launchers ----

AnnualCaller::~AnnualCaller() = default;

namespace {

void say(const QString& text, QWidget* parent, int icon = 0) {
    MsgBox(text, icon + kMsgStyleDefault, kApplicationTitle.trimmed(), parent);
}

void launch(const QString& year, AnnualCaller& caller, bool byReading) {
    QPointer<QWidget> window = caller.callerWindow();
    QPointer<QProgressBar> ps = caller.ps();
    const bool english = GetLang(-1) == 1;
    AnnualBuild built;
    {
        // A long build shows its window too; Cancel there makes no report.
        RunProgress running(english ? QStringLiteral("Building the annual events")
                                    : QStringLiteral("הכנת האירועים השנתיים"),
                            0, english, window);
        const AnnualProgress progress = [ps, &running](int value, int maximum) {
            if (ps) {
                ps->setMinimum(0);
                ps->setMaximum(maximum);
                ps->setValue(value);
            }
            if (running.total() != maximum) running.setTotal(maximum);
            // The members done: the one about to be built is not yet, and
            // at the end all of them are.
            const int done = value > 0 ? value - 1 : running.done() > 0 ? maximum : 0;
            return running.advance(done);
        };
        built = byReading ? BuildEventsPrsha(DbMain(), year, progress)
                          : BuildEventsYear(DbMain(), year, progress);
    }
    switch (built.outcome) {
    case AnnualBuild::Stopped:
        say(english ? QStringLiteral("The annual events were stopped: no report was made.")
                    : QStringLiteral("הכנת האירועים השנתיים הופסקה: לא הופק דוח."),
            window);
        return;
    case AnnualBuild::NoYear:
        say(QStringLiteral("בחר שנה!!!"), window);
        return;
    case AnnualBuild::NoMembers:
    case AnnualBuild::NoRows:
        say(QStringLiteral("אין רשומות!!!"), window);
        return;
    case AnnualBuild::Failed:
        say(built.error, window, vb::vbCritical);
        return;
    case AnnualBuild::Ready:
        break;
    }
    {
        reports::report rep(window ? window->window() : nullptr);
        rep.תיאור_דוח->setText((byReading ? kEventsPrshaTitle : kEventsYearTitle) + year);
        rep.שם_דוח->setText(byReading ? kEventsPrshaKey : kEventsYearKey);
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

} // namespace

void PrnEventsYear(const QString& year, AnnualCaller& caller) {
    launch(year, caller, false);
}

void PrnEventsPrsha(const QString& year, AnnualCaller& caller) {
    launch(year, caller, true);
}

} // namespace tovel::honours
