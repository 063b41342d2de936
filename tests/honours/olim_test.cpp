// The aliyah candidates of one Shabbat: the portion comparison, the week and
// age rules, and the whole selection on a congregation whose dates come from
// hebcal.
#include "honoursfixture.h"

#include "common/hebdate.h"
#include "common/vbvalue.h"
#include "db/membermarks.h"
#include "honours/olim.h"
#include "honours/personalevents.h"
#include "reports/engine/report.h"
#include "support/hebcal.h"
#include "support/linkguard.h"
#include "support/tools.h"

#include <QApplication>
#include <QDate>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QTimer>
#include <map>

using namespace tovel;
using namespace tovel::honours;

namespace {

TEST(SamePrsha, ComparesPortionTextsByTheirHalvesAndNotes) {
    const QVariant null = QVariant(QMetaType::fromType<QString>());
    struct Case {
        QVariant event, chosen;
        bool same;
    } cases[] = {
        // A chosen joined text matches an event on either half.
        {"ויקהל", "ויקהל - פקודי:פרה", true},
        {"פקודי", "ויקהל - פקודי:פרה", true},
        {"תצוה", "ויקהל - פקודי:פרה", false},
        // A chosen single portion matches a joined event on its first half only.
        {"ויקהל - שקלים", "ויקהל", true},
        {"ויקהל - פקודי:פרה", "פקודי", false},
        {"ויקהל - פקודי:פרה", "ויקהל", true},
        // Two joined texts: equal before their ":", or nothing.
        {"ויקהל - פקודי", "ויקהל - פקודי:פרה", true},
        {"ויקהל - שקלים", "ויקהל - פקודי", false},
        {"תזריע - מצורע", "ויקהל - פקודי", false},
        {"אחרי - קדושים", "ויקהל - פקודי", false},
        // Single texts: exactly equal before ":"; blanks count.
        {"בראשית:הערה", "בראשית", true},
        {"בראשית", "בראשית:שבת מברכים", true},
        {"בראשית ", "בראשית", false},
        {"נח", "בראשית", false},
        // No event portion never matches; no chosen portion matches nothing.
        {"", "", false},
        {null, "בראשית", false},
        {":בראשית", "", false},
        {"בראשית", null, false},
    };
    for (const Case& c : cases) {
        const QVariant event = c.event, chosen = c.chosen;
        EXPECT_EQ(SamePrsha(c.event, c.chosen), c.same)
            << c.event.toString().toStdString() << " / " << c.chosen.toString().toStdString();
        EXPECT_EQ(c.event, event); // neither argument changes
        EXPECT_EQ(c.chosen, chosen);
    }
}

TEST(SamePrsha, WholeWeeksCountDownward) {
    const QDate d(2025, 1, 12);
    struct Case {
        int daysBefore;
        int weeks;
    } cases[] = {{0, 0},  {6, 0},   {7, 1},   {10, 1},  {14, 2}, {29, 4},
                 {35, 5}, {-1, -1}, {-6, -1}, {-7, -1}, {-8, -2}};
    for (const Case& c : cases)
        EXPECT_EQ(WholeWeeks(QVariant(d.addDays(-c.daysBefore).toString(Qt::ISODate)),
                             QVariant(d.toString("dd/MM/yyyy"))),
                  c.weeks)
            << c.daysBefore;
    EXPECT_FALSE(WholeWeeks(QVariant(), QVariant("12/01/2025")).has_value());
    EXPECT_FALSE(WholeWeeks(QVariant("x"), QVariant("12/01/2025")).has_value());
}

// ---- hebcal ----

std::map<std::string, std::string>& hebcalCache() {
    static std::map<std::string, std::string> cache;
    return cache;
}
std::string hebcalOut(const std::string& args) {
    auto& cache = hebcalCache();
    auto it = cache.find(args);
    if (it == cache.end()) it = cache.emplace(args, hebcaltest::runCommand("hebcal " + args)).first;
    return it->second;
}
// The ISO date of the line of hebcal's output that ends in the text.
QDate lineDate(const std::string& out, const std::string& ending) {
    std::size_t pos = 0;
    while (pos < out.size()) {
        std::size_t end = out.find('\n', pos);
        if (end == std::string::npos) end = out.size();
        const std::string line = out.substr(pos, end - pos);
        if (line.size() > 11 && line.substr(11) == ending)
            return QDate::fromString(QString::fromStdString(line.substr(0, 10)), Qt::ISODate);
        pos = end + 1;
    }
    return {};
}
// The Shabbat on which hebcal reads the portion in that civil year.
QDate sabbathOf(const std::string& english, int year) {
    return lineDate(hebcalOut("-s -h -g " + std::to_string(year)), "Parashat " + english);
}
// hebcal's Hebrew day and month of a date ("16th of Tevet").
std::string dayMonthOf(const QDate& d) {
    const std::string out = hebcalOut("-d -h -g " + std::to_string(d.year()));
    const std::string key = d.toString(Qt::ISODate).toStdString() + " ";
    const std::size_t at = out.find(key);
    if (at == std::string::npos) return {};
    const std::string line = out.substr(at + key.size(), out.find('\n', at) - at - key.size());
    return line.substr(0, line.find(','));
}
// The civil date of that Hebrew day and month in a Hebrew year, searched in
// the civil year that holds its autumn-to-winter part and the next.
QDate civilOf(const std::string& dayMonth, int hebrewYear) {
    for (int y : {hebrewYear - 3761, hebrewYear - 3760}) {
        const QDate d = lineDate(hebcalOut("-d -h -g " + std::to_string(y)),
                                 dayMonth + ", " + std::to_string(hebrewYear));
        if (d.isValid()) return d;
    }
    return {};
}
QString iso(const QDate& d) {
    return d.toString(Qt::ISODate);
}

// ---- the congregation ----

class Olim : public HonoursFixture {
protected:
    void SetUp() override {
        HonoursFixture::SetUp();
        REQUIRE_TOOL(hebcaltest::haveHebcal(), "hebcal (Debian package hebcal)");
        shabbat_ = sabbathOf("Shemot", 2025);
        ASSERT_TRUE(shabbat_.isValid());
        D = shabbat_.addDays(-6);
    }

