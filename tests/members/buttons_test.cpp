// The member windows offer only buttons that work: the date buttons while a
// calendar date picker is installed, never the scanner button; and every
// caption shows whole on one line in Hebrew and in English.
#include "boxes.h"
#include "fixture.h"
#include "helpers.h"
#include "members/memberwindow.h"

#include "common/global.h"
#include "common/hebdate.h"
#include "common/lang.h"
#include "platform/fittext.h"
#include "support/press.h"

#include <QFontMetricsF>
#include <gtest/gtest.h>

using namespace membertest;
using tovel::members::FrmAlfonD;
using tovel::members::FrmDetails;
using tovel::members::MemberWindow;

namespace {

const char* const kDateButtons[] = {
    "עדכן_תאריך_לידה",     "עדכן_תאריך_נישואין", "עדכן_לידה_רעיה",     "עדכן_תאריך_פטירת_אב",
    "עדכן_תאריך_פטירת_אם", "עדכן_תאריך_חיוב(0)", "עדכן_תאריך_חיוב(1)", "עדכן_תאריך_חיוב(2)",
};

class MemberButtons : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        ASSERT_TRUE(files.ok()) << files.error().toStdString();
        MemberWindow::setDatePicker({});
        MemberWindow::setTariffWindow({});
    }
    void TearDown() override {
        MemberWindow::setDatePicker({});
        MemberWindow::setTariffWindow({});
    }
    std::unique_ptr<MemberWindow> make() {
        if (GetParam()) return std::make_unique<FrmAlfonD>();
        return std::make_unique<FrmDetails>();
    }
    static QPushButton* button(QWidget* w, const char* name) {
        auto* b = w->findChild<QPushButton*>(QString::fromUtf8(name));
        EXPECT_NE(b, nullptr) << name;
        return b;
    }
    DataFiles files;
};

TEST_P(MemberButtons, DateButtonsAreOfferedExactlyWhileADatePickerIsInstalled) {
    Boxes boxes;
    auto w = make();
    ASSERT_TRUE(Activate(w.get()));
    for (const char* name : kDateButtons)
        EXPECT_FALSE(button(w.get(), name)->isEnabled()) << name;

    // The picker installed later (as start-up does) enables the open window's
    // buttons, and a click asks it for a date from the box's date or today.
    QStringList starts;
    QString answer = QStringLiteral("04/09/1954");
    MemberWindow::setDatePicker([&](QWidget*, const QString& start) {
        starts << start;
        return answer;
    });
    for (const char* name : kDateButtons)
        EXPECT_TRUE(button(w.get(), name)->isEnabled()) << name;

    testsupport::Press(button(w.get(), "עדכן_תאריך_לידה"));
    ASSERT_EQ(starts.size(), 1);
    EXPECT_EQ(starts[0], tovel::FrmtDat(QVariant(QStringLiteral("היום"))));
    EXPECT_EQ(Text(w.get(), "תאריך_לידה"), "04/09/1954");
    EXPECT_EQ(Label(w.get(), "עברי_לידה")->text(), tovel::HebDayMon(QVariant("04/09/1954")));
    EXPECT_EQ(Edit(w.get(), "תאריך_בר_מצווה")->text(),
              tovel::MitzvaDay(QVariant("04/09/1954"), true));

    // The portion list that opened with the birth date is closed as a user
    // closes it.
    QApplication::processEvents();
    if (QWidget* list = QApplication::activePopupWidget()) QTest::keyClick(list, Qt::Key_Escape);
    // The marriage date marks the member married.
    answer = QStringLiteral("10/03/1980");
    testsupport::Press(button(w.get(), "עדכן_תאריך_נישואין"));
    EXPECT_EQ(Text(w.get(), "תאריך_נישואין"), "10/03/1980");
    EXPECT_TRUE(Check(w.get(), "נשוי")->isChecked());

    // A second click starts from the date in the box; an empty answer keeps it.
    answer.clear();
    testsupport::Press(button(w.get(), "עדכן_תאריך_לידה"));
    ASSERT_EQ(starts.size(), 3);
    EXPECT_EQ(starts[2], "04/09/1954");
    EXPECT_EQ(Text(w.get(), "תאריך_לידה"), "04/09/1954");

    // A window opened while the picker is installed offers them at once.
    auto second = make();
    EXPECT_TRUE(button(second.get(), "עדכן_תאריך_פטירת_אב")->isEnabled());

    MemberWindow::setDatePicker({});
    for (const char* name : kDateButtons) {
        EXPECT_FALSE(button(w.get(), name)->isEnabled()) << name;
        EXPECT_FALSE(button(second.get(), name)->isEnabled()) << name;
    }
    EXPECT_TRUE(boxes.calls.isEmpty()) << boxes.prompts().join('|').toStdString();
}

