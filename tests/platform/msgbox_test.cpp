// The message box helper: through the test handler, and by driving the real
// box on the offscreen screen.
#include "platform/apptitle.h"
#include "platform/destroyingquestions.h"
#include "platform/filedialog.h"
#include "platform/inputbox.h"
#include "platform/msgbox.h"
#include "platform/windowedge.h"
#include "support/boxes.h"
#include "support/focus.h"
#include "support/qtwords.h"
#include "support/typetext.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

using namespace tovel;

namespace {

TEST(MsgBox, HandlerReceivesEachBoxAndAnswers) {
    std::vector<MsgBoxCall> calls;
    setMsgBoxHandler([&](const MsgBoxCall& c) {
        calls.push_back(c);
        return vb::vbNo;
    });
    const int answer =
        MsgBox("האם למחוק?", vb::vbYesNo + vb::vbQuestion + vb::vbDefaultButton2 + kMsgStyleDefault,
               "מחיקה");
    setMsgBoxHandler({});
    EXPECT_EQ(answer, vb::vbNo);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].prompt, "האם למחוק?");
    EXPECT_EQ(calls[0].style, 4 + 32 + 256 + 1572864);
    EXPECT_EQ(calls[0].title, "מחיקה");
}

struct Seen {
    QStringList buttons;
    QString defaultButton;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    Qt::LayoutDirection direction = Qt::LeftToRight;
    Qt::Alignment textAlignment;
    QString title;
    QString text;
};

// Shows a real box, records what it shows, and presses the button with the
// given standard role (or the default button when none is given).
int runBox(int style, const QString& title, QMessageBox::StandardButton press, Seen* seen) {
    QTimer::singleShot(0, [=] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        for (QAbstractButton* b : box->buttons())
            seen->buttons << b->text();
        seen->defaultButton = box->defaultButton() ? box->defaultButton()->text() : QString();
        seen->icon = box->icon();
        seen->direction = box->layoutDirection();
        if (auto* label = box->findChild<QLabel*>("qt_msgbox_label"))
            seen->textAlignment = label->alignment();
        seen->title = box->windowTitle();
        seen->text = box->text();
        QAbstractButton* target = press == QMessageBox::NoButton
                                      ? static_cast<QAbstractButton*>(box->defaultButton())
                                      : box->button(press);
        if (target)
            target->click();
        else
            box->done(0);
    });
    return MsgBox("טקסט", style, title);
}

TEST(MsgBox, RealBoxShowsTheStylesButtonsIconAndDefault) {
    const struct {
        int style;
        int buttons;
        QMessageBox::Icon icon;
        QMessageBox::StandardButton pressDefaultIs;
        int defaultAnswer;
    } cases[] = {
        {vb::vbOKOnly, 1, QMessageBox::NoIcon, QMessageBox::Ok, vb::vbOK},
        {vb::vbOKCancel + vb::vbExclamation, 2, QMessageBox::Warning, QMessageBox::Ok, vb::vbOK},
        {vb::vbOKCancel + vb::vbDefaultButton2, 2, QMessageBox::NoIcon, QMessageBox::Cancel,
         vb::vbCancel},
        {vb::vbAbortRetryIgnore + vb::vbCritical + vb::vbDefaultButton3, 3, QMessageBox::Critical,
         QMessageBox::Ignore, vb::vbIgnore},
        {vb::vbYesNoCancel + vb::vbQuestion + vb::vbDefaultButton2, 3, QMessageBox::Question,
         QMessageBox::No, vb::vbNo},
        {vb::vbYesNo + vb::vbInformation, 2, QMessageBox::Information, QMessageBox::Yes, vb::vbYes},
        {vb::vbYesNo + vb::vbDefaultButton2, 2, QMessageBox::NoIcon, QMessageBox::No, vb::vbNo},
        {vb::vbRetryCancel, 2, QMessageBox::NoIcon, QMessageBox::Retry, vb::vbRetry},
        {vb::vbYesNo + vb::vbDefaultButton3, 2, QMessageBox::NoIcon, QMessageBox::Yes, vb::vbYes},
    };
    for (const auto& c : cases) {
        Seen seen;
        const int answer =
            runBox(c.style + kMsgStyleDefault, "כותרת", QMessageBox::NoButton, &seen);
        EXPECT_EQ(seen.buttons.size(), c.buttons) << c.style;
        EXPECT_EQ(seen.icon, c.icon) << c.style;
        EXPECT_EQ(answer, c.defaultAnswer) << c.style;
        EXPECT_EQ(seen.direction, Qt::RightToLeft) << c.style;
        EXPECT_TRUE(seen.textAlignment.testFlag(Qt::AlignRight)) << c.style;
        EXPECT_TRUE(seen.textAlignment.testFlag(Qt::AlignAbsolute)) << c.style;
        EXPECT_EQ(seen.title, "כותרת");
        EXPECT_EQ(seen.text, "טקסט");
    }
}

