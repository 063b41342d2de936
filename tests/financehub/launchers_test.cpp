// The hub's buttons that open other windows or launch reports: each report
// button waits, disabled, until its report is registered; the membership-fee
// and receipt design buttons open their windows; "הכנסות כללי" launches
// nothing and stays disabled.
#include "hub.h"

#include "common/lang.h"
#include "db/membermarks.h"
#include "db/newdb.h"
#include "db/shownrow.h"
#include "finance/receipts.h"
#include "finance/statement.h"
#include "platform/runprogress.h"
#include "reports/engine/printers.h"
#include "reports/engine/report.h"
#include "reports/engine/reportregistry.h"
#include "support/boxes.h"
#include "support/linkguard.h"
#include "support/pdftext.h"
#include "support/press.h"
#include "support/runprogresswatch.h"
#include "support/stations.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPointer>
#include <QPrinter>
#include <QTest>
#include <QTimer>
#include <algorithm>

#include <QCheckBox>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTabBar>
#include <QTableView>

using namespace hubtest;
using tovel::reports::ScopedReport;

namespace {

int OnePage(tovel::reports::report& rep, tovel::reports::DrawTarget&, int page) {
    rep.SetPageButtons(page, 1);
    return 1;
}

struct LauncherCase {
    int tab;            // 1 to 4
    const char* option; // the report choice pressed first, or ""
    const char* button;
    const char* key;
};

class Launchers : public Hub, public ::testing::WithParamInterface<LauncherCase> {
protected:
    // Opens the hub on the case's tab with its report choice made.
    QPushButton* launcher() {
        const LauncherCase c = GetParam();
        hub_.reset();
        open();
        Find<QTabBar>(hub_.get(), "Tab1")->setCurrentIndex(c.tab - 1);
        if (*c.option) {
            // On its mark: a short caption leaves the middle of the button
            // outside what a click reaches.
            auto* r = Find<QRadioButton>(hub_.get(), QString::fromUtf8(c.option));
            const QPoint mark(r->isRightToLeft() ? r->width() - 8 : 8, r->height() / 2);
            testsupport::Press(r, Qt::LeftButton, {}, mark);
            EXPECT_TRUE(r->isChecked()) << c.option;
        }
        return Button(hub_.get(), QString::fromUtf8(c.button));
    }
};

TEST_P(Launchers, DisabledWhileTheReportIsMissingEnabledOnceRegistered) {
    const LauncherCase c = GetParam();
    const QString key = QString::fromUtf8(c.key);
    ASSERT_EQ(tovel::reports::FindReport(key), nullptr);
    EXPECT_FALSE(launcher()->isEnabled());
    ScopedReport registered({key, 1, {}, &OnePage});
    ASSERT_TRUE(registered.registered());
    EXPECT_TRUE(launcher()->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, Launchers,
    ::testing::Values(LauncherCase{1, "", "Account(0)", "Account"},
                      LauncherCase{1, "", "Account(1)", "Account"},
                      LauncherCase{1, "", "Account(2)", "Balance"},
                      LauncherCase{1, "", "Account(3)", "BalanceAll"},
                      LauncherCase{3, "", "הצג_קבלה", "דוח_קבלות"},
                      LauncherCase{2, "", "דוח_הוצאות(0)", "דוח_כספים_הוצאות"},
                      LauncherCase{2, "", "דוח_הוצאות(1)", "דוח_כספים_השקעות"},
                      LauncherCase{2, "", "דוח_הוצאות(2)", "דוח_כספים_סיכומים"},
                      LauncherCase{2, "", "דוח_הוצאות(3)", "דוח_הוצאות_השקעות"},
                      LauncherCase{4, "דוח(0)", "הצג", "דוח_כספים_פעולות"},
                      LauncherCase{4, "דוח(1)", "הצג", "דוח_כספים_פעולות"},
                      LauncherCase{4, "דוח(2)", "הצג", "דוח_כספים_פעולות"},
                      LauncherCase{4, "דוח(3)", "הצג", "דוח_כספים_בנק"},
                      LauncherCase{4, "דוח(4)", "הצג", "דוח_כספים_בנק"},
                      LauncherCase{4, "דוח(5)", "הצג", "דוח_כספים_הכנסות"},
                      LauncherCase{4, "דוח(6)", "הצג", "דוח_כספים_הוצאות"},
                      LauncherCase{4, "דוח(7)", "הצג", "דוח_כספים_השקעות"},
                      LauncherCase{4, "דוח(8)", "הצג", "דוח_כספים_סיכומים"}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST_F(Hub, GeneralIncomeStaysDisabledInBothLanguagesWithEveryAccountReport) {
    ScopedReport account({"Account", 1, {}, &OnePage});
    ScopedReport balance({"Balance", 1, {}, &OnePage});
    ScopedReport all({"BalanceAll", 1, {}, &OnePage});
    open();
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(Button(hub_.get(), QString("Account(%1)").arg(i))->isEnabled()) << i;
    QPushButton* income = Button(hub_.get(), "Account(4)");
    EXPECT_EQ(income->text(), "הכנסות כללי");
    EXPECT_FALSE(income->isEnabled());
    testsupport::Press(Find<QCheckBox>(hub_.get(), "שפה"));
    EXPECT_EQ(income->text(), "Bringing in");
    EXPECT_FALSE(income->isEnabled());
    // Pressed all the same at its place, it opens no window.
    WhenModal watch;
    ASSERT_TRUE(testsupport::ReachableAt(income));
    QWidget* top = income->window();
    QTest::mouseClick(top->windowHandle(), Qt::LeftButton, {},
                      income->mapTo(top, income->rect().center()));
    QApplication::processEvents();
    EXPECT_TRUE(watch.seen.isEmpty());
    EXPECT_TRUE(hub_->isVisible());
}

TEST_F(Hub, MembershipFeeButtonChargesThroughTheFeeWindowAndTheGridsFollow) {
    Insert("TBtarifdemihaver", {{"ID", 2}, {"שם", "מלא"}, {"מחיר", "100"}});
    AddMember(1, "כהן", "משה");
    Exec("UPDATE TBmitpall SET tariff = 2 WHERE ID = 1");
    open();
    auto* members = Find<QTableView>(hub_.get(), "ReshetTormim");
    ASSERT_EQ(members->model()->rowCount(), 0);
    QPushButton* fees = Button(hub_.get(), "Demy_Hver");
    ASSERT_TRUE(fees->isEnabled());
    Boxes boxes(vb::vbYes);
    WhenModal watch([](QWidget* w) {
        Press(w, "Act(0)");
        Press(w, "Action");
    });
    testsupport::Press(fees);
    EXPECT_EQ(watch.seen, "FrmDmyHaver");
    EXPECT_EQ(boxes.prompts(),
              (QStringList{"אתה עומד לחייב את חשבונות החברים בדמי חבר לשנה לפי תעריף!!!\r\n"
                           "שנה: תשפד\r\nסכום: לפי תעריף החבר\r\nחברים שיחויבו: 1",
                           "דמי חבר לשנת תשפד\r\nחברים שחויבו: 1\r\nחברים שכבר חויבו לשנה "
                           "זו ולא חויבו שוב: 0"}));
    // The charge is in the ledger and in both grids.
    EXPECT_EQ(Value("SELECT count(*) FROM TBteromot WHERE IDחבר = 1 AND type = 2").toInt(), 1);
    ASSERT_EQ(members->model()->rowCount(), 1);
    EXPECT_EQ(members->model()->index(0, 0).data().toString(), "100.00");
    auto* lines = Find<QTableView>(hub_.get(), "ReshetTrumot");
    ASSERT_EQ(lines->model()->rowCount(), 1);
    EXPECT_EQ(lines->model()->index(0, 4).data().toString(), "100");
}

TEST_F(Hub, ReceiptDesignButtonOpensTheDesignAndClearsOriginalPrint) {
    open();
    Find<QTabBar>(hub_.get(), "Tab1")->setCurrentIndex(2);
    auto* original = Find<QCheckBox>(hub_.get(), "Original");
    testsupport::Press(original);
    ASSERT_TRUE(original->isChecked());
    ASSERT_TRUE(tovel::finance::OriginalRequest());
    QPushButton* design = Button(hub_.get(), "עיצוב_קבלות");
    ASSERT_TRUE(design->isEnabled());
    bool checkedWhileOpen = false;
    WhenModal watch([&](QWidget*) { checkedWhileOpen = original->isChecked(); });
    testsupport::Press(design);
    EXPECT_EQ(watch.seen, "FrmStKbla");
    EXPECT_TRUE(checkedWhileOpen);
    EXPECT_FALSE(original->isChecked());
    EXPECT_FALSE(tovel::finance::OriginalRequest());
}

} // namespace

// "הדפס חשבון חברים" for every member, confirmed: the first statement's save
// box cancelled ends the run, rather than bringing one box per member.
TEST_F(Hub, CancellingTheFirstStatementsSaveBoxEndsTheRun) {
    ScopedReport account({"Account", 1, {}, &OnePage});
    ASSERT_TRUE(account.registered());
    tovel::reports::ProgramPrinter().setOutputFileName(QString());
    for (long long m = 1; m <= 3; ++m) {
        AddMember(m, QString("משפחה%1").arg(m), "פלוני");
        Line(m, m, 100, true, "2024-01-10");
    }
    open();
    Boxes boxes(vb::vbYes);
    int saveBoxes = 0;
    QStringList others;
    QTimer watch;
    QPointer<QWidget> last;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        QWidget* w = QApplication::activeModalWidget();
        if (!w || w == last || w == hub_.get()) return;
        last = w;
        if (w->objectName() == "FrmSelect") {
            testsupport::Press(Button(w, "CopyAll"));
            testsupport::Press(Button(w, "Action"));
        } else if (auto* dialog = qobject_cast<QFileDialog*>(w)) {
            ++saveBoxes;
            dialog->reject();
        } else {
            others << w->objectName();
            w->close();
        }
    });
    watch.start(20);
    testsupport::Press(Button(hub_.get(), "Account(1)"));
    watch.stop();
    EXPECT_TRUE(boxes.said("אשר הדפסת חשבונות חבר")) << boxes.prompts().join('|').toStdString();
    EXPECT_EQ(saveBoxes, 1);
    EXPECT_TRUE(others.isEmpty()) << others.join('|').toStdString();
}

namespace {

// Presses "הדפס חשבון חברים" with the hub open and answers what comes: the
// picker takes the members of the lines given (all when none), each file
// dialog gets the file name given and is counted, message boxes are
// answered Yes and remembered.
struct StatementsRun {
    int saveBoxes = 0;
    QStringList others;
    QStringList prompts;
};
// `beforeAction` runs while the picker is open, right before its "Action";
// `whileAsked` while each message box is up, before its answer.
StatementsRun PressStatements(tovel::finance::FrmMany* hub, const QString& file,
                              const QList<int>& pick = {},
                              const std::function<void()>& beforeAction = {},
                              const std::function<void(const QString&)>& whileAsked = {}) {
    StatementsRun run;
    Boxes boxes(vb::vbYes);
    if (whileAsked) boxes.whenAsked = [&](const tovel::MsgBoxCall& c) { whileAsked(c.prompt); };
    QTimer watch;
    QPointer<QWidget> last;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        QWidget* w = QApplication::activeModalWidget();
        if (!w || w == last || w == hub) return;
        last = w;
        if (w->objectName() == "FrmSelect") {
            if (pick.isEmpty()) {
                testsupport::Press(Button(w, "CopyAll"));
            } else {
                auto* source = Find<QListWidget>(w, "source");
                // Taken from the end, so that the earlier lines keep their place.
                for (int i = int(pick.size()) - 1; i >= 0; --i) {
                    QListWidgetItem* item = source->item(pick[i]);
                    testsupport::Press(source->viewport(), Qt::LeftButton, {},
                                       source->visualItemRect(item).center());
                    testsupport::Press(Button(w, "Copy1"));
                }
            }
            if (beforeAction) beforeAction();
            testsupport::Press(Button(w, "Action"));
        } else if (auto* dialog = qobject_cast<QFileDialog*>(w)) {
            ++run.saveBoxes;
            dialog->findChild<QLineEdit*>("fileNameEdit")->setText(file);
            // Queued: a question the dialog asks is answered at a later tick.
            QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
        } else if (w->objectName() == tovel::kRunProgressName) {
            // The run's progress window: the run goes on.
        } else if (auto* box = qobject_cast<QMessageBox*>(w)) {
            // Qt's own question whether to replace a file: yes.
            run.others << box->text();
            if (QAbstractButton* yes = box->button(QMessageBox::Yes))
                QMetaObject::invokeMethod(yes, "click", Qt::QueuedConnection);
        } else {
            run.others << w->objectName();
            w->close();
        }
    });
    watch.start(20);
    testsupport::Press(Button(hub, "Account(1)"));
    watch.stop();
    run.prompts = boxes.prompts();
    return run;
}

} // namespace

