// The card and sheet selection window, pressed as a user does: its filters,
// its checked list, the card design option and the three print buttons.
#include "cardfixture.h"
#include "common/hebdate.h"
#include "common/lang.h"
#include "members/frmticket.h"
#include "platform/captiondirection.h"
#include "platform/picturebutton.h"
#include "support/captionink.h"
#include "support/layoutcheck.h"
#include "support/press.h"
#include "support/programstyle.h"
#include "support/textfit.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QImage>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QTimer>
#include <algorithm>

using namespace cardtest;
using namespace tovel::members;
using namespace tovel::reports;

namespace {

class Ticket : public CardFixture {
protected:
    void SetUp() override {
        CardFixture::SetUp();
        member(1, "כהן", "משה", true, "חבר");
        member(2, "לוי", "דוד", true, "נפטר");
        member(3, "אברהם", "שרה", false, "חבר");
        member(4, "אברהם", "יצחק", true, "בן-חבר", {{"ID_aba", 1}});
        member(5, "ברק", "רון", true, QVariant());
        member(6, "אברהם", "אבי", true, "חבר זמני");
        member(7, "גולן", "עמית", true, "אחר");
        member(8, "דהן", "יוסי", true, "גבאי");
    }
    static QListWidget* list(QWidget* w) { return child<QListWidget>(w, "רשימת_חברים"); }
    static QStringList entries(QWidget* w) {
        QStringList out;
        for (int i = 0; i < list(w)->count(); ++i)
            out << list(w)->item(i)->text();
        return out;
    }
    static QList<long long> entryIds(QWidget* w) {
        QList<long long> out;
        for (int i = 1; i < list(w)->count(); ++i)
            out << list(w)->item(i)->data(Qt::UserRole).toLongLong();
        return out;
    }
    // A user's tick in the list: the entry made current, then Space.
    static void tick(QWidget* w, int entry) {
        list(w)->setCurrentRow(entry);
        list(w)->setFocus();
        QTest::keyClick(list(w), Qt::Key_Space);
    }
    static QStringList checkedEntries(QWidget* w) {
        QStringList out;
        for (int i = 0; i < list(w)->count(); ++i)
            if (list(w)->item(i)->checkState() == Qt::Checked) out << QString::number(i);
        return out;
    }
    static void click(QWidget* w, const char* box) {
        QCheckBox* c = child<QCheckBox>(w, QString::fromUtf8(box));
        testsupport::Press(c, Qt::LeftButton, {}, QPoint(c->width() - 6, c->height() / 2));
    }
    static bool ticked(QWidget* w, const char* box) {
        return child<QCheckBox>(w, QString::fromUtf8(box))->isChecked();
    }
    static QStringList markedIds() {
        QStringList out;
        for (long long id : MarkedMembers(DbMain()))
            out << QString::number(id);
        std::sort(out.begin(), out.end());
        return out;
    }
};

TEST_F(Ticket, OpensWithTheMaleMembersNotSonsOrDeceasedByFamilyAndName) {
    FrmTicket w;
    w.show();
    EXPECT_EQ(w.windowTitle(), "בחר כרטיס חבר");
    EXPECT_EQ(entries(&w),
              (QStringList{"סמן את כל הרשימה", "אברהם אבי", "גולן עמית", "דהן יוסי", "כהן משה"}));
    EXPECT_EQ(list(&w)->item(0)->data(Qt::UserRole).toLongLong(), 0);
    EXPECT_EQ(entryIds(&w), (QList<long long>{6, 7, 8, 1}));
    // The design values of the boxes.
    for (const char* on : {"חבר", "חבר_זמני", "אחר", "זכר"})
        EXPECT_TRUE(ticked(&w, on)) << on;
    for (const char* off : {"בן_חבר", "נפטר", "נקבה"})
        EXPECT_FALSE(ticked(&w, off)) << off;
    // The age frame: hidden while member-sons are not listed, disabled.
    auto* age = child<QGroupBox>(&w, "גיל");
    EXPECT_FALSE(age->isVisible());
    EXPECT_FALSE(age->isEnabled());
}

TEST_F(Ticket, NullStatusShowsOnlyWhileEveryStatusBoxIsTicked) {
    FrmTicket w;
    w.show();
    click(&w, "בן_חבר");
    EXPECT_FALSE(entryIds(&w).contains(5));
    EXPECT_TRUE(entryIds(&w).contains(4));
    EXPECT_TRUE(child<QGroupBox>(&w, "גיל")->isVisible());
    click(&w, "נפטר");
    EXPECT_TRUE(entryIds(&w).contains(5));
    EXPECT_TRUE(entryIds(&w).contains(2));
    click(&w, "אחר");
    EXPECT_FALSE(entryIds(&w).contains(5));
    EXPECT_FALSE(entryIds(&w).contains(7));
    // A status no box names stays listed while its box is clear.
    EXPECT_TRUE(entryIds(&w).contains(8));
}

TEST_F(Ticket, ClearingTheLastStatusBoxTicksAnother) {
    const char* const boxes[5] = {"חבר", "בן_חבר", "חבר_זמני", "נפטר", "אחר"};
    struct Case {
        const char* last;
        const char* ticks;
    };
    const Case cases[] = {
        {"חבר", "בן_חבר"}, {"בן_חבר", "חבר"}, {"חבר_זמני", "חבר"}, {"נפטר", "חבר"}, {"אחר", "חבר"}};
    for (const Case& c : cases) {
        FrmTicket w;
        w.show();
        if (!ticked(&w, c.last)) click(&w, c.last);
        for (const char* b : boxes)
            if (QString::fromUtf8(b) != QString::fromUtf8(c.last) && ticked(&w, b)) click(&w, b);
        click(&w, c.last);
        EXPECT_FALSE(ticked(&w, c.last)) << c.last;
        for (const char* b : boxes)
            EXPECT_EQ(ticked(&w, b), QString::fromUtf8(b) == QString::fromUtf8(c.ticks))
                << c.last << " / " << b;
    }
}

TEST_F(Ticket, ClearingTheOnlySexTicksTheOther) {
    FrmTicket w;
    w.show();
    click(&w, "זכר");
    EXPECT_FALSE(ticked(&w, "זכר"));
    EXPECT_TRUE(ticked(&w, "נקבה"));
    EXPECT_EQ(entryIds(&w), (QList<long long>{3}));
}

TEST_F(Ticket, RemoveFilterListsEveryMember) {
    Exec("INSERT INTO TBmitpall (ID, family, privt) VALUES (9, 'זיו', 'נוי')"); // no sex, no status
    FrmTicket w;
    w.show();
    press(&w, "כולם");
    for (const char* b : {"זכר", "נקבה", "חבר", "בן_חבר", "חבר_זמני", "נפטר", "אחר"})
        EXPECT_TRUE(ticked(&w, b)) << b;
    QList<long long> ids = entryIds(&w);
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (QList<long long>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(entries(&w).mid(1, 3), (QStringList{"אברהם אבי", "אברהם יצחק", "אברהם שרה"}));
}

TEST_F(Ticket, AFilterWithoutMatchesLeavesTheFirstEntryAndTheAgeFrame) {
    Exec("DELETE FROM TBmitpall WHERE min = 0");
    FrmTicket w;
    w.show();
    click(&w, "בן_חבר");
    EXPECT_TRUE(child<QGroupBox>(&w, "גיל")->isVisible());
    click(&w, "זכר"); // women only: there are none
    EXPECT_EQ(entries(&w), QStringList{"סמן את כל הרשימה"});
    EXPECT_TRUE(child<QGroupBox>(&w, "גיל")->isVisible());
}

TEST_F(Ticket, FirstEntryChecksAndClearsAllAndMarksNobodyItself) {
    FrmTicket w;
    w.show();
    tick(&w, 0);
    EXPECT_EQ(checkedEntries(&w), (QStringList{"0", "1", "2", "3", "4"}));
    EXPECT_EQ(list(&w)->currentRow(), 0);
    tick(&w, 2); // clearing one leaves entry 0 as it is
    EXPECT_EQ(checkedEntries(&w), (QStringList{"0", "1", "3", "4"}));
    tick(&w, 0);
    EXPECT_EQ(checkedEntries(&w), QStringList{});
    tick(&w, 0);
    tick(&w, 0);
    EXPECT_TRUE(checkedEntries(&w).isEmpty());
    // Entry 0 alone (after the others were cleared by hand) marks nobody.
    tick(&w, 0);
    for (int i = 1; i <= 4; ++i)
        tick(&w, i);
    EXPECT_EQ(checkedEntries(&w), QStringList{"0"});
    unregisterReports();
    ScopedReport none({"כרטיסי_חבר", 1, {}, [](report&, DrawTarget&, int) {
                           ADD_FAILURE() << "no report for an empty choice";
                           return 0;
                       }});
    press(&w, "אשר(0)");
    EXPECT_TRUE(boxes_->said("אין רשומות!!!"));
    EXPECT_EQ(markedIds(), QStringList{});
}

TEST_F(Ticket, AnEmptyChoiceSaysSoStaysAndMarksNobody) {
    unregisterReports();
    for (const char* button : {"אשר(0)", "אשר(2)"}) {
        mark({1, 3, 5});
        boxes_->clear();
        ScopedReport sheet({"דוח_פרטי_חבר", 1, {}, [](report&, DrawTarget&, int) {
                                ADD_FAILURE() << "no sheet for an empty choice";
                                return 0;
                            }});
        ScopedReport cards({"כרטיסי_חבר", 1, {}, [](report&, DrawTarget&, int) {
                                ADD_FAILURE() << "no cards for an empty choice";
                                return 0;
                            }});
        ASSERT_TRUE(sheet.registered() && cards.registered());
        FrmTicket w;
        w.show();
        press(&w, button);
        ASSERT_EQ(boxes_->calls.size(), 1) << button;
        EXPECT_EQ(boxes_->calls[0].prompt, "אין רשומות!!!");
        EXPECT_EQ(boxes_->calls[0].title, "טובלון");
        EXPECT_TRUE(w.isVisible()) << button;
        EXPECT_EQ(markedIds(), QStringList{}) << button;
    }
}

TEST_F(Ticket, PrintButtonsMarkExactlyTheCheckedMembersAndHandOverTheYear) {
    unregisterReports();
    struct Case {
        const char* button;
        const char* key;
    };
    for (const Case& c : {Case{"אשר(0)", "כרטיסי_חבר"}, Case{"אשר(1)", "כרטיסי_חבר"},
                          Case{"אשר(2)", "דוח_פרטי_חבר"}}) {
        mark({2, 3}); // an earlier choice, cleared by the press
        QString key, year;
        QStringList seen;
        auto procedure = [&](report& rep, DrawTarget&, int page) {
            key = rep.שם_דוח->text();
            year = rep.תיאור_דוח->text();
            seen = markedIds();
            rep.SetPageButtons(page, 2);
            return 2;
        };
        ScopedReport sheet({"דוח_פרטי_חבר", 1, {}, procedure});
        ScopedReport cards({"כרטיסי_חבר", 1, {}, procedure});
        ASSERT_TRUE(sheet.registered() && cards.registered());
        FrmTicket w;
        w.show();
        tick(&w, 2); // גולן עמית, 7
        tick(&w, 4); // כהן משה, 1
        bool shown = false;
        QTimer::singleShot(0, [&] {
            if (auto* rep = dynamic_cast<report*>(QApplication::activeModalWidget())) {
                shown = true;
                EXPECT_EQ(rep->מ_->text(), "1");
                EXPECT_EQ(rep->עד_->text(), "2");
                rep->close();
            }
        });
        press(&w, c.button);
        EXPECT_TRUE(shown) << c.button;
        EXPECT_EQ(key, QString::fromUtf8(c.key));
        EXPECT_EQ(year, tovel::ThisShna());
        EXPECT_EQ(seen, (QStringList{"1", "7"})) << c.button;
        EXPECT_EQ(markedIds(), (QStringList{"1", "7"}));
        // The window closes when the report closes.
        EXPECT_FALSE(w.isVisible()) << c.button;
    }
}

TEST_F(Ticket, BlankCardWithoutAChoicePrintsEmptyCards) {
    mark({1});
    FrmTicket w;
    w.show();
    QString pages;
    QTimer::singleShot(0, [&] {
        if (auto* rep = dynamic_cast<report*>(QApplication::activeModalWidget())) {
            pages = rep->מספר_הדפים->text();
            rep->close();
        }
    });
    press(&w, "אשר(1)");
    EXPECT_TRUE(boxes_->calls.isEmpty());
    EXPECT_EQ(pages, "0");
    EXPECT_EQ(markedIds(), QStringList{});
}

TEST_F(Ticket, DesignOptionKeepsTheSettingAndAnUnknownValueSelectsNone) {
    {
        FrmTicket w;
        w.show();
        // A missing value selects design 0 and writes it back.
        EXPECT_TRUE(child<QRadioButton>(&w, "סוג_כרטיס(0)")->isChecked());
        EXPECT_EQ(setting("סוג_כרטיס_חבר").toInt(), 0);
        testsupport::Press(child<QRadioButton>(&w, "סוג_כרטיס(1)"));
        EXPECT_EQ(setting("סוג_כרטיס_חבר").toInt(), 1);
    }
    {
        FrmTicket w;
        EXPECT_TRUE(child<QRadioButton>(&w, "סוג_כרטיס(1)")->isChecked());
    }
    setSetting("סוג_כרטיס_חבר", 2);
    FrmTicket w;
    EXPECT_FALSE(child<QRadioButton>(&w, "סוג_כרטיס(0)")->isChecked());
    EXPECT_FALSE(child<QRadioButton>(&w, "סוג_כרטיס(1)")->isChecked());
    EXPECT_EQ(setting("סוג_כרטיס_חבר").toInt(), 2);
}

TEST_F(Ticket, AgeBoxesKeepTheirRange) {
    FrmTicket w;
    auto* from = child<QLineEdit>(&w, "מגיל");
    auto* to = child<QLineEdit>(&w, "עד_גיל");
    EXPECT_EQ(from->text(), "0");
    EXPECT_EQ(to->text(), "120");
    const struct {
        const char* typed;
        const char* shown;
    } cases[] = {{"150", "120"}, {"-5", "0"}, {"45", "45"}, {"7x", "7"}, {"", "0"}};
    for (const auto& c : cases) {
        to->setText(QString::fromUtf8(c.typed));
        EXPECT_EQ(to->text(), QString::fromUtf8(c.shown)) << c.typed;
    }
}

TEST_F(Ticket, ReturnButtonAndEscapeCloseTheWindow) {
    {
        FrmTicket w;
        w.show();
        press(&w, "בטל");
        EXPECT_FALSE(w.isVisible());
    }
    FrmTicket w;
    w.show();
    QApplication::setActiveWindow(&w);
    list(&w)->setFocus();
    QTest::keyClick(list(&w), Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
}

// ---- The window as it is seen ----

// The window in the program's fonts and style, in either language of the
// program (the window itself stays Hebrew, right to left).
class TicketLooks : public Ticket {
protected:
    static void SetUpTestSuite() { testsupport::ProgramStyle::Use(); }
    static void TearDownTestSuite() { testsupport::ProgramStyle::Restore(); }
    void TearDown() override {
        QApplication::setLayoutDirection(Qt::LeftToRight);
        Ticket::TearDown();
    }
    // Sets the program's language as its switch does for the windows it
    // lays out: the reading order of the program with it.
    static void speak(int lang) {
        tovel::GetLang(lang);
        QApplication::setLayoutDirection(lang == 1 ? Qt::LeftToRight : Qt::RightToLeft);
    }
    // The room a caption is drawn in, in its control.
    static QRect captionRoom(QAbstractButton* b) {
        if (auto* p = qobject_cast<tovel::PictureButton*>(b)) return p->captionRect();
        QStyleOptionButton o;
        o.initFrom(b);
        o.text = b->text();
        if (qobject_cast<QCheckBox*>(b))
            return b->style()->subElementRect(QStyle::SE_CheckBoxContents, &o, b);
        if (qobject_cast<QRadioButton*>(b))
            return b->style()->subElementRect(QStyle::SE_RadioButtonContents, &o, b);
        return b->rect();
    }
    // The grey a pixel of the area is darker than where a stroke darkens it
    // by a quarter or more (a thin stroke shows at that): a quarter of the
    // way from the area's background (its commonest grey) to black.
    static int quarterDark(const QImage& image, const QRect& area) {
        int counts[256] = {};
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                ++counts[qGray(image.pixel(x, y))];
        const int ground = int(std::max_element(std::begin(counts), std::end(counts)) - counts);
        return ground - ground / 4;
    }
    // The caption's ink in the picture of the window, a line of it at a time
    // (blank rows part its lines); of an underlined caption, the ink above
    // its line (the lowest row inked across most of the caption's width).
    static QVector<testsupport::CaptionInk> captionInk(const QImage& shot, QRect area,
                                                       bool underlined) {
        const int dark = quarterDark(shot, area);
        auto inked = [&](int y) {
            int n = 0;
            for (int x = area.left(); x <= area.right(); ++x)
                n += qGray(shot.pixel(x, y)) < dark;
            return n;
        };
        const testsupport::CaptionInk whole = testsupport::InkIn(shot, area, dark);
        if (whole.runs.isEmpty()) return {};
        if (underlined) {
            const int width = whole.runs.last().right - whole.runs.first().left + 1;
            for (int y = whole.bottom; y >= whole.top; --y)
                if (inked(y) * 4 >= width * 3) {
                    area.setBottom(y - 1);
                    break;
                }
        }
        QVector<testsupport::CaptionInk> lines;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            if (inked(y) == 0) continue;
            int end = y;
            while (end + 1 <= area.bottom() && inked(end + 1) > 0)
                ++end;
            lines << testsupport::InkIn(
                shot, QRect(QPoint(area.left(), y), QPoint(area.right(), end)), dark);
            y = end;
        }
        return lines;
    }
    // The ink of a text drawn in the window's own font, dark on light, as a
    // label of the window draws it.
    static testsupport::CaptionInk ownInk(const QWidget* window, const QString& text) {
        const QFontMetrics fm(window->font());
        QImage image(fm.horizontalAdvance(text) + 20, fm.height() + 20, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            QPainter p(&image);
            p.setFont(window->font());
            p.setPen(Qt::black);
            p.drawText(image.rect(), Qt::AlignCenter | Qt::TextForceRightToLeft, text);
        }
        return testsupport::InkIn(image, image.rect(), quarterDark(image, image.rect()));
    }
    // The mean height of the glyph runs: the letters' height as drawn.
    static double letterHeight(const QVector<testsupport::CaptionInk>& lines) {
        double rows = 0;
        int runs = 0;
        for (const testsupport::CaptionInk& ink : lines)
            for (const auto& r : ink.runs) {
                rows += r.bottom - r.top + 1;
                ++runs;
            }
        return runs == 0 ? 0 : rows / runs;
    }
    static std::string describe(const QVector<testsupport::CaptionInk>& lines) {
        std::string out;
        for (const testsupport::CaptionInk& ink : lines)
            out += (out.empty() ? "" : " / ") + ink.describe();
        return out;
    }
    // The lines a frame draws (its border, and its title when it has one),
    // in window coordinates: the pixels the frame drawn alone, without what
    // it holds, changes on the window's background.
    static QVector<QPoint> frameLines(QGroupBox* g, const QWidget* window) {
        const QColor ground = window->palette().color(QPalette::Window);
        QImage alone(g->size(), QImage::Format_RGB32);
        alone.fill(ground);
        g->render(&alone, QPoint(), QRegion(), QWidget::RenderFlags());
        QVector<QPoint> out;
        for (int y = 0; y < alone.height(); ++y)
            for (int x = 0; x < alone.width(); ++x)
                if (std::abs(qGray(alone.pixel(x, y)) - qGray(ground.rgb())) > 8)
                    out << g->mapTo(window, QPoint(x, y));
        return out;
    }
    testsupport::ProgramFonts fonts_;
};

// Every caption of the frames and buttons is drawn at the window's own text
// size: its font is no smaller than the window's, and its letters, as the
// picture of the window shows them, stand as tall as the same caption in
// the window's own text, to half a pixel. Each lies inside its frame with
// two blank pixels at least between its ink and every line of the frames
// that hold it, the age frame shown; and the layout check finds nothing, in
// either language of the program.
TEST_F(TicketLooks, CaptionsAreDrawnAtTheWindowsTextSizeInsideTheirFramesClearOfTheirLines) {
    for (int lang : {0, 1}) {
        SCOPED_TRACE(lang ? "English" : "Hebrew");
        speak(lang);
        FrmTicket w;
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        click(&w, "בן_חבר");
        ASSERT_TRUE(child<QGroupBox>(&w, "גיל")->isVisible());
        QApplication::processEvents();

        const QStringList faults = testsupport::LayoutFaults(&w);
        EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();

        const QImage shot = w.grab().toImage().convertToFormat(QImage::Format_RGB32);
        const double ownPixels = QFontInfo(w.font()).pixelSize();
        int captions = 0;
        for (QAbstractButton* b : w.findChildren<QAbstractButton*>()) {
            if (b->text().isEmpty() || !b->isVisible()) continue;
            ++captions;
            SCOPED_TRACE(b->objectName().toStdString());
            EXPECT_GE(QFontInfo(b->font()).pixelSize(), ownPixels);
            const QRect room = captionRoom(b);
            const QVector<testsupport::CaptionInk> ink = captionInk(
                shot, QRect(b->mapTo(&w, room.topLeft()), room.size()), b->font().underline());
            ASSERT_FALSE(ink.isEmpty()) << "no ink in its room";
            const QVector<testsupport::CaptionInk> own{ownInk(&w, b->text())};
            EXPECT_GE(letterHeight(ink), letterHeight(own) - 0.5)
                << "its letters " << describe(ink) << "; in the window's own text "
                << describe(own);
            QRect inked;
            for (const testsupport::CaptionInk& line : ink)
                inked |= QRect(QPoint(line.runs.first().left, line.top),
                               QPoint(line.runs.last().right, line.bottom));
            for (QWidget* p = b->parentWidget(); p != &w; p = p->parentWidget()) {
                auto* g = qobject_cast<QGroupBox*>(p);
                if (!g) continue;
                const QVector<QPoint> lines = frameLines(g, &w);
                ASSERT_FALSE(lines.isEmpty());
                QRect outline(lines.first(), lines.first());
                for (const QPoint& at : lines)
                    outline |= QRect(at, at);
                EXPECT_TRUE(outline.adjusted(3, 3, -3, -3).contains(inked))
                    << "ink at " << inked.x() << "," << inked.y() << " " << inked.width() << "x"
                    << inked.height() << " in " << g->objectName().toStdString() << " lined at "
                    << outline.x() << "," << outline.y() << " " << outline.width() << "x"
                    << outline.height();
                const QRect near = inked.adjusted(-2, -2, 2, 2);
                const auto touching =
                    std::count_if(lines.begin(), lines.end(),
                                  [&](const QPoint& at) { return near.contains(at); });
                EXPECT_EQ(touching, 0)
                    << "pixels of " << g->objectName().toStdString() << " within two of its ink";
            }
        }
        EXPECT_EQ(captions, 14);
    }
}

} // namespace
