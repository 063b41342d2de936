// What the member windows store beside a date is computed from that date:
// the bar mitzvah portion follows the birth date being stored, however the
// date came into its box and whether or not the box was left before the save.
// The window's save does not derive them; the member store does, for every
// save (its own cases are in store_test.cpp).
// The windows run as without a window manager: a message box that closes
// gives the window no activation back, so a later press moves no focus.
#include "boxes.h"
#include "fixture.h"
#include "helpers.h"
#include "members/memberwindow.h"

#include "common/hebdate.h"
#include "support/press.h"
#include "support/typetext.h"

#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest.h>

using namespace membertest;
using tovel::members::FrmAlfonD;
using tovel::members::FrmDetails;
using tovel::members::MemberWindow;

namespace {

// Answers the real message boxes as a user does, by pressing the button of
// the wanted kind on the box; keeps their texts.
class RealBoxes {
public:
    RealBoxes() {
        timer_.setInterval(0);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible() || box == answering_) return;
            answering_ = box;
            texts << box->text();
            const QMessageBox::StandardButton want =
                box->button(QMessageBox::Yes) ? QMessageBox::Yes : QMessageBox::Ok;
            testsupport::Press(box->button(want));
            answering_ = nullptr;
        });
        timer_.start();
    }
    QStringList texts;

private:
    QTimer timer_;
    QMessageBox* answering_ = nullptr;
};

class DerivedValues : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override { ASSERT_TRUE(files.ok()) << files.error().toStdString(); }
    std::unique_ptr<MemberWindow> make() {
        if (GetParam()) return std::make_unique<FrmAlfonD>();
        return std::make_unique<FrmDetails>();
    }
    DataFiles files;
};

QString portionOf(const QString& birth) {
    QString p;
    EXPECT_TRUE(tovel::BarMitzvahPortion(birth, &p)) << birth.toStdString();
    return p;
}

// The user types a date the box refuses, presses "שמור" and answers the
// message; the window, left inactive by the closed box, then hears of no
// focus change: the right date typed next and "שמור" pressed again store the
// date with what belongs to it, as they do with a window manager.
TEST_P(DerivedValues, WhatIsStoredBesideADateIsComputedFromIt) {
    EXPECT_EQ(portionOf("15/03/1982"), QStringLiteral("שמיני - שבת פרה"));
    const struct {
        const char* box;
        const char* field;
        const char* stored;
        const char* bad;
        const char* good;
        const char* goodStored;
    } cases[] = {
        {"תאריך_לידה", "D_leda", "2011-09-29", "31022020", "15031982", "1982-03-15"},
        {"תאריך_נישואין", "dat_married", nullptr, "31022020", "10031980", "1980-03-10"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.box);
        Exec("DELETE FROM TBmitpall");
        QVariantMap row{{"ID", 1},
                        {"family", "כהן"},
                        {"privt", "משה"},
                        {"min", true},
                        {"status", "חבר"},
                        {"D_leda", "2011-09-29"},
                        {"parashat_br_mitzva", portionOf("29/09/2011")},
                        {"married", false}};
        if (c.stored) row[c.field] = c.stored;
        AddMember(row);
        auto w = make();
        w->UpDaterecord(1);
        ASSERT_TRUE(Activate(w.get()));
        RealBoxes boxes;
        auto* box = Edit(w.get(), QString::fromUtf8(c.box));
        testsupport::Press(box);
        QTest::qWait(10);
        ASSERT_EQ(QApplication::focusWidget(), box);
        QTest::keyClicks(box, c.bad);
        Click(w.get(), "שמור");
        QTest::qWait(10);
        ASSERT_EQ(boxes.texts.size(), 1) << boxes.texts.join('|').toStdString();
        // 31/02/2020 has the right form: the shared date check says the
        // calendar has no such day.
        EXPECT_EQ(boxes.texts[0], QStringLiteral("התאריך 31/02/2020 אינו קיים בלוח השנה !!!"));
        // The box has the focus back and is empty; the keys go to it.
        ASSERT_EQ(w->focusWidget(), box);
        EXPECT_EQ(box->displayText(), QStringLiteral("__/__/____"));
        box->setCursorPosition(0);
        QTest::keyClicks(w->focusWidget(), c.good);
        Click(w.get(), "שמור");
        QTest::qWait(10);
        EXPECT_EQ(Value(QStringLiteral("SELECT %1 FROM TBmitpall WHERE ID = 1").arg(c.field))
                      .toString()
                      .left(10),
                  QString::fromUtf8(c.goodStored))
            << boxes.texts.join('|').toStdString();
        const QString shown = box->displayText();
        if (QString::fromUtf8(c.field) == "D_leda") {
            EXPECT_EQ(Value("SELECT parashat_br_mitzva FROM TBmitpall WHERE ID = 1").toString(),
                      portionOf(shown));
        } else {
            EXPECT_TRUE(Value("SELECT married FROM TBmitpall WHERE ID = 1").toBool());
            EXPECT_TRUE(Check(w.get(), "נשוי")->isChecked());
        }
    }
}

// A portion the user chose for the birth date shown stays at the save; one
// left from another birth date does not.
TEST_P(DerivedValues, APortionChosenForTheDateShownStays) {
    AddMember({{"ID", 1},
               {"family", "כהן"},
               {"privt", "משה"},
               {"min", true},
               {"status", "חבר"},
               {"D_leda", "2011-09-29"},
               {"parashat_br_mitzva", portionOf("29/09/2011")}});
    testsupport::Boxes answers; // the overwrite question answered Yes
    auto w = make();
    w->UpDaterecord(1);
    ASSERT_TRUE(Activate(w.get()));
    auto* portion = Combo(w.get(), "פרשת_בר_מצווה");
    portion->setFocus();
    QApplication::processEvents();
    if (QWidget* list = QApplication::activePopupWidget()) QTest::keyClick(list, Qt::Key_Escape);
    portion->lineEdit()->selectAll();
    testsupport::TypeText(portion->lineEdit(), QStringLiteral("וירא"));
    Click(w.get(), "שמור");
    EXPECT_EQ(Value("SELECT parashat_br_mitzva FROM TBmitpall WHERE ID = 1").toString(),
              QStringLiteral("וירא"));
    // The birth date changed by the program, with no box left: the save
    // gives the new date its own portion.
    Edit(w.get(), "תאריך_לידה")->setText(QStringLiteral("15/03/1982"));
    Click(w.get(), "שמור");
    EXPECT_EQ(Value("SELECT parashat_br_mitzva FROM TBmitpall WHERE ID = 1").toString(),
              portionOf("15/03/1982"));
}

INSTANTIATE_TEST_SUITE_P(BothVariants, DerivedValues, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "FrmAlfonD" : "FrmDetails"; });

} // namespace
