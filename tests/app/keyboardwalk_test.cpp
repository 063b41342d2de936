// The program's two main jobs done from the keyboard alone, as a user who
// never reaches for the pointer: from the main menu a new member typed in and
// saved, then in the finance hub a pledge of that member, his payment and its
// receipt. Windows are reached with Tab and opened with Enter on their
// buttons, fields are filled by typing and left with Tab or Enter, lists are
// walked with the arrow keys, and every question is answered on the button
// that holds the focus. The money line window moves on from its save button
// with Enter, as its field order has it, so its save is pressed with Space.
#include "app/frmmain.h"
#include "app/frmtovel.h"
#include "app/startup.h"
#include "db/newdb.h"
#include "shellfixture.h"
#include "support/focus.h"
#include "support/typetext.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <deque>
#include <functional>

using namespace tovel;
using testsupport::FocusName;

namespace {

// Where the keys go: the widget that holds the focus, else the active window.
QWidget* keyTarget() {
    if (QWidget* f = QApplication::focusWidget()) return f;
    if (QWidget* m = QApplication::activeModalWidget()) return m;
    return QApplication::activeWindow();
}

void key(Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* to = keyTarget();
    ASSERT_NE(to, nullptr) << "no window takes the keys";
    QTest::keyClick(to, k, modifiers);
    QApplication::processEvents();
}

void type(const QString& text) {
    QWidget* to = keyTarget();
    ASSERT_NE(to, nullptr) << "no window takes the keys";
    testsupport::TypeText(to, text, testsupport::KeyCodes::OfLetter);
    QApplication::processEvents();
}

// Tab until the named control holds the focus; false when it is not reached
// (the focus held somewhere, or the control not in the window's tab order).
bool tabTo(const QString& name, int most = 120) {
    for (int i = 0; i < most; ++i) {
        if (FocusName() == name) return true;
        QWidget* to = keyTarget();
        if (!to) return false;
        QTest::keyClick(to, Qt::Key_Tab);
        QApplication::processEvents();
    }
    return FocusName() == name;
}

QString windowName(const QWidget* w) {
    if (!w) return QStringLiteral("<none>");
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className())
                                     : w->objectName();
}

// Keys typed into the modal windows as they come up, one step per window: a
// step runs once its window is the active one, and may open the next window
// (whose step then runs inside it). A window that does not come up in time
// fails the walk, and the open windows are then closed so the test ends.
class KeyScript : public QObject {
public:
    KeyScript() {
        poll_.setInterval(10);
        connect(&poll_, &QTimer::timeout, this, [this] { poll(); });
        poll_.start();
        since_.start();
    }
    void add(const QString& window, const QString& what, std::function<void()> keys) {
        steps_.push_back({window, what, std::move(keys)});
    }
    bool finished() const { return steps_.empty() && running_ == 0; }
    QStringList done;

private:
    struct Step {
        QString window, what;
        std::function<void()> keys;
    };
    void poll() {
        QWidget* active = QApplication::activeModalWidget();
        if (!active) active = QApplication::activeWindow();
        if (aborting_) {
            if (QWidget* p = QApplication::activePopupWidget())
                p->close();
            else if (QWidget* m = QApplication::activeModalWidget())
                m->close();
            return;
        }
        if (steps_.empty()) return;
        const Step& next = steps_.front();
        if (active && windowName(active) == next.window) {
            Step step = next;
            if (auto* box = qobject_cast<QMessageBox*>(active)) step.what += ": " + box->text();
            steps_.pop_front();
            since_.restart();
            ++running_;
            const QPointer<QWidget> shown = active;
            QTimer::singleShot(0, this, [this, step, shown] {
                // A window that comes up takes the keyboard. One that comes
                // forward again when the window over it closes is not made
                // active without a window manager: the keys go to it all the
                // same (keyTarget).
                [[maybe_unused]] const bool made =
                    shown && QTest::qWaitForWindowActive(shown, 1000);
                step.keys();
                done << step.what;
                --running_;
            });
            return;
        }
        if (since_.elapsed() > 20000) {
            QString shows = windowName(active);
            if (auto* box = qobject_cast<QMessageBox*>(active)) shows += ": " + box->text();
            ADD_FAILURE() << "the walk waited for " << next.window.toStdString() << " ("
                          << next.what.toStdString() << "); the screen shows "
                          << shows.toStdString() << ", the focus on " << FocusName().toStdString();
            steps_.clear();
            aborting_ = true;
        }
    }

    QTimer poll_;
    QElapsedTimer since_;
    std::deque<Step> steps_;
    int running_ = 0;
    bool aborting_ = false;
};

class KeyboardWalk : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        services().newDb = defaultServices().newDb;
        services().upDataEvents = nullptr;
        window = std::make_unique<FrmTovel>();
        const StartupResult r = RunStartup(*window, folder.path());
        ASSERT_TRUE(r.ok) << r.error.toStdString();
        ASSERT_TRUE(testsupport::Activate(window.get()));
        // From here on the real boxes come up, to be answered by keys.
        setMsgBoxHandler({});
        setInputBoxHandler({});
    }
    void TearDown() override {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != window.get() && w->isVisible()) w->close();
        window.reset();
        CloseDataFiles();
        ShellFixture::TearDown();
    }
    std::unique_ptr<FrmTovel> window;
};