const char* const kReplacingStation = "TOVEL_HUB_REPLACING_STATION";

// Members 1 to `count` ("משפחה1 פלוני" ...), each owing 100 times his number.
void AddOwingMembers(long long count) {
    for (long long m = 1; m <= count; ++m) {
        AddMember(m, QString("משפחה%1").arg(m), "פלוני");
        Line(m, m, 100 * m, false, "2024-01-10");
    }
}

// The other station of the replacement test: FOLDER. Member 2's line and
// member 2 are deleted, and a new member with a line of his own is added,
// who takes the number freed.
TEST(StatementsStation, ReplacesMemberTwo) {
    const QString folder = qEnvironmentVariable(kReplacingStation);
    if (folder.isEmpty()) GTEST_SKIP() << "runs as the second station only";
    ASSERT_TRUE(tovel::OpenDataFiles(folder));
    Exec("DELETE FROM TBteromot WHERE IDחבר = 2");
    Exec("DELETE FROM TBmitpall WHERE ID = 2");
    const tovel::StoredShownRow s = tovel::StoreShownRow(
        DbMain(), tovel::NewShownRow("TBmitpall", tovel::NewKey::FirstFreeFrom1),
        {{"family", "חדשני"}, {"privt", "נכנס"}, {"status", "חבר"}}, {});
    ASSERT_EQ(s.result, tovel::StoreResult::Saved) << s.error.toStdString();
    ASSERT_EQ(s.id, 2);
    Line(9, 2, 700, false, "2024-01-10");
    tovel::CloseDataFiles();
}

