// The annual events tables of the year תשפה (5785: 1 Tishrei is Thursday
// 3/10/2024, the last Saturday 20/09/2025), on a small congregation whose
// civil and Hebrew dates were checked with hebcal.
#include "honoursfixture.h"

#include "honours/annualtables.h"
#include "reports/engine/report.h"
#include "support/runprogresswatch.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QTimer>

using namespace tovel::honours;

namespace {

const QString kYear = QStringLiteral("תשפה");

class AnnualTables : public HonoursFixture {
protected:
    // The congregation of the year's cases.
    void addCongregation() {
        // Of age, every kind of date: wedding 25 Iyar 5750, father 17 Tevet
        // 5760, mother 18 Tevet 5760, obligation 0 (described) like the
        // father, obligation 1 (no description) like the mother.
        addMember({{"ID", 1},
                   {"family", "כהן"},
                   {"privt", "אברהם"},
                   {"privt1", "יצחק"},
                   {"D_leda", "1960-03-01"},
                   {"parashat_br_mitzva", "תזריע - מצורע"},
                   {"dat_married", "1990-05-20"},
                   {"det_P_av", "1999-12-26"},
                   {"det_P_em", "1999-12-27"},
                   {"תאריך_חיוב_לועזי0", "1999-12-26"},
                   {"תיאור_חיוב0", "סבא"},
                   {"תאריך_חיוב_לועזי1", "1999-12-27"}});
        // No events at all.
        addMember({{"ID", 2}, {"family", "לוי"}, {"privt", "משה"}});
        // Never chosen: deceased, female, no status.
        addMember({{"ID", 3},
                   {"family", "אבני"},
                   {"privt", "נפטר"},
                   {"status", "נפטר"},
                   {"det_P_av", "1999-12-26"}});
        addMember({{"ID", 4},
                   {"family", "אבני"},
                   {"privt", "שרה"},
                   {"min", 0},
                   {"det_P_av", "1999-12-26"}});
        addMember({{"ID", 5},
                   {"family", "אבני"},
                   {"privt", "בלי"},
                   {"status", QVariant()},
                   {"det_P_av", "1999-12-26"}});
        // Thirteen on 4 Tishrei 5786 (Friday 26/09/2025, six days after the
        // last Saturday) and on 5 Tishrei 5786.
        addMember({{"ID", 6}, {"family", "גבול"}, {"privt", "בפנים"}, {"D_leda", "2012-09-20"}});
        addMember({{"ID", 7}, {"family", "גבול"}, {"privt", "בחוץ"}, {"D_leda", "2012-09-21"}});
        // Thirteen on 15 Tevet 5785 (Wednesday 15/01/2025, the week of
        // Shemot): the father's Sabbath (Vayechi, 11/01) is before it, the
        // mother's (Shemot, 18/01) after.
        addMember({{"ID", 8},
                   {"family", "נער"},
                   {"privt", "שמות"},
                   {"D_leda", "2012-01-10"},
                   {"parashat_br_mitzva", "שמות"},
                   {"det_P_av", "1999-12-26"},
                   {"det_P_em", "1999-12-27"}});
        addMember({{"ID", 9},
                   {"family", "נער"},
                   {"privt", "ויחי"},
                   {"D_leda", "2012-01-10"},
                   {"parashat_br_mitzva", "ויחי"}});
        // Father's day 1 Tishrei 5750: six days before 1 Tishrei 5785 lies in
        // the last week of 5784 (Nitzavim-Vayeilech), which 5785 does not read.
        addMember({{"ID", 10}, {"family", "תשרי"}, {"privt", "ראש"}, {"det_P_av", "1989-09-30"}});
    }

