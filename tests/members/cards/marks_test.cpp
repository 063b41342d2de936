// The members chosen for a printout are the station's own: replaced whole in
// one transaction, so that a failure keeps the earlier choice, and never
// another station's, so that a station's print uses its own choice whatever
// another one chooses meanwhile. The second station is this test program
// run again (support/stations.h).
#include "cardfixture.h"
#include "db/dbdef.h"
#include "db/newdb.h"
#include "db/shownrow.h"
#include "members/frmselect.h"
#include "members/frmticket.h"
#include "reports/engine/previewbox.h"
#include "support/focus.h"
#include "support/linkguard.h"
#include "support/pdftext.h"
#include "support/press.h"
#include "support/stations.h"

#include <QApplication>
#include <QImage>
#include <QListWidget>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QToolButton>

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlQuery>
#include <cstdio>

using namespace cardtest;
using namespace tovel::members;

namespace {

const char* const kFolderVariable = "TOVEL_CARDS_OTHER_STATION";
const char* const kPrintVariable = "TOVEL_CARDS_PRINT_STATION";
const char* const kReplaceVariable = "TOVEL_CARDS_REPLACING_STATION";
const char* const kDeleteVariable = "TOVEL_CARDS_DELETING_STATION";
constexpr int kRounds = 60;

QVector<long long> sorted(QVector<long long> ids) {
    std::sort(ids.begin(), ids.end());
    return ids;
}

} // namespace

// The other station chooses members 2 and 4 again and again, and reads its
// own choice back each time. Runs only as the child of the test below.
TEST(OtherCardStation, ChoosesTwoAndFour) {
    const QString folder = qEnvironmentVariable(kFolderVariable);
    if (folder.isEmpty()) GTEST_SKIP() << "runs as the second station only";
    ASSERT_TRUE(tovel::OpenDataFiles(folder));
    int done = 0;
    for (int i = 0; i < kRounds; ++i) {
        QString error;
        if (SetMarks(DbMain(), {2, 4}, &error) &&
            sorted(MarkedMembers(DbMain())) == QVector<long long>{2, 4})
            ++done;
    }
    std::printf("DONE:%d\n", done);
    std::fflush(stdout);
    tovel::CloseDataFiles();
}

// The other station of the print test: FOLDER. It ticks member 3 for the
// member cards (the card window's choice), says so in FOLDER/chosen, waits
// for FOLDER/go and writes what its cards would print into FOLDER/printed.
TEST(OtherCardStation, ChoosesThreeAndPrints) {
    const QString folder = qEnvironmentVariable(kPrintVariable);
    if (folder.isEmpty()) GTEST_SKIP() << "runs as the second station only";
    ASSERT_TRUE(tovel::OpenDataFiles(folder));
    QString error;
    ASSERT_TRUE(SetMarks(DbMain(), {3}, &error)) << error.toStdString();
    testsupport::WriteStationFile(folder + "/chosen", "1");
    testsupport::WaitForGo(folder + "/go");
    QStringList printed;
    for (long long id : MarkedMembers(DbMain()))
        printed << QString::number(id);
    testsupport::WriteStationFile(folder + "/printed", printed.join(u','));
    tovel::CloseDataFiles();
}

// The other station of the replacement tests: deletes member 4 of FOLDER
// and adds a new member, who takes the number freed.
TEST(OtherCardStation, ReplacesMemberFour) {
    const QString folder = qEnvironmentVariable(kReplaceVariable);
    if (folder.isEmpty()) GTEST_SKIP() << "runs as the second station only";
    ASSERT_TRUE(tovel::OpenDataFiles(folder));
    QSqlQuery q(DbMain());
    ASSERT_TRUE(q.exec("DELETE FROM TBmitpall WHERE ID = 4"));
    const tovel::StoredShownRow s = tovel::StoreShownRow(
        DbMain(), tovel::NewShownRow("TBmitpall", tovel::NewKey::FirstFreeFrom1),
        {{"family", "חדשני"}, {"privt", "נכנס"}, {"min", 1}, {"status", "חבר"}}, {});
    ASSERT_EQ(s.result, tovel::StoreResult::Saved) << s.error.toStdString();
    ASSERT_EQ(s.id, 4);
    tovel::CloseDataFiles();
}