    OlimRun select(const OlimInputs& in) {
        OlimRun r = SelectOlim(in);
        EXPECT_NE(r.outcome, OlimRun::Failed) << r.error.toStdString();
        return r;
    }
    static OlimInputs shemot() {
        OlimInputs in;
        in.year = "תשפה";
        in.portion = "שמות";
        return in;
    }
    static void aliyah(int member, const QDate& when) {
        static int id = 0;
        exec("INSERT INTO TBaliot (ID, IDחבר, עליהID, תאריך) VALUES (?, ?, 1, ?)",
             {++id, member, iso(when)});
    }
    static void rebuildEvents() {
        QString error;
        ASSERT_TRUE(RebuildAllEvents(DbMain(), &error)) << error.toStdString();
    }
    static QVariant field(int id, const QString& name) {
        QSqlQuery q(DbMain());
        q.prepare("SELECT [" + name + "] FROM TBmitpall WHERE ID = ?");
        q.addBindValue(id);
        if (!q.exec() || !q.next()) return {};
        return q.value(0);
    }
    static QList<int> marked() {
        QList<int> ids;
        QSqlQuery q(DbMain());
        q.exec("SELECT ID FROM TBmitpall WHERE " + tovel::MarkedCondition(DbMain()) +
               " ORDER BY ID");
        while (q.next())
            ids << q.value(0).toInt();
        return ids;
    }

