// The membership-fee tariffs window, driven through its named controls.
#include "fixture.h"

#include "common/global.h"
#include "db/lookups.h"
#include "finance/amount.h"
#include "finance/frmpricename.h"
#include "members/memberwindow.h"
#include "settings/frmcontrol.h"
#include "support/press.h"

#include <QAbstractItemModel>
#include <QDir>
#include <QTableView>
#include <QTimer>

using namespace financetest;
using tovel::finance::FormatAmount;
using tovel::finance::FrmPricename;

namespace {

// One tariffs window at a time over the fixture's data file. A test stores its rows with
// addTariff, calls open(), then drives the boxes and buttons by their object names, and compares
// what the window shows with what Value, Dump or TarifPrice reads back. A Boxes object answers the
// message boxes meanwhile and keeps their prompts and styles. Rows stored before open() are in the
// grid as soon as it loads.
class Tariffs : public FinanceFixture {
protected:
    // The window is destroyed before the base class tears down its part. The tariff opener is
    // shared by all member windows, so it is emptied here; one installed by a test would otherwise
    // stay set for the next.
    void TearDown() override {
        window.reset();
        tovel::members::MemberWindow::setTariffWindow({});
        FinanceFixture::TearDown();
    }
    // A second call in one test replaces the window, so boxes and typed text start afresh while
    // the stored rows stay. Activation matters because the focus checks and key clicks need an
    // active window.
    FrmPricename* open() {
        window = std::make_unique<FrmPricename>();
        window->Form_Load();
        EXPECT_TRUE(Activate(window.get()));
        return window.get();
    }
    // The grid's rows as "number|name|shown price".
    QStringList rows() const {
        // The model keeps the price in column 0, the name in 1 and the number in 2, so the columns
        // are read backwards: tariff 2 gives "2|מוזל|60.00 ₪". Rows come in the grid's current
        // order, which lets the same strings check sorting.
        QStringList out;
        const QAbstractItemModel* m = window->grid()->model();
        for (int r = 0; r < m->rowCount(); ++r)
            out << m->index(r, 2).data().toString() + "|" + m->index(r, 1).data().toString() + "|" +
                       m->index(r, 0).data().toString();
        return out;
    }
    QString text(const char* name) { return Edit(window.get(), QString::fromUtf8(name))->text(); }
    void type(const char* name, const QString& t) {
        TypeInto(window.get(), QString::fromUtf8(name), t);
    }
    void press(const char* name) { Press(window.get(), QString::fromUtf8(name)); }
    // The headers are labels whose names end in an index: 0 sorts by number, 1 by name, 2 by
    // price. ASSERT_NE leaves only this helper, not the test that called it.
    void sortBy(int index) {
        auto* l = Find<QLabel>(window.get(), QStringLiteral("מיון_תעריף(%1)").arg(index));
        ASSERT_NE(l, nullptr);
        testsupport::Press(l);
    }
    // The price is passed as text and stored as given, so "45.5" is in the row while the window
    // shows "45.50 ₪".
    void addTariff(long long id, const QString& name, const QString& price) {
        Insert("TBtarifdemihaver", {{"ID", id}, {"שם", name}, {"מחיר", price}});
    }