    static QVariantMap rowOf(const QVector<QVariantMap>& rows, int id) {
        for (const QVariantMap& r : rows)
            if (r["מספר_חבר"].toInt() == id) return r;
        return {};
    }
    static QVector<QVariantMap> rowsOf(const QVector<QVariantMap>& rows, int id) {
        QVector<QVariantMap> out;
        for (const QVariantMap& r : rows)
            if (r["מספר_חבר"].toInt() == id) out << r;
        return out;
    }
};

TEST_F(AnnualTables, PerMemberTable) {
    addCongregation();
    const AnnualBuild b = BuildEventsYear(DbMain(), kYear);
    ASSERT_EQ(b.outcome, AnnualBuild::Ready) << b.error.toStdString();
    QStringList declared;
    for (const QString& c : kYearColumns)
        declared << c + (c == "מספר_חבר" ? ":INTEGER" : ":TEXT");
    EXPECT_EQ(tmpColumns(), declared);
    const auto rows = tmpRows();
    QList<int> ids;
    for (const auto& r : rows)
        ids << r["מספר_חבר"].toInt();
    // By family and first name; never the deceased, the woman, the one
    // without status, nor the boy who is 13 a day too late.
    EXPECT_EQ(ids, (QList<int>{6, 1, 2, 9, 8, 10}));
    EXPECT_EQ(b.rows, 6);

    const QVariantMap a = rowOf(rows, 1);
    EXPECT_EQ(a["family"], "כהן");
    EXPECT_EQ(a["privt1"], "יצחק");
    EXPECT_EQ(a["פרשת_בר_מצוה"], "תזריע"); // held up to its "-"
    EXPECT_EQ(a["פרשת_נישואין"], "אמור");  // 25 Iyar 5785 is Friday 23/05
    EXPECT_EQ(a["dat_married"], "כה - אייר  ");
    EXPECT_EQ(a["פרשת_חיוב_אב"], "ויחי");
    EXPECT_EQ(a["תאריך_חיוב_אב"], "יז - טבת  ");
    EXPECT_EQ(a["פרשת_חיוב_אם"], "שמות"); // Saturday 18/01 itself
    EXPECT_EQ(a["תאריך_חיוב_אם"], "יח - טבת  ");
    EXPECT_EQ(a["פרשת_חיוב0"], "ויחי");
    EXPECT_EQ(a["פרשת_חיוב1"], "שמות");
    EXPECT_EQ(a["פרשת_חיוב2"], "");
    EXPECT_EQ(a["תאריך_חיוב2"], "");
    EXPECT_FALSE(a["תאריך_בר_מצוה"].toString().isEmpty());

    // A member without events keeps his row: number, names, bar mitzvah day.
    const QVariantMap l = rowOf(rows, 2);
    EXPECT_EQ(l["privt"], "משה");
    for (const QString& c : kYearColumns.mid(4)) {
        if (c == "תאריך_בר_מצוה") continue;
        EXPECT_EQ(l[c].toString(), "") << c.toStdString();
    }

    // Turning 13 in Tevet: the father's Vayechi is dropped with its day, the
    // mother's Shemot stays, and so does his own Shemot; Vayechi as a bar
    // mitzvah reading is dropped.
    const QVariantMap s = rowOf(rows, 8);
    EXPECT_EQ(s["פרשת_חיוב_אב"], "");
    EXPECT_EQ(s["תאריך_חיוב_אב"], "");
    EXPECT_EQ(s["פרשת_חיוב_אם"], "שמות");
    EXPECT_EQ(s["פרשת_בר_מצוה"], "שמות");
    EXPECT_EQ(s["תאריך_בר_מצוה"], "טו - טבת  ");
    const QVariantMap v = rowOf(rows, 9);
    EXPECT_EQ(v["פרשת_בר_מצוה"], "");
    EXPECT_EQ(v["תאריך_בר_מצוה"], "");

    // 1 Tishrei: the reading of the week before the year began.
    const QVariantMap t = rowOf(rows, 10);
    EXPECT_TRUE(t["פרשת_חיוב_אב"].toString().startsWith("ניצבים"))
        << t["פרשת_חיוב_אב"].toString().toStdString();
    EXPECT_TRUE(t["פרשת_חיוב_אב"].toString().contains("וילך"));
    EXPECT_EQ(t["תאריך_חיוב_אב"], "א - תשרי  ");
}

TEST_F(AnnualTables, PerReadingTable) {
    addCongregation();
    const AnnualBuild b = BuildEventsPrsha(DbMain(), kYear);
    ASSERT_EQ(b.outcome, AnnualBuild::Ready) << b.error.toStdString();
    EXPECT_EQ(tmpColumns(),
              (QStringList{"מספר_חבר:INTEGER", "privt:TEXT", "privt1:TEXT", "family:TEXT",
                           "סיבה:TEXT", "עדיפות:TEXT", "פרשה:TEXT", "פרשה_ID:INTEGER"}));
    const auto rows = tmpRows();
    const YearReadings year(5785);
    // Heading rows after the events, one per reading but the last list entry.
    QVector<QVariantMap> headings;
    for (const auto& r : rows)
        if (r["עדיפות"] == "1") headings << r;
    ASSERT_EQ(headings.size(), year.entries().size());
    for (int i = 0; i < headings.size(); ++i) {
        EXPECT_EQ(headings[i]["פרשה_ID"].toInt(), i + 1);
        EXPECT_EQ(headings[i]["מספר_חבר"].toInt(), 0);
        EXPECT_EQ(headings[i]["family"], "");
    }
    EXPECT_EQ(rows.size(), b.rows);
    for (const auto& h : headings)
        EXPECT_NE(h["פרשה"], "שבועות");
    EXPECT_EQ(rows.last()["עדיפות"], "1");

    auto headingText = [&](int id) { return headings[id - 1]["פרשה"].toString(); };

    // The full member, in slot order: bar mitzvah, wedding, father, mother,
    // obligation 0 with its description, obligation 1 without.
    const auto a = rowsOf(rows, 1);
    ASSERT_EQ(a.size(), 6);
    const QStringList reasons = {"בר מצוה", "נישואין", "חיוב_אב", "חיוב_אם", "חיוב סבא", "חיוב "};
    const QStringList priorities = {"3", "3", "2", "2", "2", "2"};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(a[i]["סיבה"], reasons[i]) << i;
        EXPECT_EQ(a[i]["עדיפות"], priorities[i]) << i;
        EXPECT_GT(a[i]["פרשה_ID"].toInt(), 0) << i;
        EXPECT_EQ(headingText(a[i]["פרשה_ID"].toInt()), a[i]["פרשה"]) << i;
    }
    // "תזריע - מצורע" goes to the first entry whose base or half is "תזריע".
    EXPECT_TRUE(a[0]["פרשה"].toString().startsWith("תזריע"))
        << a[0]["פרשה"].toString().toStdString();
    for (int id = 1; id < a[0]["פרשה_ID"].toInt(); ++id)
        EXPECT_FALSE(headingText(id).contains("תזריע")) << id;
    EXPECT_EQ(a[2]["פרשה"], "ויחי");
    EXPECT_EQ(a[3]["פרשה"], "שמות");