    // Twenty-one members around the week of שמות 5785.
    void congregation() {
        const auto member = [](int id, const char* family, const char* privt, const char* typ,
                               QVariantMap more = {}) {
            more["ID"] = id;
            more["family"] = QString::fromUtf8(family);
            more["privt"] = QString::fromUtf8(privt);
            more["typ"] = QString::fromUtf8(typ);
            addMember(more);
        };
        // Anniversaries in the week: Monday and Wednesday after the Shabbat;
        // a further obligation in the week of בשלח (its Monday).
        const QDate fatherDied = civilOf(dayMonthOf(shabbat_.addDays(2)), 5770);
        const QDate motherDied = civilOf(dayMonthOf(shabbat_.addDays(4)), 5760);
        const QDate beshalach = sabbathOf("Beshalach", 2025);
        ASSERT_TRUE(beshalach.isValid());
        const QDate obligation = civilOf(dayMonthOf(beshalach.addDays(2)), 5750);
        // Boys whose 13th Hebrew birthday falls on the Thursday after D and
        // on the Sunday after the Shabbat.
        const QDate thursdayBoy = civilOf(dayMonthOf(D.addDays(4)), 5772);
        const QDate sundayBoy = civilOf(dayMonthOf(shabbat_.addDays(1)), 5772);
        for (const QDate& d : {fatherDied, motherDied, obligation, thursdayBoy, sundayBoy})
            ASSERT_TRUE(d.isValid());

        exec("BEGIN"); // one write of the file for the whole congregation
        // Event candidates.
        member(1, "אבוהב", "אהרן", "כהן", {{"parashat_br_mitzva", "שמות"}});
        member(2, "ברק", "בנימין", "לוי",
               {{"det_P_av", iso(fatherDied)}, {"det_P_em", iso(motherDied)}, {"חזן", 1}});
        member(22, "גדול", "גד", "ישראל",
               {{"parashat_br_mitzva", "שמות"}, {"D_leda", iso(thursdayBoy)}});
        // Never candidates: not of age that week, "אחר", deceased, a woman.
        member(23, "גדול", "דן", "ישראל",
               {{"parashat_br_mitzva", "שמות"}, {"D_leda", iso(sundayBoy)}});
        member(14, "זר", "זאב", "כהן", {{"status", "אחר"}});
        member(15, "חי", "חיים", "כהן", {{"status", "נפטר"}, {"parashat_br_mitzva", "שמות"}});
        member(16, "טל", "טובה", "כהן", {{"min", 0}, {"parashat_br_mitzva", "שמות"}});
        // Kohen queue: two never called up, the second a member-son.
        member(5, "אפשטיין", "אליהו", "כהן", {{"status", "בן-חבר"}, {"cnst", 1}});
        member(4, "תמיר", "תם", "כהן", {{"status", "חבר זמני"}});
        member(3, "כץ", "כלב", "כהן");
        // Israel queue: a member-son past the cap, one without cnst, and
        // three called up 35 and 3 days before D and on the Shabbat itself.
        member(7, "לב", "לוי", "ישראל", {{"status", "בן-חבר"}, {"cnst", 1}});
        member(8, "מור", "משה", "ישראל", {{"status", "בן-חבר"}});
        member(11, "נחום", "נח", "ישראל", {{"תאריך_חיוב_לועזי0", iso(obligation)}});
        member(9, "סלע", "סעדיה", "ישראל", {{"parashat_br_mitzva", "בא"}});
        member(10, "עמר", "עזרא", "ישראל");
        member(12, "פרץ", "פנחס", "ישראל");
        // Levites: no levi queue this week; missed dates.
        member(18, "צור", "צבי", "לוי", {{"מועמד_שלא_עלה", iso(D.addDays(-14))}});
        member(19, "קרן", "קלמן", "לוי", {{"מועמד_שלא_עלה", iso(D.addDays(-35))}});
        member(20, "רז", "רפאל", "לוי", {{"מועמד_שלא_עלה", iso(D)}});
        member(21, "שגיא", "שמעון", "לוי", {{"מועמד_שלא_עלה", iso(D.addDays(3))}});
        member(13, "שלום", "שלמה", "לוי");

        aliyah(1, D.addDays(-10));
        aliyah(1, D.addDays(-40)); // the latest counts
        aliyah(2, D.addDays(-29));
        aliyah(3, D.addDays(-70));
        aliyah(11, D.addDays(-35));
        aliyah(9, D.addDays(-3));
        aliyah(10, D.addDays(6));
        aliyah(12, D.addDays(6));
        exec("INSERT INTO TBaliot (ID, IDחבר, עליהID, תאריך) VALUES (99, 12, 9, ?)",
             {iso(D.addDays(-100))}); // not a call-up kind
        exec("COMMIT");
        rebuildEvents();
    }

