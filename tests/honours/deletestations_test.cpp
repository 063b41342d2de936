// An honour deleted in the honours list while another station, on the same
// data folder, changed it, deleted it, or deleted it and entered a new
// honour that took its number (the first free one). The delete deletes the
// honour its user saw, with its pledge line: anything else is asked about,
// naming both honours (No, the default, keeps theirs), or said. The other
// station is this test program run again, driving its own entry window.
#include "db/newdb.h"
#include "entrydriver.h"
#include "finance/moneyline.h"
#include "honours/honoursdata.h"
#include "support/boxes.h"
#include "support/focus.h"
#include "support/stations.h"

#include <QFileInfo>

using namespace tovel::honours;
using namespace honourstest;

namespace {

const char* const kStationVariable = "TOVEL_HONOUR_DELETE_STATION";

// Every honour with its member, portion, note and pledge, and every money
// line: what a delete must not take from the other station.
QString Stored() {
    return testsupport::Value(
               "SELECT ifnull((SELECT group_concat(x, ',') FROM (SELECT ID || ':' || IDחבר || ':' "
               "|| פרשה || ':' || ifnull(הערה, '') || ':' || ifnull(IDתרומה, 0) AS x FROM TBaliot "
               "ORDER BY ID)), '') || ' / ' || ifnull((SELECT group_concat(x, ',') FROM (SELECT "
               "ID || ':' || IDחבר || ':' || סכום AS x FROM TBteromot ORDER BY ID)), '')")
        .toString();
}

} // namespace

// The other station: "folder|action". "replace" deletes honour 5 with its
// pledge and enters a new honour with a pledge, which takes number 5;
// "change" types another note into honour 5 and saves it; "delete" deletes
// honour 5.
TEST(HonourDeleteStation, ChangesHonourFive) {
    const QStringList parts = qEnvironmentVariable(kStationVariable).split(u'|');
    if (parts.size() != 2) GTEST_SKIP() << "runs only as the other station";
    ASSERT_TRUE(tovel::OpenDataFiles(parts[0]));
    tovel::setMsgBoxHandler([](const tovel::MsgBoxCall&) { return vb::vbYes; });
    if (parts[1] == u"change") {
        EntryWindows e(5);
        typeInto(e.c<QLineEdit>("הערה"), QStringLiteral("שלהם"));
        e.save();
    } else if (parts[1] == u"kind") {
        // Another kind, the note typed back as it was: the kind alone changes.
        EntryWindows e(5);
        choose(e.c<QComboBox>("רשימת_עליות"), QStringLiteral("רביעי"));
        typeInto(e.c<QLineEdit>("הערה"), QStringLiteral("שלישי,וירא"));
        e.save();
        EXPECT_EQ(testsupport::Value("SELECT עליה || עליהID || הערה FROM TBaliot WHERE ID = 5")
                      .toString(),
                  QStringLiteral("רביעי3שלישי,וירא"));
    } else if (parts[1] == u"pledge" || parts[1] == u"bigpledge") {
        // The treasurer's money window stores the honour's pledge with 175,
        // or with 9,876,543.21.
        const tovel::ShownRow row = tovel::finance::LoadMoneyLine(40);
        ASSERT_FALSE(row.isNew());
        const auto at = [&](const char* column) { return row.value(QString::fromUtf8(column)); };
        tovel::finance::MoneyLineEntry line;
        line.id = 40;
        line.member = at("IDחבר").toLongLong();
        line.amount = parts[1] == u"pledge" ? 175 : 9876543.21;
        line.reason = at("סיבה");
        line.pledgeDate = at("תאריך_התחייבות");
        line.kind = 1;
        EXPECT_EQ(tovel::finance::StoreMoneyLine(line, &row).result,
                  tovel::finance::SaveResult::Saved);
    } else {
        // As the list deletes it: the honour and its pledge line.
        testsupport::Exec("DELETE FROM TBteromot WHERE ID = (SELECT IDתרומה FROM TBaliot WHERE "
                          "ID = 5)");
        testsupport::Exec("DELETE FROM TBaliot WHERE ID = 5");
    }
    if (parts[1] == u"replace") {
        EntryWindows e;
        e.fill("לוי דוד (2)", "תשפה", "נח", "רביעי", "200");
        e.save();
        EXPECT_EQ(testsupport::Value("SELECT IDחבר FROM TBaliot WHERE ID = 5").toInt(), 2);
    }
    tovel::setMsgBoxHandler({});
    tovel::CloseDataFiles();
}