    EXPECT_TRUE(rowsOf(rows, 2).isEmpty()); // no events, no rows
    for (int id : {3, 4, 5, 7})
        EXPECT_TRUE(rowsOf(rows, id).isEmpty()) << id;
    // The boy of Tevet: his Shemot and his mother's stay, his father's goes.
    const auto s = rowsOf(rows, 8);
    ASSERT_EQ(s.size(), 2);
    EXPECT_EQ(s[0]["סיבה"], "בר מצוה");
    EXPECT_EQ(s[1]["סיבה"], "חיוב_אם");
    EXPECT_TRUE(rowsOf(rows, 9).isEmpty());
    // 1 Tishrei: a reading the year does not have gets position 0.
    const auto t = rowsOf(rows, 10);
    ASSERT_EQ(t.size(), 1);
    EXPECT_EQ(t[0]["פרשה_ID"].toInt(), 0);
    EXPECT_TRUE(t[0]["פרשה"].toString().startsWith("ניצבים"));
}

TEST_F(AnnualTables, YearTextAndEmptySelections) {
    // A table of another report stands in TBtmp.
    exec("CREATE TEMP TABLE TBtmp (x TEXT)");
    exec("INSERT INTO TBtmp VALUES ('קודם')");
    const auto untouched = [&] {
        const auto rows = tmpRows();
        return rows.size() == 1 && rows[0]["x"] == "קודם";
    };
    for (auto build : {&BuildEventsYear, &BuildEventsPrsha}) {
        // No year: nothing changes, even with members.
        addMember({{"ID", 1}, {"family", "כהן"}, {"privt", "אברהם"}, {"min", 0}});
        EXPECT_EQ(build(DbMain(), "", {}).outcome, AnnualBuild::NoYear);
        EXPECT_TRUE(untouched());
        // Only a woman and a deceased man: no living male.
        addMember({{"ID", 2}, {"family", "כהן"}, {"privt", "יעקב"}, {"status", "נפטר"}});
        EXPECT_EQ(build(DbMain(), kYear, {}).outcome, AnnualBuild::NoMembers);
        EXPECT_TRUE(untouched());
        exec("DELETE FROM TBmitpall");
    }
    // A boy too young for the year: the per-member table is rebuilt empty,
    // while the per-reading table still lists the year's readings.
    addMember({{"ID", 1}, {"family", "ילד"}, {"privt", "קטן"}, {"D_leda", "2020-01-01"}});
    EXPECT_EQ(BuildEventsYear(DbMain(), kYear, {}).outcome, AnnualBuild::NoRows);
    EXPECT_TRUE(tmpRows().isEmpty());
    EXPECT_EQ(tmpColumns().size(), 18);
    const AnnualBuild p = BuildEventsPrsha(DbMain(), kYear, {});
    EXPECT_EQ(p.outcome, AnnualBuild::Ready);
    EXPECT_EQ(p.rows, int(YearReadings(5785).entries().size()));
}