    QDate shabbat_;
    QDate D;
};

TEST_F(Olim, TheWeekGathersEventQueueAndMissedCandidatesInOrder) {
    congregation();
    OlimInputs in = shemot();
    in.kohanim = 2;
    in.leviim = 0;
    in.israelim = 3;
    in.memberSonCap = 1;
    in.missed = true;
    const OlimRun r = select(in);
    ASSERT_EQ(r.outcome, OlimRun::Ready);
    EXPECT_EQ(r.date, D.toString("dd/MM/yyyy"));

    struct Expect {
        int id;
        QVariant event, happy;
        const char* family;
        const char* typ;
        int aliyah, future;
        QVariant missed;
    };
    const QVariant none;
    const Expect expected[] = {
        // Events by name: bar mitzvah, both memorial days, the boy of age.
        {1, "בר מצווה", 1, "אבוהב אהרן ", "כהן", 1, 0, none},
        {2, "חיוב אב", 0, "ברק בנימין ", "לוי", 4, 0, none},
        {2, "חיוב אם", 0, "ברק בנימין ", "לוי", 4, 0, none},
        {22, "בר מצווה", 1, "גדול גד ", "ישראל", 0, 0, none},
        // Kohanim by last aliyah, then ID; the member-son uses the cap.
        {4, none, none, "תמיר תם ", "כהן", 0, 0, none},
        {5, none, none, "אפשטיין אליהו ", "כהן", 0, 0, none},
        // Israelim: the member-son is past the cap; 12 ties with 10 and comes
        // after him by ID, beyond the count.
        {11, none, none, "נחום נח ", "ישראל", 0, 3, none},
        {9, none, none, "סלע סעדיה ", "ישראל", 0, 2, none},
        {10, none, none, "עמר עזרא ", "ישראל", -1, 0, none},
        // Missed two weeks before.
        {18, none, none, "צור צבי ", "לוי", 0, 0, 2},
    };
    const auto rows = tmpRows();
    ASSERT_EQ(rows.size(), std::size(expected));
    for (int i = 0; i < rows.size(); ++i) {
        const QVariantMap& row = rows[i];
        const Expect& e = expected[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(row["מספר_חבר"].toInt(), e.id);
        EXPECT_EQ(row["שנה"].toString(), "תשפה");
        EXPECT_EQ(row["פרשה"].toString(), "שמות");
        EXPECT_EQ(row["ארוע"].isNull(), e.event.isNull());
        EXPECT_EQ(row["ארוע"].toString(), e.event.toString());
        EXPECT_EQ(row["happy"].isNull(), e.happy.isNull());
        if (!e.happy.isNull()) {
            EXPECT_EQ(row["happy"].toInt(), e.happy.toInt());
        }
        EXPECT_EQ(row["family"].toString(), QString::fromUtf8(e.family));
        EXPECT_TRUE(row["privt"].isNull());
        EXPECT_TRUE(row["privt1"].isNull());
        EXPECT_EQ(row["typ"].toString(), QString::fromUtf8(e.typ));
        EXPECT_EQ(row["עלה"].toInt(), e.aliyah);
        EXPECT_EQ(row["עתידי"].toInt(), e.future);
        EXPECT_EQ(row["לא_עלה"].isNull(), e.missed.isNull());
        if (!e.missed.isNull()) {
            EXPECT_EQ(row["לא_עלה"].toInt(), e.missed.toInt());
        }
        // The queue and missed rows say their obligations are off; event
        // rows leave them empty.
        const bool eventRow = !e.event.isNull();
        EXPECT_EQ(row["חיוב0"].isNull(), eventRow);
        EXPECT_TRUE(row["בר_מצוה"].isNull());
        EXPECT_EQ(row["woman"].toString(), " ");
        EXPECT_EQ(row["אב"].toString(), " ");
        EXPECT_EQ(row["קורא"].toInt(), e.id == 2 ? 1 : 0);
    }
    EXPECT_EQ(marked(), (QList<int>{1, 2, 4, 5, 9, 10, 11, 18, 22}));
    // Age flags: everyone living and male but the boy of next week.
    for (int id : {1, 2, 3, 4, 5, 7, 8, 9, 10, 11, 12, 13, 14, 18, 22})
        EXPECT_EQ(field(id, "gil_13").toInt(), 1) << id;
    for (int id : {15, 16, 23})
        EXPECT_EQ(field(id, "gil_13").toInt(), 0) << id;
    QSqlQuery copies(DbMain());
    copies.exec("SELECT count(*) FROM TBeroim_eishiim e JOIN TBmitpall m ON m.ID = e.IDhaver "
                "WHERE coalesce(e.gil_13, -1) <> m.gil_13");
    ASSERT_TRUE(copies.next());
    EXPECT_EQ(copies.value(0).toInt(), 0);
    // Missed dates: the joyful events of this week set D; a date 14 days
    // back stays; 35 days back, on D and after D are cleared.
    EXPECT_EQ(DateOf(field(1, "מועמד_שלא_עלה"))->date(), D);
    EXPECT_EQ(DateOf(field(22, "מועמד_שלא_עלה"))->date(), D);
    EXPECT_TRUE(field(2, "מועמד_שלא_עלה").isNull()); // memorial days are not joyful
    EXPECT_EQ(DateOf(field(18, "מועמד_שלא_עלה"))->date(), D.addDays(-14));
    for (int id : {19, 20, 21})
        EXPECT_TRUE(field(id, "מועמד_שלא_עלה").isNull()) << id;
    // Last aliyah dates were rebuilt from the honours.
    EXPECT_EQ(DateOf(field(1, "תאריך_עליה"))->date(), D.addDays(-10));
    EXPECT_EQ(DateOf(field(13, "תאריך_עליה"))->date(), QDate(1900, 1, 1));
    EXPECT_EQ(DateOf(field(12, "תאריך_עליה"))->date(), D.addDays(6));
}

TEST_F(Olim, TheScratchTableHasItsColumnsInOrder) {
    congregation();
    select(shemot());
    QStringList expected;
    for (int i = 0; i < kOlimColumns.size(); ++i)
        expected << kOlimColumns[i] + ":" + (i >= 1 && i <= 14 ? "TEXT" : "INTEGER");
    EXPECT_EQ(tmpColumns(), expected);
    EXPECT_EQ(kOlimColumns.size(), 27);
    EXPECT_EQ(kOlimColumns.first(), "מספר_חבר");
    EXPECT_EQ(kOlimColumns.last(), "עלה");
}

TEST_F(Olim, TheMemberSonCapAndTheCountsHoldForTheWholeQueue) {
    congregation();
    struct Case {
        int kohanim, leviim, israelim, cap;
        QList<int> queue;
    } cases[] = {
        {2, 0, 3, 0, {4, 3, 11, 9, 10}}, // cap 0: no member-son at all
        {2, 0, 3, 2, {4, 5, 7, 11, 9}},  // cap 2: one from each kind
        {0, 0, 0, 5, {}},                // no counts: no queue
        {9, 0, 0, 9, {4, 5, 3}},         // a short queue gives what there is
        {0, 2, 0, 0, {13, 18}},          // levites never called up, by ID
    };
    for (const Case& c : cases) {
        OlimInputs in = shemot();
        in.kohanim = c.kohanim;
        in.leviim = c.leviim;
        in.israelim = c.israelim;
        in.memberSonCap = c.cap;
        select(in);
        QList<int> queue;
        for (const QVariantMap& row : tmpRows())
            if (row["ארוע"].isNull() && row["לא_עלה"].isNull()) queue << row["מספר_חבר"].toInt();
        EXPECT_EQ(queue, c.queue) << c.kohanim << c.leviim << c.israelim << c.cap;
    }
}

// Each run leaves exactly its candidates marked: a mark set by the run before
// or by hand goes, and a member marked beforehand is still a queue or missed
// candidate of the run.
TEST_F(Olim, EachRunMarksItsOwnCandidatesOnly) {
    congregation();
    OlimInputs in = shemot();
    in.kohanim = 2;
    in.israelim = 3;
    in.memberSonCap = 1;
    in.missed = true;
    // The choice is this station's: the data file's own flag is left as
    // stored.
    auto storedFlags = [] {
        QSqlQuery q(DbMain());
        q.exec("SELECT group_concat(ID || ':' || coalesce(mark, 'null')) FROM TBmitpall");
        return q.next() ? q.value(0).toString() : QString();
    };
    const QString flags = storedFlags();
    select(in);
    EXPECT_EQ(marked(), (QList<int>{1, 2, 4, 5, 9, 10, 11, 18, 22}));
    EXPECT_EQ(storedFlags(), flags);
    // Chosen at this station by another window: 4 heads the kohen queue and
    // waits for a missed aliyah, 13 waits for one, 12 is no candidate of the
    // next run.
    ASSERT_TRUE(tovel::SetMarks(DbMain(), {4, 12, 13}));
    exec("UPDATE TBmitpall SET [מועמד_שלא_עלה] = ? WHERE ID = 4", {iso(D.addDays(-14))});
    exec("UPDATE TBmitpall SET [מועמד_שלא_עלה] = ? WHERE ID = 13", {iso(D.addDays(-21))});
    in.kohanim = 1;
    in.israelim = 0;
    select(in);
    struct Row {
        int id;
        QVariant missed;
    };
    const QVariant none;
    const Row expected[] = {{1, none}, {2, none}, {2, none}, {22, none},
                            {4, none}, {18, 2},   {13, 3}};
    const auto rows = tmpRows();
    ASSERT_EQ(rows.size(), std::size(expected));
    for (int i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i]["מספר_חבר"].toInt(), expected[i].id) << i;
        EXPECT_EQ(rows[i]["לא_עלה"].isNull(), expected[i].missed.isNull()) << i;
        EXPECT_EQ(rows[i]["לא_עלה"].toInt(), expected[i].missed.toInt()) << i;
    }
    // 5, 9, 10 and 11 lost their marks, 12 his hand mark; 1, 2, 18 and 22
    // kept theirs. The queue took 4, so the missed list did not read him.
    EXPECT_EQ(marked(), (QList<int>{1, 2, 4, 13, 18, 22}));
    EXPECT_EQ(DateOf(field(4, "מועמד_שלא_עלה"))->date(), D.addDays(-14));
}

