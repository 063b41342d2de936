// A frame's controls moved clear of the lines its style draws: each case is
// a frame laid out as the designs place them (a first row on the line under
// the title, rows lower than their marks, a box against a side line), which
// the layout check faults, and which it no longer faults once the frame's
// controls are kept inside, in the designed direction and mirrored.
#include "platform/fonts.h"
#include "platform/framelines.h"
#include "support/layoutcheck.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QListWidget>
#include <QRadioButton>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

using namespace tovel;

namespace {

struct Framed {
    const char* what;
    const char* title; // "" for a frame without a title
    QSize size;
    std::function<void(QGroupBox& frame)> make;
    bool faultedAsDesigned;
    // The size of the title's font, David bold as in most of the program's
    // frames.
    double titleSize = 9.75;
};

QCheckBox* box(QGroupBox& frame, const char* name, int x, int y, int w, int h) {
    auto* c = new QCheckBox(QStringLiteral("זכר"), &frame);
    c->setObjectName(QString::fromUtf8(name));
    c->setGeometry(x, y, w, h);
    return c;
}

// A right-to-left window holding the frame, shown; its faults.
struct Window {
    QWidget window;
    QGroupBox* frame;
    explicit Window(const Framed& c) {
        window.setObjectName(QStringLiteral("made"));
        window.setLayoutDirection(Qt::RightToLeft);
        window.resize(c.size.width() + 40, c.size.height() + 80);
        frame = new QGroupBox(QString::fromUtf8(c.title), &window);
        frame->setObjectName(QStringLiteral("frame"));
        // The frame's title font: at 9.75 points its line under the title runs
        // one pixel above the style's contents.
        frame->setFont(makeFont("David", c.titleSize, true));
        frame->setGeometry(20, 10, c.size.width(), c.size.height());
        c.make(*frame);
    }
    QStringList faults() {
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        return testsupport::LayoutFaults(&window);
    }
    // The English layout: left to right, each control at its mirrored place
    // in the frame.
    void mirror() {
        window.setLayoutDirection(Qt::LeftToRight);
        for (QWidget* k : frame->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            k->move(frame->width() - k->x() - k->width(), k->y());
    }
};

const std::vector<Framed> kFrames = {
    {"two boxes on the title's line and a box below them",
     "סינון",
     {169, 55},
     [](QGroupBox& f) {
         box(f, "male", 104, 15, 57, 13);
         box(f, "female", 40, 15, 57, 13);
         auto* status = new QComboBox(&f);
         status->setObjectName(QStringLiteral("status"));
         status->setGeometry(4, 29, 121, 21);
     },
     true},
    {"three rows lower than their marks, without a title",
     "",
     {87, 59},
     [](QGroupBox& f) {
         for (int i = 0; i < 3; ++i)
             box(f, QByteArray("kind").append(char('0' + i)).constData(), 10, 13 + 13 * i, 67, 13);
     },
     true},
    {"boxes against the side lines",
     "סינון",
     {186, 73},
     [](QGroupBox& f) {
         box(f, "right", 127, 21, 58, 16);
         box(f, "left", 1, 40, 60, 16);
     },
     true},
    {"option buttons lower than their marks",
     "",
     {87, 42},
     [](QGroupBox& f) {
         for (int i = 0; i < 2; ++i) {
             auto* r = new QRadioButton(QStringLiteral("רשימה"), &f);
             r->setObjectName(QStringLiteral("output%1").arg(i));
             r->setGeometry(6, 10 + 12 * i, 76, 12);
         }
     },
     true},
    // A smaller title font: the style draws the line under the title on the
    // contents' first row, so that the rows start a pixel lower.
    {"a list on the line under a small title",
     "נתוני דוח",
     {112, 232},
     [](QGroupBox& f) {
         auto* list = new QListWidget(&f);
         list->setObjectName(QStringLiteral("flds"));
         list->setGeometry(4, 14, 104, 214);
     },
     true,
     8.25},
    {"a frame whose rows are clear already",
     "",
     {92, 137},
     [](QGroupBox& f) {
         for (int i = 0; i < 6; ++i)
             box(f, QByteArray("status").append(char('0' + i)).constData(), 13, 12 + 21 * i, 70,
                 17);
     },
     false},
};

TEST(FrameLines, ControlsKeptInsideAreClearOfTheLinesInBothDirections) {
    for (const Framed& c : kFrames) {
        SCOPED_TRACE(c.what);
        {
            Window designed(c);
            EXPECT_EQ(!designed.faults().isEmpty(), c.faultedAsDesigned)
                << designed.faults().join(u'\n').toStdString();
        }
        Window kept(c);
        QList<QRect> before;
        for (const QWidget* k : kept.frame->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            before << k->geometry();
        const QRect frameBefore = kept.frame->geometry();
        const int bottom = KeepInsideFrameLines(kept.frame);
        EXPECT_EQ(bottom, kept.frame->geometry().bottom());
        if (!c.faultedAsDesigned) {
            // Nothing to mend: nothing moves.
            EXPECT_EQ(kept.frame->geometry(), frameBefore);
            QList<QRect> after;
            for (const QWidget* k : kept.frame->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                after << k->geometry();
            EXPECT_EQ(after, before);
        }
        EXPECT_EQ(kept.frame->width(), frameBefore.width());
        EXPECT_EQ(kept.frame->y(), frameBefore.y());
        QStringList faults = kept.faults();
        EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
        kept.mirror();
        faults = kept.faults();
        EXPECT_TRUE(faults.isEmpty()) << "mirrored:\n" << faults.join(u'\n').toStdString();
    }
}

// Boxes side by side in a row that grows push what stands below them once:
// the box below keeps its designed distance from the row.
TEST(FrameLines, WhatStandsBelowAGrownRowKeepsItsDistance) {
    Window w(kFrames[0]);
    const QWidget* male = w.frame->findChild<QWidget*>(QStringLiteral("male"));
    const QWidget* status = w.frame->findChild<QWidget*>(QStringLiteral("status"));
    const int designedGap = status->y() - (male->y() + male->height());
    KeepInsideFrameLines(w.frame);
    EXPECT_EQ(status->y() - (male->y() + male->height()), designedGap);
    EXPECT_GE(male->y(), FrameClearArea(w.frame).top());
    EXPECT_LE(status->geometry().bottom(), FrameClearArea(w.frame).bottom());
}

} // namespace
