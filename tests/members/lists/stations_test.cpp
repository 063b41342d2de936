// Two stations query the same data file at once with different choices:
// each one's member list shows only its own choice. The second station is
// this test program run again (support/stations.h).
#include "db/dbdef.h"
#include "db/newdb.h"
#include "db/transaction.h"
#include "listfixture.h"
#include "members/frmalfon.h"
#include "members/memberlists.h"
#include "members/memberreports.h"
#include "members/memberwindow.h"
#include "reports/engine/printers.h"
#include "reports/engine/proprtis.h"
#include "reports/engine/recordingtarget.h"
#include "reports/engine/report.h"
#include "reports/engine/reportregistry.h"
#include "support/stations.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <cstdio>

#include "support/press.h"

using namespace listtest;
using namespace tovel::members;
using namespace tovel::reports;

namespace {

const char* const kFolderVariable = "TOVEL_OTHER_STATION_FOLDER";
const char* const kPledgeVariable = "TOVEL_PLEDGE_STATION_FILE";

// The family names a member list page shows (texts of the family column).
QStringList listedFamilies(report& rep) {
    RecordingTarget t;
    rep.הפעל_דוח(t, 1);
    QStringList out;
    for (const DrawItem& it : t.texts())
        if (it.text.startsWith("משפחת")) out << it.text;
    return out;
}

std::unique_ptr<report> memberList() {
    setPrinterListProvider([] { return PrinterList{}; });
    auto rep = std::make_unique<report>();
    rep->שם_דוח->setText("Re_mitpall");
    rep->zoom->setEditText("100");
    return rep;
}

} // namespace

// The other station: women only, printed to its standard output. Runs only
// as the child of the test below.
TEST(OtherStation, ListsWomen) {
    const QString folder = qEnvironmentVariable(kFolderVariable);
    if (folder.isEmpty()) GTEST_SKIP() << "runs as the second station only";
    ASSERT_TRUE(tovel::OpenDataFiles(folder));
    ScopedReport entry({"Re_mitpall", 1, "רשימת מתפללים", &Re_mitpall});
    QueryChoice women;
    women.male = false;
    women.female = true;
    ASSERT_GT(FillQueryTable(DbMain(), QueryCondition(women)), 0);
    auto rep = memberList();
    std::printf("LISTED:%s\n", qPrintable(listedFamilies(*rep).join(',')));
    std::fflush(stdout);
    rep.reset();
    tovel::CloseDataFiles();
}

class TwoStations : public ListFixture {};

TEST_F(TwoStations, EachMemberListShowsItsOwnChoice) {
    member(1, "משפחת כהן", "משה", true, "חבר");
    member(2, "משפחת לוי", "רחל", false, "חבר");
    member(3, "משפחת אבני", "דן", true, "חבר");
    member(4, "משפחת ברק", "שרה", false, "חבר");
    ScopedReport entry({"Re_mitpall", 1, "רשימת מתפללים", &Re_mitpall});
    // This station chooses the men and keeps its list open...
    QueryChoice men;
    ASSERT_EQ(FillQueryTable(DbMain(), QueryCondition(men)), 2);
    auto rep = memberList();
    EXPECT_EQ(listedFamilies(*rep), (QStringList{"משפחת אבני", "משפחת כהן"}));
    // ...while the other station chooses the women on the same file.
    const auto other = testsupport::StartStation(
        QStringLiteral("OtherStation.ListsWomen"), kFolderVariable,
        QFileInfo(DbMain().databaseName()).absolutePath(), QProcess::SeparateChannels);
    ASSERT_TRUE(other->waitForFinished(60000));
    EXPECT_EQ(other->exitCode(), 0) << other->readAllStandardError().toStdString();
    const QString out = QString::fromUtf8(other->readAllStandardOutput());
    EXPECT_TRUE(out.contains("LISTED:משפחת ברק,משפחת לוי")) << out.toStdString();
    // The next page drawn here still shows this station's men.
    EXPECT_EQ(listedFamilies(*rep), (QStringList{"משפחת אבני", "משפחת כהן"}));
    rep.reset();
    UnloadProprtis();
    setPrinterListProvider({});
}