    std::unique_ptr<FrmPricename> window;
};

// The fixture's new data file already holds tariff 1 at 100, so tests here count that row in and
// their own additions start at 2.
TEST_F(Tariffs, ANewFileShowsTheRegularTariffAndOffersNumberTwo) {
    Boxes boxes;
    open();
    EXPECT_EQ(rows(), QStringList{"1|רגיל|" + FormatAmount(100)});
    // Pins the format to a literal, since the row check above uses FormatAmount on its expected
    // side too.
    EXPECT_EQ(FormatAmount(100), "100.00 ₪");
    EXPECT_EQ(text("ID"), "2");
    EXPECT_EQ(text("שם_תעריף"), "");
    EXPECT_EQ(text("תעריף"), FormatAmount(0));
    press("חדש_תעריף");
    EXPECT_EQ(text("ID"), "2");
    EXPECT_EQ(FocusName(), "שם_תעריף");
    // Nothing was typed, so the New button had no change to ask about.
    EXPECT_TRUE(boxes.calls.isEmpty());
}

TEST_F(Tariffs, ANewTariffIsStoredUnderTheFirstFreeNumberWhichTheBoxThenShows) {
    Boxes boxes;
    addTariff(3, "שלישי", "30");
    open();
    // Numbers 1 and 3 are taken, so the gap at 2 is offered, not 4, one past the largest.
    EXPECT_EQ(text("ID"), "2");
    // A number typed by hand that no row holds is not used for the new row.
    type("ID", "7");
    type("שם_תעריף", "מוזל");
    type("תעריף", "60");
    press("שמור_תעריף");
    EXPECT_EQ(Value("SELECT מחיר FROM TBtarifdemihaver WHERE ID = 2").toString(), "60");
    EXPECT_EQ(Value("SELECT שם FROM TBtarifdemihaver WHERE ID = 2").toString(), "מוזל");
    EXPECT_FALSE(Value("SELECT 1 FROM TBtarifdemihaver WHERE ID = 7").isValid());
    EXPECT_EQ(text("ID"), "2");
    EXPECT_EQ(text("שם_תעריף"), "מוזל");
    EXPECT_EQ(rows(), (QStringList{"1|רגיל|100.00 ₪", "2|מוזל|60.00 ₪", "3|שלישי|30.00 ₪"}));
    EXPECT_EQ(FocusName(), "חדש_תעריף");
    // Saving again edits that row after the question, and adds nothing.
    type("תעריף", "65");
    press("שמור_תעריף");
    EXPECT_TRUE(boxes.said("אשר שמירת שינוי ברשומה קיימת !!"));
    EXPECT_EQ(Value("SELECT COUNT(*) FROM TBtarifdemihaver").toInt(), 3);
    EXPECT_EQ(Value("SELECT מחיר FROM TBtarifdemihaver WHERE ID = 2").toString(), "65");
    // New offers the next free number.
    press("חדש_תעריף");
    // With 1, 2 and 3 stored there is no gap left, and the next number is 4.
    EXPECT_EQ(text("ID"), "4");
}

TEST_F(Tariffs, ADuplicateNameIsRefusedWithoutRegardToCaseAndEmptied) {
    Boxes boxes;
    addTariff(2, "Student", "50");
    open();
    // The whole table is kept as text, so the comparison at the end would catch a changed row as
    // well as an added one.
    const QString before = Dump("TBtarifdemihaver");
    type("שם_תעריף", "STUDENT");
    type("תעריף", "70");
    press("שמור_תעריף");
    ASSERT_EQ(boxes.calls.size(), 1);
    EXPECT_EQ(boxes.calls[0].prompt,
              "שם תעריף STUDENT קיים" + tovel::NewLines(1) + "הקלד שם תעריף חדש");
    EXPECT_EQ(text("שם_תעריף"), "");
    EXPECT_EQ(FocusName(), "שם_תעריף");
    EXPECT_EQ(Dump("TBtarifdemihaver"), before);
}

TEST_F(Tariffs, ItsOwnNameOnlyAsksAndNoLeavesTheRow) {
    Boxes boxes(vb::vbNo);
    open();
    // Typing the number of a stored row loads that row into the other boxes; the save that follows
    // is then an edit of tariff 1 under its own name, which does not count as a duplicate.
    type("ID", "1");
    EXPECT_EQ(text("שם_תעריף"), "רגיל");
    EXPECT_EQ(text("תעריף"), "100.00 ₪");
    type("תעריף", "120");
    press("שמור_תעריף");
    ASSERT_EQ(boxes.prompts(), QStringList{"אשר שמירת שינוי ברשומה קיימת !!"});
    // The low three bits of a message box style (mask 7) hold the set of buttons; the mask leaves
    // out icon and default button.
    EXPECT_EQ(boxes.calls[0].style & 7, vb::vbYesNo);
    EXPECT_EQ(Value("SELECT מחיר FROM TBtarifdemihaver WHERE ID = 1").toString(), "100");
    // Answers the next box with Yes. The 120 typed before is still in the price box after the No,
    // so pressing save again is enough to store it.
    boxes.next(vb::vbYes);
    press("שמור_תעריף");
    EXPECT_EQ(Value("SELECT מחיר FROM TBtarifdemihaver WHERE ID = 1").toString(), "120");
    EXPECT_EQ(tovel::TarifPrice(1), 120);
}

TEST_F(Tariffs, APriceIsStoredAsThePlainNumberTypedAndSurvivesASecondSave) {
    Boxes boxes;
    open();
    type("שם_תעריף", "משפחה");
    // The thousands comma and the trailing zero are dropped on storing: "1,250.50" becomes
    // "1250.5", and the box then shows it formatted again.
    type("תעריף", "1,250.50");
    press("שמור_תעריף");
    EXPECT_EQ(Value("SELECT מחיר FROM TBtarifdemihaver WHERE ID = 2").toString(), "1250.5");
    EXPECT_EQ(text("תעריף"), "1,250.50 ₪");
    // The shown money format reads back as the same number.
    press("שמור_תעריף");
    EXPECT_EQ(Value("SELECT מחיר FROM TBtarifdemihaver WHERE ID = 2").toString(), "1250.5");
    // The regular tariff and the new one: the second save edited row 2 and did not add a third.
    EXPECT_EQ(Value("SELECT COUNT(*) FROM TBtarifdemihaver").toInt(), 2);
}

TEST_F(Tariffs, BadInputIsRefusedWithAMessageAndStoresNothing) {
    // Each price is refused for its own reason: no number, three decimals, negative, two points.
    // The name is good in every case, so the focus has to land on the price box.
    struct Case {
        const char* name;
        QString price;
        const char* focus;
    } cases[] = {
        {"אחד", "abc", "תעריף"},
        {"אחד", "12.345", "תעריף"},
        {"אחד", "-5", "תעריף"},
        {"אחד", "1.2.3", "תעריף"},
    };
    open();
    const QString before = Dump("TBtarifdemihaver");
    for (const Case& c : cases) {
        {
            // New asks about what the case before typed: dropped.
            Boxes drop(vb::vbNo);
            press("חדש_תעריף");
        }
        // A Boxes of its own for each case, so the count of one takes in only the refusal and not
        // the question New may have asked.
        Boxes boxes;
        type("שם_תעריף", QString::fromUtf8(c.name));
        type("תעריף", c.price);
        press("שמור_תעריף");
        EXPECT_EQ(boxes.calls.size(), 1) << c.price.toStdString();
        EXPECT_EQ(FocusName(), c.focus) << c.price.toStdString();
        EXPECT_EQ(Dump("TBtarifdemihaver"), before) << c.price.toStdString();
    }
    // An empty number or name is asked for.
    Boxes boxes;
    // The number is checked before the name: the first save asks for a record, and the second,
    // with 5 typed, gets as far as the empty name. Exactly two prompts also means that changing
    // the number by hand asked nothing.
    type("ID", "");
    press("שמור_תעריף");
    type("ID", "5");
    type("שם_תעריף", "");
    press("שמור_תעריף");
    EXPECT_EQ(boxes.prompts(), (QStringList{"בחר record", "הקלד שם תעריף"}));
    EXPECT_EQ(Dump("TBtarifdemihaver"), before);
}

TEST_F(Tariffs, TheHeadersSortByNumberNameAndPriceAsANumber) {
    Boxes boxes;
    // Removes the regular tariff as well, so the three rows below are the whole grid.
    Exec("DELETE FROM TBtarifdemihaver");
    // The prices tell a numeric sort from a text sort: as numbers 90, 100, 250 give 2,3,1, while
    // as text "100", "250", "90" would give 3,1,2.
    addTariff(1, "גימל", "250");
    addTariff(2, "אלף", "90");
    addTariff(3, "בית", "100");
    open();
    auto numbers = [&] {
        QStringList out;
        for (const QString& r : rows())
            out << r.section('|', 0, 0);
        return out.join(',');
    };
    EXPECT_EQ(numbers(), "1,2,3");
    sortBy(2);
    EXPECT_EQ(numbers(), "2,3,1"); // 90, 100, 250
    sortBy(1);
    EXPECT_EQ(numbers(), "2,3,1"); // אלף, בית, גימל
    // Name and price gave the same order, so row 2 is renamed to come last: בית, גימל, דלת is
    // 3,1,2. The change goes straight to the table, so the header press has to bring in the new
    // name too.
    Exec("UPDATE TBtarifdemihaver SET שם = 'דלת' WHERE ID = 2");
    sortBy(1);
    EXPECT_EQ(numbers(), "3,1,2");
    sortBy(0);
    EXPECT_EQ(numbers(), "1,2,3");
}

TEST_F(Tariffs, ChoosingAGridRowShowsThatTariff) {
    Boxes boxes;
    addTariff(2, "מוזל", "45.5");
    open();
    QTableView* grid = window->grid();
    // Row 1, column 1 is the name of tariff 2. visualRect counts from the viewport's corner, which
    // is why the click goes to the viewport and not to the grid.
    const QRect cell = grid->visualRect(grid->model()->index(1, 1));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(text("ID"), "2");
    EXPECT_EQ(text("שם_תעריף"), "מוזל");
    EXPECT_EQ(text("תעריף"), "45.50 ₪");
    // Whichever cell of the row is clicked, the current cell becomes the number column.
    EXPECT_EQ(grid->currentIndex().column(), 2);
    press("DBתעריף_ראשון");
    EXPECT_EQ(text("ID"), "1");
    EXPECT_EQ(text("שם_תעריף"), "רגיל");
}

// Tab from the price box passes through the grid and on to the buttons, the
// price typed staying as typed; a row chosen in the grid while a change is
// typed asks first, and each answer keeps or drops it as it says.
TEST_F(Tariffs, TabLeavesTheGridAndATypedPriceIsNeverReplacedUnasked) {
    addTariff(2, "מוזל", "45.5");
    {
        Boxes boxes;
        open();
        QTableView* grid = window->grid();
        testsupport::Press(grid->viewport(), Qt::LeftButton, {},
                           grid->visualRect(grid->model()->index(0, 1)).center());
        ASSERT_EQ(text("ID"), "1");
        type("תעריף", "999");
        QStringList walked;
        bool inGrid = false, leftGrid = false;
        // Stops at the first control after the grid. The limit of 12 ends the loop if Tab is
        // caught inside the grid, and the check below then fails with the path walked.
        for (int i = 0; i < 12 && !leftGrid; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            walked << FocusName();
            if (QApplication::focusWidget() == grid)
                inGrid = true;
            else if (inGrid)
                leftGrid = true;
        }
        EXPECT_TRUE(inGrid && leftGrid) << "Tab walked: " << walked.join(", ").toStdString();
        EXPECT_EQ(text("תעריף"), "999");
        EXPECT_EQ(text("ID"), "1");
        EXPECT_TRUE(boxes.calls.isEmpty()) << boxes.prompts().join('|').toStdString();
    }
    // The Down arrow in the grid moves to the next tariff: the question
    // first, its default keeping everything as it is.
    const QString asked = "השינוי שהוקלד בתעריף לא נשמר. לשמור אותו?";
    // What each answer leaves behind when 999 is typed over tariff 1 at 100. Cancel stays on 1
    // with 999 in the box and 100 stored; No moves to 2 and drops the 999; Yes stores 999 in row 1
    // and then moves to 2.
    struct Answer {
        int answer;
        const char* shownId;
        const char* shownPrice;
        const char* stored;
    } answers[] = {
        {vb::vbCancel, "1", "999", "100"},
        {vb::vbNo, "2", "45.50 ₪", "100"},
        {vb::vbYes, "2", "45.50 ₪", "999"},
    };
    for (const Answer& a : answers) {
        SCOPED_TRACE(a.answer);
        // Puts the price back, so no round depends on what an earlier answer stored.
        Exec("UPDATE TBtarifdemihaver SET מחיר = '100' WHERE ID = 1");
        Boxes boxes(vb::vbYes);
        // Only the first box gets the answer under test; further ones get Yes. That is why the
        // checks below ask for at least one box and look at the first.
        boxes.next(a.answer);
        open();
        QTableView* grid = window->grid();
        testsupport::Press(grid->viewport(), Qt::LeftButton, {},
                           grid->visualRect(grid->model()->index(0, 1)).center());
        type("תעריף", "999");
        testsupport::Press(grid->viewport(), Qt::LeftButton, {},
                           grid->visualRect(grid->model()->index(0, 1)).center());
        EXPECT_TRUE(boxes.calls.isEmpty()) << "the same row asks nothing";
        QTest::keyClick(grid, Qt::Key_Down);
        ASSERT_FALSE(boxes.calls.isEmpty());
        EXPECT_EQ(boxes.calls[0].prompt, asked);
        // Mask 768 covers the bits of the second and third default buttons. The third of Yes, No
        // and Cancel is Cancel, so a reflex Enter changes nothing.
        EXPECT_EQ(boxes.calls[0].style & (7 | 768), vb::vbYesNoCancel | vb::vbDefaultButton3);
        EXPECT_EQ(text("ID"), a.shownId);
        EXPECT_EQ(text("תעריף"), a.shownPrice);
        // The grid's current row must agree with the boxes: after Cancel it is back on tariff 1,
        // although the arrow key pointed to 2.
        EXPECT_EQ(grid->model()->index(grid->currentIndex().row(), 2).data().toString(), a.shownId);
        EXPECT_EQ(Value("SELECT מחיר FROM TBtarifdemihaver WHERE ID = 1").toString(), a.stored);
    }
}

TEST_F(Tariffs, DeletingAsksNamesTheMembersOnTheTariffAndNoKeepsTheRow) {
    Boxes boxes(vb::vbNo);
    addTariff(3, "שלישי", "30");
    AddMember(1, "כהן", "משה");
    AddMember(2, "לוי", "דוד");
    // Puts both members on tariff 3, which is where the "2 חברים" in the question comes from.
    Exec("UPDATE TBmitpall SET tariff = 3");
    open();
    type("ID", "3");
    press("מחק_תעריף");
    ASSERT_EQ(boxes.calls.size(), 1);
    EXPECT_TRUE(boxes.calls[0].prompt.startsWith("אשר מחיקת רשומה מס' 3"));
    EXPECT_TRUE(boxes.calls[0].prompt.contains("2 חברים"));
    // Bit 256 makes the second button, No, the default, so Enter does not delete.
    EXPECT_EQ(boxes.calls[0].style & (7 | 256), vb::vbYesNo | vb::vbDefaultButton2);
    EXPECT_TRUE(boxes.calls[0].style & kMsgButtonsOnly) << "answered on its buttons only";
    EXPECT_TRUE(Value("SELECT 1 FROM TBtarifdemihaver WHERE ID = 3").isValid());
    boxes.next(vb::vbYes);
    press("מחק_תעריף");
    EXPECT_FALSE(Value("SELECT 1 FROM TBtarifdemihaver WHERE ID = 3").isValid());
    // A tariff that is no longer stored has the price 0.
    EXPECT_EQ(tovel::TarifPrice(3), 0);
    EXPECT_EQ(rows().size(), 1);
    // A number no row holds: nothing is asked.
    boxes.clear();
    type("ID", "9");
    press("מחק_תעריף");
    EXPECT_TRUE(boxes.calls.isEmpty());
}

TEST_F(Tariffs, EnterWalksTheBoxesToSave) {
    Boxes boxes;
    open();
    // The box holds 2, a number without a row, and Enter still moves on. From the price box Enter
    // only reaches the save button and does not press it.
    Enter(window.get(), "ID");
    EXPECT_EQ(FocusName(), "שם_תעריף");
    Enter(window.get(), "שם_תעריף");
    EXPECT_EQ(FocusName(), "תעריף");
    Enter(window.get(), "תעריף");
    EXPECT_EQ(FocusName(), "שמור_תעריף");
}

// The tariffs windows open at a moment, with whether each was modal.
struct Opened {
    // One entry for each visible tariffs window at the moment the timer fires, so a list of a
    // single true means exactly one window, and a modal one.
    QVector<bool> modal;
    // Call it before the press that opens the window: a modal opener does not return until its
    // window closes, and the timer fires inside that wait. Closing the modal window here lets the
    // press return; without it the test would hang. A modeless window is noted but left open.
    void watch() {
        QTimer::singleShot(0, [this] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (w->objectName() == "FrmPricename" && w->isVisible()) {
                    modal << w->isModal();
                    if (w->isModal()) w->close();
                }
            }
        });
    }
};