// The other station of the test of a choice all gone: deletes members 1 to
// 4 of FOLDER.
TEST(OtherCardStation, DeletesOneToFour) {
    const QString folder = qEnvironmentVariable(kDeleteVariable);
    if (folder.isEmpty()) GTEST_SKIP() << "runs as the second station only";
    ASSERT_TRUE(tovel::OpenDataFiles(folder));
    QSqlQuery q(DbMain());
    ASSERT_TRUE(q.exec("DELETE FROM TBmitpall WHERE ID BETWEEN 1 AND 4"));
    ASSERT_EQ(q.numRowsAffected(), 4);
    tovel::CloseDataFiles();
}

class Marks : public CardFixture {
protected:
    void SetUp() override {
        CardFixture::SetUp();
        for (int id = 1; id <= 5; ++id)
            member(id, QString("משפחה %1").arg(id), "פרטי", true, "חבר");
    }
};

TEST_F(Marks, AFailedChoiceKeepsTheEarlierOne) {
    mark({2});
    Exec("CREATE TEMP TRIGGER refuse BEFORE INSERT ON temp.TBmarked "
         "WHEN NEW.ID = 3 BEGIN SELECT RAISE(ABORT, 'refused'); END");
    QString error;
    EXPECT_FALSE(SetMarks(DbMain(), {1, 3}, &error));
    EXPECT_TRUE(error.contains("refused")) << error.toStdString();
    EXPECT_EQ(MarkedMembers(DbMain()), QVector<long long>{2});
    Exec("DROP TRIGGER temp.refuse");
    EXPECT_TRUE(SetMarks(DbMain(), {1, 3}, &error));
    EXPECT_EQ(sorted(MarkedMembers(DbMain())), (QVector<long long>{1, 3}));
    // The data file's own flag is no choice of this station.
    Exec("UPDATE TBmitpall SET mark = 1 WHERE ID = 5");
    EXPECT_EQ(CountMarked(DbMain()), 2);
}

// A page reads the member at its place of the print order; a change of the
// marks, of a name or of a member's fields between two pages shows on the
// next one, whether this station or another one made it. Another station's
// choice is its own and changes nothing here.
TEST_F(Marks, TheMemberAtAPlaceFollowsEveryChange) {
    mark({1, 2, 3});
    auto at = [](int place) { return RowId(MarkedMemberAt(DbMain(), place)); };
    EXPECT_EQ(at(0), 1);
    EXPECT_EQ(at(2), 3);
    EXPECT_EQ(at(3), 0);
    EXPECT_EQ(at(-1), 0);
    Exec("UPDATE TBmitpall SET family = 'משפחה 9' WHERE ID = 1");
    EXPECT_EQ(at(0), 2);
    EXPECT_EQ(at(2), 1);
    mark({3, 5});
    EXPECT_EQ(at(0), 3);
    EXPECT_EQ(at(1), 5);
    EXPECT_EQ(at(2), 0);
    {
        tovel::ScopedDb other(DbMain().databaseName());
        ASSERT_TRUE(other.isOpen());
        QSqlQuery q(other.db());
        ASSERT_TRUE(q.exec("UPDATE TBmitpall SET address = 'הגפן 3' WHERE ID = 5"));
        ASSERT_TRUE(SetMarks(other.db(), {4}));
    }
    EXPECT_EQ(FieldText(MarkedMemberAt(DbMain(), 1), "address"), QString("הגפן 3"));
    EXPECT_EQ(at(0), 3);
    EXPECT_EQ(at(1), 5);
    EXPECT_EQ(at(2), 0);
}

