// The storing windows as the program opens them, found by walking every
// window from the main menu down (windowwalk.h): a window that stores keeps
// a leave check or has boxes kept to the fields they store into. In each:
//   - typing into each of those boxes, then the close box or Escape, asks
//     about the typing (or the box stored it as typed);
//   - each box takes at most its field's letters, as the schema declares
//     them, and says so as the typing or a paste reaches the limit, in words
//     that name no table.
#include "app/frmmain.h"
#include "app/frmtovel.h"
#include "app/startup.h"
#include "db/fieldlength.h"
#include "db/schema.h"
#include "platform/help.h"
#include "platform/inputbox.h"
#include "platform/msgbox.h"
#include "platform/typedstate.h"
#include "shellfixture.h"
#include "support/dbtestutil.h"
#include "support/press.h"
#include "support/typetext.h"
#include "windowwalk.h"

#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTest>

using namespace tovel;

namespace {

struct Fault {
    QString window, box, what;
};

class FoundWindows : public RealStartupFixture {
protected:
    void SetUp() override {
        RealStartupFixture::SetUp();
        setUrlOpener([](const QUrl&) { return true; });
        main_ = std::make_unique<FrmTovel>();
        const StartupResult r = RunStartup(*main_, folder.path());
        ASSERT_TRUE(r.ok) << r.error.toStdString();
        main_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(main_.get()));
        // A member to store rows for, and one honour kind.
        dbtest::Exec(DbMain(),
                     "INSERT INTO TBmitpall (ID, family, privt, status, tariff, min) VALUES (1, "
                     "'כהן', 'משה', 'חבר', 1, 1)");
        setMsgBoxHandler([this](const MsgBoxCall& c) {
            said.push_back(c);
            return answer;
        });
        setInputBoxHandler([](const InputBoxCall&) { return std::optional<QString>(); });
    }
    void TearDown() override {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != main_.get() && w->isVisible()) w->close();
        main_.reset();
        setUrlOpener({});
        RealStartupFixture::TearDown();
    }

    // The boxes of the window kept to a field, on each page of its tabs.
    static void eachFieldBox(QWidget* w, const std::function<void(QLineEdit*)>& check) {
        const QPointer<QWidget> window(w);
        QSet<QLineEdit*> done;
        const auto shown = [&] {
            for (QLineEdit* e : w->findChildren<QLineEdit*>()) {
                if (done.contains(e) || BoxField(e).isEmpty() || !e->isVisible() ||
                    !e->isEnabled() || e->isReadOnly() || !testsupport::ReachableAt(e))
                    continue;
                done.insert(e);
                check(e);
                if (!window || !window->isVisible()) return;
            }
        };
        shown();
        if (!window) return;
        for (QTabWidget* tabs : w->findChildren<QTabWidget*>())
            for (int i = 0; window && i < tabs->count() && window->isVisible(); ++i) {
                tabs->setCurrentIndex(i);
                QApplication::processEvents();
                shown();
            }
    }

    static QString nameOf(const QLineEdit* e) {
        if (auto* c = qobject_cast<const QComboBox*>(e->parentWidget())) return c->objectName();
        return e->objectName();
    }

    static void typeOver(QLineEdit* into, const QString& text) {
        into->selectAll();
        QTest::keyClick(into, Qt::Key_Backspace);
        testsupport::TypeText(into, text);
    }

    bool storedAs(const QString& field, const QString& text) const {
        const QString table = field.section(u'.', 0, 0), column = field.section(u'.', 1);
        QSqlQuery q(DbMain());
        q.prepare(
            QStringLiteral("SELECT count(*) FROM \"%1\" WHERE \"%2\" = ?").arg(table, column));
        q.addBindValue(text);
        return q.exec() && q.next() && q.value(0).toInt() > 0;
    }

    bool askedAboutTyping() const {
        for (const MsgBoxCall& c : said)
            if (c.prompt == KeepTypingQuestion(false) || c.prompt == KeepTypingQuestion(true))
                return true;
        return false;
    }
    int saidFull(int size) const {
        int n = 0;
        for (const MsgBoxCall& c : said)
            if (c.prompt == FullBoxText(size, false) || c.prompt == FullBoxText(size, true)) ++n;
        return n;
    }

    // Types into each box kept to a field, then leaves by the close box and
    // by Escape (where Escape closes the window), answering Cancel.
    void checkLeave(QWidget* w) {
        const QPointer<QWidget> window(w);
        const QString name = w->objectName();
        int n = 0;
        eachFieldBox(w, [&](QLineEdit* e) {
            // A box that chooses the record shown types nothing into it.
            if (KeepsLeaveCheck(w) && !TypesIntoRecord(w, e)) return;
            const QString box = nameOf(e);
            QPointer<QLineEdit> into = windowwalk::PressForTyping(e);
            const QString field = BoxField(into).isEmpty() ? BoxField(e) : BoxField(into);
            const QString before = into->text();
            const QString marker = QStringLiteral("בדיקה") + QChar(0x05D0 + n++ % 22);
            typeOver(into, marker);
            for (const bool escape : {false, true}) {
                if (escape && !qobject_cast<QDialog*>(w)) continue; // Escape closes nothing
                said.clear();
                answer = vb::vbCancel;
                if (escape)
                    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
                else
                    testsupport::PressCloseBox(w);
                answer = vb::vbNo;
                if (!askedAboutTyping() && !storedAs(field, marker))
                    leaveFaults.push_back({name, box,
                                           escape
                                               ? QStringLiteral("Escape closed unasked")
                                               : QStringLiteral("the close box closed unasked")});
                if (!window || !window->isVisible()) return;
            }
            // Back to what it showed, for the next box.
            if (into) typeOver(into, before);
        });
    }

    // Each box kept to a field: its limit is the field's, and typing or a
    // paste past it is said once, naming no table.
    void checkLimits(QWidget* w) {
        const QPointer<QWidget> window(w);
        eachFieldBox(w, [&](QLineEdit* e) {
            const QString box = nameOf(e), field = BoxField(e);
            const int size = FieldLength(field.section(u'.', 0, 0), field.section(u'.', 1));
            if (size <= 0 || e->maxLength() != size) {
                limitFaults.push_back({w->objectName(), box,
                                       QStringLiteral("takes %1 letters, its field %2 %3")
                                           .arg(e->maxLength())
                                           .arg(field)
                                           .arg(size)});
                return;
            }
            QLineEdit* into = windowwalk::PressForTyping(e);
            const QString before = into->text();
            said.clear();
            answer = vb::vbOK;
            typeOver(into, QString(size, QChar(0x05D0)) + QChar(0x05D1));
            const bool typed = into->text() == QString(size, QChar(0x05D0)) && saidFull(size) == 1;
            into->selectAll();
            QTest::keyClick(into, Qt::Key_Backspace);
            QApplication::clipboard()->setText(QString(size + 1, QChar(0x05D2)));
            QTest::keyClick(into, Qt::Key_V, Qt::ControlModifier);
            const bool pasted = into->text() == QString(size, QChar(0x05D2)) && saidFull(size) == 2;
            static const QRegularExpression table(QStringLiteral("TB[a-z]"));
            bool named = false;
            for (const MsgBoxCall& c : said)
                named = named || c.prompt.contains(table);
            answer = vb::vbNo;
            if (!typed || !pasted || named)
                limitFaults.push_back({w->objectName(), box,
                                       QStringLiteral("typed %1, pasted %2, a table named %3: %4")
                                           .arg(typed)
                                           .arg(pasted)
                                           .arg(named)
                                           .arg([this] {
                                               QStringList p;
                                               for (const MsgBoxCall& c : said)
                                                   p << c.prompt;
                                               return p.join(QStringLiteral(" | "));
                                           }())});
            if (!window || !window->isVisible()) return;
            typeOver(into, before);
        });
    }

    static bool storing(const QWidget* w) {
        if (KeepsLeaveCheck(w)) return true;
        for (const QLineEdit* e : w->findChildren<QLineEdit*>())
            if (!BoxField(e).isEmpty()) return true;
        return false;
    }

    // Walks every window from the main menu, running `check` on each
    // storing window met.
    void walk(const std::function<void(QWidget*)>& check) {
        windowwalk::Walk walk;
        // The program's end, and the switch of its language.
        walk.skip = {QStringLiteral("יציאה"), QStringLiteral("שפה")};
        walk.meet = [&](QWidget* w) {
            if (!storing(w)) return;
            found << w->objectName();
            check(w);
        };
        answer = vb::vbNo;
        walk.from(main_->mainMenu());
        walked = walk.met;
    }

    static std::string report(const std::vector<Fault>& faults) {
        QStringList lines;
        for (const Fault& f : faults)
            lines << f.window + QStringLiteral(": ") + f.box + QStringLiteral(": ") + f.what;
        return lines.join(u'\n').toStdString();
    }

    std::unique_ptr<FrmTovel> main_;
    std::vector<MsgBoxCall> said;
    int answer = vb::vbNo;
    QStringList found, walked;
    std::vector<Fault> leaveFaults, limitFaults;
};

// The windows the walk must reach for the tables below to mean anything.
const QStringList kAtLeast = {"FrmTrumotD", "FrmHothahotD", "FrmPricename", "FrmToGoUpD",
                              "FrmWeek"};

TEST_F(FoundWindows, EveryStoringWindowAsksBeforeItClosesOverTyping) {
    walk([this](QWidget* w) { checkLeave(w); });
    for (const QString& w : kAtLeast)
        EXPECT_TRUE(found.contains(w))
            << w.toStdString() << " not reached; walked " << walked.join(' ').toStdString();
    EXPECT_TRUE(leaveFaults.empty()) << report(leaveFaults);
}

TEST_F(FoundWindows, EveryBoxTakesItsFieldsLettersAndSaysSo) {
    walk([this](QWidget* w) { checkLimits(w); });
    for (const QString& w : kAtLeast)
        EXPECT_TRUE(found.contains(w))
            << w.toStdString() << " not reached; walked " << walked.join(' ').toStdString();
    EXPECT_TRUE(limitFaults.empty()) << report(limitFaults);
}

} // namespace
