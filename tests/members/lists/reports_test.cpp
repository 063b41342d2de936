// The member list, family heads and member list window printouts: what
// each page draws where (recording target) and what a printed file holds.
#include "app/startupdata.h"
#include "listfixture.h"
#include "members/memberlists.h"
#include "members/memberreports.h"
#include "reports/engine/printers.h"
#include "reports/engine/proprtis.h"
#include "reports/engine/recordingtarget.h"
#include "reports/engine/report.h"
#include "reports/engine/reportregistry.h"
#include "reports/engine/reportservices.h"
#include "support/pdftext.h"
#include "support/tempfolder.h"

#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <cmath>

using namespace listtest;
using namespace tovel::members;
using namespace tovel::reports;

namespace {

// Runs the member list and family heads reports on a recording target and checks what text lands
// where, in which style and on which page; two tests also look at printed files. A test stores
// members, fills the table its report reads (the query table or the family heads), opens the
// report by key and runs one page at a time. The fill has to follow every change of the members,
// or the report still shows the earlier rows. Printer list, synagogue title and choice source are
// program-wide hooks, so SetUp installs what the tests need and TearDown empties them again.
class MemberReports : public ListFixture {
protected:
    void SetUp() override {
        ListFixture::SetUp();
        setPrinterListProvider([] { return PrinterList{}; });
        UnloadProprtis();
        setSynTitleProvider([] { return QStringLiteral("בית הכנסת אהל משה"); });
        // The first field is the key that open() types into the report's name box. The entries
        // live on the heap so that they can end in TearDown, before the base fixture closes down,
        // rather than with the fixture object.
        entries_.push_back(std::make_unique<ScopedReport>(
            ReportEntry{"Re_mitpall", 1, "רשימת מתפללים", &Re_mitpall}));
        entries_.push_back(std::make_unique<ScopedReport>(
            ReportEntry{"Re_bet_av", 1, "דוח ראשי משפחה", &Re_bet_av}));
    }
    void TearDown() override {
        // SubtitleHeadLineAndGroups installs a source that refers to a local variable of the test.
        // Left in place, it would point at a dead object when the next report asks for its choice.
        setMitpallChoiceSource({});
        entries_.clear();
        setSynTitleProvider({});
        UnloadProprtis();
        setPrinterListProvider({});
        ListFixture::TearDown();
    }
    // Sets only key and zoom; nothing is drawn until the caller runs a page. One opened report can
    // therefore be run again with other pages, targets or data, as the paging test does.
    std::unique_ptr<report> open(const QString& key) {
        auto rep = std::make_unique<report>();
        rep->שם_דוח->setText(key);
        rep->zoom->setEditText("100");
        return rep;
    }
    // Compares the whole text, blanks included, so a cell drawn as "רחל " is not found as "רחל".
    // The result is empty when nothing matches; assert its size before taking element 0.
    static QVector<DrawItem> texts(const RecordingTarget& t, const QString& text) {
        QVector<DrawItem> out;
        for (const DrawItem& it : t.texts())
            if (it.text == text) out << it;
        return out;
    }
    // The running numbers drawn on a page (size 7), in drawing order.
    static QStringList numbers(const RecordingTarget& t) {
        // Font size is the only test here, so a change of the size of the running numbers, or
        // another text drawn at size 7, changes what all the row counts below mean.
        QStringList out;
        for (const DrawItem& it : t.texts())
            if (it.fontSize == 7) out << it.text;
        return out;
    }
    // Many members in one transaction: family "משפחה n", first name "פרטי n".
    static void manyMembers(int n, int from = 100) {
        Exec("BEGIN");
        // For n = 200 this makes IDs 100 to 299 and families 1000 to 1199. The family numbers all
        // have four digits, so sorting them as text gives the same order as sorting them as
        // numbers. The IDs must be free, hence the delete before each refill.
        for (int i = 0; i < n; ++i)
            member(from + i, QString("משפחה %1").arg(1000 + i), QString("פרטי %1").arg(i), true,
                   "חבר");
        Exec("COMMIT");
    }
    static void fillQueryTable() {
        QString error;
        // The condition holds for every member with an ID, so nobody is filtered out. A failed
        // ASSERT leaves only this helper: the failure is recorded, but the calling test runs on.
        ASSERT_GE(FillQueryTable(DbMain(), "ID = ID", &error), 0) << error.toStdString();
    }
    static void fillFamilyHeads() {
        QString error;
        ASSERT_GE(tovel::FillFamilyHeads(DbMain(), &error), 0) << error.toStdString();
    }