// Date buttons pressed one after another through the window: a press that
// only closes the portion list opened by the birth date it picked leaves the
// list closed, and the next press asks for its date.
TEST_P(MemberButtons, EveryDateButtonPressAfterTheFirstStillActs) {
    Boxes boxes;
    auto w = make();
    ASSERT_TRUE(Activate(w.get()));
    QStringList starts;
    QString answer = QStringLiteral("04/09/1954");
    MemberWindow::setDatePicker([&](QWidget*, const QString& start) {
        starts << start;
        return answer;
    });
    testsupport::Press(button(w.get(), "עדכן_תאריך_לידה"));
    ASSERT_EQ(starts.size(), 1);
    EXPECT_EQ(Text(w.get(), "תאריך_לידה"), "04/09/1954");
    EXPECT_EQ(FocusName(), "פרשת_בר_מצווה");
    QApplication::processEvents();
    ASSERT_NE(QApplication::activePopupWidget(), nullptr); // the portion list opens
    answer = QStringLiteral("10/03/1980");
    testsupport::Press(button(w.get(), "עדכן_תאריך_נישואין"));
    // That press went to the open list and closed it; it stays closed.
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_EQ(starts.size(), 1);
    testsupport::Press(button(w.get(), "עדכן_תאריך_נישואין"));
    ASSERT_EQ(starts.size(), 2);
    EXPECT_EQ(Text(w.get(), "תאריך_נישואין"), "10/03/1980");
    EXPECT_TRUE(Check(w.get(), "נשוי")->isChecked());
    answer = QStringLiteral("05/05/1920");
    testsupport::Press(button(w.get(), "עדכן_תאריך_פטירת_אב"));
    ASSERT_EQ(starts.size(), 3);
    EXPECT_EQ(Text(w.get(), "תאריך_פטירה_אב"), "05/05/1920");
    EXPECT_TRUE(boxes.calls.isEmpty()) << boxes.prompts().join('|').toStdString();
}

// A date button pressed while the date box being left holds a refused date:
// the box says so, empties and keeps the focus, and that press is dropped;
// the next press on the button asks for its date.
TEST_P(MemberButtons, ADateButtonPressedOffARefusedDateActsOnTheNextPress) {
    Boxes boxes;
    auto w = make();
    ASSERT_TRUE(Activate(w.get()));
    QStringList starts;
    MemberWindow::setDatePicker([&](QWidget*, const QString& start) {
        starts << start;
        return QStringLiteral("10/03/1980");
    });
    const struct {
        const char* text;
        const char* message;
    } refused[] = {{"31/02/2024", "התאריך 31/02/2024 אינו קיים בלוח השנה !!!"},
                   {"12/0_/____", "התאריך חייב להיות במבנה לדוגמא 04/09/1954 !!!"}};
    for (const auto& [text, message] : refused) {
        SCOPED_TRACE(text);
        boxes.clear();
        starts.clear();
        Edit(w.get(), "תאריך_פטירה_אם")->clear();
        auto* box = Edit(w.get(), "תאריך_פטירה_אב");
        box->setFocus();
        box->setText(QString::fromUtf8(text));
        ASSERT_EQ(FocusName(), "תאריך_פטירה_אב");
        testsupport::Press(button(w.get(), "עדכן_תאריך_פטירת_אם"));
        ASSERT_EQ(boxes.calls.size(), 1);
        EXPECT_EQ(boxes.calls[0].prompt, QString::fromUtf8(message));
        EXPECT_EQ(box->displayText(), QStringLiteral("__/__/____"));
        EXPECT_EQ(FocusName(), "תאריך_פטירה_אב");
        EXPECT_FALSE(button(w.get(), "עדכן_תאריך_פטירת_אם")->isDown());
        testsupport::Press(button(w.get(), "עדכן_תאריך_פטירת_אם"));
        EXPECT_EQ(starts.size(), 1);
        EXPECT_EQ(Text(w.get(), "תאריך_פטירה_אם"), "10/03/1980");
        EXPECT_EQ(boxes.calls.size(), 1) << boxes.prompts().join('|').toStdString();
    }
}