TEST_F(Olim, WithoutTheMissedOptionMissedDatesStayAlone) {
    congregation();
    select(shemot());
    for (const QVariantMap& row : tmpRows())
        EXPECT_TRUE(row["לא_עלה"].isNull());
    EXPECT_EQ(DateOf(field(19, "מועמד_שלא_עלה"))->date(), D.addDays(-35));
    EXPECT_EQ(DateOf(field(21, "מועמד_שלא_עלה"))->date(), D.addDays(3));
    // The next run with the option lists 18 again and clears the others.
    OlimInputs in = shemot();
    in.missed = true;
    select(in);
    QList<int> missed;
    for (const QVariantMap& row : tmpRows())
        if (!row["לא_עלה"].isNull()) missed << row["מספר_חבר"].toInt();
    EXPECT_EQ(missed, QList<int>{18});
    EXPECT_TRUE(field(19, "מועמד_שלא_עלה").isNull());
}

TEST_F(Olim, AgeCountsByTheShabbatOfTheWeek) {
    // A member born on or after D is not of age; without a birth date he is.
    const QString d = D.toString("dd/MM/yyyy");
    const QDate thursdayBoy = civilOf(dayMonthOf(D.addDays(4)), 5772);
    const QDate saturdayBoy = civilOf(dayMonthOf(D.addDays(6)), 5772);
    const QDate sundayBoy = civilOf(dayMonthOf(D.addDays(7)), 5772);
    struct Case {
        QVariant birth;
        bool ofAge;
    } cases[] = {{iso(thursdayBoy), true},
                 {iso(saturdayBoy), true},
                 {iso(sundayBoy), false},
                 {iso(D), false},
                 {iso(D.addDays(30)), false},
                 {QVariant(), true},
                 {"", true},
                 {"1900-01-01", true}};
    for (const Case& c : cases)
        EXPECT_EQ(OfAgeThatWeek(c.birth, d), c.ofAge) << c.birth.toString().toStdString();
    // The shared test keeps its own rule for a birth after the date.
    EXPECT_TRUE(TstAge(QVariant(iso(D.addDays(30))), QVariant(d), 13));
}

