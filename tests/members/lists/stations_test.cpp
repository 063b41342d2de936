// Two stations query the same data file at once with different choices:
// each one's member list shows only its own choice. The second station is
// this test program run again as a child process.
#include "db/newdb.h"
#include "listfixture.h"
#include "members/memberlists.h"
#include "members/memberreports.h"
#include "reports/engine/printers.h"
#include "reports/engine/proprtis.h"
#include "reports/engine/recordingtarget.h"
#include "reports/engine/report.h"
#include "reports/engine/reportregistry.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <cstdio>

using namespace listtest;
using namespace tovel::members;
using namespace tovel::reports;

namespace {

const char* const kFolderVariable = "TOVEL_OTHER_STATION_FOLDER";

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
    QProcess other;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(kFolderVariable, QFileInfo(DbMain().databaseName()).absolutePath());
    env.insert("QT_QPA_PLATFORM", "offscreen");
    other.setProcessEnvironment(env);
    other.start(QCoreApplication::applicationFilePath(),
                {"--gtest_filter=OtherStation.ListsWomen"});
    ASSERT_TRUE(other.waitForFinished(60000));
    EXPECT_EQ(other.exitCode(), 0) << other.readAllStandardError().toStdString();
    const QString out = QString::fromUtf8(other.readAllStandardOutput());
    EXPECT_TRUE(out.contains("LISTED:משפחת ברק,משפחת לוי")) << out.toStdString();
    // The next page drawn here still shows this station's men.
    EXPECT_EQ(listedFamilies(*rep), (QStringList{"משפחת אבני", "משפחת כהן"}));
    rep.reset();
    UnloadProprtis();
    setPrinterListProvider({});
}
