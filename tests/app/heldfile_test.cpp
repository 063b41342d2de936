// While another program holds the data file against reads (in the middle of
// writing its change): the windows and reports the main menu opens say what
// they could not show and offer to read again, show what they read once the
// file is free, never show an unread list as an empty congregation, and no
// box holds the driver's words; input the user gives while the program waits
// for the file goes, in order, where it was aimed. The other program is this
// test program run again.
#include "app/frmmain.h"
#include "app/frmtovel.h"
#include "app/startup.h"
#include "db/settings.h"
#include "db/stationwait.h"
#include "members/frmfrienddisplay.h"
#include "members/frmfriendquestion.h"
#include "members/listkit.h"
#include "members/memberstore.h"
#include "members/memberwindow.h"
#include "menupress.h"
#include "platform/waitline.h"
#include "reports/engine/report.h"
#include "shellfixture.h"
#include "support/boxes.h"
#include "support/driverwords.h"
#include "support/otherstation.h"
#include "support/press.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QInputDevice>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointingDevice>
#include <QTimer>
#include <QWindow>
#include <atomic>
#include <thread>

using namespace tovel;

namespace {

class HeldRead : public RealStartupFixture {
protected:
    void SetUp() override {
        RealStartupFixture::SetUp();
        window = std::make_unique<FrmTovel>();
        const StartupResult r = RunStartup(*window, folder.path());
        ASSERT_TRUE(r.ok) << r.error.toStdString();
        for (const char* family : {"אבני", "ברק", "גל", "כהן"}) {
            const members::Outcome o = members::SaveMember(
                0, {{"family", family}, {"privt", "משה"}, {"min", 1}, {"status", "חבר"}}, {});
            ASSERT_TRUE(o.ok) << o.error.toStdString();
        }
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        setStationWaitTimeout(1000);
    }
    void TearDown() override {
        setStationWaitTimeout(10000);
        held.reset();
        // What a test typed into a window is not kept as the windows close.
        testsupport::Boxes closing(vb::vbNo);
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != window.get() && w->isVisible()) w->close();
        window.reset();
        RealStartupFixture::TearDown();
    }
    void hold() {
        held = std::make_unique<testsupport::WriteLockAtOtherStation>(DbMain().databaseName(),
                                                                      60000, true);
        ASSERT_TRUE(held->held());
    }
    void pressMenu(const char* name) { PressMenuButton(*window, name); }
    template <class W> W* shown() const { return ShownChild<W>(*window); }
    static QString countLine(const QWidget* w) {
        const auto* l = w->findChild<QLabel*>("DbData");
        if (!l) l = w->findChild<QLabel*>("מספר_המתפללים");
        return l ? l->text() : QStringLiteral("<no count line>");
    }
    // Every box said why in the program's words and offered to read again.
    static void expectReadAgainOffered(const testsupport::Boxes& boxes) {
        for (const MsgBoxCall& c : boxes.calls) {
            EXPECT_EQ(c.prompt, ReadFailedText(DbMain(), {}, 0));
            EXPECT_EQ(c.style & 7, vb::vbRetryCancel) << c.prompt.toStdString();
            EXPECT_TRUE(testsupport::DriverWordsIn(c.prompt).isEmpty()) << c.prompt.toStdString();
        }
    }

    std::unique_ptr<FrmTovel> window;
    std::unique_ptr<testsupport::WriteLockAtOtherStation> held;
};

// While a click's modal window is up: its count line, then it closes.
struct ModalWatch {
    ModalWatch() {
        timer.setInterval(20);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            QWidget* w = QApplication::activeModalWidget();
            if (!w || MsgBoxUp()) return;
            name = w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className())
                                             : w->objectName();
            if (auto* l = w->findChild<QLabel*>("DbData")) count = l->text();
            w->close();
        });
        timer.start();
    }
    QTimer timer;
    QString name;
    QString count;
};

struct ListCase {
    const char* name;
    bool newInput; // the modal member list, else the browser in the area
    const char* count;
};

const ListCase kListCases[] = {
    {"TheBrowser", false, "נבחרו 4 מתוך 4 מתפללים"},
    {"TheModalList", true, "נבחרו 4 מתוך 4 רשומות"},
};

class HeldMemberList : public HeldRead, public ::testing::WithParamInterface<ListCase> {};