// What a page read inside a transaction that is then rolled back is not
// kept: the count and the order read afterwards are those of the file.
TEST_F(Marks, ARolledBackChangeIsNotKept) {
    mark({1, 2});
    EXPECT_EQ(CountMarked(DbMain()), 2);
    EXPECT_EQ(RowId(MarkedMemberAt(DbMain(), 0)), 1);
    Exec("BEGIN");
    Exec("INSERT INTO temp.TBmarked (ID, rid) SELECT ID, rowid FROM TBmitpall WHERE ID = 3");
    Exec("UPDATE TBmitpall SET family = 'משפחה 9' WHERE ID = 1");
    EXPECT_EQ(CountMarked(DbMain()), 3);
    EXPECT_EQ(RowId(MarkedMemberAt(DbMain(), 0)), 2);
    Exec("ROLLBACK");
    EXPECT_EQ(CountMarked(DbMain()), 2);
    EXPECT_EQ(RowId(MarkedMemberAt(DbMain(), 0)), 1);
    EXPECT_EQ(RowId(MarkedMemberAt(DbMain(), 1)), 2);
}

// Two stations choosing at once: each reads its own whole choice, every time.
TEST_F(Marks, TwoStationsChoosingAtOnceEachKeepTheirOwn) {
    const auto other = testsupport::StartStation(
        QStringLiteral("OtherCardStation.ChoosesTwoAndFour"), kFolderVariable,
        QFileInfo(DbMain().databaseName()).absolutePath(), QProcess::SeparateChannels);
    ASSERT_TRUE(other->waitForStarted(30000));
    const QVector<long long> mine = {1, 3};
    for (int i = 0; i < kRounds; ++i) {
        QString error;
        ASSERT_TRUE(SetMarks(DbMain(), mine, &error)) << error.toStdString();
        EXPECT_EQ(sorted(MarkedMembers(DbMain())), mine) << "round " << i;
    }
    ASSERT_TRUE(other->waitForFinished(60000));
    EXPECT_EQ(other->exitCode(), 0) << other->readAllStandardError().toStdString();
    EXPECT_TRUE(QString::fromUtf8(other->readAllStandardOutput())
                    .contains(QString("DONE:%1").arg(kRounds)));
    EXPECT_EQ(sorted(MarkedMembers(DbMain())), mine);
}

// A chooses members 1 and 2 in the member picker (as the finance hub's
// members' statements offer them); B meanwhile ticks member 3 for the
// member cards. B's print prints member 3, and A's prints 1 and 2.
TEST_F(Marks, EachStationsPrintUsesItsOwnChoice) {
    const QString folder = QFileInfo(DbMain().databaseName()).absolutePath();
    // The members the hub proposes.
    mark({1, 2, 3});
    tovel::members::FrmSelect picker;
    picker.show();
    ASSERT_TRUE(testsupport::Activate(&picker));
    auto* source = picker.findChild<QListWidget*>("source");
    ASSERT_EQ(source->count(), 3);
    auto press = [&picker](const char* name) {
        testsupport::Press(picker.findChild<QPushButton*>(QString::fromUtf8(name)));
    };
    // The first two proposals (משפחה 1, משפחה 2) to the chosen list.
    for (int i = 0; i < 2; ++i) {
        testsupport::Press(source->viewport(), Qt::LeftButton, {},
                           source->visualItemRect(source->item(0)).center());
        press("Copy1");
    }
    const auto other = testsupport::StartStation(
        QStringLiteral("OtherCardStation.ChoosesThreeAndPrints"), kPrintVariable, folder);
    ASSERT_TRUE(other->waitForStarted(30000));
    for (int i = 0; i < 60000 && testsupport::ReadStationFile(folder + "/chosen").isEmpty(); ++i)
        QThread::msleep(1);
    ASSERT_FALSE(testsupport::ReadStationFile(folder + "/chosen").isEmpty());
    press("Action");
    EXPECT_FALSE(picker.isVisible());
    QFile(folder + "/go").open(QIODevice::WriteOnly);
    ASSERT_TRUE(other->waitForFinished(60000));
    EXPECT_EQ(other->exitCode(), 0);
    EXPECT_EQ(testsupport::ReadStationFile(folder + "/printed"), QStringLiteral("3"));
    EXPECT_EQ(sorted(MarkedMembers(DbMain())), (QVector<long long>{1, 2}));
    // A's member sheets: one page for each of its members, in order.
    auto rep = open(QStringLiteral("דוח_פרטי_חבר"));
    QStringList families;
    for (int page = 1; page <= 2; ++page) {
        const auto t = run(*rep, page);
        for (const DrawItem& item : t->texts())
            if (item.text.startsWith(QStringLiteral("משפחה "))) families << item.text;
    }
    EXPECT_EQ(rep->מספר_הדפים->text(), "2");
    EXPECT_TRUE(families.contains(QStringLiteral("משפחה 1"))) << families.join('|').toStdString();
    EXPECT_TRUE(families.contains(QStringLiteral("משפחה 2"))) << families.join('|').toStdString();
    EXPECT_FALSE(families.contains(QStringLiteral("משפחה 3"))) << families.join('|').toStdString();
}