// Looks for visible windows only, so one that is closed but not yet deleted counts as not open.
QWidget* openTariffs() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == "FrmPricename" && w->isVisible()) return w;
    return nullptr;
}

TEST_F(Tariffs, TheFourOpenersShowTheWindowModalOrModeless) {
    Boxes boxes;
    // The settings window closes itself and opens the window modeless.
    QPointer<tovel::FrmControl> settings = new tovel::FrmControl(tovel::FrmControlHooks{
        nullptr, {}, {}, [] { tovel::finance::ShowFrmPricename(nullptr, false); }});
    settings->show();
    testsupport::Press(Find<QPushButton>(settings, "הגדרת_תעריפים"));
    // The settings window may be deleted or just hidden by now; the QPointer turns null in the
    // first case, so both pass.
    EXPECT_FALSE(settings && settings->isVisible());
    QPointer<QWidget> modeless = openTariffs();
    ASSERT_NE(modeless, nullptr);
    EXPECT_FALSE(modeless->isModal());
    EXPECT_EQ(Edit(modeless, "ID")->text(), "2");
    // FrmDetails brings the same single copy forward.
    tovel::finance::InstallTariffWindow();
    tovel::members::FrmDetails details;
    ASSERT_TRUE(Activate(&details));
    Press(&details, "עדכן_תעריף(2)");
    // The same pointer, not just a window of the same name: the press must not have built a second
    // copy. The count below confirms it.
    EXPECT_EQ(openTariffs(), modeless.data());
    int copies = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        copies += w->objectName() == "FrmPricename" && w->isVisible();
    EXPECT_EQ(copies, 1);
    modeless->close();
    // Deletion asked for with deleteLater waits for the event loop; this carries it out at once,
    // so the check that the window is gone can follow directly.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(modeless.isNull());
    Press(&details, "עדכן_תעריף(2)");
    ASSERT_NE(openTariffs(), nullptr);
    EXPECT_FALSE(openTariffs()->isModal());
    openTariffs()->close();
    // Clears away the second window as well, so the modal step below starts with none open.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // FrmAlfonD waits for it.
    tovel::members::FrmAlfonD alfon;
    ASSERT_TRUE(Activate(&alfon));
    Opened opened;
    opened.watch();
    Press(&alfon, "עדכן_תעריף");
    EXPECT_EQ(opened.modal, QVector<bool>{true});
    // The press has returned and the modal window, closed by the watcher, is no longer showing.
    EXPECT_EQ(openTariffs(), nullptr);
}

} // namespace

namespace {

// A picture of the window with three tariffs, for a person to look at: runs
// only when TOVEL_SCREENSHOT_DIR names a folder.
TEST_F(Tariffs, Screenshot) {
    const QString dir = qEnvironmentVariable("TOVEL_SCREENSHOT_DIR");
    if (dir.isEmpty()) GTEST_SKIP() << "set TOVEL_SCREENSHOT_DIR to take the picture";
    QDir().mkpath(dir);
    addTariff(2, "מוזל", "60");
    addTariff(3, "משפחה", "1250.5");
    open();
    // Loads the tariff at 1250.5, so the picture shows filled boxes and a price with a thousands
    // comma.
    type("ID", "3");
    // Lets the window handle its pending events and paint before it is grabbed.
    QTest::qWait(200);
    ASSERT_TRUE(window->grab().save(dir + "/tariffs-he.png"));
}

} // namespace