// "הדפס חשבון חברים" printed to a file: one save box for the whole run, and
// one PDF that holds the statement of every member chosen, in the grid's
// order, each beginning on a page of its own.
TEST_F(Hub, TheStatementsRunWritesOneFileForAllTheMembersChosen) {
    ScopedReport account({"Account", 1, {}, &tovel::finance::Account});
    ASSERT_TRUE(account.registered());
    tovel::reports::ProgramPrinter().setOutputFileName(QString());
    AddOwingMembers(3);
    open();
    const QString file = folder_.file("statements"); // typed without ".pdf"
    const StatementsRun run = PressStatements(hub_.get(), file);
    EXPECT_EQ(run.saveBoxes, 1);
    EXPECT_TRUE(run.others.isEmpty()) << run.others.join('|').toStdString();
    EXPECT_EQ(run.prompts, QStringList{"אשר הדפסת חשבונות חבר לכל החברים שנבחרו!!!"});
    const QStringList pages = testsupport::PdfPageTexts(file + ".pdf");
    ASSERT_EQ(pages.size(), 3);
    for (int m = 1; m <= 3; ++m) {
        // The member's number and his debt (the text as pdftotext reads it
        // out of a right-to-left page).
        EXPECT_TRUE(pages[m - 1].contains(QString("%1#").arg(m))) << pages[m - 1].toStdString();
        EXPECT_TRUE(pages[m - 1].contains(QString("₪ %1.00").arg(100 * m)))
            << pages[m - 1].toStdString();
    }
    EXPECT_FALSE(QFile::exists(folder_.file("statements.pdf.part")));
}