namespace {

// Every text a report drew on its pages, the page count read after each.
QStringList printedTexts(report& rep) {
    QStringList out;
    for (int page = 1; page == 1 || page <= rep.מספר_הדפים->text().toInt(); ++page) {
        RecordingTarget t;
        rep.הפעל_דוח(t, page);
        for (const DrawItem& it : t.texts())
            out << it.text;
    }
    return out;
}

void deleteOneToFourAtTheOtherStation() {
    const auto other = testsupport::StartStation(
        QStringLiteral("OtherCardStation.DeletesOneToFour"), kDeleteVariable,
        QFileInfo(DbMain().databaseName()).absolutePath());
    ASSERT_TRUE(other->waitForFinished(60000));
    ASSERT_EQ(other->exitCode(), 0);
}

// The pixels of the preview's page, as the user sees it, that are not paper
// white: what the page draws.
int InkedPixels(report& rep) {
    const QImage page = rep.previewBox()->grab().toImage();
    int inked = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if (qGray(page.pixel(x, y)) < 200) ++inked;
    return inked;
}

void replaceMemberFourAtTheOtherStation() {
    const auto other = testsupport::StartStation(
        QStringLiteral("OtherCardStation.ReplacesMemberFour"), kReplaceVariable,
        QFileInfo(DbMain().databaseName()).absolutePath());
    ASSERT_TRUE(other->waitForFinished(60000));
    ASSERT_EQ(other->exitCode(), 0);
}

} // namespace