TEST_F(Olim, BadInputsChangeNothing) {
    congregation();
    exec("UPDATE TBmitpall SET gil_13 = 1, [תאריך_עליה] = '2000-01-01' WHERE ID = 3");
    ASSERT_TRUE(tovel::SetMarks(DbMain(), {3}));
    exec("CREATE TEMP TABLE TBtmp (x INTEGER)");
    exec("INSERT INTO temp.TBtmp VALUES (7)");
    struct Case {
        QString year, portion;
        OlimRun::Outcome outcome;
        QString message;
    } cases[] = {
        {"", "שמות", OlimRun::NoYear, "בחר שנה!!!"},
        {"תשפה", "", OlimRun::NoPortion, "בחר פרשה מתאימה לשנה זו"},
        {"תשפה", "אין כזאת", OlimRun::NoPortion, "בחר פרשה מתאימה לשנה זו"},
        // 5784 is a leap year: ויקהל and פקודי are read apart.
        {"תשפד", "ויקהל - פקודי", OlimRun::NoPortion, "בחר פרשה מתאימה לשנה זו"},
    };
    class Caller : public AnnualCaller {
    public:
        Caller() : window(new QWidget), bar(new QProgressBar(window)) { window->show(); }
        ~Caller() override { delete window; }
        QProgressBar* ps() override { return bar; }
        QWidget* callerWindow() override { return window; }
        QPointer<QWidget> window;
        QProgressBar* bar;
    };
    for (const Case& c : cases) {
        OlimInputs in;
        in.year = c.year;
        in.portion = c.portion;
        in.kohanim = 3;
        in.missed = true;
        EXPECT_EQ(SelectOlim(in).outcome, c.outcome);
        boxes_.clear();
        Caller caller;
        MakeOlim(in, caller);
        ASSERT_EQ(boxes_.size(), 1);
        EXPECT_EQ(boxes_[0].prompt, c.message);
        EXPECT_EQ(boxes_[0].title, "טובלון");
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(caller.window && caller.window->isVisible());
    }
    EXPECT_EQ(marked(), QList<int>{3});
    EXPECT_EQ(field(3, "gil_13").toInt(), 1);
    EXPECT_EQ(DateOf(field(3, "תאריך_עליה"))->date(), QDate(2000, 1, 1));
    EXPECT_EQ(DateOf(field(19, "מועמד_שלא_עלה"))->date(), D.addDays(-35));
    EXPECT_EQ(tmpRows().size(), 1);
}

