// A member deleted at this station while another station, on the same data
// folder, changed him, deleted him, or deleted him and added a new member
// who took his number (the first free one). Each member window's delete
// deletes the member its user saw: anything else is asked about, naming
// both members (No, the default, keeps theirs), or said. The other station
// is this test program run again (support/stations.h).
#include "helpers.h"
#include "listfixture.h"
#include "members/frmalfon.h"
#include "members/frmfrienddisplay.h"
#include "members/memberstore.h"
#include "members/memberwindow.h"

#include "db/newdb.h"
#include "support/linkguard.h"
#include "support/stations.h"
#include "support/typetext.h"

#include <QFileInfo>
#include <QPushButton>
#include <memory>

using namespace listtest;
using namespace tovel::members;

namespace {

const char* const kStationVariable = "TOVEL_MEMBER_DELETE_STATION";

// Every member with his family name and head, and every honour with its
// member: what a delete must not take from the other station.
QString Stored() {
    return Value("SELECT (SELECT group_concat(x, ',') FROM (SELECT ID || ':' || family || ':' || "
                 "ifnull(ID_aba, 0) AS x FROM TBmitpall ORDER BY ID)) || ' / ' || "
                 "ifnull((SELECT group_concat(x, ',') FROM (SELECT ID || ':' || IDחבר AS x FROM "
                 "TBaliot ORDER BY ID)), '')")
        .toString();
}

} // namespace

// The other station: FOLDER|action. "replace" deletes member 4 and adds a
// new member, who takes number 4, with an honour and a child of his; "twin"
// deletes him and adds a member of his name, a woman on another tariff, who
// takes number 4; "change" renames member 4; "delete" deletes him. Through
// the routines the member windows store and delete with.
TEST(MemberDeleteStation, ChangesMemberFour) {
    // Broken on purpose: the twin's tariff 2 is not stored: it only tells him apart.
    testsupport::BreaksRuleOnPurpose("member-tariff");
    const QString task = qEnvironmentVariable(kStationVariable);
    if (task.isEmpty()) GTEST_SKIP() << "runs as the other station only";
    const QStringList parts = task.split(u'|');
    ASSERT_EQ(parts.size(), 2);
    QString error;
    ASSERT_TRUE(tovel::OpenDataFiles(parts[0], &error)) << error.toStdString();
    const QString action = parts[1];
    if (action == u"change") {
        EXPECT_TRUE(SaveMember(4, {{"family", "כהנא"}}, {}).ok);
    } else {
        ASSERT_TRUE(DeleteMember(4).ok);
        ASSERT_EQ(Value("SELECT count(*) FROM TBmitpall WHERE ID = 4").toInt(), 0);
    }
    if (action == u"twin") {
        const Outcome added =
            SaveMember(0, {{"family", "כהן"}, {"privt", "משה"}, {"min", false}, {"tariff", 2}}, {});
        ASSERT_TRUE(added.ok) << added.error.toStdString();
        ASSERT_EQ(added.id, 4);
    }
    if (action == u"replace") {
        const Outcome added = SaveMember(0, {{"family", "לוי"}, {"privt", "דוד"}}, {});
        ASSERT_TRUE(added.ok) << added.error.toStdString();
        ASSERT_EQ(added.id, 4);
        EXPECT_TRUE(SaveMember(0, {{"family", "לוי"}, {"privt", "בני"}, {"ID_aba", 4}}, {}).ok);
        Exec("INSERT INTO TBaliot (ID, IDחבר, עליה, שנה, פרשה) VALUES (1, 4, 'כהן', 'תשפה', "
             "'בראשית')");
    }
    tovel::CloseDataFiles();
}