// B ticks members 2 and 4 in the card window; A deletes member 4 and adds a
// new member, who takes number 4, before B prints or while B's preview is
// open. B's cards and sheets print member 2 and never the new member; a
// print pressed after the change says that member 4 was left out.
TEST_F(Marks, AChosenMemberReplacedMeanwhileIsLeftOutAndSaid) {
    // The chosen member is replaced after the choice: what the test shows.
    testsupport::BreaksRuleOnPurpose("chosen-mark");
    struct Case {
        const char* button;
        bool whileShown; // A's change comes while B's preview is open
    };
    for (const Case& c : {Case{"אשר(0)", false}, Case{"אשר(2)", false}, Case{"אשר(0)", true},
                          Case{"אשר(2)", true}}) {
        SCOPED_TRACE(std::string(c.button) + (c.whileShown ? " while shown" : " before"));
        Exec("DELETE FROM TBmitpall WHERE ID = 4");
        member(4, "משפחה 4", "פרטי", true, "חבר");
        boxes_->clear();
        tovel::members::FrmTicket w;
        w.show();
        auto* list = w.findChild<QListWidget*>("רשימת_חברים");
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->count(), 6);
        for (int entry : {2, 4}) {
            ASSERT_EQ(list->item(entry)->text(), QString("משפחה %1 פרטי").arg(entry));
            list->setCurrentRow(entry);
            list->setFocus();
            QTest::keyClick(list, Qt::Key_Space);
        }
        if (!c.whileShown) replaceMemberFourAtTheOtherStation();
        bool shown = false;
        QStringList printed, reprinted;
        QTimer::singleShot(0, [&] {
            auto* rep = dynamic_cast<report*>(QApplication::activeModalWidget());
            if (!rep) return;
            shown = true;
            printed = printedTexts(*rep);
            if (c.whileShown) {
                replaceMemberFourAtTheOtherStation();
                reprinted = printedTexts(*rep);
            }
            rep->close();
        });
        press(&w, c.button);
        ASSERT_TRUE(shown);
        EXPECT_TRUE(printed.contains("משפחה 2")) << printed.join('|').toStdString();
        EXPECT_FALSE(printed.contains("חדשני")) << printed.join('|').toStdString();
        if (c.whileShown) {
            EXPECT_TRUE(printed.contains("משפחה 4")) << printed.join('|').toStdString();
            EXPECT_TRUE(reprinted.contains("משפחה 2")) << reprinted.join('|').toStdString();
            EXPECT_FALSE(reprinted.contains("חדשני")) << reprinted.join('|').toStdString();
            EXPECT_FALSE(reprinted.contains("משפחה 4")) << reprinted.join('|').toStdString();
        } else {
            EXPECT_FALSE(printed.contains("משפחה 4")) << printed.join('|').toStdString();
            ASSERT_EQ(boxes_->calls.size(), 1) << boxes_->prompts().join('|').toStdString();
            EXPECT_TRUE(boxes_->said("4 משפחה 4 פרטי") && boxes_->said("לא יודפסו"))
                << boxes_->prompts().join('|').toStdString();
        }
    }
}