TEST_F(AnnualTables, YearWithItsThousandsIsTheSameYear) {
    addCongregation();
    ASSERT_EQ(BuildEventsPrsha(DbMain(), kYear, {}).outcome, AnnualBuild::Ready);
    const auto plain = tmpRows();
    ASSERT_EQ(BuildEventsPrsha(DbMain(), "ה'תשפה", {}).outcome, AnnualBuild::Ready);
    EXPECT_EQ(tmpRows(), plain);
    ASSERT_EQ(BuildEventsYear(DbMain(), kYear, {}).outcome, AnnualBuild::Ready);
    const auto members = tmpRows();
    ASSERT_EQ(BuildEventsYear(DbMain(), "ה'תשפה", {}).outcome, AnnualBuild::Ready);
    EXPECT_EQ(tmpRows(), members);
}

TEST_F(AnnualTables, ProgressOncePerMember) {
    addCongregation();
    QList<int> values;
    int maximum = -1;
    BuildEventsYear(DbMain(), kYear, [&](int v, int max) {
        values << v;
        maximum = max;
        return true;
    });
    EXPECT_EQ(maximum, 7); // the living men
    EXPECT_EQ(values, (QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 0}));
}

TEST(YearLookups, FindAndIndex) {
    const YearReadings year(5785);
    ASSERT_FALSE(year.entries().isEmpty());
    struct Case {
        QString reading, cut, found;
    } cases[] = {
        {"בראשית", "בראשית", "בראשית"},
        {"תזריע", "תזריע", "תזריע - מצורע"},
        {"מצורע", "מצורע", "תזריע - מצורע"},
        {"ויחי:הערה", "ויחי", "ויחי"},
        {"", "", ""},
        {"לא פרשה", "לא פרשה", ""},
        // "שבועות" closes every year's list and is never matched.
        {"שבועות", "שבועות", ""},
    };
    for (Case c : cases) {
        QString reading = c.reading;
        const QString found = year.find(reading);
        EXPECT_EQ(reading, c.cut) << c.reading.toStdString();
        if (c.found.contains(" - ")) {
            EXPECT_TRUE(found.startsWith(c.found)) << found.toStdString();
        } else {
            EXPECT_EQ(found, c.found) << c.reading.toStdString();
        }
    }
    EXPECT_EQ(year.index("בראשית"), year.entries().indexOf("בראשית") + 1);
    EXPECT_EQ(year.index("שבועות"), 0);
    EXPECT_EQ(year.index("תזריע"), 0); // exact text only
    // The single calls read the year letters, thousands and all.
    QString reading = "ויחי:x";
    EXPECT_EQ(FindPrsha(reading, "ה'תשפה"), "ויחי");
    EXPECT_EQ(reading, "ויחי");
    EXPECT_EQ(PrshaIndex("בראשית", "תשפה"), year.index("בראשית"));
    // The year's bounds.
    const YearBounds b = BoundsOfYear(5785);
    EXPECT_EQ(b.start, "03/10/2024");
    EXPECT_EQ(b.end, "20/09/2025");
    EXPECT_EQ(year.datePrsha("שמות").value_or(""), "12/01/2025");
    EXPECT_FALSE(year.datePrsha("לא פרשה").has_value());
}

// A calling window with its progress bar.
class Caller : public AnnualCaller {
public:
    Caller() : window(new QWidget), bar(new QProgressBar(window)) { window->show(); }
    QProgressBar* ps() override { return bar; }
    QWidget* callerWindow() override { return window; }
    QPointer<QWidget> window;
    QProgressBar* bar;
};