// Members chosen of whom the grid, under the balance option shown, lists
// none: the run says so, in the hub's language, and asks for no file.
TEST_F(Hub, AStatementsRunWithNoneOfTheMembersChosenListedSaysWhy) {
    ScopedReport account({"Account", 1, {}, &tovel::finance::Account});
    tovel::reports::ProgramPrinter().setOutputFileName(QString());
    AddMember(1, "משפחה1", "פלוני");
    Line(1, 1, 100, true, "2024-01-10"); // in credit
    AddMember(2, "משפחה2", "פלוני");
    Line(2, 2, 50, false, "2024-01-10"); // owing
    struct Case {
        bool english;
        const char* said;
    } cases[] = {
        {false, "אף אחד מהחברים שנבחרו אינו מופיע ברשימה לפי \"הצג יתרות\": חובה. לא הודפס "
                "דבר; בחר \"הכל\" כדי להדפיס את חשבונותיהם."},
        {true, "None of the members chosen is listed under \"\u2068הצג יתרות\u2069\": "
               "\u2068חובה\u2069. Nothing was printed; choose \"\u2068הכל\u2069\" to print "
               "their statements."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.english);
        hub_.reset();
        open();
        if (c.english != (tovel::GetLang(-1) == 1))
            testsupport::Press(Find<QCheckBox>(hub_.get(), "שפה"));
        auto* debit = Find<QRadioButton>(hub_.get(), "blns(1)");
        testsupport::Press(
            debit, Qt::LeftButton, {},
            QPoint(debit->isRightToLeft() ? debit->width() - 8 : 8, debit->height() / 2));
        ASSERT_TRUE(debit->isChecked());
        const StatementsRun run = PressStatements(hub_.get(), folder_.file("none.pdf"), {0});
        EXPECT_EQ(run.saveBoxes, 0);
        EXPECT_EQ(run.prompts, (QStringList{"אשר הדפסת חשבונות חבר לכל החברים שנבחרו!!!",
                                            QString::fromUtf8(c.said)}));
        EXPECT_FALSE(QFile::exists(folder_.file("none.pdf")));
        // Only the member chosen is this station's choice.
        EXPECT_EQ(tovel::MarkedIds(DbMain()), QVector<long long>{1});
    }
}