// B ticks members in the card window and shows their cards or sheets; A
// deletes member 4 and adds a new member, who takes number 4, while B's
// preview is open; B then prints from the preview. The print takes the
// choice as it is then: member 4 is left out and said; the whole report
// asked for prints the members left, a page asked for that now holds
// another member (or none) prints nothing and says so, and no empty card or
// sheet is printed in the place of the member gone.
TEST_F(Marks, APrintFromTheOpenPreviewLeavesOutAMemberReplacedAndPrintsNoEmptyPage) {
    // The chosen member is replaced after the choice: what the test shows.
    testsupport::BreaksRuleOnPurpose("chosen-mark");
    struct Case {
        const char* name;
        const char* button;  // the card window's: cards (0) or sheets (2)
        QVector<int> ticked; // the entries ticked
        int page;            // the page the preview shows at the print
        const char* print;   // the preview's print button
        int pages;           // pages printed; 0: none
        const char* printed; // the member printed
        const char* nothing; // the word that nothing was printed
    };
    const Case cases[] = {
        {"the cards of him alone", "אשר(0)", {4}, 1, "הדפס_דף", 0, "", "לא הודפס דבר"},
        {"two cards on one page", "אשר(0)", {2, 4}, 1, "הדפס_דף", 1, "משפחה 2", ""},
        {"every sheet", "אשר(2)", {2, 4}, 1, "הדפס", 1, "משפחה 2", ""},
        {"the sheet shown", "אשר(2)", {2, 4}, 2, "הדפס_דף", 0, "", "לא הודפס דבר"},
    };
    const QString folder = QFileInfo(DbMain().databaseName()).absolutePath();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Exec("DELETE FROM TBmitpall WHERE ID = 4");
        member(4, "משפחה 4", "פרטי", true, "חבר");
        const QString pdf = folder + "/printed-" + QString::number(&c - cases) + ".pdf";
        tovel::members::FrmTicket w;
        w.show();
        auto* list = w.findChild<QListWidget*>("רשימת_חברים");
        ASSERT_NE(list, nullptr);
        for (int entry : c.ticked) {
            ASSERT_EQ(list->item(entry)->text(), QString("משפחה %1 פרטי").arg(entry));
            list->setCurrentRow(entry);
            list->setFocus();
            QTest::keyClick(list, Qt::Key_Space);
        }
        bool shown = false;
        QStringList said;
        QTimer::singleShot(0, [&] {
            auto* rep = dynamic_cast<report*>(QApplication::activeModalWidget());
            if (!rep) return;
            shown = true;
            for (int p = 1; p < c.page; ++p)
                testsupport::Press(rep->cmdnext);
            EXPECT_EQ(rep->cmdStatus->text(), QString::number(c.page));
            replaceMemberFourAtTheOtherStation();
            boxes_->clear();
            tovel::reports::ProgramPrinter().setOutputFileName(pdf);
            testsupport::Press(rep->findChild<QPushButton*>(QString::fromUtf8(c.print)));
            tovel::reports::ProgramPrinter().setOutputFileName(QString());
            said = boxes_->prompts();
            rep->close();
        });
        boxes_->clear();
        press(&w, c.button);
        ASSERT_TRUE(shown);
        // One word, naming him, and that nothing was printed where so.
        const QString words = said.join('|');
        EXPECT_EQ(said.size(), 1) << words.toStdString();
        EXPECT_TRUE(words.contains("4 משפחה 4 פרטי") && words.contains("לא יודפסו"))
            << words.toStdString();
        EXPECT_TRUE(words.contains(QString::fromUtf8(c.nothing))) << words.toStdString();
        if (c.pages == 0) {
            EXPECT_FALSE(QFile::exists(pdf)) << testsupport::PdfText(pdf).toStdString();
            continue;
        }
        EXPECT_EQ(testsupport::PdfPages(pdf), c.pages) << testsupport::PdfText(pdf).toStdString();
        for (const QString& page : testsupport::PdfPageTexts(pdf)) {
            const QString joined = QString(page).remove(' ');
            EXPECT_TRUE(joined.contains(QString(c.printed).remove(' '))) << page.toStdString();
            EXPECT_FALSE(joined.contains("משפחה4") || joined.contains("חדשני"))
                << page.toStdString();
        }
    }
}

// B ticks member 4 alone and A replaces him before B presses "כרטיס ריק":
// the empty cards are for a choice of nobody, never printed in the place of
// a member ticked and gone. B is told who was left out and that there is
// nothing to print, and no report comes up.
TEST_F(Marks, EmptyCardsAreNeverPrintedInThePlaceOfAMemberTickedAndGone) {
    // The chosen member is replaced after the choice: what the test shows.
    testsupport::BreaksRuleOnPurpose("chosen-mark");
    tovel::members::FrmTicket w;
    w.show();
    auto* list = w.findChild<QListWidget*>("רשימת_חברים");
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->item(4)->text(), QString("משפחה 4 פרטי"));
    list->setCurrentRow(4);
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Space);
    replaceMemberFourAtTheOtherStation();
    bool shown = false;
    QTimer::singleShot(0, [&] {
        if (auto* rep = dynamic_cast<report*>(QApplication::activeModalWidget())) {
            shown = true;
            rep->close();
        }
    });
    boxes_->clear();
    press(&w, "אשר(1)");
    EXPECT_FALSE(shown);
    EXPECT_EQ(boxes_->prompts().size(), 2) << boxes_->prompts().join('|').toStdString();
    EXPECT_TRUE(boxes_->said("4 משפחה 4 פרטי")) << boxes_->prompts().join('|').toStdString();
    EXPECT_TRUE(boxes_->said("אין רשומות!!!")) << boxes_->prompts().join('|').toStdString();
    EXPECT_TRUE(w.isVisible());
}