TEST_F(AnnualTables, LaunchersShowTheReportAndCloseTheCaller) {
    addCongregation();
    struct Case {
        void (*launch)(const QString&, AnnualCaller&);
        QString key, title;
    } cases[] = {{&PrnEventsYear, kEventsYearKey, "דוח ארועים לשנת ה'תשפה"},
                 {&PrnEventsPrsha, kEventsPrshaKey, "דוח ארועים לפי פרשה לשנת ה'תשפה"}};
    for (const Case& c : cases) {
        Caller caller;
        QString key, title, range;
        bool callerOpenMeanwhile = false;
        WhenReportShows report([&](tovel::reports::report* rep) {
            key = rep->שם_דוח->text();
            title = rep->תיאור_דוח->text();
            range = rep->מ_->text() + "-" + rep->עד_->text();
            callerOpenMeanwhile = caller.window && caller.window->isVisible();
            rep->close();
        });
        c.launch("ה'תשפה", caller);
        EXPECT_EQ(key, c.key);
        EXPECT_EQ(title, c.title); // the year exactly as typed
        EXPECT_EQ(range, "1-1");
        EXPECT_TRUE(callerOpenMeanwhile);
        EXPECT_TRUE(boxes_.isEmpty());
        EXPECT_EQ(caller.bar->value(), 0);
        EXPECT_EQ(caller.bar->maximum(), 7);
        // Closed now, deleted from the event loop.
        ASSERT_TRUE(caller.window);
        EXPECT_FALSE(caller.window->isVisible());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(caller.window);
    }
}

// Cancel in the build's progress window after three of the seven members:
// no report is shown, the caller stays open, the build says it made none,
// and the table the reports read holds nothing of the half-made build.
TEST_F(AnnualTables, CancelInTheBuildMakesNoReportAndSaysSo) {
    addCongregation();
    for (auto launch : {&PrnEventsYear, &PrnEventsPrsha}) {
        boxes_.clear();
        Caller caller;
        // A report that shows is noted and closed.
        bool reportShown = false;
        WhenReportShows report([&](tovel::reports::report* rep) {
            reportShown = true;
            rep->close();
        });
        {
            testsupport::RunProgressWatch watch(QStringLiteral("3 מתוך 7"));
            launch(kYear, caller);
            EXPECT_TRUE(watch.cancelled) << watch.counts.join('|').toStdString();
            EXPECT_EQ(watch.counts, (QStringList{"0 מתוך 7", "1 מתוך 7", "2 מתוך 7", "3 מתוך 7"}));
        }
        EXPECT_FALSE(reportShown);
        ASSERT_EQ(boxes_.size(), 1);
        EXPECT_EQ(boxes_[0].prompt, "הכנת האירועים השנתיים הופסקה: לא הופק דוח.");
        EXPECT_TRUE(tmpRows().isEmpty());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_TRUE(caller.window);
        EXPECT_TRUE(caller.window->isVisible());
        delete caller.window;
    }
}

TEST_F(AnnualTables, LaunchersSayWhyNothingIsShown) {
    struct Case {
        QString year;
        bool member;
        QString message;
    } cases[] = {{"", true, "בחר שנה!!!"}, {"תשפה", false, "אין רשומות!!!"}};
    for (const Case& c : cases)
        for (auto launch : {&PrnEventsYear, &PrnEventsPrsha}) {
            exec("DELETE FROM TBmitpall");
            if (c.member) addMember({{"ID", 1}, {"family", "כהן"}, {"privt", "אברהם"}});
            boxes_.clear();
            Caller caller;
            launch(c.year, caller);
            ASSERT_EQ(boxes_.size(), 1);
            EXPECT_EQ(boxes_[0].prompt, c.message);
            EXPECT_EQ(boxes_[0].title, "טובלון");
            EXPECT_EQ(boxes_[0].style, kMsgStyleDefault);
            // The caller stays open with its year.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            ASSERT_TRUE(caller.window);
            EXPECT_TRUE(caller.window->isVisible());
            delete caller.window;
        }
    // Of no age in the year: the per-member launcher has nothing to show.
    exec("DELETE FROM TBmitpall");
    addMember({{"ID", 1}, {"family", "ילד"}, {"privt", "קטן"}, {"D_leda", "2020-01-01"}});
    boxes_.clear();
    Caller caller;
    PrnEventsYear(kYear, caller);
    ASSERT_EQ(boxes_.size(), 1);
    EXPECT_EQ(boxes_[0].prompt, "אין רשומות!!!");
    delete caller.window;
}

} // namespace