namespace {

struct Case {
    const char* name;
    const char* window; // list, browser, record (FrmAlfonD), details (FrmDetails)
    const char* action; // the other station's
    const char* told;   // what this user is asked or told after his Yes
    bool stays;         // a member 4 is stored afterwards
    // The fields the question names, the other station's value beside this
    // one's; '|' between them; and a field it must not name (a field alike
    // in both members tells nothing).
    const char* named = nullptr;
    const char* unnamed = nullptr;
};

const char* const kOtherMember = "בעמדה האחרת \"לוי\", כאן \"כהן\"";
const char* const kTwin = "זכר: בעמדה האחרת \"לא\", כאן \"כן\"|"
                          "תעריף דמי חבר: בעמדה האחרת \"2\", כאן \"1\"";

const Case kCases[] = {
    {"ListNumberTaken", "list", "replace", "ומספרה שייך כעת לרשומה אחרת", true, kOtherMember},
    {"ListTwin", "list", "twin", "ומספרה שייך כעת לרשומה אחרת", true, kTwin, "משפחה:"},
    {"ListChanged", "list", "change", "שונתה בעמדה אחרת מאז שהוצגה כאן", true},
    {"ListDeleted", "list", "delete", "רשומה מס' 4 כבר נמחקה בעמדה אחרת", false},
    {"BrowserNumberTaken", "browser", "replace", "ומספרה שייך כעת לרשומה אחרת", true, kOtherMember},
    {"BrowserTwin", "browser", "twin", "ומספרה שייך כעת לרשומה אחרת", true, kTwin, "משפחה:"},
    {"BrowserDeleted", "browser", "delete", "רשומה מס' 4 כבר נמחקה בעמדה אחרת", false},
    {"RecordNumberTaken", "record", "replace", "ומספרה שייך כעת לרשומה אחרת", true, kOtherMember},
    {"RecordChanged", "record", "change", "שונתה בעמדה אחרת מאז שהוצגה כאן", true},
    {"RecordDeleted", "record", "delete", "רשומה מס' 4 כבר נמחקה בעמדה אחרת", false},
    {"DetailsNumberTaken", "details", "replace", "ומספרה שייך כעת לרשומה אחרת", true, kOtherMember},
};

class MemberDeleteStations : public ListFixture, public ::testing::WithParamInterface<Case> {
protected:
    void SetUp() override {
        ListFixture::SetUp();
        member(1, "אבני", "דן", true, "חבר");
        member(2, "ברק", "אבי", true, "חבר");
        member(3, "גל", "נח", true, "חבר");
        member(4, "כהן", "משה", true, "חבר", {{"tariff", 1}});
        setSetting("FldSrtAlfon", 13);
    }
    void otherStation(const QString& action) {
        const auto station = testsupport::StartStation(
            "MemberDeleteStation.ChangesMemberFour", kStationVariable,
            QFileInfo(DbMain().databaseName()).absolutePath() + u'|' + action);
        ASSERT_TRUE(station->waitForStarted());
        ASSERT_TRUE(station->waitForFinished(120000));
        ASSERT_EQ(station->exitStatus(), QProcess::NormalExit);
        ASSERT_EQ(station->exitCode(), 0);
    }
    // Shows member 4 in the window as a user does: his name typed into the
    // list's member box, or his number into the record's number box.
    static void standOnFour(QWidget* w, const QString& kind) {
        ASSERT_TRUE(testsupport::Activate(w));
        if (kind == u"record" || kind == u"details") {
            auto* box = membertest::Edit(w, "ID");
            box->setFocus();
            box->selectAll();
            testsupport::TypeText(box, QStringLiteral("4"));
            QTest::keyClick(box, Qt::Key_Return);
            ASSERT_EQ(static_cast<MemberWindow*>(w)->loadedNumber(), 4);
            return;
        }
        typeInto(child<QComboBox>(w, "רשימת_חברים"), QStringLiteral("כהן"));
        if (auto* list = qobject_cast<Frmalfon*>(w)) {
            ASSERT_EQ(list->currentId(), 4);
        }
        if (auto* browser = qobject_cast<FrmFriendDisplay*>(w)) {
            ASSERT_EQ(browser->currentId(), 4);
        }
    }
};

TEST_P(MemberDeleteStations, OnlyTheMemberShownIsDeletedAndNeverSilently) {
    const Case& c = GetParam();
    const QString kind = QString::fromUtf8(c.window);
    std::unique_ptr<QWidget> w;
    if (kind == u"list") w = std::make_unique<Frmalfon>();
    if (kind == u"browser") w = std::make_unique<FrmFriendDisplay>(nullptr);
    if (kind == u"record") w = std::make_unique<FrmAlfonD>();
    if (kind == u"details") w = std::make_unique<FrmDetails>();
    w->show();
    standOnFour(w.get(), kind);
    // The twin's tariff 2 is not stored: it only tells him apart.
    if (QString::fromUtf8(c.action) == u"twin") testsupport::BreaksRuleOnPurpose("member-tariff");
    otherStation(QString::fromUtf8(c.action));
    const QString theirs = Stored();

    // This user's confirmation is answered Yes; every other question is the
    // real box, answered with Enter: its default.
    testsupport::RealBoxFor boxes(QStringLiteral("בעמדה אחרת"), vb::vbYes);
    testsupport::Press(child<QPushButton>(w.get(), "מחק"));

    // Nothing the other station stored is gone: its member, his honour and
    // his child's link to him.
    EXPECT_EQ(Stored(), theirs);

    // The confirmation names the member the window showed.
    ASSERT_FALSE(boxes.calls.isEmpty());
    EXPECT_EQ(boxes.calls[0].prompt, QStringLiteral("האם למחוק פרטי חבר?\r\nמשה כהן (4)"));
    EXPECT_TRUE(boxes.said(QString::fromUtf8(c.told))) << boxes.prompts().join('|').toStdString();
    ASSERT_EQ(boxes.asked.size(), 1) << boxes.asked.join('|').toStdString();
    if (c.stays) {
        EXPECT_EQ(boxes.pressed, QList<QMessageBox::StandardButton>{QMessageBox::No});
    }
    // The question names the other station's member by what tells him from
    // this one, each field by its caption.
    if (c.named) {
        for (const QString& field : QString::fromUtf8(c.named).split(u'|')) {
            EXPECT_TRUE(boxes.asked[0].contains(field))
                << field.toStdString() << " in " << boxes.asked[0].toStdString();
        }
    }
    if (c.unnamed) {
        EXPECT_FALSE(boxes.asked[0].contains(QString::fromUtf8(c.unnamed)))
            << boxes.asked[0].toStdString();
    }
    EXPECT_EQ(count("SELECT count(*) FROM TBmitpall WHERE ID = 4"), c.stays ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Windows, MemberDeleteStations, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A member not changed elsewhere goes with his honours and his children's
// links, and new members still take the first free number.
class MemberDelete : public ListFixture {};

TEST_F(MemberDelete, AMemberShownAsStoredGoesWithHisLinksAndHisNumberIsTheNextNewOnes) {
    member(1, "אבני", "דן", true, "חבר");
    member(2, "כהן", "משה", true, "חבר");
    member(3, "כהן", "יוסי", true, "בן-חבר", {{"ID_aba", 2}});
    Exec("INSERT INTO TBaliot (ID, IDחבר, עליה) VALUES (1, 2, 'לוי')");
    setSetting("FldSrtAlfon", 13);
    Frmalfon w;
    w.show();
    ASSERT_TRUE(testsupport::Activate(&w));
    typeInto(child<QComboBox>(&w, "רשימת_חברים"), QStringLiteral("כהן משה"));
    ASSERT_EQ(w.currentId(), 2);
    testsupport::Press(child<QPushButton>(&w, "מחק"));
    EXPECT_EQ(count("SELECT count(*) FROM TBmitpall WHERE ID = 2"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM TBaliot"), 0);
    EXPECT_EQ(count("SELECT ID_aba FROM TBmitpall WHERE ID = 3"), 0);
    EXPECT_EQ(SaveMember(0, {{"family", "לוי"}}, {}).id, 2);
}

} // namespace