// Members 1 to 3 chosen in the picker; meanwhile the other station deletes
// member 2 and adds a new member, who takes number 2. The run prints the
// statements of members 1 and 3 only, and says that member 2 was left out.
TEST_F(Hub, AMemberChosenAndReplacedMeanwhileIsLeftOutOfTheStatementsAndSaid) {
    // The member chosen is replaced after the choice: what the test shows.
    testsupport::BreaksRuleOnPurpose("chosen-mark");
    ScopedReport account({"Account", 1, {}, &tovel::finance::Account});
    ASSERT_TRUE(account.registered());
    tovel::reports::ProgramPrinter().setOutputFileName(QString());
    AddOwingMembers(3);
    open();
    const QString file = folder_.file("replaced.pdf");
    bool replaced = false;
    const StatementsRun run = PressStatements(hub_.get(), file, {}, [&] {
        const auto other =
            testsupport::StartStation(QStringLiteral("StatementsStation.ReplacesMemberTwo"),
                                      kReplacingStation, folder_.path());
        ASSERT_TRUE(other->waitForFinished(60000));
        ASSERT_EQ(other->exitCode(), 0);
        replaced = true;
    });
    ASSERT_TRUE(replaced);
    EXPECT_TRUE(std::any_of(run.prompts.cbegin(), run.prompts.cend(), [](const QString& p) {
        return p.contains(QStringLiteral("2 משפחה2 פלוני")) &&
               p.contains(QStringLiteral("לא יודפסו"));
    })) << run.prompts.join('|').toStdString();
    const QStringList pages = testsupport::PdfPageTexts(file);
    ASSERT_EQ(pages.size(), 2) << pages.join("\n----\n").toStdString();
    for (const QString& page : pages)
        EXPECT_FALSE(page.contains(QStringLiteral("700"))) << page.toStdString();
    EXPECT_EQ(tovel::MarkedIds(DbMain()), (QVector<long long>{1, 3}));
}

// The statements run stopped by its progress window's Cancel after two of
// five members: the file holds the two statements whole (member 1's two
// pages and member 2's one), nothing of the others, and the run says how far
// it went.
TEST_F(Hub, CancelInTheStatementsRunKeepsTheStatementsPrintedWholeAndSaysSo) {
    ScopedReport account({"Account", 1, {}, &tovel::finance::Account});
    ASSERT_TRUE(account.registered());
    tovel::reports::ProgramPrinter().setOutputFileName(QString());
    AddOwingMembers(5);
    for (long long l = 0; l < 80; ++l) // two pages for member 1
        Line(100 + l, 1, 1, false, "2024-01-11");
    open();
    testsupport::RunProgressWatch watch(QStringLiteral("2 מתוך 5"));
    const QString file = folder_.file("stopped.pdf");
    const StatementsRun run = PressStatements(hub_.get(), file);
    ASSERT_TRUE(watch.cancelled) << watch.counts.join('|').toStdString();
    EXPECT_EQ(watch.counts, (QStringList{"1 מתוך 5", "2 מתוך 5"}));
    EXPECT_TRUE(run.others.isEmpty()) << run.others.join('|').toStdString();
    EXPECT_TRUE(std::any_of(run.prompts.cbegin(), run.prompts.cend(), [](const QString& p) {
        return p.contains(QStringLiteral("הופסקה")) && p.contains(QStringLiteral("2 מתוך 5"));
    })) << run.prompts.join('|').toStdString();
    const QStringList pages = testsupport::PdfPageTexts(file);
    ASSERT_EQ(pages.size(), 3) << pages.join("\n----\n").toStdString();
    EXPECT_TRUE(pages[0].contains("1#") && pages[1].contains("1#")) << pages[1].toStdString();
    EXPECT_TRUE(pages[2].contains("2#")) << pages[2].toStdString();
    EXPECT_TRUE(pages[2].contains(QString("₪ 200.00"))) << pages[2].toStdString();
    EXPECT_FALSE(QFile::exists(file + ".part"));
    EXPECT_EQ(testsupport::RunProgressWatch::Shown(), nullptr);
}