// "אלפון / עדכון פרטים" pressed while the file is held: the box says that
// what was to be shown was not read and offers Retry; a Retry while the file
// is still held waits again and says so again; once the file is free, Retry
// shows the whole list.
TEST_P(HeldMemberList, TheMenuSaysWhatItCouldNotReadAndRetryShowsTheList) {
    const ListCase& c = GetParam();
    ASSERT_TRUE(SetSetting(DbMain(), QStringLiteral("NewInput"), c.newInput ? 1 : 0));
    hold();
    testsupport::Boxes boxes(vb::vbRetry);
    boxes.whenAsked = [&](const MsgBoxCall&) {
        if (boxes.calls.size() == 2) held.reset();
    };
    ModalWatch modal;
    pressMenu("Command1(0)");
    ASSERT_EQ(boxes.calls.size(), 2) << boxes.prompts().join('|').toStdString();
    expectReadAgainOffered(boxes);
    if (c.newInput) {
        EXPECT_EQ(modal.name, "Frmalfon");
        EXPECT_EQ(modal.count, QString::fromUtf8(c.count));
    } else {
        const auto* browser = shown<members::FrmFriendDisplay>();
        ASSERT_NE(browser, nullptr) << "no browser came up";
        EXPECT_EQ(countLine(browser), QString::fromUtf8(c.count));
    }
}

// Cancel on the box: no list opens to show an empty congregation; the next
// press once the file is free shows the list without a box.
TEST_P(HeldMemberList, CancelShowsNoEmptyListAndTheNextPressReads) {
    const ListCase& c = GetParam();
    ASSERT_TRUE(SetSetting(DbMain(), QStringLiteral("NewInput"), c.newInput ? 1 : 0));
    hold();
    testsupport::Boxes boxes(vb::vbCancel);
    {
        ModalWatch modal;
        pressMenu("Command1(0)");
        ASSERT_EQ(boxes.calls.size(), 1) << boxes.prompts().join('|').toStdString();
        expectReadAgainOffered(boxes);
        // Which list the user's setting opens could not be read: none opens.
        EXPECT_TRUE(modal.name.isEmpty()) << modal.name.toStdString();
        EXPECT_EQ(shown<members::FrmFriendDisplay>(), nullptr);
    }
    held.reset();
    boxes.clear();
    ModalWatch modal;
    pressMenu("Command1(0)");
    EXPECT_TRUE(boxes.calls.isEmpty()) << boxes.prompts().join('|').toStdString();
    if (c.newInput) {
        EXPECT_EQ(modal.count, QString::fromUtf8(c.count));
    } else {
        const auto* browser = shown<members::FrmFriendDisplay>();
        ASSERT_NE(browser, nullptr) << "no browser came up";
        EXPECT_EQ(countLine(browser), QString::fromUtf8(c.count));
    }
}