// A member number that is no number, left by pressing a date button: the
// message says so, the number goes back, and the press still asks for the
// date.
TEST_P(MemberButtons, ADateButtonPressedOffABadMemberNumberStillActs) {
    Boxes boxes;
    auto w = make();
    ASSERT_TRUE(Activate(w.get()));
    QStringList starts;
    MemberWindow::setDatePicker([&](QWidget*, const QString& start) {
        starts << start;
        return QStringLiteral("05/05/1920");
    });
    auto* id = Edit(w.get(), "ID");
    id->setFocus();
    id->setText(QStringLiteral("12x"));
    ASSERT_EQ(FocusName(), "ID");
    testsupport::Press(button(w.get(), "עדכן_תאריך_פטירת_אב"));
    ASSERT_EQ(boxes.calls.size(), 1);
    EXPECT_EQ(boxes.calls[0].prompt, QStringLiteral("מספר חבר חייב להיות מספר שלם"));
    EXPECT_NE(id->text(), QStringLiteral("12x"));
    EXPECT_FALSE(button(w.get(), "עדכן_תאריך_פטירת_אב")->isDown());
    EXPECT_EQ(starts.size(), 1);
    EXPECT_EQ(Text(w.get(), "תאריך_פטירה_אב"), "05/05/1920");
}

TEST_P(MemberButtons, TheTariffButtonIsOfferedWhileTheTariffsWindowIsInstalled) {
    Boxes boxes;
    auto w = make();
    const char* name = GetParam() ? "עדכן_תעריף" : "עדכן_תעריף(2)";
    ASSERT_TRUE(Activate(w.get()));
    EXPECT_FALSE(button(w.get(), name)->isEnabled());
    std::vector<bool> opened;
    MemberWindow::setTariffWindow([&](QWidget*, bool modal) { opened.push_back(modal); });
    ASSERT_TRUE(button(w.get(), name)->isEnabled());
    testsupport::Press(button(w.get(), name));
    // The modal record window waits for the tariffs window; the child one
    // opens it beside itself.
    EXPECT_EQ(opened, std::vector<bool>{GetParam()});
    MemberWindow::setTariffWindow({});
    EXPECT_FALSE(button(w.get(), name)->isEnabled());
}

TEST_P(MemberButtons, TheScannerButtonIsNeverOffered) {
    auto w = make();
    auto* scanner = w->findChild<QPushButton*>(QStringLiteral("SlctPic(2)"));
    if (!GetParam()) {
        EXPECT_EQ(scanner, nullptr); // the child window has none
        return;
    }
    ASSERT_NE(scanner, nullptr);
    EXPECT_FALSE(scanner->isEnabled());
    EXPECT_EQ(scanner->toolTip(), QStringLiteral("הפעלת סורק"));
}

INSTANTIATE_TEST_SUITE_P(BothVariants, MemberButtons, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "FrmAlfonD" : "FrmDetails"; });

// The font a label's text is drawn in.
QFont drawnFont(const QLabel* l) {
    if (auto* fit = qobject_cast<const tovel::FitLabel*>(l)) return fit->fittedFont();
    return l->font();
}

// Every visible caption of the window (not the headings and mottos, which
// wrap by design) fits its width on one line at the size it is drawn.
void expectCaptionsWhole(MemberWindow* w, const char* language) {
    int checked = 0;
    for (QLabel* l : w->findChildren<QLabel*>()) {
        if (l->objectName().isEmpty() || l->text().isEmpty() || !l->isVisibleTo(w)) continue;
        if (l->wordWrap() || l->font().pointSizeF() >= 14) continue; // mottos and headings
        const QFont f = drawnFont(l);
        const double width = QFontMetricsF(f).horizontalAdvance(l->text());
        EXPECT_LE(width, l->contentsRect().width())
            << language << " " << l->objectName().toStdString() << " \"" << l->text().toStdString()
            << "\"";
        EXPECT_FALSE(l->text().contains('\n')) << l->objectName().toStdString();
        ++checked;
    }
    EXPECT_GT(checked, 30) << language;
}

TEST(MemberCaptions, EveryCaptionShowsWholeOnOneLineInBothLanguages) {
    DataFiles files;
    ASSERT_TRUE(files.ok());
    Boxes boxes;
    // Married on 21 Adar I 5765: one of the widest full Hebrew dates.
    AddMember(MarriedMan("2005-03-02"));
    {
        FrmAlfonD w;
        w.UpDaterecord(1);
        Check(&w, "חיוב_נוסף")->click();
        expectCaptionsWhole(&w, "FrmAlfonD");
    }
    FrmDetails w;
    w.UpDaterecord(1);
    Check(&w, "חיוב_נוסף")->click();
    expectCaptionsWhole(&w, "Hebrew");
    ASSERT_TRUE(Activate(&w));
    testsupport::Press(Check(&w, "שפה"));
    ASSERT_EQ(tovel::GetLang(-1), 1);
    expectCaptionsWhole(&w, "English");
    testsupport::Press(Check(&w, "שפה"));
    EXPECT_EQ(tovel::GetLang(-1), 0);
}

} // namespace