namespace {

// Every page the statements stand-in drew: "member:page", whether on the
// printer, and how often the print system had been asked for its printers
// by then.
struct DrawnPage {
    QString page;
    bool printer;
    int lookups;
};
std::vector<DrawnPage> drawnPages;
int printerLookups = 0;

int AccountCounted(tovel::reports::report& rep, tovel::reports::DrawTarget& t, int page) {
    drawnPages.push_back({rep.תיאור_דוח->text().section('*', 0, 0) + ':' + QString::number(page),
                          t.isPrinter(), printerLookups});
    return tovel::finance::Account(rep, t, page);
}

} // namespace

// The statements run for every member draws each page of every statement
// once, on the printer (page 1 tells the statement's page count), and asks
// the print system for its printers only as the job starts, before its
// first page: never again for a later page or member.
TEST_F(Hub, TheStatementsRunDrawsEachPageOnceAndLooksUpThePrinterOnceARun) {
    tovel::reports::setPrinterListProvider([] {
        ++printerLookups;
        return tovel::reports::PrinterList{};
    });
    struct RestoreList {
        ~RestoreList() {
            tovel::reports::setPrinterListProvider({});
            drawnPages.clear();
        }
    } restore;
    ScopedReport account({"Account", 1, {}, &AccountCounted});
    ASSERT_TRUE(account.registered());
    tovel::reports::ProgramPrinter().setOutputFileName(QString());
    AddOwingMembers(3);
    for (long long l = 0; l < 80; ++l) // two pages for member 1
        Line(100 + l, 1, 1, false, "2024-01-11");
    open();
    drawnPages.clear();
    printerLookups = 0;
    const QString file = folder_.file("all.pdf");
    const StatementsRun run = PressStatements(hub_.get(), file);
    EXPECT_TRUE(run.others.isEmpty()) << run.others.join('|').toStdString();
    QStringList drawn;
    for (const DrawnPage& d : drawnPages) {
        EXPECT_TRUE(d.printer) << d.page.toStdString() << " drawn on the preview";
        drawn << d.page;
    }
    EXPECT_EQ(drawn, (QStringList{"1:1", "1:2", "2:1", "3:1"}));
    EXPECT_EQ(testsupport::PdfPageTexts(file).size(), 4);
    ASSERT_FALSE(drawnPages.empty());
    EXPECT_GE(drawnPages.front().lookups, 1);
    EXPECT_EQ(printerLookups, drawnPages.front().lookups)
        << "asked for the printers after the run's first page";
}

namespace {

// Runs before each page the statements stand-in draws.
std::function<void(tovel::reports::report&)> beforePage;

int AccountAfterHook(tovel::reports::report& rep, tovel::reports::DrawTarget& t, int page) {
    if (beforePage) beforePage(rep);
    return tovel::finance::Account(rep, t, page);
}

} // namespace