INSTANTIATE_TEST_SUITE_P(Menu, HeldMemberList, ::testing::ValuesIn(kListCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The browser open, the file then held: a filter pressed reads again, and
// the read that gave up says so; given up, the count line says that the
// list was not read, never "0 of 0"; once the file is free the next press
// shows the list.
TEST_F(HeldRead, TheBrowsersReadThatGaveUpIsNeverAnEmptyCongregation) {
    testsupport::Boxes boxes(vb::vbCancel);
    pressMenu("Command1(0)");
    auto* browser = shown<members::FrmFriendDisplay>();
    ASSERT_NE(browser, nullptr) << "no browser came up";
    ASSERT_EQ(countLine(browser), "נבחרו 4 מתוך 4 מתפללים");
    ASSERT_TRUE(boxes.calls.isEmpty()) << boxes.prompts().join('|').toStdString();
    hold();
    testsupport::PressMark(browser->findChild<QCheckBox*>("נקבה"));
    ASSERT_EQ(boxes.calls.size(), 1) << boxes.prompts().join('|').toStdString();
    expectReadAgainOffered(boxes);
    EXPECT_EQ(countLine(browser), members::UnreadListText(0));
    held.reset();
    boxes.clear();
    testsupport::PressMark(browser->findChild<QCheckBox*>("נקבה"));
    EXPECT_TRUE(boxes.calls.isEmpty()) << boxes.prompts().join('|').toStdString();
    EXPECT_EQ(countLine(browser), "נבחרו 4 מתוך 4 מתפללים");
}

class HeldReport : public HeldRead, public ::testing::WithParamInterface<bool> {};

// "רשימת מתפללים / מדבקות" → "כולם" while the file is held: the box is in
// the program's words with Retry, not the driver's; Retry once the file is
// free shows the report; Cancel shows none.
TEST_P(HeldReport, AReportStartedWhileTheFileIsHeldSaysSoAndRetryShowsIt) {
    const bool retry = GetParam();
    testsupport::Boxes boxes(retry ? vb::vbRetry : vb::vbCancel);
    pressMenu("Command1(4)");
    auto* query = shown<members::FrmfriendQuestion>();
    ASSERT_NE(query, nullptr) << "no query window came up";
    ASSERT_TRUE(boxes.calls.isEmpty()) << boxes.prompts().join('|').toStdString();
    hold();
    boxes.whenAsked = [&](const MsgBoxCall&) {
        if (retry) held.reset();
    };
    ModalWatch modal;
    testsupport::Press(query->findChild<QAbstractButton*>("כולם"));
    ASSERT_EQ(boxes.calls.size(), 1) << boxes.prompts().join('|').toStdString();
    expectReadAgainOffered(boxes);
    EXPECT_EQ(modal.name == QLatin1String("report"), retry) << modal.name.toStdString();
}

// The report window open, the file then held: the page drawn again (another
// zoom chosen) reads the file and says that it could not, with Retry; Retry
// once the file is free draws the page.
TEST_F(HeldRead, AReportPageRedrawnWhileTheFileIsHeldSaysSoAndRetryDrawsIt) {
    testsupport::Boxes boxes(vb::vbRetry);
    pressMenu("Command1(4)");
    auto* query = shown<members::FrmfriendQuestion>();
    ASSERT_NE(query, nullptr) << "no query window came up";
    bool redrawn = false;
    QString pages;
    QTimer inReport;
    inReport.setInterval(20);
    QObject::connect(&inReport, &QTimer::timeout, [&] {
        auto* rep = dynamic_cast<reports::report*>(QApplication::activeModalWidget());
        if (!rep || MsgBoxUp()) return;
        inReport.stop();
        hold();
        boxes.whenAsked = [&](const MsgBoxCall&) { held.reset(); };
        testsupport::PickFromList(rep->findChild<QComboBox*>("zoom"), QStringLiteral("% 150"));
        redrawn = true;
        pages = rep->מספר_הדפים->text();
        rep->close();
    });
    inReport.start();
    testsupport::Press(query->findChild<QAbstractButton*>("כולם"));
    inReport.stop();
    EXPECT_TRUE(redrawn) << "the report window did not come up";
    ASSERT_EQ(boxes.calls.size(), 1) << boxes.prompts().join('|').toStdString();
    expectReadAgainOffered(boxes);
    EXPECT_EQ(pages, "1");
}

// "רשימת מתפללים / מדבקות" opened while the file is held: the columns
// stored for the report could not be read, and the box says so with Retry,
// not that something typed was not saved. Cancel leaves the list of columns
// taking no click, so that nothing shown in place of the stored columns is
// stored; Retry once the file is free shows the stored columns.
TEST_P(HeldReport, TheQueryWindowOpenedWhileTheFileIsHeldShowsTheStoredColumnsOrNone) {
    const bool retry = GetParam();
    const QString columns = QStringLiteral("1011000000000000000000000");
    ASSERT_TRUE(SetSetting(DbMain(), QStringLiteral("שדות_מתפללים"), columns));
    hold();
    testsupport::Boxes boxes(retry ? vb::vbRetry : vb::vbCancel);
    boxes.whenAsked = [&](const MsgBoxCall&) {
        if (retry) held.reset();
    };
    pressMenu("Command1(4)");
    ASSERT_EQ(boxes.calls.size(), 1) << boxes.prompts().join('|').toStdString();
    expectReadAgainOffered(boxes);
    auto* query = shown<members::FrmfriendQuestion>();
    ASSERT_NE(query, nullptr) << "no query window came up";
    auto* list = query->findChild<QListWidget*>();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->isEnabled(), retry);
    if (retry) {
        // The items after "כולם" stand for the stored flags in order.
        EXPECT_EQ(list->item(1)->checkState(), Qt::Checked);
        EXPECT_EQ(list->item(2)->checkState(), Qt::Unchecked);
    }
    held.reset();
    EXPECT_EQ(SettingValue(DbMain(), QStringLiteral("שדות_מתפללים")).toString(), columns);
}

INSTANTIATE_TEST_SUITE_P(Answers, HeldReport, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Retry" : "Cancel"; });

// One hand's input, as the system gives it to the window: a click at a
// control's place, or a key with its text.
struct Stroke {
    QPointF at; // in the window; a key when null
    QPointF global;
    int key = 0;
    Qt::KeyboardModifiers modifiers;
    QString text;
};

// Gives the strokes to `window` from a thread of its own as the system
// does, each taken in turn while the program runs its event loop (or waits
// for the file), once `start` is set; `done` is set after the last.
void GiveStrokes(QWindow* window, const std::vector<Stroke>& strokes,
                 const std::atomic<bool>& start, std::atomic<bool>& done) {
    while (!start)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    int stamp = 1000000;
    for (const Stroke& s : strokes) {
        if (!s.at.isNull()) {
            qt_handleMouseEvent(window, s.at, s.global, Qt::LeftButton, Qt::LeftButton,
                                QEvent::MouseButtonPress, {}, stamp += 500);
            qt_handleMouseEvent(window, s.at, s.global, Qt::NoButton, Qt::LeftButton,
                                QEvent::MouseButtonRelease, {}, stamp += 10);
        } else {
            qt_handleKeyEvent(window, QEvent::KeyPress, s.key, s.modifiers, s.text);
            qt_handleKeyEvent(window, QEvent::KeyRelease, s.key, s.modifiers, s.text);
        }
    }
    done = true;
}

// The member record window for a new member, while another program holds
// the file: "חדש" waits for it, and meanwhile the user clicks the family
// box and pastes, clicks the first name box and types, clicks the birth
// date box and types its digits. Each box gets what was aimed at it, in
// order, once the wait is over; nothing lands in the box that had the
// focus.
TEST_F(HeldRead, InputGivenDuringAWaitGoesWhereItWasAimed) {
    setStationWaitTimeout(10000);
    testsupport::Boxes boxes(vb::vbNo);
    pressMenu("Command1(1)");
    auto* record = shown<members::FrmDetails>();
    ASSERT_NE(record, nullptr) << "no record window came up";
    auto* family = record->findChild<QLineEdit*>("משפחה");
    auto* first = record->findChild<QLineEdit*>("פרטי");
    auto* birth = record->findChild<QLineEdit*>("תאריך_לידה");
    ASSERT_TRUE(family && first && birth);
    QWindow* handle = window->windowHandle();
    ASSERT_NE(handle, nullptr);
    // The devices the strokes come from are made here, in the program's
    // thread, as the system's input makes them.
    ASSERT_NE(QInputDevice::primaryKeyboard(), nullptr);
    ASSERT_NE(QPointingDevice::primaryPointingDevice(), nullptr);
    const auto place = [&](QLineEdit* e) {
        EXPECT_TRUE(testsupport::ReachableAt(e)) << e->objectName().toStdString();
        return QPointF(e->mapTo(window.get(), e->rect().center()));
    };
    std::vector<Stroke> strokes;
    const auto click = [&](QLineEdit* e) {
        const QPointF at = place(e);
        strokes.push_back({at, handle->mapToGlobal(at), 0, {}, {}});
    };
    const auto type = [&](const QString& text) {
        for (const QChar c : text)
            strokes.push_back(
                {{}, {}, c.isDigit() ? Qt::Key_0 + c.digitValue() : 0, {}, QString(c)});
    };
    QGuiApplication::clipboard()->setText(QStringLiteral("כהן"));
    click(family);
    strokes.push_back({{}, {}, Qt::Key_V, Qt::ControlModifier, QString(QChar(0x16))});
    click(first);
    type(QStringLiteral("דוד"));
    click(birth);
    type(QStringLiteral("05051955"));

    // The strokes begin once the wait shows its line, and all of them are
    // given while the other program still holds the file.
    std::atomic<bool> start{false}, done{false};
    struct LineSeen : QObject {
        std::atomic<bool>* seen;
        bool eventFilter(QObject* o, QEvent* e) override {
            if (e->type() == QEvent::Show && o->objectName() == kWaitLineName) *seen = true;
            return false;
        }
    } lineSeen;
    lineSeen.seen = &start;
    qApp->installEventFilter(&lineSeen);
    held =
        std::make_unique<testsupport::WriteLockAtOtherStation>(DbMain().databaseName(), 4000, true);
    ASSERT_TRUE(held->held());
    std::thread hand(GiveStrokes, handle, std::cref(strokes), std::cref(start), std::ref(done));
    testsupport::Press(record->findChild<QAbstractButton*>("חדש"));
    const bool givenDuringTheWait = done;
    // A wait that never showed its line lets the thread end; what it gives
    // afterwards is taken by the event loop.
    start = true;
    for (int i = 0; i < 3000 && !done; ++i)
        QTest::qWait(10);
    hand.join();
    qApp->removeEventFilter(&lineSeen);
    EXPECT_TRUE(givenDuringTheWait) << "the strokes were not all given while the program waited";
    for (int i = 0; i < 100 && birth->displayText() != QLatin1String("05/05/1955"); ++i)
        QTest::qWait(10);
    EXPECT_EQ(family->text(), QStringLiteral("כהן"));
    EXPECT_EQ(first->text(), QStringLiteral("דוד"));
    EXPECT_EQ(birth->displayText(), QStringLiteral("05/05/1955"));
    EXPECT_EQ(QApplication::focusWidget(), birth);
    EXPECT_TRUE(boxes.calls.isEmpty()) << boxes.prompts().join('|').toStdString();
}

} // namespace