namespace {

struct Case {
    const char* name;
    const char* action; // the other station's
    bool confirmed;     // this user is asked to confirm first (his honour is there)
    const char* told;   // what he is asked or told then
    const char* naming; // a line of the question that names both honours
    bool stays;         // an honour 5 is stored afterwards
};

const Case kCases[] = {
    {"NumberTaken", "replace", false, "ומספרה שייך כעת לרשומה אחרת",
     "מספר חבר: בעמדה האחרת \"2\", כאן \"1\"", true},
    {"Changed", "change", true, "שונתה בעמדה אחרת מאז שהוצגה כאן",
     "הערה/סיבת תרומה: בעמדה האחרת \"שלהם\", כאן \"שלישי,וירא\"", true},
    {"Deleted", "delete", false, "רשומה מס' 5 כבר נמחקה בעמדה אחרת", nullptr, false},
};

class HonourDelete : public HonoursFixture {
protected:
    void SetUp() override {
        HonoursFixture::SetUp();
        ASSERT_TRUE(tovel::SetSetting(DbMain(), "FldSrtAliot", 9));
        addMember({{"ID", 1}, {"family", "כהן"}, {"privt", "משה"}});
        addMember({{"ID", 2}, {"family", "לוי"}, {"privt", "דוד"}});
        for (int id = 1; id <= 4; ++id)
            exec("INSERT INTO TBaliot (ID, IDחבר, עליה, עליהID, שנה, פרשה, תאריך) VALUES "
                 "(?, 1, 'כהן', 0, 'תשפה', 'בראשית', '2024-10-26')",
                 {id});
        exec("INSERT INTO TBaliot (ID, IDחבר, עליה, עליהID, שנה, פרשה, תאריך, הערה, IDתרומה) "
             "VALUES (5, 1, 'שלישי', 2, 'תשפה', 'וירא', '2024-11-16', 'שלישי,וירא', 40)");
        exec("INSERT INTO TBteromot (ID, IDחבר, סכום, סיבה, תאריך_התחייבות, הופק, שולם, type) "
             "VALUES (40, 1, 150, 'שלישי,וירא', '2024-11-16', 0, 0, 1)");
    }
    void otherStation(const QString& action) {
        const auto station = testsupport::StartStation(
            "HonourDeleteStation.ChangesHonourFive", kStationVariable,
            QFileInfo(DbMain().databaseName()).absolutePath() + u'|' + action);
        ASSERT_TRUE(station->waitForStarted());
        ASSERT_TRUE(station->waitForFinished(120000));
        ASSERT_EQ(station->exitStatus(), QProcess::NormalExit);
        ASSERT_EQ(station->exitCode(), 0);
    }
};

class HonourDeleteStations : public HonourDelete, public ::testing::WithParamInterface<Case> {};

TEST_P(HonourDeleteStations, OnlyTheHonourShownIsDeletedAndNeverSilently) {
    const Case& c = GetParam();
    FrmToGoUp w;
    w.show();
    ASSERT_TRUE(testsupport::Activate(&w));
    clickRow(&w, 4);
    ASSERT_EQ(w.currentId(), 5);
    otherStation(QString::fromUtf8(c.action));
    const QString theirs = Stored();

    // This user's confirmation is answered Yes; every other question is the
    // real box, answered with Enter: its default.
    testsupport::RealBoxFor boxes(QStringLiteral("בעמדה אחרת"), vb::vbYes);
    press(&w, "מחק");

    // Nothing the other station stored is gone: its honour and its pledge.
    EXPECT_EQ(Stored(), theirs);

    // The confirmation names the honour the user chose, never another one.
    if (c.confirmed) {
        ASSERT_FALSE(boxes.calls.isEmpty());
        EXPECT_TRUE(boxes.calls[0].prompt.startsWith(QStringLiteral("משה כהן(1)\r\nעלה שלישי")))
            << boxes.calls[0].prompt.toStdString();
    }
    for (const auto& call : boxes.calls)
        EXPECT_FALSE(call.prompt.contains(QStringLiteral("דוד לוי(2)")))
            << call.prompt.toStdString();
    EXPECT_TRUE(boxes.said(QString::fromUtf8(c.told))) << boxes.prompts().join('|').toStdString();
    ASSERT_EQ(boxes.asked.size(), 1) << boxes.asked.join('|').toStdString();
    if (c.naming) {
        EXPECT_TRUE(boxes.asked[0].contains(QString::fromUtf8(c.naming)))
            << boxes.asked[0].toStdString();
    }
    if (c.stays) {
        EXPECT_EQ(boxes.pressed, QList<QMessageBox::StandardButton>{QMessageBox::No});
    }
    EXPECT_EQ(testsupport::Value("SELECT count(*) FROM TBaliot WHERE ID = 5").toInt(),
              c.stays ? 1 : 0);
    // The list shows the honours as stored.
    EXPECT_EQ(ids(&w).contains(QStringLiteral("5")), c.stays);
}

INSTANTIATE_TEST_SUITE_P(List, HonourDeleteStations, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The other station changes what the delete's question named while the
// question is up: the honour's kind, or its pledge's sum. The delete asks
// again, naming the change, and Enter (its default) keeps the honour and
// its pledge.
struct ChangedCase {
    const char* name;
    const char* action;
    const char* naming; // the line of the second question
};

const ChangedCase kChangedCases[] = {
    {"Kind", "kind", "עליה / כיבוד: בעמדה האחרת \"רביעי\", כאן \"שלישי\""},
    {"Pledge", "pledge", "סכום תרומה: בעמדה האחרת \"175\", כאן \"150\""},
    // A sum of many digits in the money format, not in a number's plain text.
    {"LargePledge", "bigpledge", "סכום תרומה: בעמדה האחרת \"9,876,543"},
};

class ChangedWhileAsked : public HonourDelete, public ::testing::WithParamInterface<ChangedCase> {};

TEST_P(ChangedWhileAsked, IsAskedAgainAndEnterKeepsTheHonour) {
    const ChangedCase& c = GetParam();
    FrmToGoUp w;
    w.show();
    ASSERT_TRUE(testsupport::Activate(&w));
    clickRow(&w, 4);
    ASSERT_EQ(w.currentId(), 5);
    struct Seen {
        QStringList confirmations, asked;
        QList<QMessageBox::StandardButton> pressed;
    } seen;
    const QString action = QString::fromUtf8(c.action);
    tovel::setMsgBoxHandler([this, seen = &seen, action](const tovel::MsgBoxCall& c) {
        // The real box's answering replaces this handler (and so this
        // closure) for its span: nothing captured is read after that.
        Seen* const s = seen;
        const tovel::MsgBoxCall call = c;
        if (call.prompt.contains(QStringLiteral("אשר אם ברצונך למחוק רשומה זו"))) {
            s->confirmations << call.prompt;
            otherStation(action);
            return int(vb::vbYes);
        }
        // Every other question is the real box, answered with Enter.
        testsupport::EnterOnBoxes real;
        const int answer =
            tovel::MsgBox(call.prompt, call.style, call.title, QApplication::activeWindow());
        s->asked << real.asked;
        s->pressed << real.pressed;
        return answer;
    });
    press(&w, "מחק");
    tovel::setMsgBoxHandler({});
    ASSERT_EQ(seen.confirmations.size(), 1);
    EXPECT_TRUE(seen.confirmations[0].contains(QStringLiteral("עלה שלישי")));
    EXPECT_TRUE(seen.confirmations[0].contains(QStringLiteral("תרומתו בסך 150 שקל")));
    ASSERT_EQ(seen.asked.size(), 1) << seen.asked.join('|').toStdString();
    EXPECT_TRUE(seen.asked[0].contains(QString::fromUtf8(c.naming))) << seen.asked[0].toStdString();
    EXPECT_EQ(seen.pressed, QList<QMessageBox::StandardButton>{QMessageBox::No});
    EXPECT_EQ(testsupport::Value("SELECT count(*) FROM TBaliot WHERE ID = 5").toInt(), 1);
    EXPECT_EQ(testsupport::Value("SELECT count(*) FROM TBteromot WHERE ID = 40").toInt(), 1);
}

INSTANTIATE_TEST_SUITE_P(List, ChangedWhileAsked, ::testing::ValuesIn(kChangedCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Yes to the question about the other station's new honour deletes it with
// its own pledge line, and this station's old honour is gone already.
TEST_F(HonourDelete, YesToTheNewHonourDeletesItWithItsPledge) {
    FrmToGoUp w;
    w.show();
    ASSERT_TRUE(testsupport::Activate(&w));
    clickRow(&w, 4);
    otherStation(QStringLiteral("replace"));
    const long long line =
        testsupport::Value("SELECT IDתרומה FROM TBaliot WHERE ID = 5").toLongLong();
    ASSERT_GT(line, 0);
    testsupport::RealBoxFor boxes(QStringLiteral("בעמדה אחרת"), vb::vbYes, QMessageBox::Yes);
    press(&w, "מחק");
    EXPECT_EQ(boxes.asked.size(), 1);
    EXPECT_EQ(testsupport::Value("SELECT count(*) FROM TBaliot WHERE ID = 5").toInt(), 0);
    EXPECT_EQ(testsupport::Value("SELECT count(*) FROM TBteromot WHERE ID = ?", {line}).toInt(), 0);
    EXPECT_EQ(testsupport::Value("SELECT count(*) FROM TBaliot").toInt(), 4);
}

} // namespace