// A click on the hub while the statements run goes, before its progress
// window comes up, is dropped: it acts neither during the run nor after it.
TEST_F(Hub, AClickOnTheHubWhileTheStatementsRunGoesIsDropped) {
    ScopedReport account({"Account", 1, {}, &AccountAfterHook});
    ASSERT_TRUE(account.registered());
    tovel::reports::ProgramPrinter().setOutputFileName(QString());
    AddOwingMembers(3);
    open();
    auto* debit = Find<QRadioButton>(hub_.get(), "blns(1)");
    int clicks = 0;
    beforePage = [&](tovel::reports::report& rep) {
        // The user clicks the hub as member 2's statement is being made.
        if (!rep.תיאור_דוח->text().startsWith("2*") || clicks++) return;
        testsupport::Press(
            debit, Qt::LeftButton, {},
            QPoint(debit->isRightToLeft() ? debit->width() - 8 : 8, debit->height() / 2));
        EXPECT_FALSE(debit->isChecked());
    };
    const QString file = folder_.file("all.pdf");
    const StatementsRun run = PressStatements(hub_.get(), file);
    beforePage = {};
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(run.others.isEmpty()) << run.others.join('|').toStdString();
    EXPECT_EQ(testsupport::PdfPageTexts(file).size(), 3);
    QTest::qWait(50);
    EXPECT_FALSE(debit->isChecked());
    EXPECT_TRUE(Find<QRadioButton>(hub_.get(), "blns(0)")->isChecked());
}

namespace {

// When the other station replaces a member chosen for the statements run.
enum class Replaced { WhileAsked, WhileTheRunGoes };

class ReplacedInTheRun : public Hub, public ::testing::WithParamInterface<Replaced> {};

} // namespace

// Members 1 to 3 chosen; while the run's question is up, or while the run
// draws member 1's statement, the other station deletes member 2 and adds a
// new member, who takes number 2. The run prints the statements of members
// 1 and 3 only and says that member 2 was left out: the new member 2 is
// never printed as the one chosen.
TEST_P(ReplacedInTheRun, TheMemberReplacedIsLeftOutOfTheStatementsAndSaid) {
    // The member chosen is replaced after the choice: what the test shows.
    testsupport::BreaksRuleOnPurpose("chosen-mark");
    ScopedReport account({"Account", 1, {}, &AccountAfterHook});
    ASSERT_TRUE(account.registered());
    tovel::reports::ProgramPrinter().setOutputFileName(QString());
    AddOwingMembers(3);
    open();
    bool replaced = false;
    const auto replace = [&] {
        if (replaced) return;
        replaced = true;
        const auto other =
            testsupport::StartStation(QStringLiteral("StatementsStation.ReplacesMemberTwo"),
                                      kReplacingStation, folder_.path());
        ASSERT_TRUE(other->waitForFinished(60000));
        ASSERT_EQ(other->exitCode(), 0);
    };
    const QString question = QStringLiteral("אשר הדפסת חשבונות חבר לכל החברים שנבחרו!!!");
    if (GetParam() == Replaced::WhileTheRunGoes)
        beforePage = [&](tovel::reports::report& rep) {
            if (rep.תיאור_דוח->text().startsWith("1*")) replace();
        };
    const QString file = folder_.file("replaced.pdf");
    const StatementsRun run = PressStatements(hub_.get(), file, {}, {}, [&](const QString& p) {
        if (GetParam() == Replaced::WhileAsked && p == question) replace();
    });
    beforePage = {};
    ASSERT_TRUE(replaced);
    EXPECT_EQ(run.prompts.value(0), question);
    EXPECT_TRUE(std::any_of(run.prompts.cbegin(), run.prompts.cend(), [](const QString& p) {
        return p.contains(QStringLiteral("2 משפחה2 פלוני")) &&
               p.contains(QStringLiteral("לא יודפסו"));
    })) << run.prompts.join('|').toStdString();
    const QStringList pages = testsupport::PdfPageTexts(file);
    ASSERT_EQ(pages.size(), 2) << pages.join("\n----\n").toStdString();
    EXPECT_TRUE(pages[0].contains("1#")) << pages[0].toStdString();
    EXPECT_TRUE(pages[1].contains("3#")) << pages[1].toStdString();
    for (const QString& page : pages) {
        EXPECT_FALSE(page.contains(QStringLiteral("700"))) << page.toStdString();
        EXPECT_FALSE(page.contains(QStringLiteral("חדשני"))) << page.toStdString();
    }
    EXPECT_EQ(tovel::MarkedIds(DbMain()), (QVector<long long>{1, 3}));
}

INSTANTIATE_TEST_SUITE_P(Moments, ReplacedInTheRun,
                         ::testing::Values(Replaced::WhileAsked, Replaced::WhileTheRunGoes),
                         [](const auto& info) {
                             return info.param == Replaced::WhileAsked ? "WhileAsked"
                                                                       : "WhileTheRunGoes";
                         });
