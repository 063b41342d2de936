// An honour's links at two stations on one data folder: its pledge line,
// deleted by the treasurer in the finance hub and its number given to the
// next pledge; a pledge kept with its member when the honour moves to
// another one; and the member chosen from the entry window's list, deleted
// or replaced at the other station before the save. The other station is
// this test program run again, driving its own windows.
#include "db/newdb.h"
#include "entrydriver.h"
#include "finance/frmmany.h"
#include "finance/hubgrid.h"
#include "finance/moneyline.h"
#include "honours/honoursdata.h"
#include "members/memberstore.h"
#include "support/focus.h"
#include "support/stations.h"

#include <QTableView>

using namespace tovel::honours;
using namespace honourstest;

namespace {

const char* const kStationVariable = "TOVEL_PLEDGE_LINK_STATION";

// A click on the row of a hub grid whose column `key` holds `value`.
void ClickHubRow(QWidget* hub, const char* grid, const char* key, long long value) {
    auto* view = hub->findChild<QTableView*>(QString::fromUtf8(grid));
    ASSERT_NE(view, nullptr) << grid;
    auto* model = static_cast<tovel::finance::HubGridModel*>(view->model());
    for (int r = 0; r < model->rowCount(); ++r)
        if (model->cell(r, QString::fromUtf8(key)).toLongLong() == value) {
            view->scrollTo(model->index(r, 1));
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                              view->visualRect(model->index(r, 1)).center());
            ASSERT_EQ(model->cell(view->currentIndex().row(), QString::fromUtf8(key)).toLongLong(),
                      value);
            return;
        }
    FAIL() << grid << " shows no row of " << key << " " << value;
}

// The other station: "folder|action".
//   deleteline: the treasurer deletes line 20 of member 7 in the finance hub;
//   pledge95:   the treasurer's money window stores line 11 with the sum 95;
//   replace:    member 2 is deleted and a new member, who takes number 2, added;
//   delete:     member 2 is deleted.
TEST(PledgeLinkStation, Acts) {
    const QStringList parts = qEnvironmentVariable(kStationVariable).split(u'|');
    if (parts.size() != 2) GTEST_SKIP() << "runs only as the other station";
    tovel::setTodayOverride(tovel::CivilDate{2025, 1, 1});
    ASSERT_TRUE(tovel::OpenDataFiles(parts[0]));
    QStringList said;
    tovel::setMsgBoxHandler([&](const tovel::MsgBoxCall& call) {
        said << call.prompt;
        return vb::vbYes;
    });
    const QString action = parts[1];
    if (action == u"deleteline") {
        tovel::finance::FrmMany hub;
        hub.Form_Load();
        ASSERT_TRUE(testsupport::Activate(&hub));
        ClickHubRow(&hub, "ReshetTormim", "Memb", 7);
        ClickHubRow(&hub, "ReshetTrumot", "Action", 20);
        testsupport::Press(hub.findChild<QWidget*>(QStringLiteral("מחק_תרומת_מתפלל")));
        EXPECT_EQ(said, QStringList{QStringLiteral("אשר מחיקת רשומה מס' 20")});
        EXPECT_EQ(testsupport::Value("SELECT count(*) FROM TBteromot WHERE ID = 20").toInt(), 0);
    } else if (action == u"pledge95") {
        const tovel::ShownRow row = tovel::finance::LoadMoneyLine(11);
        ASSERT_FALSE(row.isNew());
        const auto at = [&](const char* column) { return row.value(QString::fromUtf8(column)); };
        tovel::finance::MoneyLineEntry line;
        line.id = 11;
        line.member = at("IDחבר").toLongLong();
        line.amount = 95;
        line.reason = at("סיבה");
        line.pledgeDate = at("תאריך_התחייבות");
        line.means = at("באמצעות");
        line.reference = at("אסמכתא");
        line.paymentDate = at("תאריך_תשלום");
        line.valueDate = at("תאריך_פרעון");
        line.kind = 1;
        EXPECT_EQ(tovel::finance::StoreMoneyLine(line, &row).result,
                  tovel::finance::SaveResult::Saved);
    } else {
        using namespace tovel::members;
        const Outcome gone = DeleteMember(LoadMemberRow(2), {});
        EXPECT_TRUE(gone.ok && gone.deleted == tovel::DeleteResult::Deleted)
            << gone.error.toStdString();
        if (action == u"replace") {
            const Outcome added = SaveMember(
                0, {{"family", "גולד"}, {"privt", "רון"}, {"min", true}, {"status", "חבר"}}, {});
            EXPECT_EQ(added.id, 2) << added.error.toStdString();
        }
    }
    tovel::setMsgBoxHandler({});
    tovel::CloseDataFiles();
    tovel::setTodayOverride(std::nullopt);
}