TEST_F(Olim, ADatabaseErrorUndoesTheWholeRun) {
    congregation();
    ASSERT_TRUE(tovel::SetMarks(DbMain(), {3}));
    exec("DROP TABLE TBeroim_eishiim"); // the age flags cannot be copied
    OlimInputs in = shemot();
    in.missed = true;
    const OlimRun r = SelectOlim(in);
    EXPECT_EQ(r.outcome, OlimRun::Failed);
    EXPECT_FALSE(r.error.isEmpty());
    EXPECT_EQ(marked(), QList<int>{3});
    EXPECT_TRUE(field(3, "gil_13").isNull());
    EXPECT_TRUE(field(3, "תאריך_עליה").isNull());
    EXPECT_EQ(DateOf(field(19, "מועמד_שלא_עלה"))->date(), D.addDays(-35));
}

TEST_F(Olim, NoCandidateOrNoManSaysSoAndKeepsTheRunsWrites) {
    addMember({{"ID", 1},
               {"family", "כהן"},
               {"privt", "אבי"},
               {"typ", "כהן"},
               {"מועמד_שלא_עלה", iso(D.addDays(-70))}});
    OlimInputs in = shemot();
    in.missed = true;
    EXPECT_EQ(select(in).outcome, OlimRun::NoRows);
    EXPECT_EQ(field(1, "gil_13").toInt(), 1);
    EXPECT_TRUE(field(1, "מועמד_שלא_עלה").isNull());
    exec("UPDATE TBmitpall SET min = 0");
    ASSERT_TRUE(tovel::SetMarks(DbMain(), {1}));
    EXPECT_EQ(select(in).outcome, OlimRun::NoMembers);
    EXPECT_TRUE(marked().isEmpty());
    EXPECT_TRUE(tmpRows().isEmpty());
}

