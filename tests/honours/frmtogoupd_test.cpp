// The honour entry window driven through its named controls: new honours
// with and without a pledge, edits of honours whose pledge is open, paid or
// receipted, the save checks, honour kinds, the year box and the gift button.
#include "common/hebdate.h"
#include "entrydriver.h"
#include "platform/inputbox.h"
#include "support/boxes.h"
#include "support/focus.h"
#include "support/hebcal.h"
#include "support/press.h"
#include "support/tools.h"

#include <QClipboard>
#include <QDate>
#include <QTimer>
#include <QToolButton>
#include <optional>

using namespace tovel::honours;
using namespace honourstest;

namespace {

// What a save says when a sum not above 0 leaves the honour's pledge alone.
const QString kPledgeKept = "העליה נשמרה, והתרומה נשארה כפי שהייתה: סכום תרומה שאינו גדול מ-0 "
                            "אינו משנה אותה !!!";

class HonourEntry : public AnsweringFixture {
protected:
    void SetUp() override {
        AnsweringFixture::SetUp();
        setSetting("FldSrtAliot", 9);
        addMember(
            {{"ID", 1}, {"family", "כהן"}, {"privt", "משה"}, {"מועמד_שלא_עלה", "2024-11-09"}});
        addMember({{"ID", 2}, {"family", "לוי"}, {"privt", "דוד"}});
        addMember({{"ID", 3}, {"family", "אברהם"}, {"privt", "יוסף"}, {"status", "נפטר"}});
        addMember({{"ID", 4}, {"family", "ברק"}, {"privt", "שרה"}, {"min", 0}});
    }
    static QVariantMap row(const QString& table, long long id) {
        QSqlQuery q(DbMain());
        q.exec(QString("SELECT * FROM %1 WHERE ID = %2").arg(table).arg(id));
        QVariantMap out;
        if (q.next())
            for (int i = 0; i < q.record().count(); ++i)
                out[q.record().fieldName(i)] = q.value(i);
        return out;
    }
    static long long count(const QString& sql) {
        QSqlQuery q(DbMain());
        q.exec(sql);
        return q.next() ? q.value(0).toLongLong() : -1;
    }
    // A stored honour of member 1 with its pledge 40 of 150.
    static void storedHonour(bool produced, bool paid, int pledgeMember = 1) {
        exec("INSERT INTO TBaliot (ID, IDחבר, עליה, עליהID, שנה, פרשה, תאריך, הערה, IDתרומה) "
             "VALUES (5, 1, 'שלישי', 2, 'תשפה', 'וירא', '2024-11-16', 'שלישי,וירא', 40)");
        exec("INSERT INTO TBteromot (ID, IDחבר, סכום, סיבה, תאריך_התחייבות, הופק, שולם, "
             "באמצעות, type) VALUES (40, ?, 150, 'שלישי,וירא', '2024-11-16', ?, ?, ?, 1)",
             {pledgeMember, produced, paid, paid ? QVariant("מזומן") : QVariant()});
    }
    QStringList prompts() const {
        QStringList out;
        for (const auto& b : boxes_)
            out << b.prompt;
        return out;
    }
};

// The Sabbath of a portion as hebcal lists it, ISO.
QString hebcalSabbath(int year, const std::string& english) {
    const std::string out =
        hebcaltest::runCommand("hebcal -s -i -H " + std::to_string(year) + " 2>/dev/null");
    for (const QString& line : QString::fromStdString(out).split('\n')) {
        const int at = line.indexOf(" Parashat ");
        if (at < 0 || line.mid(at + 10).trimmed() != QString::fromStdString(english)) continue;
        return QDate::fromString(line.left(at), "M/d/yyyy").toString(Qt::ISODate);
    }
    return {};
}

TEST_F(HonourEntry, OpensWithTodaysYearAndPortionAndTheLivingMen) {
    EntryWindows e;
    EXPECT_EQ(e.w()->windowTitle(), "עליות לתורה קליטה ועריכה");
    EXPECT_EQ(e.c<QLabel>("ID")->text(), "1");
    EXPECT_EQ(entries(e.c<QComboBox>("רשימת_חברים")), QStringList({"כהן משה (1)", "לוי דוד (2)"}));
    EXPECT_EQ(e.c<tovel::YearBox>("שנה")->text(), tovel::ThisShna());
    EXPECT_EQ(e.c<QComboBox>("רשימת_פרשיות")->currentText(), tovel::LastPrsha());
    EXPECT_EQ(e.c<QComboBox>("רשימת_עליות")->count(), 9);
    EXPECT_EQ(e.c<QComboBox>("רשימת_עליות")->itemText(8), "נוסף");
    EXPECT_EQ(e.c<QLineEdit>("תרומה")->text(), "0");
    EXPECT_FALSE(e.c<QPushButton>("ערוך_כיבוד_עליה")->isVisibleTo(e.w()));
}

TEST_F(HonourEntry, SumZeroWritesTheHonourOnly) {
    EntryWindows e;
    e.fill("כהן משה (1)", "תשפה", "וירא", "שלישי", "0");
    EXPECT_EQ(e.c<QLineEdit>("הערה")->text(), "שלישי,וירא");
    e.save();
    EXPECT_TRUE(boxes_.isEmpty()) << prompts().join('|').toStdString();
    const QVariantMap h = row("TBaliot", 1);
    ASSERT_FALSE(h.isEmpty());
    EXPECT_EQ(h["IDחבר"].toInt(), 1);
    EXPECT_EQ(h["עליה"].toString(), "שלישי");
    EXPECT_EQ(h["עליהID"].toInt(), 2);
    EXPECT_EQ(h["שנה"].toString(), "תשפה");
    EXPECT_EQ(h["פרשה"].toString(), "וירא");
    EXPECT_EQ(h["הערה"].toString(), "שלישי,וירא");
    EXPECT_EQ(h["IDתרומה"].toLongLong(), 0);
    EXPECT_EQ(count("SELECT count(*) FROM TBteromot"), 0);
    EXPECT_TRUE(row("TBmitpall", 1)["מועמד_שלא_עלה"].isNull());
    // The list shows the new honour and stands on it.
    EXPECT_EQ(ids(e.list.get()), QStringList({"1"}));
    EXPECT_EQ(e.list->currentId(), 1);
    EXPECT_EQ(e.w()->focusWidget(), e.c<QPushButton>("NewRec"));
}

TEST_F(HonourEntry, Sum150WritesThePledgeOnThePortionsSabbath) {
    REQUIRE_TOOL(hebcaltest::haveHebcal(), "hebcal (Debian package hebcal)");
    EntryWindows e;
    e.fill("כהן משה (1)", "תשפה", "וירא", "שלישי", "150");
    e.save();
    const QString sabbath = hebcalSabbath(5785, "Vayera");
    ASSERT_EQ(sabbath, "2024-11-16");
    const QVariantMap h = row("TBaliot", 1);
    EXPECT_EQ(h["תאריך"].toString().left(10), sabbath);
    const long long link = h["IDתרומה"].toLongLong();
    ASSERT_GT(link, 0);
    const QVariantMap p = row("TBteromot", link);
    EXPECT_EQ(p["IDחבר"].toInt(), 1);
    EXPECT_EQ(p["סכום"].toDouble(), 150);
    EXPECT_EQ(p["סיבה"].toString(), "שלישי,וירא");
    EXPECT_EQ(p["תאריך_התחייבות"].toString().left(10), sabbath);
    EXPECT_EQ(p["שולם"].toInt(), 0);
    EXPECT_EQ(p["type"].toInt(), 1);
    EXPECT_TRUE(p["באמצעות"].isNull());
    EXPECT_TRUE(p["אסמכתא"].isNull());
    EXPECT_TRUE(p["תאריך_תשלום"].isNull());
    EXPECT_TRUE(p["תאריך_פרעון"].isNull());
    EXPECT_EQ(p["הופק"].toInt(), 0);
    EXPECT_EQ(cell(e.list.get(), 0, 2), "150");
}

TEST_F(HonourEntry, SumsMustBeNumbers) {
    struct Case {
        const char* typed;
        double stored; // -1: refused
    };
    const Case cases[] = {{"abc", -1}, {"12א", -1}, {"1,000", 1000}, {"12.5.1", -1}};
    for (const Case& c : cases) {
        exec("DELETE FROM TBaliot");
        exec("DELETE FROM TBteromot");
        boxes_.clear();
        EntryWindows e;
        e.fill("כהן משה (1)", "תשפה", "וירא", "שלישי", QString::fromUtf8(c.typed));
        e.save();
        if (c.stored < 0) {
            ASSERT_EQ(boxes_.size(), 1) << c.typed;
            EXPECT_EQ(count("SELECT count(*) FROM TBaliot"), 0) << c.typed;
            EXPECT_EQ(e.w()->focusWidget(), e.c<QLineEdit>("תרומה"));
        } else {
            EXPECT_TRUE(boxes_.isEmpty()) << c.typed;
            EXPECT_EQ(count("SELECT sum(סכום) FROM TBteromot"), c.stored) << c.typed;
        }
    }
}

TEST_F(HonourEntry, SaveChecksWriteNothing) {
    struct Case {
        const char* member;
        const char* year;
        const char* portion;
        const char* kind;
        const char* message;
    };
    // In 5785 Metzora is read together with Tazria (hebcal -s: "Tazria-Metzora").
    const Case cases[] = {
        {"", "תשפה", "וירא", "שלישי", "בחר חבר"},
        {"אברהם יוסף (3)", "תשפה", "וירא", "שלישי", "בחר חבר"},
        {"כהן משה (1)", "תשפה", "מצורע", "שלישי", "בחר פרשה מתאימה לשנה זו"},
        {"כהן משה (1)", "תשפה", "אין כזו", "שלישי", "בחר פרשה מתאימה לשנה זו"},
        {"כהן משה (1)", "תשפה", "וירא", "", "בחר עליה"},
    };
    for (const Case& c : cases) {
        boxes_.clear();
        answer_ = vb::vbNo; // a new kind typed is not added
        EntryWindows e;
        e.fill(QString::fromUtf8(c.member), QString::fromUtf8(c.year), QString::fromUtf8(c.portion),
               QString::fromUtf8(c.kind), "150");
        e.save();
        ASSERT_FALSE(boxes_.isEmpty()) << c.message;
        EXPECT_EQ(boxes_.last().prompt, QString::fromUtf8(c.message));
        EXPECT_EQ(count("SELECT count(*) FROM TBaliot"), 0) << c.message;
        EXPECT_EQ(count("SELECT count(*) FROM TBteromot"), 0) << c.message;
    }
}

// The case above of Metzora alone in 5785, as hebcal lists that year's
// portions: a test of its own, so that without hebcal it skips (and fails
// under CI=1) instead of passing with the check left out.
TEST(HonourEntryPortions, MetzoraIsReadWithTazriaIn5785AsHebcalLists) {
    REQUIRE_TOOL(hebcaltest::haveHebcal(), "hebcal (Debian package hebcal)");
    EXPECT_EQ(hebcalSabbath(5785, "Tazria-Metzora"), "2025-05-03");
    EXPECT_EQ(hebcalSabbath(5785, "Metzora"), "");
}

TEST_F(HonourEntry, AKindFromNineOnWarnsAndSaves) {
    exec("INSERT INTO TBtypealiot (ID, Ups) VALUES (9, 'פתיחה')");
    EntryWindows e;
    e.fill("כהן משה (1)", "תשפה", "וירא", "פתיחה", "0");
    e.save();
    EXPECT_EQ(prompts(), QStringList({"בחירה זו אינה קובעת את תור העליות!!!"}));
    EXPECT_EQ(row("TBaliot", 1)["עליהID"].toInt(), 9);
}

TEST_F(HonourEntry, EditingAnOpenPledgeAsksFirst) {
    struct Case {
        int answer; // 0: Enter pressed on the question as it comes up
        double pledge;
    };
    for (const Case c : {Case{vb::vbYes, 200}, Case{vb::vbNo, 150}, Case{0, 150}}) {
        SCOPED_TRACE(c.answer);
        std::optional<testsupport::EnterOnBoxes> enter;
        exec("DELETE FROM TBaliot");
        exec("DELETE FROM TBteromot");
        storedHonour(false, false);
        boxes_.clear();
        answer_ = c.answer;
        EntryWindows e(5);
        EXPECT_EQ(e.c<QLineEdit>("תרומה")->text(), "150");
        EXPECT_EQ(e.c<QComboBox>("רשימת_חברים")->currentText(), "כהן משה (1)");
        choose(e.c<QComboBox>("רשימת_חברים"), "לוי דוד (2)");
        typeInto(e.c<QLineEdit>("תרומה"), "200");
        if (!c.answer) enter.emplace();
        e.save();
        // The question says where each answer leaves the pledge: the honour
        // moves to another member.
        EXPECT_EQ(enter ? enter->asked : prompts(),
                  QStringList({"אשר שמירת שינוי ברשומה קיימת !!!\r\n\r\n"
                               "לא - התרומה בסך 150 נשארת של חבר 1 (כהן משה), והעליה של חבר 2 "
                               "(לוי דוד).\r\n"
                               "כן - התרומה בסך 150 עוברת עם העליה לחבר 2 (לוי דוד)."}));
        if (enter) {
            EXPECT_EQ(enter->pressed, QList<QMessageBox::StandardButton>{QMessageBox::No});
        }
        // The honour is saved either way, and the list follows it.
        EXPECT_EQ(row("TBaliot", 5)["IDחבר"].toInt(), 2);
        EXPECT_EQ(cell(e.list.get(), 0, 7), "לוי דוד");
        const QVariantMap p = row("TBteromot", 40);
        EXPECT_EQ(p["סכום"].toDouble(), c.pledge);
        EXPECT_EQ(p["IDחבר"].toInt(), c.answer == vb::vbYes ? 2 : 1);
    }
}

TEST_F(HonourEntry, AnUnchangedPledgeIsNotAskedAbout) {
    storedHonour(false, false);
    EntryWindows e(5);
    e.save();
    EXPECT_TRUE(boxes_.isEmpty()) << prompts().join('|').toStdString();
    EXPECT_EQ(count("SELECT count(*) FROM TBteromot"), 1);
}

// The note is the pledge's reason too. A note the user typed, or stored
// otherwise, stays as the focus walks through the portion box and the kind
// changes; only an empty note, or one still composed of the kind and the
// portion, follows them.
TEST_F(HonourEntry, ATypedNoteStaysAndOnlyTheComposedNoteFollowsKindAndPortion) {
    struct Case {
        const char* stored; // the honour's note as stored
        const char* after;  // the note once the kind is רביעי
    };
    for (const Case c :
         {Case{"לזכר אבי מורי", "לזכר אבי מורי"}, Case{"שלישי,וירא", "רביעי,וירא"}}) {
        SCOPED_TRACE(c.stored);
        exec("DELETE FROM TBaliot");
        exec("DELETE FROM TBteromot");
        storedHonour(false, false);
        exec("UPDATE TBaliot SET הערה = ? WHERE ID = 5", {QString::fromUtf8(c.stored)});
        boxes_.clear();
        answer_ = vb::vbYes;
        EntryWindows e(5);
        ASSERT_TRUE(testsupport::Activate(e.w()));
        auto* year = e.c<tovel::YearBox>("שנה");
        testsupport::Press(year);
        // Through the portion box to the kind box, as Tab walks.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_EQ(testsupport::FocusName(), "רשימת_פרשיות");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_EQ(testsupport::FocusName(), "רשימת_עליות");
        EXPECT_EQ(e.c<QLineEdit>("הערה")->text(), QString::fromUtf8(c.stored));
        testsupport::PickFromList(e.c<QComboBox>("רשימת_עליות"), "רביעי");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(e.c<QLineEdit>("הערה")->text(), QString::fromUtf8(c.after));
        e.save();
        EXPECT_EQ(row("TBaliot", 5)["הערה"].toString(), QString::fromUtf8(c.after));
    }
}

TEST_F(HonourEntry, AReceiptedOrPaidPledgeKeepsItsValues) {
    struct Case {
        const char* what;
        bool produced, paid;
    };
    for (const Case c : {Case{"produced", true, false}, Case{"paid", false, true}}) {
        exec("DELETE FROM TBaliot");
        exec("DELETE FROM TBteromot");
        storedHonour(c.produced, c.paid);
        boxes_.clear();
        EntryWindows e(5);
        typeInto(e.c<QLineEdit>("תרומה"), "300");
        typeInto(e.c<QLineEdit>("הערה"), "נדר");
        e.save();
        EXPECT_EQ(prompts(), QStringList({"לא ניתן לשנות את הסכום לאחר הפקת קבלה!!!"})) << c.what;
        const QVariantMap p = row("TBteromot", 40);
        EXPECT_EQ(p["סכום"].toDouble(), 150) << c.what;
        EXPECT_EQ(p["שולם"].toBool(), c.paid) << c.what;
        EXPECT_EQ(p["באמצעות"].isNull(), !c.paid) << c.what;
        // The honour's own change is saved and listed.
        EXPECT_EQ(row("TBaliot", 5)["הערה"].toString(), "נדר") << c.what;
        EXPECT_EQ(cell(e.list.get(), 0, 3), "נדר") << c.what;
        // Sum 0 leaves the pledge alone, and says so.
        boxes_.clear();
        typeInto(e.c<QLineEdit>("תרומה"), "0");
        e.save();
        EXPECT_EQ(prompts(), QStringList({kPledgeKept})) << c.what;
        EXPECT_EQ(row("TBteromot", 40)["סכום"].toDouble(), 150) << c.what;
    }
}

// A sum not above 0 makes no pledge: an honour's pledge stays as it was and
// a new honour is saved without one, and the window says so; the sum box
// keeps what was pasted into it.
TEST_F(HonourEntry, ASumNotAboveZeroIsSaidAndTheBoxKeepsIt) {
    for (const char* pasted : {"-9876543", "-0", "0"}) {
        SCOPED_TRACE(pasted);
        exec("DELETE FROM TBaliot");
        exec("DELETE FROM TBteromot");
        storedHonour(false, false);
        boxes_.clear();
        EntryWindows e(5);
        auto* sum = e.c<QLineEdit>("תרומה");
        ASSERT_EQ(sum->text(), "150");
        testsupport::Press(sum);
        sum->selectAll();
        QApplication::clipboard()->setText(QString::fromUtf8(pasted));
        QTest::keyClick(sum, Qt::Key_V, Qt::ControlModifier);
        e.save();
        EXPECT_EQ(prompts(), QStringList({kPledgeKept}));
        EXPECT_EQ(sum->text(), QString::fromUtf8(pasted));
        EXPECT_EQ(row("TBteromot", 40)["סכום"].toDouble(), 150);
        EXPECT_EQ(row("TBaliot", 5)["IDתרומה"].toLongLong(), 40);
        EXPECT_EQ(count("SELECT count(*) FROM TBteromot"), 1);
    }
    exec("DELETE FROM TBaliot");
    exec("DELETE FROM TBteromot");
    boxes_.clear();
    EntryWindows e;
    e.fill("כהן משה (1)", "תשפה", "וירא", "שלישי", "-5");
    e.save();
    EXPECT_EQ(prompts(),
              QStringList({"העליה נשמרה ללא תרומה: סכום תרומה צריך להיות גדול מ-0 !!!"}));
    EXPECT_EQ(e.c<QLineEdit>("תרומה")->text(), "-5");
    EXPECT_EQ(count("SELECT count(*) FROM TBaliot"), 1);
    EXPECT_EQ(count("SELECT count(*) FROM TBteromot"), 0);
}

// An honour whose pledge stayed with the member it was made for (the honour
// was moved since): the window shows that pledge, and a sum saved asks, as
// any change of the pledge does, where the pledge goes; no answer makes a
// second pledge.
TEST_F(HonourEntry, ALinkToAnotherMembersLineIsThatPledgeAndNeverDoubled) {
    for (const int answer : {vb::vbYes, vb::vbNo}) {
        SCOPED_TRACE(answer == vb::vbYes ? "yes" : "no");
        exec("DELETE FROM TBaliot");
        exec("DELETE FROM TBteromot");
        storedHonour(false, false, 2);
        boxes_.clear();
        answer_ = answer;
        EntryWindows e(5);
        EXPECT_EQ(e.c<QLineEdit>("תרומה")->text(), "150");
        typeInto(e.c<QLineEdit>("תרומה"), "180");
        e.save();
        EXPECT_EQ(prompts(),
                  QStringList({"אשר שמירת שינוי ברשומה קיימת !!!\r\n\r\n"
                               "לא - התרומה בסך 150 נשארת של חבר 2 (לוי דוד), והעליה של חבר 1 "
                               "(כהן משה).\r\n"
                               "כן - התרומה בסך 150 עוברת עם העליה לחבר 1 (כהן משה)."}));
        EXPECT_EQ(count("SELECT count(*) FROM TBteromot"), 1);
        EXPECT_EQ(row("TBaliot", 5)["IDתרומה"].toLongLong(), 40);
        EXPECT_EQ(row("TBteromot", 40)["IDחבר"].toInt(), answer == vb::vbYes ? 1 : 2);
        EXPECT_EQ(row("TBteromot", 40)["סכום"].toDouble(), answer == vb::vbYes ? 180 : 150);
    }
}

// An honour moved to member 2 with No to the pledge question keeps its
// pledge with member 1; the next save, with nothing changed, asks no pledge
// question again and moves nothing.
TEST_F(HonourEntry, ASecondSaveOfAMovedHonourDoesNotAskAboutThePledgeAgain) {
    storedHonour(false, false);
    answer_ = vb::vbNo;
    EntryWindows e(5);
    choose(e.c<QComboBox>("רשימת_חברים"), "לוי דוד (2)");
    e.save();
    ASSERT_EQ(prompts().filter("התרומה בסך 150").size(), 1) << prompts().join('|').toStdString();
    ASSERT_EQ(row("TBaliot", 5)["IDחבר"].toInt(), 2);
    ASSERT_EQ(row("TBteromot", 40)["IDחבר"].toInt(), 1);
    boxes_.clear();
    answer_ = vb::vbYes;
    e.save();
    EXPECT_TRUE(prompts().filter("התרומה בסך").isEmpty()) << prompts().join('|').toStdString();
    EXPECT_EQ(row("TBteromot", 40)["IDחבר"].toInt(), 1);
    EXPECT_EQ(row("TBaliot", 5)["IDחבר"].toInt(), 2);
}

TEST_F(HonourEntry, ANewHonourTakesItsNumberWhenSaved) {
    EntryWindows e;
    ASSERT_EQ(e.c<QLabel>("ID")->text(), "1");
    // Another station saves honour 1 meanwhile.
    exec("INSERT INTO TBaliot (ID, IDחבר, עליה, עליהID, שנה, פרשה) VALUES (1, 2, 'לוי', 1, "
         "'תשפה', 'נח')");
    // The list hands a new honour's number over again: the window stays
    // empty, it does not load the other station's honour.
    e.entry->setHonourId(1, true);
    e.entry->Form_Load();
    EXPECT_EQ(e.c<QComboBox>("רשימת_חברים")->currentText(), "");
    e.fill("כהן משה (1)", "תשפה", "וירא", "שלישי", "120");
    e.save();
    EXPECT_EQ(e.c<QLabel>("ID")->text(), "2");
    EXPECT_EQ(row("TBaliot", 1)["IDחבר"].toInt(), 2);
    EXPECT_EQ(row("TBaliot", 1)["פרשה"].toString(), "נח");
    EXPECT_EQ(row("TBaliot", 2)["IDחבר"].toInt(), 1);
    EXPECT_GT(row("TBaliot", 2)["IDתרומה"].toLongLong(), 0);
    // A second save edits honour 2 and asks about its pledge's new sum.
    typeInto(e.c<QLineEdit>("תרומה"), "130");
    e.save();
    EXPECT_EQ(count("SELECT count(*) FROM TBaliot"), 2);
    EXPECT_EQ(count("SELECT count(*) FROM TBteromot"), 1);
    EXPECT_EQ(count("SELECT sum(סכום) FROM TBteromot"), 130);
}

TEST_F(HonourEntry, ASavedHonourOfANewYearIsInTheListsYearBoxAtOnce) {
    EntryWindows e;
    auto* years = child<QComboBox>(e.list.get(), "שנה");
    auto entries = [&] {
        QStringList out;
        for (int i = 0; i < years->count(); ++i)
            out << years->itemText(i);
        return out;
    };
    ASSERT_EQ(entries(), QStringList({"כולם"}));
    e.fill("כהן משה (1)", "תשפה", "וירא", "שלישי", "0");
    testsupport::Press(e.c<QPushButton>("שמור"));
    EXPECT_EQ(entries(), QStringList({"כולם", "תשפה"}));
    EXPECT_EQ(years->currentText(), "כולם");
    EXPECT_EQ(ids(e.list.get()), QStringList({"1"}));
    // A list opened again chooses its last year, תשפה; an honour of another
    // year adds its year and the list keeps showing the year chosen.
    EntryWindows again;
    years = child<QComboBox>(again.list.get(), "שנה");
    ASSERT_EQ(years->currentText(), "תשפה");
    again.fill("לוי דוד (2)", "תשפו", "נח", "שלישי", "0");
    testsupport::Press(again.c<QPushButton>("שמור"));
    EXPECT_EQ(count("SELECT count(*) FROM TBaliot"), 2);
    EXPECT_EQ(entries(), QStringList({"כולם", "תשפה", "תשפו"}));
    EXPECT_EQ(years->currentText(), "תשפה");
    EXPECT_EQ(ids(again.list.get()), QStringList({"1"}));
    EXPECT_TRUE(boxes_.isEmpty()) << prompts().join('|').toStdString();
}

TEST_F(HonourEntry, NewDeleteAndClose) {
    storedHonour(false, false);
    EntryWindows e(5);
    press(e.w(), "מחק");
    EXPECT_EQ(count("SELECT count(*) FROM TBaliot"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM TBteromot"), 0);
    // The window keeps its values; saving writes the honour anew.
    EXPECT_EQ(e.c<QComboBox>("רשימת_חברים")->currentText(), "כהן משה (1)");
    boxes_.clear();
    e.save();
    EXPECT_EQ(count("SELECT count(*) FROM TBaliot"), 1);
    EXPECT_EQ(count("SELECT count(*) FROM TBteromot"), 1);
    press(e.w(), "NewRec");
    EXPECT_EQ(e.c<QLabel>("ID")->text(), "2");
    EXPECT_EQ(e.c<QComboBox>("רשימת_חברים")->currentText(), "");
    EXPECT_EQ(e.c<QLineEdit>("תרומה")->text(), "0");
    press(e.w(), "סיים");
    EXPECT_FALSE(e.w()->isVisible());
}

TEST_F(HonourEntry, ANewKindIsAddedOnlyWhenConfirmed) {
    for (const int answer : {vb::vbNo, vb::vbYes}) {
        boxes_.clear();
        answer_ = answer;
        EntryWindows e;
        auto* kind = e.c<QComboBox>("רשימת_עליות");
        typeInto(kind, "גלי'לה");
        QTest::keyClick(kind->lineEdit(), Qt::Key_Return); // on to the note
        EXPECT_EQ(prompts(), QStringList({"אשר הוספת כיבוד 'גלילה' לרשימת הכיבודים!!!"}));
        if (answer == vb::vbNo) {
            EXPECT_EQ(kind->currentText(), "");
            EXPECT_EQ(count("SELECT count(*) FROM TBtypealiot"), 9);
        } else {
            EXPECT_EQ(kind->currentText(), "גלילה");
            EXPECT_EQ(count("SELECT ID FROM TBtypealiot WHERE Ups = 'גלילה'"), 9);
            EXPECT_EQ(e.c<QLineEdit>("הערה")->text(),
                      "גלילה," + e.c<QComboBox>("רשימת_פרשיות")->currentText());
        }
    }
}

// A new kind typed and left by pressing save: the question comes, and after
// Yes the same press saves; after No nothing is saved and the emptied kind box
// holds the focus.
TEST_F(HonourEntry, SavePressedFromANewKindSavesAfterYes) {
    for (const int answer : {vb::vbYes, vb::vbNo}) {
        SCOPED_TRACE(answer);
        exec("DELETE FROM TBaliot");
        boxes_.clear();
        answer_ = answer;
        EntryWindows e;
        e.fill("כהן משה (1)", "תשפה", "וירא", "שלישי", "0");
        auto* kind = e.c<QComboBox>("רשימת_עליות");
        typeInto(kind, answer == vb::vbYes ? "גלילה" : "הגבהה");
        testsupport::Press(e.c<QPushButton>("שמור"));
        ASSERT_FALSE(boxes_.isEmpty());
        EXPECT_TRUE(boxes_[0].prompt.startsWith("אשר הוספת כיבוד"))
            << prompts().join('|').toStdString();
        EXPECT_FALSE(e.c<QPushButton>("שמור")->isDown());
        EXPECT_EQ(prompts().filter("אשר הוספת כיבוד").size(), 1);
        if (answer == vb::vbYes) {
            EXPECT_EQ(count("SELECT count(*) FROM TBaliot"), 1);
        } else {
            EXPECT_EQ(count("SELECT count(*) FROM TBaliot"), 0);
            EXPECT_EQ(kind->currentText(), "");
            EXPECT_EQ(testsupport::FocusName(), "רשימת_עליות");
        }
    }
}

TEST_F(HonourEntry, OnlyAddedKindsFromTenOnAreRenamed) {
    exec("INSERT INTO TBtypealiot (ID, Ups) VALUES (9, 'פתיחה'), (10, 'גלילה')");
    std::vector<tovel::InputBoxCall> asked;
    tovel::setInputBoxHandler([&](const tovel::InputBoxCall& call) {
        asked.push_back(call);
        return std::optional<QString>("הגבהה");
    });
    EntryWindows e;
    auto* kind = e.c<QComboBox>("רשימת_עליות");
    for (const char* name : {"פתיחה", "גלילה"}) {
        kind->setFocus();
        kind->setCurrentIndex(kind->findText(QString::fromUtf8(name)));
        // A click on the kind shows the rename button for added kinds.
        QTest::keyClick(kind, Qt::Key_Up);
        QTest::keyClick(kind, Qt::Key_Down);
        ASSERT_TRUE(e.c<QPushButton>("ערוך_כיבוד_עליה")->isVisibleTo(e.w())) << name;
        press(e.w(), "ערוך_כיבוד_עליה");
    }
    tovel::setInputBoxHandler({});
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].prompt, "בחר שם חדש לכיבוד/עליה !!");
    EXPECT_EQ(asked[0].title, "עריכת שם כיבוד/עליה");
    EXPECT_EQ(asked[0].defaultText, "גלילה");
    EXPECT_EQ(row("TBtypealiot", 10)["Ups"].toString(), "הגבהה");
    EXPECT_EQ(row("TBtypealiot", 9)["Ups"].toString(), "פתיחה");
    EXPECT_EQ(kind->currentText(), "הגבהה");
}

TEST_F(HonourEntry, TheGiftButtonPutsTheDefaultSum) {
    setSetting("מתנת_עליה", 180);
    EntryWindows e;
    press(e.w(), "הכנס_מתנה");
    EXPECT_EQ(e.c<QLineEdit>("תרומה")->text(), "180");
    EXPECT_EQ(e.w()->focusWidget(), e.c<QLineEdit>("תרומה"));
}

TEST_F(HonourEntry, TheYearBoxKeyMapAndThousands) {
    EntryWindows e;
    auto* year = e.c<tovel::YearBox>("שנה");
    const struct {
        const char* keys;
        const char* shown;
    } cases[] = {
        {",", "ת"},
        {"a", "ש"},
        {"A", "ש"},
        {",ap", "תשף"},
        {"1", ""},
        {" ", ""},
        {"\"", ""},
        {"q", ""},
        {"תשפה", "תשפה"},
        // The thousands are typed and dropped.
        {"ה'תשפה", "תשפה"},
        {"vw,apv", "תשפה"},
    };
    for (const auto& c : cases) {
        year->clear();
        e.year(QString::fromUtf8(c.keys));
        EXPECT_EQ(year->text(), QString::fromUtf8(c.shown)) << c.keys;
    }
    year->setText("ה'תשפה");
    EXPECT_EQ(year->text(), "תשפה");
    EXPECT_EQ(year->fullYear(), 5785);
    // Down gives the year before, its portions and this week's portion.
    year->setText("תשפה");
    QTest::keyClick(year, Qt::Key_Down);
    EXPECT_EQ(year->text(), "תשפד");
    EXPECT_GE(e.c<QComboBox>("רשימת_פרשיות")->findText("תזריע"), 0);
    EXPECT_EQ(e.c<QComboBox>("רשימת_פרשיות")->currentText(), tovel::LastPrsha());
    QTest::mouseClick(e.c<QWidget>("mp_shna")->findChild<QToolButton*>("up"), Qt::LeftButton);
    EXPECT_EQ(year->text(), "תשפה");
    EXPECT_EQ(e.c<QComboBox>("רשימת_פרשיות")->findText("תזריע"), -1);
}

TEST_F(HonourEntry, TheListsButtonsOpenTheEntryWindow) {
    exec("INSERT INTO TBaliot (ID, IDחבר, עליה, עליהID, שנה, פרשה) VALUES (3, 2, 'לוי', 1, "
         "'תשפה', 'נח')");
    FrmToGoUp list;
    list.show();
    for (const char* button : {"NewRec(0)", "NewRec(1)"}) {
        QString shownId;
        QTimer::singleShot(0, [&] {
            if (auto* d = qobject_cast<FrmToGoUpD*>(QApplication::activeModalWidget())) {
                shownId = d->findChild<QLabel*>("ID")->text();
                d->close();
            }
        });
        press(&list, button);
        EXPECT_EQ(shownId, QString(button) == "NewRec(0)" ? "1" : "3") << button;
    }
}

} // namespace