class PledgeLinks : public AnsweringFixture {
protected:
    void SetUp() override {
        AnsweringFixture::SetUp();
        addMember({{"ID", 1}, {"family", "אבוטבול"}, {"privt", "שמעון"}});
        addMember({{"ID", 2}, {"family", "כהן"}, {"privt", "יוסי"}});
        addMember({{"ID", 3}, {"family", "לוי"}, {"privt", "דוד"}});
        addMember({{"ID", 7}, {"family", "מזרחי"}, {"privt", "אבי"}});
        addMember({{"ID", 11}, {"family", "פרץ"}, {"privt", "משה"}});
    }
    void otherStation(const QString& action) {
        const auto station = testsupport::StartStation("PledgeLinkStation.Acts", kStationVariable,
                                                       folder_.path() + u'|' + action);
        ASSERT_TRUE(station->waitForStarted());
        ASSERT_TRUE(station->waitForFinished(120000));
        ASSERT_EQ(station->exitStatus(), QProcess::NormalExit);
        ASSERT_EQ(station->exitCode(), 0);
    }
    QStringList prompts() const {
        QStringList out;
        for (const auto& b : boxes_)
            out << b.prompt;
        return out;
    }
    // Every honour (number, member, pledge line) and every money line
    // (number, member, sum).
    static QString stored() {
        return testsupport::Value(
                   "SELECT ifnull((SELECT group_concat(x, ',') FROM (SELECT ID || ':' || IDחבר || "
                   "':' || ifnull(IDתרומה, 0) AS x FROM TBaliot ORDER BY ID)), '') || ' / ' || "
                   "ifnull((SELECT group_concat(x, ',') FROM (SELECT ID || ':' || IDחבר || ':' || "
                   "CAST(סכום AS INTEGER) AS x FROM TBteromot ORDER BY ID)), '')")
            .toString();
    }
};

// Member 7's honour 1 has pledge line 20, the last line of the ledger. The
// treasurer deletes line 20 in the finance hub; the gabbai enters honour 2
// for member 7 with a pledge, which takes the freed number 20; then deletes
// honour 1. Honour 2 keeps its pledge, and honour 1 never showed it.
TEST_F(PledgeLinks, AnotherHonoursPledgeUnderTheFreedLineNumberStays) {
    exec("INSERT INTO TBteromot (ID, IDחבר, סכום, סיבה, שולם, תאריך_תשלום, type) VALUES "
         "(19, 7, 40, 'תרומה', 1, '2024-11-01', 1)");
    exec("INSERT INTO TBaliot (ID, IDחבר, עליה, עליהID, שנה, פרשה, תאריך, הערה, IDתרומה) "
         "VALUES (1, 7, 'שלישי', 2, 'תשפה', 'וירא', '2024-11-16', 'שלישי,וירא', 20)");
    exec("INSERT INTO TBteromot (ID, IDחבר, סכום, סיבה, תאריך_התחייבות, שולם, הופק, type) "
         "VALUES (20, 7, 150, 'שלישי,וירא', '2024-11-16', 0, 0, 1)");
    otherStation(QStringLiteral("deleteline"));
    EXPECT_EQ(stored(), QStringLiteral("1:7:0 / 19:7:40"));

    EntryWindows e;
    e.fill("מזרחי אבי (7)", "תשפה", "נח", "רביעי", "200");
    e.save();
    ASSERT_EQ(stored(), QStringLiteral("1:7:0,2:7:20 / 19:7:40,20:7:200"));
    // The list shows the sum on the honour it belongs to only.
    e.entry->close();
    FrmToGoUp& list = *e.list;
    ASSERT_TRUE(testsupport::Activate(&list));
    const QStringList shown = ids(&list);
    ASSERT_EQ(shown.size(), 2);
    const int first = int(shown.indexOf(QStringLiteral("1")));
    EXPECT_EQ(cell(&list, first, kHonourAmountColumn), QString());

    boxes_.clear();
    answer_ = vb::vbYes;
    clickRow(&list, first);
    press(&list, "מחק");
    ASSERT_EQ(boxes_.size(), 1) << prompts().join('|').toStdString();
    EXPECT_FALSE(boxes_[0].prompt.contains(QStringLiteral("תימחק מכספים")))
        << boxes_[0].prompt.toStdString();
    EXPECT_EQ(stored(), QStringLiteral("2:7:20 / 19:7:40,20:7:200"));
}