// While the windows speak English every box reads left to right, also one
// asked for right-to-left reading; back in Hebrew the style holds again.
TEST(MsgBox, EnglishWindowsReadEveryBoxLeftToRight) {
    const struct {
        bool english;
        int style;
        Qt::LayoutDirection direction;
        bool pinnedRight;
    } cases[] = {
        {true, vb::vbOKOnly + kMsgStyleDefault, Qt::LeftToRight, false},
        {true, vb::vbYesNo, Qt::LeftToRight, false},
        {false, vb::vbOKOnly + kMsgStyleDefault, Qt::RightToLeft, true},
    };
    for (const auto& c : cases) {
        setMsgBoxesLeftToRight(c.english);
        Seen seen;
        runBox(c.style, "title", QMessageBox::NoButton, &seen);
        EXPECT_EQ(seen.direction, c.direction) << c.english << " " << c.style;
        EXPECT_EQ(seen.textAlignment.testFlag(Qt::AlignAbsolute), c.pinnedRight)
            << c.english << " " << c.style;
    }
    setMsgBoxesLeftToRight(false);
}

// A message box, an input box and a file dialog stand over a window of the same grey: each
// draws a dark edge of its own, since without a window manager nobody frames
// them. Read from the box as it is drawn: the edge dark on all four sides, the
// face just inside it the window's grey.
TEST(MsgBox, BoxesDrawAnEdgeOfTheirOwn) {
    const struct {
        const char* what;
        std::function<void()> open;
    } cases[] = {
        {"message box", [] { MsgBox("טקסט", vb::vbOKOnly + kMsgStyleDefault, "כותרת"); }},
        {"input box", [] { InputBox("שם", "כותרת"); }},
        {"file dialog", [] { OpenFileName(nullptr, "כותרת", "All (*)"); }},
    };
    for (const auto& c : cases) {
        QImage drawn;
        QColor face;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!box) return;
            drawn = box->grab().toImage();
            face = box->palette().color(QPalette::Window);
            box->reject();
        });
        c.open();
        ASSERT_FALSE(drawn.isNull()) << c.what;
        const qreal ratio = drawn.devicePixelRatio();
        const int w = drawn.width(), h = drawn.height();
        const int in = qRound((kWindowEdgeWidth + 2) * ratio);
        const QPoint edges[] = {{0, h / 2}, {w - 1, h / 2}, {w / 2, 0}, {w / 2, h - 1}};
        for (const QPoint& e : edges)
            EXPECT_LT(drawn.pixelColor(e).lightness(), face.lightness() - 60)
                << c.what << " at " << e.x() << "," << e.y();
        EXPECT_EQ(drawn.pixelColor(in, in), face) << c.what;
    }
}

TEST(MsgBox, EachButtonGivesItsAnswer) {
    const struct {
        int style;
        QMessageBox::StandardButton press;
        int answer;
    } cases[] = {
        {vb::vbOKCancel, QMessageBox::Cancel, vb::vbCancel},
        {vb::vbAbortRetryIgnore, QMessageBox::Abort, vb::vbAbort},
        {vb::vbAbortRetryIgnore, QMessageBox::Retry, vb::vbRetry},
        {vb::vbYesNoCancel, QMessageBox::Cancel, vb::vbCancel},
        {vb::vbYesNo, QMessageBox::No, vb::vbNo},
        {vb::vbRetryCancel, QMessageBox::Cancel, vb::vbCancel},
    };
    for (const auto& c : cases) {
        Seen seen;
        EXPECT_EQ(runBox(c.style, "t", c.press, &seen), c.answer) << c.style << " " << c.press;
    }
}

TEST(MsgBox, WithoutTheStyleBitsTheBoxReadsLeftToRight) {
    Seen seen;
    runBox(vb::vbOKOnly, "t", QMessageBox::Ok, &seen);
    EXPECT_EQ(seen.direction, Qt::LeftToRight);
    EXPECT_FALSE(seen.textAlignment.testFlag(Qt::AlignAbsolute));
}

TEST(MsgBox, EmptyTitleShowsTheApplicationTitle) {
    setApplicationTitle(kApplicationTitle);
    Seen seen;
    runBox(vb::vbOKOnly + kMsgStyleDefault, QString(), QMessageBox::Ok, &seen);
    setApplicationTitle(QString());
    EXPECT_EQ(seen.title, "טובלון ");
}