// The other station: saves a pledge of member 3 on the data file named by
// its environment, then ends. Runs only as the child of the test below.
TEST(OtherStation, SavesAPledgeOfMemberThree) {
    const QString file = qEnvironmentVariable(kPledgeVariable);
    if (file.isEmpty()) GTEST_SKIP() << "runs as the second station only";
    QString error;
    ASSERT_TRUE(tovel::OpenDb(kDbMainConnection, file, &error)) << error.toStdString();
    {
        tovel::Transaction t(DbMain());
        ASSERT_TRUE(t.isActive()) << t.error().toStdString();
        QSqlQuery q(DbMain());
        ASSERT_TRUE(q.exec("INSERT INTO TBteromot (ID, IDחבר, סכום, שולם, תאריך_התחייבות, type) "
                           "VALUES (1, 3, 50, 0, '2024-01-01', 1)"));
        ASSERT_TRUE(t.commit(&error)) << error.toStdString();
    }
    tovel::CloseDb(kDbMainConnection);
}

// Answers the delete question after another station saved a pledge of
// member 3; every other box is answered Yes.
class PledgeDuringQuestion {
public:
    PledgeDuringQuestion() : file_(DbMain().databaseName()) {
        tovel::setMsgBoxHandler([this](const tovel::MsgBoxCall& c) {
            asked << c.prompt;
            if (c.prompt.startsWith("האם למחוק פרטי חבר?") && otherExit == -1) {
                otherExit = -2;
                QProcess other;
                QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
                env.insert(kPledgeVariable, file_);
                other.setProcessEnvironment(env);
                other.setProcessChannelMode(QProcess::ForwardedChannels);
                other.start(QCoreApplication::applicationFilePath(),
                            {"--gtest_filter=OtherStation.SavesAPledgeOfMemberThree"});
                if (other.waitForFinished(60000)) otherExit = other.exitCode();
            }
            return vb::vbYes;
        });
    }
    ~PledgeDuringQuestion() { tovel::setMsgBoxHandler({}); }
    QStringList asked;
    int otherExit = -1;

private:
    QString file_;
};

// The member record window's delete, likewise.
TEST_F(TwoStations, APledgeSavedWhileTheRecordWindowAsksKeepsTheMember) {
    member(3, "כהן", "משה", true, "חבר");
    PledgeDuringQuestion station;
    tovel::members::FrmAlfonD w;
    w.show();
    w.UpDaterecord(3);
    testsupport::Press(child<QPushButton>(&w, "מחק"));
    EXPECT_EQ(station.otherExit, 0);
    EXPECT_EQ(station.asked, (QStringList{"האם למחוק פרטי חבר?\r\nמשה כהן (3)",
                                          "לא ניתן למחוק פרטי חבר!!!\r\nקיימים נתונים עליו "
                                          "בהנהלת חשבונות !"}));
    EXPECT_EQ(count("SELECT count(*) FROM TBmitpall WHERE ID = 3"), 1);
    EXPECT_EQ(count("SELECT count(*) FROM TBteromot WHERE IDחבר = 3"), 1);
}

// The delete asks first; a pledge that another station saves while the
// question is open keeps the member, so no ledger row is left without him.
TEST_F(TwoStations, APledgeSavedWhileTheDeleteIsAskedKeepsTheMember) {
    member(3, "כהן", "משה", true, "חבר");
    member(4, "לוי", "דוד", true, "חבר");
    setSetting("FldSrtAlfon", 13);
    PledgeDuringQuestion station;
    auto w = std::make_unique<Frmalfon>();
    w->show();
    typeInto(child<QComboBox>(w.get(), "רשימת_חברים"), "כהן");
    ASSERT_EQ(w->currentId(), 3);
    testsupport::Press(child<QPushButton>(w.get(), "מחק"));
    EXPECT_EQ(station.otherExit, 0);
    EXPECT_EQ(station.asked, (QStringList{"האם למחוק פרטי חבר?\r\nמשה כהן (3)",
                                          "לא ניתן למחוק פרטי חבר!!!\r\nקיימים נתונים עליו בהנהלת "
                                          "חשבונות !"}));
    EXPECT_EQ(count("SELECT count(*) FROM TBmitpall WHERE ID = 3"), 1);
    EXPECT_EQ(count("SELECT count(*) FROM TBteromot WHERE IDחבר = 3"), 1);
    // Another member without ledger rows still goes.
    typeInto(child<QComboBox>(w.get(), "רשימת_חברים"), "לוי");
    ASSERT_EQ(w->currentId(), 4);
    testsupport::Press(child<QPushButton>(w.get(), "מחק"));
    EXPECT_EQ(count("SELECT count(*) FROM TBmitpall WHERE ID = 4"), 0);
}