// Honour 12 of member 11, with his pledge line 11 of 90, is moved to member
// 3 and the pledge kept where it was ("No"); the treasurer changes that
// pledge to 95 meanwhile; the next save asks again, saying where each answer
// leaves the pledge, and never calls it deleted. Member 11's pledge moves
// with "Yes": one pledge of the honour, never a second one.
TEST_F(PledgeLinks, AMovedHonourKeepsOnePledgeAndIsToldWhereItStays) {
    exec("INSERT INTO TBaliot (ID, IDחבר, עליה, עליהID, שנה, פרשה, תאריך, הערה, IDתרומה) "
         "VALUES (12, 11, 'שלישי', 2, 'תשפה', 'וירא', '2024-11-16', 'שלישי,וירא', 11)");
    exec("INSERT INTO TBteromot (ID, IDחבר, סכום, סיבה, תאריך_התחייבות, שולם, הופק, type) "
         "VALUES (11, 11, 90, 'שלישי,וירא', '2024-11-16', 0, 0, 1)");
    const auto question = [](int sum, const char* honourMember) {
        return QStringLiteral("אשר שמירת שינוי ברשומה קיימת !!!\r\n\r\n"
                              "לא - התרומה בסך %1 נשארת של חבר 11 (פרץ משה), והעליה של %2.\r\n"
                              "כן - התרומה בסך %1 עוברת עם העליה ל%2.")
            .arg(sum)
            .arg(QString::fromUtf8(honourMember));
    };
    EntryWindows e(12);
    ASSERT_EQ(e.c<QLineEdit>("תרומה")->text(), QStringLiteral("90"));
    choose(e.c<QComboBox>("רשימת_חברים"), "לוי דוד (3)");
    answer_ = vb::vbNo;
    e.save();
    EXPECT_EQ(prompts(), QStringList{question(90, "חבר 3 (לוי דוד)")});
    EXPECT_EQ(stored(), QStringLiteral("12:3:11 / 11:11:90"));

    otherStation(QStringLiteral("pledge95"));
    boxes_.clear();
    answer_ = vb::vbYes;
    e.save();
    EXPECT_EQ(prompts(), QStringList{question(95, "חבר 3 (לוי דוד)")});
    // The treasurer's sum stays (only the member was this user's change).
    EXPECT_EQ(stored(), QStringLiteral("12:3:11 / 11:3:95"));
    // Neither report counts the pledge twice: one line of 95 in the ledger.
    EXPECT_EQ(testsupport::Value("SELECT sum(סכום) FROM TBteromot WHERE שולם = 0").toInt(), 95);
}

// The honour entry's member list read; the other station deletes the member
// chosen, or deletes him and adds a member who takes his number; the save
// stores nothing and says so, and the list shows the members as stored.
TEST_F(PledgeLinks, AMemberGoneFromTheListIsToldAndNothingIsStored) {
    struct Case {
        const char* action;
        const char* told;
        const char* listed; // the entry of number 2 afterwards, empty: none
    };
    const Case cases[] = {
        {"delete",
         "כהן יוסי (2) נמחק בעמדה אחרת מאז שהרשימה נקראה; דבר לא נקשר אליו.\r\n"
         "העליה לא נשמרה; בחר חבר מהרשימה.",
         ""},
        {"replace",
         "כהן יוסי (2) נמחק בעמדה אחרת מאז שהרשימה נקראה, ומספרו 2 שייך כעת לגולד רון; דבר "
         "לא נקשר לאף אחד מהם.\r\nהעליה לא נשמרה; בחר חבר מהרשימה.",
         "גולד רון (2)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        exec("DELETE FROM TBmitpall WHERE ID = 2");
        addMember({{"ID", 2}, {"family", "כהן"}, {"privt", "יוסי"}});
        boxes_.clear();
        EntryWindows e;
        otherStation(QString::fromUtf8(c.action));
        e.fill("כהן יוסי (2)", "תשפה", "נח", "רביעי", "100");
        e.save();
        EXPECT_EQ(prompts(), QStringList{QString::fromUtf8(c.told)});
        EXPECT_EQ(stored(), QStringLiteral(" / "));
        const QStringList listed = entries(e.c<QComboBox>("רשימת_חברים"));
        EXPECT_FALSE(listed.contains(QStringLiteral("כהן יוסי (2)")));
        EXPECT_EQ(listed.contains(QStringLiteral("גולד רון (2)")), *c.listed != 0);
        EXPECT_EQ(e.c<QComboBox>("רשימת_חברים")->currentText(), QString());
    }
}

} // namespace