// A box whose text is a list of many lines (names, one a line, as a run
// lists those it shortened) stays on the screen, and inside 1024x768, with
// its buttons in sight: the lines scroll in a part of their own, which holds
// the whole text. A text of a few lines shows as it always did, without one.
// In both reading directions, pressed at its button's place.
TEST(MsgBox, ATallListScrollsAndTheBoxKeepsItsButtonsOnTheScreen) {
    const QString name = QStringLiteral("אבגדהוזחטיכלמנסעפצקרשתאבגדהוזחטיכלמנסעפצקרשתאבגדה");
    const struct {
        int lines;
        int style;
        QMessageBox::StandardButton press;
        int answer;
        bool scrolls;
    } cases[] = {
        {3, vb::vbOKOnly, QMessageBox::Ok, vb::vbOK, false},
        {64, vb::vbOKOnly, QMessageBox::Ok, vb::vbOK, true},
        {640, vb::vbYesNo, QMessageBox::No, vb::vbNo, true},
    };
    const QRect small(0, 0, 1024, 768);
    for (const bool english : {false, true}) {
        setMsgBoxesLeftToRight(english);
        for (const auto& c : cases) {
            SCOPED_TRACE(std::to_string(c.lines) + (english ? " en" : " he"));
            QStringList lines{
                QStringLiteral("קבלות ששם המשלם בהן ארוך מ-50 תווים ונרשם מקוצר: %1").arg(c.lines)};
            for (int i = 0; i < c.lines; ++i)
                lines << name.left(45) + QString::number(i);
            bool seen = false;
            testsupport::OnEachBox onBox([&](QMessageBox* box, QWidget*) {
                seen = true;
                const QRect screen = box->screen()->availableGeometry();
                const QRect frame = box->frameGeometry();
                EXPECT_TRUE(screen.contains(frame)) << frame.width() << "x" << frame.height();
                EXPECT_TRUE(small.contains(frame)) << frame.width() << "x" << frame.height();
                for (QAbstractButton* b : box->buttons()) {
                    const QRect at(b->mapToGlobal(QPoint(0, 0)), b->size());
                    EXPECT_TRUE(b->isVisible());
                    EXPECT_TRUE(screen.contains(at)) << b->text().toStdString();
                    EXPECT_TRUE(frame.contains(at)) << b->text().toStdString();
                }
                auto* area = box->findChild<QScrollArea*>();
                auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
                EXPECT_EQ(area != nullptr, c.scrolls);
                if (area && label) {
                    // The whole text is laid out in it, and scrolls to its end.
                    EXPECT_EQ(area->widget(), label);
                    EXPECT_GE(label->height(), label->heightForWidth(label->width()));
                    EXPECT_GT(area->verticalScrollBar()->maximum(), 0);
                    EXPECT_EQ(area->horizontalScrollBar()->maximum(), 0);
                    EXPECT_GT(area->viewport()->height(), 10 * label->fontMetrics().height());
                }
                QPointer<QAbstractButton> target = box->button(c.press);
                QTimer::singleShot(0, box, [target] {
                    if (target)
                        QTest::mouseClick(target, Qt::LeftButton, {}, target->rect().center());
                });
            });
            const int answer =
                MsgBox(lines.join(QStringLiteral("\r\n")), c.style + kMsgStyleDefault, "כותרת");
            EXPECT_TRUE(seen);
            EXPECT_EQ(answer, c.answer);
        }
    }
    setMsgBoxesLeftToRight(false);
}