// B ticks members 1 to 4 in the card window and shows their cards, two
// pages; A deletes them all while B's preview is open; B then prints from
// the preview.
// The print is refused, saying that none of the chosen is left, and the
// preview shows no card at all: no blank card, the form to fill in by hand
// that a choice of nobody gives, stands in their place.
TEST_F(Marks, APrintRefusedForAChoiceAllGoneLeavesThePreviewEmpty) {
    // The chosen members are deleted after the choice: what the test shows.
    testsupport::BreaksRuleOnPurpose("chosen-mark");
    struct Case {
        const char* name;
        const char* design; // the card window's design option
        const char* print;  // the preview's print button
    };
    const Case cases[] = {
        {"the photo cards, every page", "סוג_כרטיס(0)", "הדפס"},
        {"the form cards, every page", "סוג_כרטיס(1)", "הדפס"},
        {"the form cards, the page shown", "סוג_כרטיס(1)", "הדפס_דף"},
    };
    const QString folder = QFileInfo(DbMain().databaseName()).absolutePath();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int id : {1, 2, 3, 4}) {
            Exec(QString("DELETE FROM TBmitpall WHERE ID = %1").arg(id));
            member(id, QString("משפחה %1").arg(id), "פרטי", true, "חבר");
        }
        const QString pdf = folder + "/printed-" + QString::number(&c - cases) + ".pdf";
        tovel::members::FrmTicket w;
        w.show();
        testsupport::Press(w.findChild<QRadioButton*>(QString::fromUtf8(c.design)));
        auto* list = w.findChild<QListWidget*>("רשימת_חברים");
        ASSERT_NE(list, nullptr);
        for (int entry : {1, 2, 3, 4}) {
            ASSERT_EQ(list->item(entry)->text(), QString("משפחה %1 פרטי").arg(entry));
            list->setCurrentRow(entry);
            list->setFocus();
            QTest::keyClick(list, Qt::Key_Space);
        }
        bool shown = false;
        int inkedBefore = 0, inkedAfter = -1;
        QString pagesAfter;
        QStringList said;
        QTimer::singleShot(0, [&] {
            auto* rep = dynamic_cast<report*>(QApplication::activeModalWidget());
            if (!rep) return;
            shown = true;
            inkedBefore = InkedPixels(*rep);
            deleteOneToFourAtTheOtherStation();
            boxes_->clear();
            tovel::reports::ProgramPrinter().setOutputFileName(pdf);
            testsupport::Press(rep->findChild<QPushButton*>(QString::fromUtf8(c.print)));
            tovel::reports::ProgramPrinter().setOutputFileName(QString());
            said = boxes_->prompts();
            QApplication::processEvents();
            inkedAfter = InkedPixels(*rep);
            pagesAfter = rep->מספר_הדפים->text();
            rep->close();
        });
        boxes_->clear();
        testsupport::Press(w.findChild<QPushButton*>("אשר(0)"));
        ASSERT_TRUE(shown);
        // Their cards were shown.
        EXPECT_GT(inkedBefore, 1000);
        // The refusal says why, naming them; nothing was printed.
        const QString words = said.join('|');
        EXPECT_EQ(said.size(), 1) << words.toStdString();
        for (int id : {1, 2, 3, 4})
            EXPECT_TRUE(words.contains(QString("%1 משפחה %1 פרטי").arg(id))) << words.toStdString();
        EXPECT_TRUE(words.contains("לא נשאר אף אחד מהחברים שנבחרו")) << words.toStdString();
        EXPECT_FALSE(QFile::exists(pdf)) << testsupport::PdfText(pdf).toStdString();
        // And the preview shows nothing in their place.
        EXPECT_EQ(inkedAfter, 0);
        EXPECT_EQ(pagesAfter, "0");
    }
}