    std::vector<std::unique_ptr<ScopedReport>> entries_;
    TempFolder out_;
};

TEST_F(MemberReports, FamilyAndFirstNameShareTheWidthAsTheirBaseWidths) {
    member(1, "כהן", "משה", true, "חבר", {{"privt1", "דוד"}});
    fillQueryTable();
    // One flag per column, 25 in all: positions 2 and 3, counted from 0, switch on family and
    // first name.
    setSetting("שדות_מתפללים", "0011" + QString(21, '0'));
    auto rep = open("Re_mitpall");
    RecordingTarget t;
    rep->הפעל_דוח(t, 1);
    // The margin is a thirtieth of the page width and the columns share the rest. With W = 3000,
    // mx is 100 and UW is 2800.
    const double W = rep->Printer().ScaleWidth(), mx = W / 30, UW = W - 2 * mx;
    const auto family = texts(t, "משפחה"), first = texts(t, "פרטי");
    ASSERT_EQ(family.size(), 1);
    ASSERT_EQ(first.size(), 1);
    EXPECT_NEAR(family[0].x, mx, 0.01);
    // The base widths are 800 and 1150, together 1950, and are stretched to fill UW. With UW =
    // 2800 the first name starts 2800 * 800 / 1950 = 1148.7 after the margin.
    EXPECT_NEAR(first[0].x, mx + UW * 800 / 1950, 0.01);
    // Captions in the subtitle's style: bold italic navy.
    EXPECT_TRUE(family[0].bold);
    EXPECT_TRUE(family[0].italic);
    EXPECT_EQ(family[0].color, kNavy);
    // The first name column holds both first names.
    ASSERT_EQ(texts(t, "משה דוד").size(), 1);
    EXPECT_NEAR(texts(t, "משה דוד")[0].x, mx + UW * 800 / 1950, 0.01);
    // And the two widths fill the text width exactly.
    const auto cols = MitpallColumns("0011" + QString(21, '0'), UW);
    ASSERT_EQ(cols.size(), 2);
    EXPECT_NEAR(cols[0].width / cols[1].width, 800.0 / 1150.0, 1e-9);
    EXPECT_NEAR(cols[1].offset + cols[1].width, UW, 1e-6);
}

TEST_F(MemberReports, AllElevenColumnsReachFromMarginToMargin) {
    member(1, "כהן", "משה", true, "חבר",
           {{"typ", "כהן"},
            {"nam_av", "אברהם"},
            {"woman", "רחל"},
            {"address", "הרצל 1"},
            {"city", "צפת"},
            {"telephone", "04-1"},
            {"selolar", "050-1"}});
    fillQueryTable();
    setSetting("שדות_מתפללים", QString(11, '1') + QString(14, '0'));
    auto rep = open("Re_mitpall");
    RecordingTarget t;
    rep->הפעל_דוח(t, 1);
    const double W = rep->Printer().ScaleWidth(), mx = W / 30, UW = W - 2 * mx;
    const auto cols = MitpallColumns(QString(11, '1'), UW);
    ASSERT_EQ(cols.size(), 11);
    EXPECT_EQ(cols[0].offset, 0);
    EXPECT_NEAR(cols.last().offset + cols.last().width, UW, 1e-6);
    // The eleven base widths add up to 10750, so the address gets 1550 / 10750, about 14.4 percent
    // of the text width.
    EXPECT_NEAR(cols[7].width, 1550 * UW / 10750, 1e-6); // address: the widest
    const char* captions[] = {"חבר",   "מ' הלכתי", "משפחה", "פרטי",  "שם אב", "רעיה",
                              "סטטוס", "כתובת",    "עיר",   "טלפון", "סלולרי"};
    for (int i = 0; i < 11; ++i) {
        const auto found = texts(t, QString::fromUtf8(captions[i]));
        ASSERT_FALSE(found.isEmpty()) << captions[i];
        // A caption may also occur as a cell: "חבר" is both the first caption and this member's
        // status. The first match is the one checked, which relies on the captions being drawn
        // before the rows.
        EXPECT_NEAR(found.first().x, mx + cols[i].offset, 0.01) << captions[i];
    }
    for (const char* cell : {"כהן", "אברהם ", "רחל ", "הרצל 1", "צפת", "04-1", "050-1"})
        EXPECT_FALSE(texts(t, QString::fromUtf8(cell)).isEmpty()) << cell;
}

TEST_F(MemberReports, FlagsWithoutAColumnPrintFamilyAndFirstName) {
    member(1, "כהן", "משה", true, "חבר");
    fillQueryTable();
    setSetting("שדות_מתפללים", QString(25, '0'));
    auto rep = open("Re_mitpall");
    RecordingTarget t;
    rep->הפעל_דוח(t, 1);
    EXPECT_EQ(rep->מספר_הדפים->text(), "1");
    EXPECT_EQ(texts(t, "משפחה").size(), 1);
    EXPECT_EQ(texts(t, "פרטי").size(), 1);
    EXPECT_EQ(texts(t, "כהן").size(), 1);
    // With no column chosen the base widths would add up to zero, and scaling by that sum gives
    // NaN positions. Falling back to two columns has to happen before the scaling.
    for (const DrawItem& it : t.texts())
        EXPECT_FALSE(std::isnan(it.x)) << it.text.toStdString();
}

TEST_F(MemberReports, SubtitleHeadLineAndGroups) {
    member(1, "כהן", "משה", true, "חבר", {{"typ", "כהן"}});
    member(2, "לוי", "דוד", true, "חבר", {{"typ", "לוי"}});
    member(3, "ישראלי", "יוסי", true, "חבר", {{"typ", "ישראל"}});
    // Members 4 and 5 differ in the kind of missing group: an empty text here, no value at all
    // below. The run without any group tells the two apart.
    member(4, "אחר", "אבי", true, "חבר", {{"typ", ""}});
    member(5, "בלי", "סוג", true, "חבר");
    fillQueryTable();
    MitpallChoice choice;
    choice.headLine = "שנת תשפ\"ז";
    // The source captures the choice by reference, so the changes made to it further down reach
    // the next run without installing a new source.
    setMitpallChoiceSource([&] { return choice; });
    auto rep = open("Re_mitpall");
    RecordingTarget t;
    rep->הפעל_דוח(t, 1);
    // The title is followed by four blanks, the fixed words and the chosen groups. The comma
    // belongs to the group before it, which is why "לוי" chosen alone still ends in ", " below,
    // while "ישראל" ends in a blank.
    const QString all = "רשימת מתפללים    לפי בחירה כהן, לוי, ישראל ";
    ASSERT_EQ(texts(t, all).size(), 1);
    const DrawItem sub = texts(t, all)[0];
    EXPECT_EQ(sub.fontSize, 12);
    EXPECT_TRUE(sub.bold);
    EXPECT_TRUE(sub.italic);
    EXPECT_EQ(sub.color, kNavy);
    EXPECT_EQ(sub.y, 300);
    ASSERT_EQ(texts(t, choice.headLine).size(), 1);
    EXPECT_EQ(texts(t, choice.headLine)[0].y, 550);
    EXPECT_TRUE(texts(t, choice.headLine)[0].italic);
    // Every member with all three groups chosen.
    EXPECT_EQ(numbers(t), (QStringList{"1", "2", "3", "4", "5"}));

    // No group: the title alone, and only members of some other group text
    // (the empty text included, no value excluded).
    choice.types[0] = choice.types[1] = choice.types[2] = false;
    RecordingTarget none;
    rep->הפעל_דוח(none, 1);
    EXPECT_EQ(texts(none, "רשימת מתפללים").size(), 1);
    EXPECT_EQ(numbers(none), (QStringList{"1"}));
    EXPECT_EQ(texts(none, "אחר").size(), 1);
    // The page is read again each time: a group ticked meanwhile shows.
    choice.types[1] = true;
    RecordingTarget levi;
    rep->הפעל_דוח(levi, 1);
    EXPECT_EQ(texts(levi, "רשימת מתפללים    לפי בחירה לוי, ").size(), 1);
    // Two rows: member 2 of the chosen group and member 4, whose empty group text is listed
    // whichever groups are ticked.
    EXPECT_EQ(numbers(levi).size(), 2);
}

TEST_F(MemberReports, FamilyHeadsListTheDeceasedUnderTheWife) {
    member(1, "כהן", "משה", true, "חבר", {{"address", "הרצל 1"}, {"city", "צפת"}});
    member(2, "לוי", "דוד", true, "נפטר", {{"woman", "רחל"}});
    member(3, "כהן", "יוסי", true, "בן-חבר");
    member(4, "ברק", "אבי", true, QVariant());
    member(5, "אבני", "דן", true, "אחר");
    fillFamilyHeads();
    auto rep = open("Re_bet_av");
    RecordingTarget t;
    rep->הפעל_דוח(t, 1);
    EXPECT_EQ(rep->מספר_הדפים->text(), "1");
    // Members 1, 2 and 5 remain: the son (3) and the member without a status (4) are not heads.
    // The rows come by family name, so אבני is first and לוי, shown with his wife's name, is last.
    EXPECT_EQ(numbers(t), (QStringList{"1", "2", "3"}));
    EXPECT_EQ(BetAvRows(DbMain()).size(), 3);
    EXPECT_EQ(BetAvRows(DbMain())[0][1], "אבני");
    EXPECT_EQ(BetAvRows(DbMain())[2][2], "רחל");
    EXPECT_EQ(texts(t, "רחל").size(), 1);
    EXPECT_TRUE(texts(t, "דוד").isEmpty());
    EXPECT_TRUE(texts(t, "יוסי").isEmpty());
    EXPECT_TRUE(texts(t, "ברק").isEmpty());
    const double W = rep->Printer().ScaleWidth(), mx = W / 30;
    // Head mark at (1, 1), subtitle italic at two thirds of a margin.
    ASSERT_EQ(texts(t, "בס\"ד   ").size(), 1);
    EXPECT_EQ(texts(t, "בס\"ד   ")[0].x, 1);
    EXPECT_EQ(texts(t, "בס\"ד   ")[0].y, 1);
    ASSERT_EQ(texts(t, "דוח ראשי משפחה").size(), 1);
    const DrawItem sub = texts(t, "דוח ראשי משפחה")[0];
    EXPECT_NEAR(sub.y, 2 * mx / 3, 0.01);
    EXPECT_EQ(sub.fontSize, 14);
    EXPECT_TRUE(sub.italic);
    // The seven columns at their offsets, captions italic.
    const QVector<ListColumn> cols = BetAvColumns();
    for (const ListColumn& c : cols) {
        const auto found = texts(t, c.caption);
        ASSERT_FALSE(found.isEmpty()) << c.caption.toStdString();
        EXPECT_NEAR(found.first().x, mx + c.offset, 0.01);
        EXPECT_TRUE(found.first().italic);
    }
    // The date line one margin further in and half a margin down.
    const QString date = HebDatToday() + "  " + TodayDashed();
    ASSERT_EQ(texts(t, date).size(), 1);
    // x is the left edge of the text, so its width is subtracted to check where it ends: two
    // margins from the right side, at 2800 for W = 3000.
    EXPECT_NEAR(texts(t, date)[0].x, W - 2 * mx - texts(t, date)[0].width, 0.01);
    EXPECT_NEAR(texts(t, date)[0].y, mx / 2, 0.01);
}

TEST_F(MemberReports, PagesHoldRRowsAndNumberingContinues) {
    manyMembers(200);
    fillFamilyHeads();
    auto rep = open("Re_bet_av");
    RecordingTarget first;
    rep->הפעל_דוח(first, 1);
    // The rows per page are measured instead of written down. The upper bound below proves that
    // the page was full; with all 200 rows on it, r would be the number of members and not the
    // capacity.
    const int r = int(numbers(first).size());
    ASSERT_GT(r, 10);
    ASSERT_LT(r, 200);
    // The cases sit on the page borders. With r = 40 they are 40 rows on one page, 41 on two and
    // 81 on three.
    struct Case {
        int rows, pages;
    } cases[] = {{r, 1}, {r + 1, 2}, {2 * r + 1, 3}};
    for (const Case& c : cases) {
        Exec("DELETE FROM TBmitpall");
        manyMembers(c.rows);
        fillFamilyHeads();
        RecordingTarget t1;
        rep->הפעל_דוח(t1, 1);
        EXPECT_EQ(rep->מספר_הדפים->text(), QString::number(c.pages)) << c.rows;
        EXPECT_EQ(numbers(t1).size(), std::min(c.rows, r));
        EXPECT_EQ(texts(t1, "<<<<<").size(), 0);
        EXPECT_EQ(texts(t1, ">>>>>").size(), c.pages > 1 ? 1 : 0);
        if (c.pages < 2) continue;
        RecordingTarget t2;
        rep->הפעל_דוח(t2, 2);
        ASSERT_FALSE(numbers(t2).isEmpty());
        // Page 2 goes on counting where page 1 stopped: with 40 rows a page its first number is
        // 41.
        EXPECT_EQ(numbers(t2).first(), QString::number(r + 1));
        EXPECT_EQ(texts(t2, "<<<<<").size(), 1);
    }
    // The member list report has its own margins but the same rule.
    fillQueryTable();
    auto list = open("Re_mitpall");
    RecordingTarget l1;
    list->הפעל_דוח(l1, 1);
    const int lr = int(numbers(l1).size());
    RecordingTarget last;
    // The page count is known only after a run, so page 1 has to be drawn before the last page can
    // be asked for.
    list->הפעל_דוח(last, list->מספר_הדפים->text().toInt());
    EXPECT_EQ(numbers(last).last(), QString::number(2 * r + 1));
    // The last case left 2r + 1 members in the table. Rounding that up to whole pages equals 1 +
    // 2r / lr in integer division: r = 40 and lr = 30 give 1 + 80 / 30 = 3, for pages of 30, 30
    // and 21 rows.
    EXPECT_EQ(list->מספר_הדפים->text().toInt(), 1 + (2 * r) / lr);
}

// A preview that cannot be made (too large a picture): the page is drawn
// where it was asked for, never on the printer.
class UnsizablePreview : public RecordingTarget {
public:
    // Only the sizing is refused. Drawing still goes to the recording base class, so the test can
    // see that the page arrived here.
    bool setScaleSize(double, double) override { return false; }
};

TEST_F(MemberReports, AFailedPreviewNeverPrints) {
    member(1, "כהן", "משה", true, "חבר");
    fillFamilyHeads();
    const QString pdf = QDir(QDir::tempPath()).filePath("tovel-bet-av-preview.pdf");
    // The name is fixed and lies in the shared temporary folder, so a file left by an earlier run
    // would fail the check at the end.
    QFile::remove(pdf);
    {
        auto rep = open("Re_bet_av");
        // Gives the program's printer a file to write to, so a page sent there by mistake would
        // leave a trace. The name is emptied again because later tests use the same printer.
        ProgramPrinter().setOutputFileName(pdf);
        UnsizablePreview t;
        rep->הפעל_דוח(t, 1);
        EXPECT_FALSE(texts(t, "כהן").isEmpty());
        ProgramPrinter().setOutputFileName(QString());
    }
    // Checked after the report is destroyed, so that a file written only while it closes would be
    // noticed too.
    EXPECT_FALSE(QFile::exists(pdf));
}

TEST_F(MemberReports, PrintedFilesHoldEveryPageWithNamesAndTitles) {
    // r from a first run, then 2r + 1 rows: three pages.
    manyMembers(200);
    fillFamilyHeads();
    int r = 0;
    {
        auto rep = open("Re_bet_av");
        RecordingTarget t;
        rep->הפעל_דוח(t, 1);
        r = int(numbers(t).size());
    }
    for (const QString& key : {QString("Re_bet_av"), QString("Re_mitpall")}) {
        Exec("DELETE FROM TBmitpall");
        manyMembers(2 * r + 1);
        if (key == "Re_bet_av")
            fillFamilyHeads();
        else
            fillQueryTable();
        const QString pdf = out_.file(key + ".pdf");
        auto rep = open(key);
        // The preview run comes first because it fills in the page count, from which the last page
        // to print is taken below.
        rep->הפעל_דוח(rep->הצג(), 1);
        rep->מ_->setText("1");
        rep->עד_->setText(rep->מספר_הדפים->text());
        ProgramPrinter().setOutputFileName(pdf);
        rep->הדפס_Click();
        ProgramPrinter().setOutputFileName(QString());
        if (!qEnvironmentVariable("TOVEL_SHOT_DIR").isEmpty())
            QFile::copy(pdf, qEnvironmentVariable("TOVEL_SHOT_DIR") + "/" + key + ".pdf");
        EXPECT_EQ(testsupport::PdfPages(pdf), rep->מספר_הדפים->text().toInt()) << key.toStdString();
        const QString text = testsupport::PdfText(pdf);
        // One word for each source of text: the column captions, the synagogue title from the
        // provider, the first family's number and the first names.
        for (const QString& word :
             {QString("משפחה"), QString("אהל"), QString("1000"), QString("פרטי")})
            EXPECT_TRUE(text.contains(word)) << key.toStdString() << " " << word.toStdString();
        const QString title = key == "Re_bet_av" ? "ראשי" : "מתפללים";
        EXPECT_TRUE(text.contains(title)) << key.toStdString();
        // The last member is on the last page.
        const QStringList pages = text.split('\f');
        // Families run from 1000 to 1000 + 2r, so with r = 40 the last is 1080. value(2) yields an
        // empty text when there are fewer than three pages, which fails the check instead of
        // reading past the list.
        EXPECT_TRUE(pages.value(2).contains(QString::number(1000 + 2 * r))) << key.toStdString();
    }
}

} // namespace