TEST_F(Olim, TheChoiceShowsTheListOrTheCardsAndClosesTheCaller) {
    congregation();
    class Caller : public AnnualCaller {
    public:
        Caller() : window(new QWidget), bar(new QProgressBar(window)) { window->show(); }
        QProgressBar* ps() override { return bar; }
        QWidget* callerWindow() override { return window; }
        QPointer<QWidget> window;
        QProgressBar* bar;
    };
    struct Case {
        int choice;
        QString key;
    } cases[] = {{0, kOlimKey}, {1, kCardsKey}};
    for (const Case& c : cases) {
        OlimInputs in = shemot();
        in.kohanim = 2;
        in.choice = c.choice;
        Caller caller;
        QString key, title;
        bool openMeanwhile = false;
        QTimer::singleShot(0, [&] {
            auto* rep = dynamic_cast<reports::report*>(QApplication::activeModalWidget());
            ASSERT_TRUE(rep);
            key = rep->שם_דוח->text();
            title = rep->תיאור_דוח->text();
            openMeanwhile = caller.window && caller.window->isVisible();
            rep->close();
        });
        boxes_.clear();
        MakeOlim(in, caller);
        EXPECT_EQ(key, c.key);
        if (c.choice == 1) {
            EXPECT_EQ(title, "תשפה");
        }
        EXPECT_TRUE(openMeanwhile);
        // The bar ran through the stages, the last one over the rows.
        EXPECT_EQ(caller.bar->value(), 0);
        EXPECT_EQ(caller.bar->maximum(), int(tmpRows().size()));
        ASSERT_TRUE(caller.window);
        EXPECT_FALSE(caller.window->isVisible());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(caller.window);
    }
}

} // namespace

// Each run leaves every member's age flag and every event row's copy of it,
// also after a member's record changed between two runs, for rows of a
// member no longer in the file and (second run) for a member number that is
// no number.
TEST_F(Olim, AgeFlagsReachEveryRowAndFollowAChangeBetweenRuns) {
    // Member 9 goes by hand, his honour and event rows staying, and an event
    // row names no number at all: the run reaches them all.
    testsupport::BreaksRuleOnPurpose("honour-member");
    testsupport::BreaksRuleOnPurpose("event-member");
    congregation();
    exec("DELETE FROM TBmitpall WHERE ID = 9"); // his rows stay until the next rebuild
    const auto flagsOf = [](const char* sql) {
        QList<int> flags;
        QSqlQuery q(DbMain());
        EXPECT_TRUE(q.exec(QString::fromUtf8(sql)));
        while (q.next())
            flags << q.value(0).toInt();
        return flags;
    };
    const char* const members = "SELECT gil_13 FROM TBmitpall WHERE ID IN (1, 15, 16, 22, 23) "
                                "ORDER BY ID";
    const char* const copies = "SELECT count(*) FROM TBeroim_eishiim e WHERE e.gil_13 IS NOT "
                               "coalesce((SELECT m.gil_13 FROM TBmitpall m WHERE m.ID = "
                               "e.IDhaver), 0)";
    const char* const eventsOf1 = "SELECT DISTINCT gil_13 FROM TBeroim_eishiim WHERE IDhaver = 1";
    for (int run = 0; run < 2; ++run) {
        select(shemot());
        // Of age, deceased, a woman, of age by the Thursday, not by the Sunday.
        EXPECT_EQ(flagsOf(members), (QList<int>{run == 0 ? 1 : 0, 0, 0, 1, 0})) << run;
        EXPECT_EQ(flagsOf(copies), QList<int>{0}) << run;
        EXPECT_EQ(flagsOf(eventsOf1), QList<int>{run == 0 ? 1 : 0}) << run;
        EXPECT_EQ(flagsOf("SELECT DISTINCT gil_13 FROM TBeroim_eishiim WHERE IDhaver = 9 OR "
                          "IDhaver = 'x'"),
                  QList<int>{0})
            << run;
        exec("UPDATE TBmitpall SET status = 'נפטר' WHERE ID = 1");
        exec("INSERT INTO TBeroim_eishiim (IDhaver, eroa, gil_13) VALUES ('x', 'נוסף', 1)");
    }
}