// A plain letter that a button's caption marks answers an ordinary box with
// that button; a question that deletes or overwrites takes no letter at all,
// in Qt's English words or in its Hebrew ones ("כ" for "כן"), and is answered
// only on its buttons: Enter on the focused default, or Tab to another button
// and Space.
TEST(MsgBox, AQuestionThatDeletesTakesNoLetterAnswer) {
    struct Button {
        const char* caption;
        QMessageBox::StandardButton button;
        int answer;
    };
    const Button yes{"&Yes", QMessageBox::Yes, vb::vbYes};
    const Button no{"&No", QMessageBox::No, vb::vbNo};
    const Button ok{"&OK", QMessageBox::Ok, vb::vbOK};
    const Button cancel{"Cancel", QMessageBox::Cancel, vb::vbCancel};
    const struct {
        int style;
        std::vector<Button> buttons;
        int defaultAnswer;
    } cases[] = {
        {vb::vbYesNo, {yes, no}, vb::vbYes},
        {vb::vbYesNo + vb::vbDefaultButton2, {yes, no}, vb::vbNo},
        {vb::vbYesNoCancel + vb::vbDefaultButton2, {yes, no, cancel}, vb::vbNo},
        {vb::vbOKCancel, {ok, cancel}, vb::vbOK},
    };
    for (const bool hebrew : {false, true}) {
        std::unique_ptr<testsupport::HebrewQtWords> words;
        if (hebrew) {
            words = std::make_unique<testsupport::HebrewQtWords>();
            ASSERT_TRUE(words->loaded());
            ASSERT_EQ(testsupport::MarkedLetter("&Yes"), QStringLiteral("כ"));
        }
        for (const auto& c : cases) {
            // The button an ordinary box answers by a letter: the first one,
            // other than the default, whose caption marks a letter.
            const Button* lettered = nullptr;
            for (const Button& b : c.buttons)
                if (!lettered && b.answer != c.defaultAnswer &&
                    !testsupport::MarkedLetter(b.caption).isEmpty())
                    lettered = &b;
            for (const bool buttonsOnly : {false, true}) {
                if (!buttonsOnly && !lettered) continue;
                SCOPED_TRACE(std::to_string(c.style) + (hebrew ? " hebrew" : " english") +
                             (buttonsOnly ? " buttons only" : " letters"));
                bool openAfterLetters = false;
                int spaceAnswer = 0;
                QTimer::singleShot(0, [&] {
                    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                    if (!box || !QTest::qWaitForWindowActive(box)) return;
                    for (const Button& b : c.buttons) {
                        if (!buttonsOnly && &b != lettered) continue;
                        const QString letter = testsupport::MarkedLetter(b.caption);
                        if (letter.isEmpty()) continue;
                        testsupport::TypeText(QApplication::focusWidget(), letter,
                                              testsupport::KeyCodes::OfLetter);
                        QTest::qWait(150); // a letter's press shows before it answers
                        if (!box->isVisible()) return;
                    }
                    openAfterLetters = box->isVisible();
                    if (c.style == vb::vbYesNo + vb::vbDefaultButton2) {
                        // Tab to the other button and Space answers with it.
                        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                        auto* focused = qobject_cast<QAbstractButton*>(QApplication::focusWidget());
                        for (const Button& b : c.buttons)
                            if (focused && box->button(b.button) == focused) spaceAnswer = b.answer;
                        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
                    } else {
                        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
                    }
                });
                const int answer =
                    MsgBox("טקסט", c.style + kMsgStyleDefault + (buttonsOnly ? kMsgButtonsOnly : 0),
                           "כותרת");
                if (!buttonsOnly) {
                    EXPECT_FALSE(openAfterLetters);
                    EXPECT_EQ(answer, lettered->answer);
                    continue;
                }
                EXPECT_TRUE(openAfterLetters);
                if (c.style == vb::vbYesNo + vb::vbDefaultButton2) {
                    EXPECT_EQ(spaceAnswer, vb::vbYes);
                    EXPECT_EQ(answer, vb::vbYes);
                } else {
                    EXPECT_EQ(answer, c.defaultAnswer);
                }
            }
        }
    }
}

} // namespace

// Every question of the program's list of those whose Yes deletes, clears,
// replaces or overwrites, asked with Yes as its default as a window might
// ask it: a reflex Enter on the real box answers No. A question the list
// does not hold keeps the default it is asked with.
TEST(DestroyingQuestions, EnterOnEachListedQuestionAnswersNo) {
    ASSERT_FALSE(tovel::DestroyingQuestions().empty());
    QWidget window;
    ASSERT_TRUE(testsupport::Activate(&window));
    for (const tovel::DestroyingQuestion& q : tovel::DestroyingQuestions()) {
        const QString text = tovel::DestroyingQuestionText(q, QStringLiteral("12"));
        ASSERT_EQ(tovel::DestroyingQuestionIn(QStringLiteral("\r\n") + text + "\r\nעוד שורה"), &q)
            << q.text;
        for (const int kind : {vb::vbYesNo, vb::vbYesNoCancel}) {
            testsupport::EnterOnBoxes enter;
            const int answer =
                tovel::MsgBox(text, kind + vb::vbDefaultButton1 + kMsgStyleDefault, {}, &window);
            EXPECT_EQ(answer, vb::vbNo) << q.text;
            EXPECT_EQ(enter.pressed, QList<QMessageBox::StandardButton>{QMessageBox::No}) << q.text;
        }
        EXPECT_EQ(tovel::MsgBoxStyle(text, vb::vbYesNo + vb::vbDefaultButton1),
                  vb::vbYesNo + vb::vbDefaultButton2 + kMsgButtonsOnly)
            << q.text;
    }
    // Not listed: the caller's default stands.
    EXPECT_EQ(tovel::DestroyingQuestionIn(QStringLiteral("אשר הפקת קבלה!!!")), nullptr);
    EXPECT_EQ(tovel::MsgBoxStyle(QStringLiteral("אשר הפקת קבלה!!!"), vb::vbYesNo), vb::vbYesNo);
    // An answer that is no question keeps its one button.
    EXPECT_EQ(tovel::MsgBoxStyle(tovel::DestroyingQuestionText(tovel::DestroyingQuestions()[0], {}),
                                 vb::vbOKOnly),
              vb::vbOKOnly);
}
