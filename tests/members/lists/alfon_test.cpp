// The member list window, driven through its named controls.
#include "listfixture.h"
#include "members/frmalfon.h"
#include "members/memberlists.h"
#include "members/memberreports.h"
#include "reports/engine/printers.h"
#include "reports/engine/proprtis.h"
#include "reports/engine/recordingtarget.h"
#include "reports/engine/report.h"
#include "reports/engine/reportregistry.h"
#include "support/focus.h"
#include "support/press.h"

#include <QCheckBox>
#include <QTimer>

using namespace listtest;
using namespace tovel::members;

namespace {

class AlfonWindow : public ListFixture {
protected:
    void SetUp() override {
        ListFixture::SetUp();
        // Names, birth dates and marriage chosen so that every sort below
        // gives a different order.
        member(3, "כהן", "משה", true, "חבר",
               {{"D_leda", "1990-02-01"}, {"married", 1}, {"city", "צפת"}});
        member(1, "לוי", "דוד", true, "נפטר", {{"D_leda", "1985-12-30"}, {"married", 0}});
        member(2, "אברהם", "שרה", false, "חבר", {{"D_leda", "2001-01-15"}, {"married", 1}});
        member(4, "ד'אנג'לו", "יוסי", true, "אחר", {{"married", 0}});
        member(5, "כוכב*", "רון", true, "חבר", {{"married", 0}});
    }
    std::unique_ptr<Frmalfon> open() {
        auto w = std::make_unique<Frmalfon>();
        w->show();
        return w;
    }
    static QStringList ids(QWidget* w) { return column(w, kAlfonIdColumn); }
};

TEST_F(AlfonWindow, StoredSortChoiceOrdersTheGrid) {
    struct Case {
        QVariant column;
        QVariant descending;
        QStringList order;
        int markedHeader;
    } cases[] = {
        // Empty: column 0, married "כן" / "לא"; ties keep no stated order, so
        // only the married members' place is checked below. Column 0 has no
        // width: the mark stands in the header next to its place.
        {QVariant(), QVariant(), {}, 1},
        // Outside 0 ... 13: the member number.
        {200, QVariant(), {"1", "2", "3", "4", "5"}, 13},
        {13, 1, {"5", "4", "3", "2", "1"}, 13},
        // Name column in Hebrew order.
        {12, 0, {"2", "4", "3", "5", "1"}, 12},
        // Birth column: by date, not by the shown text (no date first).
        {2, 0, {"", "", "1", "3", "2"}, 2},
    };
    for (const Case& c : cases) {
        setSetting("FldSrtAlfon", c.column);
        setSetting("SrtAlfon", c.descending);
        auto w = open();
        if (c.order.isEmpty()) {
            const QStringList married = column(w.get(), 0);
            ASSERT_EQ(married.size(), 5);
            // Ascending "כן" before "לא" in Hebrew order.
            EXPECT_EQ(married.mid(0, 2), (QStringList{"כן", "כן"}));
            EXPECT_EQ(married.mid(2), (QStringList{"לא", "לא", "לא"}));
        } else {
            QStringList got = ids(w.get());
            for (int i = 0; i < got.size(); ++i)
                if (c.order.value(i).isEmpty()) got[i].clear();
            EXPECT_EQ(got, c.order) << c.column.toString().toStdString();
        }
        auto* header = child<QLabel>(w.get(), QString("SortFld(%1)").arg(c.markedHeader));
        auto* mark = child<QLabel>(w.get(), "srtUpDn");
        // The mark stands inside the sorted header, clear of its caption.
        EXPECT_EQ(mark->parentWidget(), header);
        EXPECT_TRUE(header->rect().contains(mark->geometry()));
        EXPECT_FALSE(header->contentsRect().intersects(mark->geometry()));
    }
}

TEST_F(AlfonWindow, BirthColumnShowsTheDateText) {
    setSetting("FldSrtAlfon", 13);
    auto w = open();
    EXPECT_EQ(column(w.get(), 2), (QStringList{"30/12/1985", "15/01/2001", "01/02/1990", "", ""}));
    EXPECT_EQ(column(w.get(), 12).first(), "לוי דוד ");
    EXPECT_EQ(column(w.get(), 8), (QStringList{"ז", "נ", "ז", "ז", "ז"}));
}

TEST_F(AlfonWindow, HeaderClicksFlipAndMoveTheSortAndSurviveAReopen) {
    setSetting("FldSrtAlfon", 13);
    setSetting("SrtAlfon", 0);
    {
        auto w = open();
        EXPECT_EQ(ids(w.get()).first(), "1");
        // Another column takes the current (ascending) direction.
        press(w.get(), "SortFld(12)");
        EXPECT_EQ(ids(w.get()), (QStringList{"2", "4", "3", "5", "1"}));
        // The same header again: descending.
        press(w.get(), "SortFld(12)");
        EXPECT_EQ(ids(w.get()), (QStringList{"1", "5", "3", "4", "2"}));
        // And once more: back to the first direction.
        press(w.get(), "SortFld(12)");
        EXPECT_EQ(ids(w.get()), (QStringList{"2", "4", "3", "5", "1"}));
        // A header without width (column 0) is hidden and cannot be clicked.
        EXPECT_FALSE(child<QLabel>(w.get(), "SortFld(0)")->isVisible());
    }
    EXPECT_EQ(setting("FldSrtAlfon").toInt(), 12);
    EXPECT_EQ(setting("SrtAlfon").toInt(), 0);
    auto again = open();
    EXPECT_EQ(ids(again.get()), (QStringList{"2", "4", "3", "5", "1"}));
}

TEST_F(AlfonWindow, HeadersStandOverTheirColumns) {
    auto w = open();
    auto* grid = child<QTableView>(w.get(), "Reshet");
    // Labels start at the grid's left edge and take each column's width.
    int x = grid->x();
    for (int i = 0; i < kAlfonColumns; ++i) {
        auto* l = child<QLabel>(w.get(), QString("SortFld(%1)").arg(i));
        const int width = grid->isColumnHidden(i) ? 0 : grid->columnWidth(i);
        EXPECT_EQ(l->x(), x) << i;
        EXPECT_EQ(l->width(), width) << i;
        EXPECT_EQ(l->text(), QString::fromUtf8(AlfonColumnAt(i).caption));
        x += width;
    }
    // The number column stands at the right, the married column takes no room.
    EXPECT_TRUE(grid->isColumnHidden(0));
    EXPECT_GT(grid->columnViewportPosition(13), grid->columnViewportPosition(12));
}

TEST_F(AlfonWindow, MemberBoxFindsTypedTextLiterally) {
    setSetting("FldSrtAlfon", 12);
    auto w = open();
    auto* box = child<QComboBox>(w.get(), "רשימת_חברים");
    EXPECT_EQ(box->count(), 5);
    EXPECT_EQ(box->itemText(0), "אברהם שרה ");
    struct Case {
        const char* typed;
        long long id;
    } cases[] = {{"ד'", 4}, {"כוכב*", 5}, {"כה", 3}, {"ל", 1}};
    for (const Case& c : cases) {
        box->lineEdit()->clear();
        box->setFocus();
        typeInto(box, QString::fromUtf8(c.typed));
        EXPECT_EQ(w->currentId(), c.id) << c.typed;
    }
    // A "*" that is not in any name matches nothing: the row stays where
    // the "כ" put it.
    box->lineEdit()->clear();
    typeInto(box, "כ*");
    EXPECT_EQ(box->currentText(), "כ*");
    EXPECT_EQ(w->currentId(), 3);
    EXPECT_TRUE(boxes_->calls.isEmpty());
}

TEST_F(AlfonWindow, SexAndStatusFilters) {
    setSetting("FldSrtAlfon", 13);
    auto w = open();
    auto* male = child<QCheckBox>(w.get(), "srt(0)");
    auto* female = child<QCheckBox>(w.get(), "srt(1)");
    press(w.get(), "srt(0)");
    EXPECT_FALSE(male->isChecked());
    EXPECT_EQ(ids(w.get()), (QStringList{"2"}));
    EXPECT_EQ(child<QLabel>(w.get(), "DbData")->text(), "נבחרו 1 מתוך 5 רשומות");
    // Clearing the only ticked box ticks the other.
    press(w.get(), "srt(1)");
    EXPECT_FALSE(female->isChecked());
    EXPECT_TRUE(male->isChecked());
    EXPECT_EQ(ids(w.get()), (QStringList{"1", "3", "4", "5"}));
    press(w.get(), "srt(1)");
    EXPECT_EQ(ids(w.get()).size(), 5);

    auto* status = child<QComboBox>(w.get(), "status");
    EXPECT_EQ(status->currentText(), "כולם");
    QStringList items;
    for (int i = 0; i < status->count(); ++i)
        items << status->itemText(i);
    EXPECT_EQ(items.first(), "כולם");
    EXPECT_EQ(items.size(), 4); // כולם, אחר, חבר, נפטר
    // Choosing "חבר" from the list, as the user does with the keys.
    status->setFocus();
    while (status->currentText() != "חבר" && status->currentIndex() < status->count() - 1)
        QTest::keyClick(status, Qt::Key_Down);
    ASSERT_EQ(status->currentText(), "חבר");
    EXPECT_EQ(ids(w.get()), (QStringList{"2", "3", "5"}));
    // The member box lists the grid's rows only: the deceased "לוי" is not found.
    auto* box = child<QComboBox>(w.get(), "רשימת_חברים");
    EXPECT_EQ(box->count(), 3);
    const long long before = w->currentId();
    box->lineEdit()->clear();
    typeInto(box, "לוי");
    EXPECT_EQ(w->currentId(), before);
}

TEST_F(AlfonWindow, EmptyStatusTableOffersOnlyAll) {
    Exec("UPDATE TBmitpall SET status = NULL");
    auto w = open();
    auto* status = child<QComboBox>(w.get(), "status");
    EXPECT_EQ(status->count(), 1);
    EXPECT_EQ(status->itemText(0), "כולם");
}

TEST_F(AlfonWindow, DeleteIsRefusedWhileTheLedgerHoldsARow) {
    Exec("INSERT INTO TBteromot (ID, IDחבר, סכום) VALUES (1, 3, 50)");
    setSetting("FldSrtAlfon", 13);
    auto w = open();
    typeInto(child<QComboBox>(w.get(), "רשימת_חברים"), "כהן");
    ASSERT_EQ(w->currentId(), 3);
    press(w.get(), "מחק");
    ASSERT_EQ(boxes_->calls.size(), 1);
    EXPECT_EQ(boxes_->calls[0].prompt,
              "לא ניתן למחוק פרטי חבר!!!\r\nקיימים נתונים עליו בהנהלת חשבונות !");
    EXPECT_EQ(boxes_->calls[0].title, "זהירות !!!");
    EXPECT_EQ(boxes_->calls[0].style, vb::vbYesNo + kMsgStyleDefault);
    EXPECT_EQ(count("SELECT count(*) FROM TBmitpall WHERE ID = 3"), 1);
}

TEST_F(AlfonWindow, DeletingAFamilyHeadRemovesHisRowsAndUnlinksHisChildren) {
    Exec("UPDATE TBmitpall SET ID_aba = 3 WHERE ID IN (4, 5)");
    Exec("INSERT INTO TBaliot (ID, IDחבר, עליה) VALUES (1, 3, 'כהן'), (2, 1, 'לוי')");
    {
        QSqlQuery q(PicDB());
        ASSERT_TRUE(q.exec("INSERT INTO TBmitpall (ID, תמונה) VALUES (3, X'01'), (1, X'02')"));
    }
    setSetting("FldSrtAlfon", 13);
    auto w = open();
    typeInto(child<QComboBox>(w.get(), "רשימת_חברים"), "כהן");
    ASSERT_EQ(w->currentId(), 3);
    // No keeps everything.
    boxes_->next(vb::vbNo);
    press(w.get(), "מחק");
    ASSERT_EQ(boxes_->calls.size(), 1);
    EXPECT_EQ(boxes_->calls[0].prompt, "האם למחוק פרטי חבר?\r\nמשה כהן (3)");
    EXPECT_EQ(boxes_->calls[0].title, "טובלון");
    EXPECT_EQ(boxes_->calls[0].style,
              vb::vbYesNo + vb::vbDefaultButton2 + kMsgStyleDefault + kMsgButtonsOnly);
    EXPECT_EQ(count("SELECT count(*) FROM TBmitpall"), 5);
    // Yes deletes in one go.
    press(w.get(), "מחק");
    EXPECT_EQ(count("SELECT count(*) FROM TBmitpall WHERE ID = 3"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM TBaliot WHERE IDחבר = 3"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM TBaliot"), 1);
    EXPECT_EQ(count("SELECT count(*) FROM TBmitpall WHERE ID_aba = 3"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM TBmitpall WHERE ID IN (4, 5) AND ID_aba = 0"), 2);
    QSqlQuery q(PicDB());
    ASSERT_TRUE(q.exec("SELECT group_concat(ID) FROM TBmitpall"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), "1");
    // The grid reloaded.
    EXPECT_EQ(ids(w.get()), (QStringList{"1", "2", "4", "5"}));
    EXPECT_EQ(child<QLabel>(w.get(), "DbData")->text(), "נבחרו 4 מתוך 4 רשומות");
}

TEST_F(AlfonWindow, UpdateOpensTheRecordWindowAndReloads) {
    setSetting("FldSrtAlfon", 13);
    auto w = open();
    auto* box = child<QComboBox>(w.get(), "רשימת_חברים");
    typeInto(box, "אבר");
    ASSERT_EQ(w->currentId(), 2);
    QString shownId;
    QTimer::singleShot(0, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        ASSERT_NE(modal, nullptr);
        EXPECT_EQ(modal->objectName(), "FrmAlfonD");
        shownId = modal->findChild<QLineEdit*>("ID")->text();
        // Meanwhile another member appears; the list shows him after the close.
        member(6, "בן", "חיים", true, "חבר");
        static_cast<QDialog*>(modal)->reject();
    });
    press(w.get(), "UpDateRec");
    EXPECT_EQ(shownId, "2");
    EXPECT_EQ(ids(w.get()).size(), 6);
    // The remembered text moved the grid back to the member.
    EXPECT_EQ(w->currentId(), 2);
}

TEST_F(AlfonWindow, PrintButtonsListTheGridInTheirOrientation) {
    using namespace tovel::reports;
    setPrinterListProvider([] { return PrinterList{}; });
    UnloadProprtis();
    ScopedReport entry({"Re_alfon", 1, {}, &Re_alfon, &AlfonOrientation});
    setSetting("FldSrtAlfon", 12);
    auto w = open();
    press(w.get(), "srt(1)"); // women off: four rows
    struct Case {
        const char* button;
        bool landscape;
    } cases[] = {{"דוח(0)", false}, {"דוח(1)", true}};
    for (const Case& c : cases) {
        bool shown = false;
        QTimer::singleShot(0, [&] {
            auto* rep = dynamic_cast<report*>(QApplication::activeModalWidget());
            ASSERT_NE(rep, nullptr);
            shown = true;
            const double W = rep->Printer().ScaleWidth(), H = rep->Printer().ScaleHeight();
            EXPECT_EQ(W > H, c.landscape) << c.button;
            EXPECT_EQ(rep->מספר_הדפים->text(), "1");
            // Every page keeps the orientation: page 1 drawn again.
            RecordingTarget t;
            rep->הפעל_דוח(t, 1);
            EXPECT_EQ(rep->Printer().ScaleWidth() > rep->Printer().ScaleHeight(), c.landscape);
            QStringList names;
            for (const DrawItem& it : t.texts())
                if (!it.bold && (it.text.startsWith("ד'") || it.text.startsWith("כ") ||
                                 it.text.startsWith("לוי")))
                    names << it.text;
            EXPECT_EQ(names, (QStringList{"ד'אנג'לו יוסי ", "כהן משה ", "כוכב* רון ", "לוי דוד "}));
            // The visible columns (all but the married one) have their
            // captions, at 10 points or smaller where the column is narrow.
            int captions = 0;
            for (const DrawItem& it : t.texts())
                if (it.bold && it.fontSize <= 10) ++captions;
            EXPECT_EQ(captions, kAlfonColumns - 1);
            rep->close();
        });
        press(w.get(), c.button);
        EXPECT_TRUE(shown) << c.button;
    }
    UnloadProprtis();
    setPrinterListProvider({});
}

// A click into the search box selects its text, also when the box already
// has the focus, so a new name typed replaces the old one and is found.
TEST_F(AlfonWindow, AClickIntoTheSearchBoxSelectsItsText) {
    auto w = open();
    ASSERT_TRUE(testsupport::Activate(w.get()));
    auto* search = w->findChild<QComboBox*>("רשימת_חברים");
    ASSERT_NE(search, nullptr);
    testsupport::Press(search->lineEdit());
    testsupport::TypeText(search->lineEdit(), "לוי", testsupport::KeyCodes::OfLetter);
    ASSERT_TRUE(search->currentText().startsWith("לוי")) << search->currentText().toStdString();
    ASSERT_TRUE(search->lineEdit()->hasFocus());
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        search->lineEdit()->setCursorPosition(1);
        testsupport::Press(search->lineEdit());
        EXPECT_EQ(search->lineEdit()->selectedText(), search->currentText());
    }
    testsupport::TypeText(search->lineEdit(), "כהן", testsupport::KeyCodes::OfLetter);
    EXPECT_TRUE(search->currentText().startsWith("כהן")) << search->currentText().toStdString();
    EXPECT_EQ(ids(w.get()).value(currentRow(w.get())), "3");
}

} // namespace