TEST_F(KeyboardWalk, AMemberAndAPledgeWithItsReceiptByKeysAlone) {
    // The main menu: Tab to "קליטת נתונים", Enter opens the member record.
    QApplication::processEvents();
    ASSERT_TRUE(tabTo("Command1(1)")) << "focus held on " << FocusName().toStdString();
    key(Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([] { return FocusName() == QStringLiteral("משפחה"); }, 5000))
        << "the member record did not open; focus on " << FocusName().toStdString();
    type(QStringLiteral("כהן"));
    ASSERT_TRUE(tabTo("פרטי")) << "focus held on " << FocusName().toStdString();
    type(QStringLiteral("משה"));
    // On through every field to the save button, and Enter there saves.
    ASSERT_TRUE(tabTo("שמור")) << "focus held on " << FocusName().toStdString();
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    key(Qt::Key_Return);
    EXPECT_EQ(
        scalar("SELECT count(*) FROM TBmitpall WHERE family = 'כהן' AND privt = 'משה'").toInt(), 1);
    const long long member = scalar("SELECT ID FROM TBmitpall WHERE family = 'כהן'").toLongLong();
    ASSERT_GT(member, 0);
    // Escape closes the member record; the menu has the keys again.
    key(Qt::Key_Escape);
    ASSERT_TRUE(
        QTest::qWaitFor([] { return FocusName().startsWith(QLatin1String("Command1")); }, 5000))
        << "focus on " << FocusName().toStdString();

    // The finance hub: a pledge, then the payment and its receipt.
    KeyScript script;
    script.add("FrmMany", "the hub opens a new line of the member", [] {
        ASSERT_TRUE(tabTo("חדש_תרומת_מתפלל(0)")) << "focus held on " << FocusName().toStdString();
        key(Qt::Key_Return);
    });
    script.add("FrmTrumotD", "a pledge, a payment and its receipt", [] {
        // The window opens on the line number; Enter goes on to the member.
        ASSERT_TRUE(QTest::qWaitFor([] { return !FocusName().isEmpty(); }, 5000));
        if (FocusName() == QStringLiteral("ID")) key(Qt::Key_Return);
        ASSERT_EQ(FocusName(), QStringLiteral("מתפלל"));
        auto* memberBox = QApplication::focusWidget();
        auto* combo = qobject_cast<QComboBox*>(memberBox);
        if (!combo && memberBox) combo = qobject_cast<QComboBox*>(memberBox->parentWidget());
        if (combo && combo->currentText().isEmpty()) type(QStringLiteral("כהן"));
        // The pledge: amount, reason from the lists, action "חוב", its date.
        key(Qt::Key_Return);
        ASSERT_EQ(FocusName(), QStringLiteral("סכום"));
        type(QStringLiteral("180"));
        for (int i = 0; i < 4; ++i)
            key(Qt::Key_Return);
        ASSERT_EQ(FocusName(), QStringLiteral("פעולה"));
        key(Qt::Key_Down);
        key(Qt::Key_Return);
        ASSERT_EQ(FocusName(), QStringLiteral("תאריך_התחייבות"));
        // The kind lies outside the Enter order: Tab to it, "תרומה".
        ASSERT_TRUE(tabTo("Typ")) << "focus held on " << FocusName().toStdString();
        key(Qt::Key_Down);
        key(Qt::Key_Return);
        ASSERT_EQ(FocusName(), QStringLiteral("שמור_תרומת_מתפלל"));
        key(Qt::Key_Space);
        // "חדש" holds the focus after a save; Enter starts the next line.
        ASSERT_EQ(FocusName(), QStringLiteral("NewRec"));
        key(Qt::Key_Return);
        ASSERT_EQ(FocusName(), QStringLiteral("מתפלל"));
        // The payment: cash, dated today.
        key(Qt::Key_Return);
        ASSERT_EQ(FocusName(), QStringLiteral("סכום"));
        type(QStringLiteral("180"));
        for (int i = 0; i < 4; ++i)
            key(Qt::Key_Return);
        ASSERT_EQ(FocusName(), QStringLiteral("פעולה"));
        key(Qt::Key_Down);
        key(Qt::Key_Return);
        ASSERT_EQ(FocusName(), QStringLiteral("אמצעי_תשלום"));
        key(Qt::Key_Down);
        for (int i = 0; i < 4; ++i)
            key(Qt::Key_Return);
        ASSERT_EQ(FocusName(), QStringLiteral("שמור_תרומת_מתפלל"));
        key(Qt::Key_Space);
        // Its receipt: Tab to the receipt box and Enter.
        ASSERT_TRUE(tabTo("הופק_תרומות")) << "focus held on " << FocusName().toStdString();
        key(Qt::Key_Return);
        // The line window is done with.
        key(Qt::Key_Escape);
    });
    script.add("QMessageBox", "the receipt asked for", [] { key(Qt::Key_Return); });
    script.add("QInputDialog", "the first receipt number, 1 as offered",
               [] { key(Qt::Key_Return); });
    script.add("report", "the receipt shown", [] { key(Qt::Key_Escape); });
    script.add("FrmMany", "the hub closed", [] { key(Qt::Key_Escape); });

    ASSERT_TRUE(tabTo("Command1(2)")) << "focus held on " << FocusName().toStdString();
    key(Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor([&] { return script.finished(); }, 60000));
    EXPECT_EQ(script.done.size(), 6) << script.done.join(" | ").toStdString();

    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM TBteromot WHERE IDחבר = %1 AND "
                                    "coalesce(שולם, 0) = 0 AND סכום = 180")
                         .arg(member))
                  .toInt(),
              1)
        << "the pledge";
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM TBteromot WHERE IDחבר = %1 AND "
                                    "שולם <> 0 AND סכום = 180 AND באמצעות = 'מזומן' AND "
                                    "הופק <> 0 AND מספר_קבלה = 1")
                         .arg(member))
                  .toInt(),
              1)
        << "the payment and its receipt";
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM TBkabalot WHERE ID = 1 AND IDחבר = %1 "
                                    "AND סכום = 180")
                         .arg(member))
                  .toInt(),
              1)
        << "the receipt";
}

} // namespace
