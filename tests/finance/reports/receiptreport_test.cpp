// The receipt report on the recording target: paging, order, the classic
// receipt's texts and places, the write-back, the logo, the character frame,
// the bilingual design's words, boxes and colours, and the zoom.
#include "reportsfixture.h"

#include "common/hebdate.h"
#include "db/lookups.h"
#include "db/settings.h"
#include "finance/receiptreport.h"
#include "reports/engine/drawroutines.h"
#include "reports/engine/printers.h"
#include "support/focus.h"
#include "support/longvalues.h"
#include "support/pagecheck.h"
#include "support/press.h"

#include <QBuffer>
#include <QLineEdit>
#include <QPrinter>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QToolButton>
#include <cmath>

using namespace financetest;
using namespace tovel::finance;
using tovel::reports::DrawItem;
using tovel::reports::RecordingTarget;
using tovel::reports::report;

namespace {

const QString kKey = QStringLiteral("דוח_קבלות");

// Tests queue receipts with addReceipt, draw a page with run() onto a RecordingTarget and compare
// the recorded texts, lines, boxes and pictures with places worked out from the page size.
// Settings go in through set() before the run that should see them.
class ReceiptReportTest : public ReportsFixture {
protected:
    void SetUp() override {
        ReportsFixture::SetUp();
        AddMember(1, "כהן", "משה");
        AddMember(2, "אברהם", "יצחק");
        money(0, "ללא");
    }
    static void set(const QString& field, const QVariant& v) {
        // ASSERT_TRUE needs a function returning void, and a failure leaves this helper only; the
        // calling test is marked failed but goes on.
        ASSERT_TRUE(tovel::SetSetting(DbMain(), field, v));
    }
    // Reads the flag that the write-back sets, which decides whether a receipt is drawn as an
    // original or as a copy.
    static bool printed(long long id) {
        return Value("SELECT מקור FROM TBkabalot WHERE ID = ?", {id}).toInt() != 0;
    }
    // The geometry of the classic receipt on the default page.
    struct Geometry {
        double W, H, S, m;
    };
    // The expected places are worked out from the printer and zoom of the report under test, so
    // call this after the zoom has been set. S comes from the full paper height, W and H from the
    // printable area. For example, W = 10500 and H = 14000 give m = 24500 / 35 = 700, which puts
    // the number line, at 5 m, 3500 twips down.
    static Geometry classic(report& rep) {
        const double z = rep.ZoomFactor();
        auto& pr = rep.Printer();
        Geometry g;
        g.W = pr.ScaleWidth() * z;
        g.H = pr.ScaleHeight() * z;
        g.S = pr.Height() * 0.98 / 2 * z;
        g.m = (g.W + g.H) / 35;
        return g;
    }
    // Takes the classic number line as well as a bare number beginning with 0000, and keeps the
    // last six characters: "קבלה מס'      000042" gives "000042". The list follows the drawing
    // order, which the order tests rely on.
    static QStringList receiptNumbers(const RecordingTarget& t) {
        QStringList out;
        for (const QString& s : TextsOf(t))
            if (s.startsWith(QStringLiteral("קבלה מס'")) || s.startsWith("0000")) out << s.right(6);
        return out;
    }
};

TEST_F(ReceiptReportTest, TwoReceiptsAPageAndNothingForAnEmptyQueue) {
    report rep;
    RecordingTarget t;
    // A stale count of 7 and an enabled button are planted first, so the run has to set the count
    // to 0 itself and has to leave the button alone.
    rep.מספר_הדפים->setText("7");
    rep.cmdnext->setEnabled(true);
    EXPECT_EQ(run(rep, kKey, "קבלה", 1, t), 0);
    EXPECT_TRUE(TextsOf(t).isEmpty());
    EXPECT_TRUE(t.itemsOf(DrawItem::Line).isEmpty());
    EXPECT_TRUE(rep.cmdnext->isEnabled()); // the page buttons stay as they were
    EXPECT_EQ(rep.cmdStatus->text(), "1");

    // Indexed by the number of receipts queued, two to a page and rounded up: 3 receipts need 2
    // pages. The loop adds one receipt a turn without clearing, so turn n has n of them.
    const int expected[] = {0, 1, 1, 2, 2};
    for (int n = 1; n <= 4; ++n) {
        addReceipt(n, 1, 100 * n, "נדבה");
        EXPECT_EQ(run(rep, kKey, "קבלה", 1, t), expected[n]) << n;
        EXPECT_EQ(ReceiptPageCount(n), expected[n]);
    }
    EXPECT_EQ(ReceiptPageCount(0), 0);
    // The last run showed page 1 of 2, so there is a way forward but none back; drawing page 2
    // below turns this round.
    EXPECT_FALSE(rep.cmdPrevious->isEnabled());
    EXPECT_TRUE(rep.cmdnext->isEnabled());
    run(rep, kKey, "קבלה", 2, t);
    EXPECT_TRUE(rep.cmdfirst->isEnabled());
    EXPECT_FALSE(rep.cmdlast->isEnabled());
}

TEST_F(ReceiptReportTest, QueuedReceiptsPrintInNumberOrderAndOnlyTheQueued) {
    addReceipt(7, 1, 70, "נדבה");
    addReceipt(3, 1, 30, "נדבה");
    addReceipt(5, 2, 50, "נדבה");
    // The last argument, false, leaves receipt 4 out of the queue. Its number lies between 3 and
    // 5, so a report that ignored the queue would show it on the first page.
    addReceipt(4, 2, 40, "נדבה", false, false, 0, QString(), false);
    report rep;
    RecordingTarget t;
    ASSERT_EQ(run(rep, kKey, "קבלה", 1, t), 2);
    EXPECT_EQ(receiptNumbers(t), (QStringList{"000003", "000005"}));
    run(rep, kKey, "קבלה", 2, t);
    EXPECT_EQ(receiptNumbers(t), QStringList{"000007"});
    // The third receipt stands alone in the upper slot.
    const Geometry g = classic(rep);
    // 5 m from the top of the page is the number line's place in the upper slot; in the lower slot
    // it would stand further down.
    EXPECT_DOUBLE_EQ(TextItem(t, QStringLiteral("קבלה מס'      000007")).y, 5 * g.m);
}

TEST_F(ReceiptReportTest, ClassicReceiptTextsAndPlacesInHebrew) {
    set("כתובת_בית_הכנסת", "רחוב הרצל 5, ירושלים");
    set("מספר_עמותה", "58-0012345");
    set("מלכר", "123");
    set("ברכת_הדורמן_בקבלות", "תזכו למצוות");
    set("שורה_תחתונה_בקבלות", "תרומות מוכרות לצורך מס");
    addReceipt(42, 1, 1500, "נדבה", false, false, 1);
    report rep;
    RecordingTarget t;
    ASSERT_EQ(run(rep, kKey, "קבלה", 1, t), 1);
    const Geometry g = classic(rep);
    const double W = g.W, m = g.m;
    struct Expected {
        QString text;
        double x; // -1: centred
        double y;
        double size;
        bool bold, italic, underline;
    };
    // The printing date is 10 March and the receipt's own is 1 March, so swapping the two fails.
    // This line spells out its Hebrew date, 30 Adar I 5784, while the next takes its own from
    // HebDat.
    const QString printedLine = "הודפס:  ל - אדר א   ה'תשפד  10-03-2024";
    const QString dated = "תאריך:  " + tovel::HebDat(QVariant("01/03/2024")) + "  01-03-2024";
    const Expected rows[] = {
        {"בס\"ד   ", 1.5 * m, 1.5 * m, 12, false, false, false},
        {"מקור", -1, 1.2 * m, 20, true, false, true},
        {"בית כנסת אוהל משה", -1, 3 * m, 16, true, false, true},
        {"רחוב הרצל 5, ירושלים", -1, 3.75 * m, 12, false, false, false},
        {"מספר עמותה: 58-0012345", -1, 4 * m, 12, false, false, false},
        {"מלכ\"ר: 123", -1, 4.25 * m, 12, false, false, false},
        {"קבלה מס'      000042", -1, 5 * m, 16, true, false, true},
        {"נתקבל מאת: כהן משה  ", 1.5 * m, 6 * m, 12, true, false, false},
        {"עבור: נדבה             בסך:  1,500  ש\"ח", 1.5 * m, 6.5 * m, 12, false, false, false},
        {dated, 1.5 * m, 7 * m, 12, false, false, false},
        {"תזכו למצוות", -1, 8.25 * m, 16, true, true, false},
        {"תרומות מוכרות לצורך מס", -1, 9 * m, 10, false, false, false},
    };
    for (const Expected& e : rows) {
        const DrawItem it = TextItem(t, e.text);
        // A centred text has no fixed x, as it depends on the width measured for the font: with W
        // = 10500 a text 2500 wide starts at 4000.
        const double x = e.x < 0 ? (W - it.width) / 2 : e.x;
        EXPECT_NEAR(it.x, x, 0.01) << e.text.toStdString();
        EXPECT_NEAR(it.y, e.y, 0.01) << e.text.toStdString();
        EXPECT_DOUBLE_EQ(it.fontSize, e.size) << e.text.toStdString();
        EXPECT_EQ(it.bold, e.bold) << e.text.toStdString();
        EXPECT_EQ(it.italic, e.italic) << e.text.toStdString();
        EXPECT_EQ(it.underline, e.underline) << e.text.toStdString();
        EXPECT_TRUE(it.rightToLeft);
        EXPECT_EQ(it.color, 0);
    }
    // The signature and its rule of underlined blanks at a third of the
    // width, cut where they would pass the start of the other side's texts.
    const DrawItem* signature = nullptr;
    // Found by its first word, because the number of blanks kept after it depends on the font.
    for (const DrawItem& it : t.texts())
        if (it.text.startsWith("חתימה")) signature = &it;
    ASSERT_NE(signature, nullptr);
    // Being a prefix of the word and 30 blanks shows that the rule is shortened at its end only.
    // More than 10 characters means at least six blanks after the five letters, so a rule is
    // really there.
    EXPECT_TRUE(("חתימה" + QString(30, ' ')).startsWith(signature->text));
    EXPECT_GT(signature->text.size(), 10);
    // The x of a right-to-left text counts from the right edge of the page, while left counts from
    // the left edge. With W = 10500 an x of 7000 puts the right end of the signature 3500 from the
    // left edge, and its rule runs on leftwards from there.
    EXPECT_NEAR(signature->x, W - W / 3, 0.01);
    EXPECT_NEAR(signature->y, 7 * m, 0.01);
    EXPECT_DOUBLE_EQ(signature->fontSize, 12);
    EXPECT_TRUE(signature->underline);
    EXPECT_GE(signature->left, 1.5 * m - 0.01);
    // The printed-date line ends 1.2 m from the left edge of the page.
    const DrawItem p = TextItem(t, printedLine);
    EXPECT_NEAR(p.left, 1.2 * m, 0.01);
    EXPECT_DOUBLE_EQ(p.fontSize, 10);
    // The right ends of the start-aligned lines stand 1.5 m from the right edge.
    EXPECT_NEAR(TextItem(t, "בס\"ד   ").left + TextItem(t, "בס\"ד   ").width, W - 1.5 * m, 0.01);

    // The cut line, dash-dot-dot, at S; then two drawn frames (DrawBox lines).
    const auto lines = t.itemsOf(DrawItem::Line);
    // The checks below go by position, so they depend on the cut line being drawn before the
    // frames.
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines[0].drawStyle, tovel::reports::kDashDotDot);
    EXPECT_DOUBLE_EQ(lines[0].y, g.S);
    EXPECT_DOUBLE_EQ(lines[0].x2, W);
    EXPECT_EQ(lines[1].drawStyle, tovel::reports::kSolid);
    // The credit line in its white box on the outer frame's lower edge.
    const DrawItem credit = TextItem(t, "טובלון - www.tovelon.co.il");
    EXPECT_DOUBLE_EQ(credit.fontSize, 10);
    EXPECT_NEAR(credit.y + credit.height / 2, g.S - m, 0.01);
    // The emblem twice, as there is no logo.
    const auto pictures = t.itemsOf(DrawItem::Picture);
    ASSERT_EQ(pictures.size(), 2);
    // The centres are compared and not the corners, so the check holds whatever the size of the
    // pictures: 3 m in from either side and a third of the way down the slot.
    EXPECT_NEAR(pictures[0].x + pictures[0].width / 2, 3 * m, 0.01);
    EXPECT_NEAR(pictures[1].x + pictures[1].width / 2, W - 3 * m, 0.01);
    EXPECT_NEAR(pictures[0].y + pictures[0].height / 2, g.S / 3, 0.01);
    EXPECT_EQ(pictures[0].picture, ReceiptEmblem());
}

// In a wide font the signature's rule (its underlined blanks) is shorter:
// it ends where the texts of the other side start, never at the frame.
TEST_F(ReceiptReportTest, TheSignatureRuleStopsShortOfTheFrame) {
    addReceipt(42, 1, 1500, "נדבה", false, false, 1);
    report rep;
    RecordingTarget t;
    // Fixed metrics make the text wide whatever fonts the machine has. A character is 100 twips at
    // 10 points, so 120 at the signature's 12, and the word with all 30 blanks would need 35 * 120
    // = 4200. With W = 10500 and m = 700 there is room for 3500 - 1050 = 2450, about 20
    // characters.
    t.setFixedMetrics(100, 200);
    ASSERT_EQ(run(rep, kKey, "קבלה", 1, t), 1);
    const Geometry g = classic(rep);
    const DrawItem* signature = nullptr;
    for (const DrawItem& it : t.texts())
        if (it.text.startsWith("חתימה")) signature = &it;
    ASSERT_NE(signature, nullptr);
    EXPECT_TRUE(signature->underline);
    EXPECT_GE(signature->left, 1.5 * g.m - 1);
    // The right end keeps its place at a third of the width; the shortening is taken from the left
    // end alone.
    EXPECT_NEAR(signature->left + signature->width, g.W / 3, 1);
    EXPECT_GT(signature->text.size(), 10); // the word and a rule after it
}

// A receipt for a payer of the longest names (a family name and two first
// names of 50 letters each), for the longest reason and an amount of many
// digits, in both designs and both languages: the payer's line and the
// reason's keep inside the frames, clear of their rules and at least 5 mm
// from the paper's edge, the name cut with the mark, the amount whole.
TEST_F(ReceiptReportTest, ALongPayerAndReasonKeepInsideTheFramesTheAmountWhole) {
    using testsupport::kLongestFamily;
    using testsupport::kLongestPrivt;
    // With 2 here the amount is looked for with its two decimals, 9,876,543.21; the 0 in SetUp
    // goes with whole amounts such as 1,500.
    money(2, "ללא");
    Exec("UPDATE TBmitpall SET family = ?, privt = ?, privt1 = ? WHERE ID = 1",
         {kLongestFamily, kLongestPrivt, kLongestPrivt});
    const QString reason =
        (testsupport::kLongestAddress + u' ' + testsupport::kLongestCity).left(100);
    addReceipt(41, 1, 9876543.21, reason, false, false, 1);
    // One queued receipt serves all four turns. It is drawn as if for paper, but EndPrintJob is
    // never called, so it is not marked as issued and every turn starts from the same state.
    for (int design : {0, 1})
        for (int lang : {0, 1}) {
            SCOPED_TRACE(testing::Message() << "design " << design << ", language " << lang);
            set("TypKbla", design);
            set("Language", lang);
            report rep;
            RecordingTarget t;
            // Makes the target count as paper, so that the margins are checked as they would be on
            // a printed sheet.
            t.setPrinter(true);
            ASSERT_EQ(run(rep, kKey, "קבלה", 1, t), 1);
            testsupport::PageCheckOptions o;
            o.textMarginMm = 5;
            QStringList faults = testsupport::PageFaults(t, testsupport::ProgramPaper(), o);
            faults << testsupport::TextFaults(t, {kLongestFamily, kLongestPrivt, reason},
                                              {"9,876,543.21"});
            for (const QString& fault : faults)
                ADD_FAILURE() << fault.toStdString();
            // The name may have been cut, so only its first 12 letters are looked for. Without
            // this count, a page that left the payer out could pass the fault checks.
            int payers = 0;
            for (const QString& s : TextsOf(t))
                payers += s.contains(kLongestFamily.left(12));
            EXPECT_GT(payers, 0);
        }
}

TEST_F(ReceiptReportTest, AddresseeTextWhenNoMemberIsNamedAndTheCopyWord) {
    // The 0 names no member although member 1 is the payer, so the text given last stands after
    // נתקבל מאת. The true before it marks the receipt as already issued, hence the copy word.
    addReceipt(1, 1, 10, "נדבה", true, false, 0, "משפחת לוי");
    report rep;
    RecordingTarget t;
    run(rep, kKey, "קבלה", 1, t);
    EXPECT_EQ(CountText(t, "נתקבל מאת: משפחת לוי"), 1);
    EXPECT_EQ(CountText(t, "העתק"), 1);
    EXPECT_EQ(CountText(t, "מקור"), 0);
}

TEST_F(ReceiptReportTest, CancelledReceiptHasTheStampUnderItsTexts) {
    addReceipt(1, 1, 10, "נדבה", false, true, 1);
    report rep;
    RecordingTarget t;
    ASSERT_EQ(run(rep, kKey, "קבלה", 1, t), 1);
    const Geometry g = classic(rep);
    int stamp = -1, number = -1;
    // Items are recorded in the order they are drawn, so a lower index lies underneath. The stamp
    // has to come before the number or it would cover the receipt's texts.
    for (int i = 0; i < t.items().size(); ++i) {
        const DrawItem& it = t.items()[i];
        if (it.kind == DrawItem::Picture && it.picture == CancelledStamp()) stamp = i;
        if (it.kind == DrawItem::Text && it.text.endsWith("000001")) number = i;
    }
    // Stops here when no stamp was found, as -1 would pass the comparison below and then be used
    // as an index.
    ASSERT_GE(stamp, 0);
    EXPECT_LT(stamp, number);
    const DrawItem& s = t.items()[stamp];
    EXPECT_DOUBLE_EQ(s.x, 2 * g.m);
    // The stamp is inset by 2 m on either side: with W = 10500 and m = 700 it is 7700 wide.
    EXPECT_DOUBLE_EQ(s.width, g.W - 4 * g.m);
    EXPECT_DOUBLE_EQ(s.height, g.S - 4 * g.m);
    EXPECT_FALSE(CancelledStamp().isNull());
    EXPECT_FALSE(ReceiptEmblem().isNull());
}

TEST_F(ReceiptReportTest, WriteBackOnlyWhenDrawnForPaper) {
    addReceipt(1, 1, 10, "נדבה");
    addReceipt(2, 2, 20, "נדבה");
    // A second line of receipt 2 that is not queued. It is not drawn, but it carries the same
    // number and so has to be marked along with the queued one.
    Insert("TBkabalot", {{"ID", 2}, {"שורה", 1}, {"סכום", 5.0}, {"הדפס", false}, {"מקור", false}});
    report rep;
    RecordingTarget preview;
    // Drawn three times to show that previews leave no mark. The count of 2 that follows also
    // shows that a run replaces the items of the one before, or there would be 6.
    for (int i = 0; i < 3; ++i)
        run(rep, kKey, "קבלה", 1, preview);
    EXPECT_EQ(CountText(preview, "מקור"), 2);
    EXPECT_FALSE(printed(1));
    EXPECT_FALSE(printed(2));

    RecordingTarget paper;
    paper.setPrinter(true);
    // Drawing on a printer target only notes which receipts are to be marked; the rows are written
    // when EndPrintJob reports success.
    run(rep, kKey, "קבלה", 1, paper);
    EXPECT_EQ(CountText(paper, "מקור"), 2);
    // Marked once the job has been handed over, not while it is drawn.
    EXPECT_FALSE(printed(1));
    rep.EndPrintJob(true);
    EXPECT_TRUE(printed(1));
    // Every line of the receipt's number, also one not queued.
    EXPECT_EQ(Value("SELECT count(*) FROM TBkabalot WHERE ID = 2 AND מקור <> 0").toInt(), 2);
    // The receipts are still queued after the job, so they are drawn again, now as copies.
    run(rep, kKey, "קבלה", 1, preview);
    EXPECT_EQ(CountText(preview, "העתק"), 2);
}

TEST_F(ReceiptReportTest, GraphicPrintingMarksTheReceiptsLikeThePrinter) {
    addReceipt(1, 1, 10, "נדבה");
    QTemporaryDir dir;
    // The file has to be named before the button is pressed, since the PDF is read back from this
    // path at the end.
    tovel::reports::ProgramPrinter().setOutputFileName(dir.filePath("g.pdf"));
    set("printg", 1);
    report rep;
    rep.שם_דוח->setText(kKey);
    rep.תיאור_דוח->setText("קבלה");
    rep.הפעל_דוח(rep.הצג(), 1);
    EXPECT_FALSE(printed(1)); // shown on the preview only
    rep.עותקים->setText("2");
    ASSERT_TRUE(testsupport::Activate(&rep));
    testsupport::Press(rep.הדפס_דף);
    EXPECT_TRUE(printed(1));
    // Two copies: pictures of the preview, the first an original, the
    // second, drawn after the mark, a copy (the preview redrawn after it too).
    EXPECT_EQ(PdfPageTexts(dir.filePath("g.pdf"), PdfLayout::Columns).size(), 2);
}

TEST_F(ReceiptReportTest, LogoSizeInMillimetresWhateverTheZoom) {
    addReceipt(1, 1, 10, "נדבה");
    // Stored sizes are millimetres, at 56.7 twips each, and are held between 10 and 45: 5 is
    // raised to 10 mm (567), 60 is lowered to 45 mm (2551.5), 20 stays as it is (1134), and a
    // missing value gives the lowest size.
    struct Case {
        QVariant stored;
        double twips;
    } cases[] = {{5, 567}, {60, 2551.5}, {QVariant(), 567}, {20, 1134}};
    EXPECT_DOUBLE_EQ(LogoTwips(QString("")), 567);
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(LogoTwips(c.stored), c.twips);
        set("wlogo", c.stored);
        set("hlogo", 30);
        // The expected sizes have no zoom factor in them, unlike the places on the page, so the
        // same twips must come out at all three zooms. A new report is made for each, with the
        // zoom set before it runs.
        for (const char* zoom : {"100", "50", "200"}) {
            report rep;
            rep.zoom->setEditText(zoom);
            RecordingTarget t;
            run(rep, kKey, "קבלה", 1, t);
            const auto pictures = t.itemsOf(DrawItem::Picture);
            ASSERT_EQ(pictures.size(), 2);
            EXPECT_DOUBLE_EQ(pictures[0].width, c.twips) << zoom;
            EXPECT_DOUBLE_EQ(pictures[0].height, 30 * 56.7) << zoom;
        }
    }
}

TEST_F(ReceiptReportTest, StoredLogoReplacesTheEmblem) {
    QImage logo(40, 20, QImage::Format_RGB32);
    logo.fill(Qt::red);
    QByteArray png;
    {
        // The inner block closes the buffer before png is stored, so the bytes are complete by
        // then.
        QBuffer b(&png);
        b.open(QIODevice::WriteOnly);
        logo.save(&b, "PNG");
    }
    set("לוגו", png);
    addReceipt(1, 1, 10, "נדבה");
    report rep;
    RecordingTarget t;
    run(rep, kKey, "קבלה", 1, t);
    const auto pictures = t.itemsOf(DrawItem::Picture);
    ASSERT_EQ(pictures.size(), 2);
    // The stored bytes are decoded again by the report, so the logo is recognised by its pixel
    // size and not by comparing images.
    EXPECT_EQ(pictures[0].picture.size(), QSize(40, 20));
}

TEST_F(ReceiptReportTest, FrameOfCharacters) {
    // Fixed measures: a character 100 twips wide, 200 high at 10 points, so
    // at 8 points it is 80 wide and 160 high and the step is 112.
    RecordingTarget t;
    t.setFixedMetrics(100, 200);
    t.setFontSize(10);
    t.setForeColor(255);
    const double step = 0.7 * 160;
    // The number across is the width over 80, rounded; the uprights are the whole steps of 112 in
    // the height, plus one for step 0. In the last case 912 / 80 = 11.4 gives 11, and 436.8 / 112
    // = 3.9 leaves steps 0 to 3, so 4.
    struct Case {
        double w, h;
        int across, uprights;
    } cases[] = {
        {80 * 10.5, step * 20.4, 10, 21}, // a half goes to the even number
        {80 * 11.5, step * 20, 12, 21},   // exactly 20 steps: 0 to 20
        {80 * 11.4, step * 3.9, 11, 4},
    };
    for (const Case& c : cases) {
        t.clearItems();
        rectCH(t, 500, 700, c.w, c.h, QString("*"), 8, 0);
        int left = 0, right = 0;
        QStringList runs;
        for (const DrawItem& it : t.texts()) {
            EXPECT_DOUBLE_EQ(it.fontSize, 8);
            EXPECT_EQ(it.color, 0);
            // A single character belongs to an upright and a longer text is the top or bottom run.
            // Comparing doubles exactly works because rectCH draws at these very sums.
            if (it.text == "*" && it.x == 500) ++left;
            if (it.text == "*" && it.x == 500 + c.w) ++right;
            if (it.text.size() > 1) runs << it.text;
        }
        EXPECT_EQ(left, c.uprights);
        EXPECT_EQ(right, c.uprights);
        ASSERT_EQ(runs.size(), 2);
        EXPECT_EQ(runs[0].size(), c.across);
        EXPECT_EQ(runs[1].size(), c.across);
        QVector<double> runY;
        for (const DrawItem& it : t.texts())
            if (it.text.size() > 1) runY << it.y;
        // The bottom run stands at the exact height, not at the last step: in the first case the
        // last upright is at 700 + 2240 and the run at 700 + 2284.8.
        EXPECT_EQ(runY, (QVector<double>{700, 700 + c.h}));
    }
    // The values set before the calls, 10 points and colour 255, differ from the 8 and 0 passed to
    // rectCH, so a missing restore would show.
    EXPECT_DOUBLE_EQ(t.FontSize(), 10); // restored
    EXPECT_EQ(t.ForeColor(), 255);
    t.clearItems();
    // Neither a null value nor an empty text gives a character to draw with, so rectCH has to
    // leave the target untouched.
    rectCH(t, 0, 0, 1000, 1000, QVariant(), 8, 0);
    rectCH(t, 0, 0, 1000, 1000, QString(), 8, 0);
    EXPECT_TRUE(t.items().isEmpty());
}

TEST_F(ReceiptReportTest, ReceiptFrameCharacterFromTheSettings) {
    set("מסגרת_קבלה", "*");
    addReceipt(1, 1, 10, "נדבה");
    report rep;
    RecordingTarget t;
    run(rep, kKey, "קבלה", 1, t);
    const Geometry g = classic(rep);
    EXPECT_GT(CountText(t, "*"), 20);
    // The character frame starts at m, the same place as the outer drawn frame it replaces.
    EXPECT_DOUBLE_EQ(TextItem(t, "*").x, g.m);
    EXPECT_DOUBLE_EQ(TextItem(t, "*").fontSize, 8);
    // No drawn frame: the only lines are the cut line.
    EXPECT_EQ(t.itemsOf(DrawItem::Line).size(), 1);
}

TEST_F(ReceiptReportTest, ZoomScalesThePageButNotTheFixedInsets) {
    addReceipt(1, 1, 10, "נדבה");
    for (double z : {0.5, 2.0}) {
        report rep;
        rep.zoom->setEditText(QString::number(z * 100));
        RecordingTarget t;
        run(rep, kKey, "קבלה", 1, t);
        ASSERT_DOUBLE_EQ(rep.ZoomFactor(), z);
        const Geometry g = classic(rep);
        const DrawItem number = TextItem(t, "קבלה מס'      000001");
        EXPECT_DOUBLE_EQ(number.y, 5 * g.m);
        // Font sizes follow the zoom as places do: the 16 point line is 8 points at 50% and 32
        // points at 200%.
        EXPECT_DOUBLE_EQ(number.fontSize, 16 * z);
        EXPECT_NEAR(g.m, (rep.Printer().ScaleWidth() + rep.Printer().ScaleHeight()) * z / 35, 1e-6);
        // The inner frame stands 30 twips inside the outer at any zoom: the
        // DrawBox white fills sit 25 twips inside each frame.
        QVector<double> fills;
        for (const DrawItem& b : t.itemsOf(DrawItem::Box))
            if (b.filled && b.color == tovel::reports::kWhite) fills << b.x;
        ASSERT_GE(fills.size(), 2);
        // With m = 350 at 50% the fills start at 375 and 405, with m = 1400 at 200% at 1425 and
        // 1455. The gap stays 30 twips, so neither the inset nor the 25 of DrawBox may be
        // multiplied by the zoom.
        EXPECT_NEAR(fills[0], g.m + 25, 1e-6);
        EXPECT_NEAR(fills[1], g.m + 30 + 25, 1e-6);
    }
}

// ---- the bilingual design ----

class BilingualReceipt : public ReceiptReportTest {
protected:
    // The base SetUp has to run first, because it adds member 2, whose address is filled in here.
    // The tests of this design give their receipts to that member so that the address lines have
    // something to show.
    void SetUp() override {
        ReceiptReportTest::SetUp();
        set("TypKbla", 1);
        set("שם_L", "Ohel Moshe Congregation");
        set("כתובת_L", "5 Herzl St.");
        Exec("UPDATE TBmitpall SET address = 'הרצל 7', city = 'חיפה', zip_cod = '31000' WHERE ID = "
             "2");
    }
    struct Geometry {
        double W, H, u, R;
    };
    // Named apart from classic(), as this design measures in u, half the classic m: W = 10500 and
    // H = 14000 give u = 350. Call it after the zoom has been set.
    static Geometry geometry(report& rep) {
        const double z = rep.ZoomFactor();
        Geometry g;
        g.W = rep.Printer().ScaleWidth() * z;
        g.H = rep.Printer().ScaleHeight() * z;
        g.u = (g.W + g.H) / 70;
        g.R = (g.H / 2 - g.H / 15 - 400 * z) / 2;
        return g;
    }
    // The white boxes (their DrawBox fills, 25 twips inside) in drawing order.
    static QVector<DrawItem> whiteBoxes(const RecordingTarget& t) {
        // The limit of 6000 twips keeps the wide part frames out. It is not scaled, so use this at
        // 100% zoom: a box of W / 2.5 is 4200 wide at W = 10500, but would be 8400 and left out at
        // 200%.
        QVector<DrawItem> out;
        for (const DrawItem& b : t.itemsOf(DrawItem::Box))
            if (b.filled && b.color == tovel::reports::kWhite && b.x2 - b.x < 6000) out << b;
        return out;
    }
};

TEST_F(BilingualReceipt, FirstIssueWordsByRunChoiceSettingFlagAndPart) {
    // An original run gives the original word on both parts, whatever the rest says. Otherwise a
    // receipt already printed gives the copy word on both. Otherwise the upper part is an original
    // and the lower one follows lOriginal: 0 makes it a copy, 1 an original.
    struct Case {
        bool original;
        int lOriginal;
        bool printed;
        const char* upper;
        const char* lower;
    } cases[] = {
        {false, 0, false, "מקור", "העתק"}, {false, 0, true, "העתק", "העתק"},
        {false, 1, false, "מקור", "מקור"}, {false, 1, true, "העתק", "העתק"},
        {true, 0, false, "מקור", "מקור"},  {true, 0, true, "מקור", "מקור"},
        {true, 1, false, "מקור", "מקור"},  {true, 1, true, "מקור", "מקור"},
    };
    for (const Case& c : cases) {
        // The second argument is the part, 0 for the upper and 1 for the lower; the last one
        // chooses the English words, which follow the same table.
        EXPECT_EQ(FirstIssueWord(c.original, 0, c.lOriginal, c.printed, false), c.upper);
        EXPECT_EQ(FirstIssueWord(c.original, 1, c.lOriginal, c.printed, false), c.lower);
        const bool firstUpper = QString(c.upper) == "מקור", firstLower = QString(c.lower) == "מקור";
        EXPECT_EQ(FirstIssueWord(c.original, 0, c.lOriginal, c.printed, true),
                  firstUpper ? "OFFICIAL RECEIPT" : "REPLACEMENT RECEIPT");
        EXPECT_EQ(FirstIssueWord(c.original, 1, c.lOriginal, c.printed, true),
                  firstLower ? "OFFICIAL RECEIPT" : "REPLACEMENT RECEIPT");

        // The same through the report, the parts in drawing order.
        Exec("DELETE FROM TBkabalot");
        addReceipt(9, 2, 10, "נדבה", c.printed);
        set("L_orginal", c.lOriginal);
        report rep;
        // The choice belongs to this report object, so it is made before the run that draws with
        // it.
        setRunOriginal(rep, c.original);
        RecordingTarget t;
        run(rep, kKey, "קבלה", 1, t);
        QStringList words;
        for (const QString& s : TextsOf(t))
            if (s == "מקור" || s == "העתק") words << s;
        EXPECT_EQ(words, (QStringList{c.upper, c.lower}));
    }
}

TEST_F(BilingualReceipt, PrintedOnceThenCopiesOnBothParts) {
    addReceipt(9, 2, 10, "נדבה");
    set("L_orginal", 0);
    report rep;
    RecordingTarget paper;
    paper.setPrinter(true);
    run(rep, kKey, "קבלה", 1, paper);
    // A single sheet already carries both words, because L_orginal is 0 and the receipt has not
    // been issued.
    EXPECT_EQ(CountText(paper, "מקור"), 1);
    EXPECT_EQ(CountText(paper, "העתק"), 1);
    EXPECT_FALSE(printed(9));
    // The mark is written at this point and not while drawing; from here on neither part is an
    // original.
    rep.EndPrintJob(true);
    EXPECT_TRUE(printed(9));
    RecordingTarget preview;
    run(rep, kKey, "קבלה", 1, preview);
    EXPECT_EQ(CountText(preview, "העתק"), 2);
}

TEST_F(BilingualReceipt, BoxesMirrorWithTheLanguage) {
    addReceipt(9, 2, 2000, "נדבה");
    for (int lang : {0, 1}) {
        set("Language", lang);
        report rep;
        RecordingTarget t;
        run(rep, kKey, "קבלה", 1, t);
        const Geometry g = geometry(rep);
        const double W = g.W, u = g.u;
        // Per part: A (rule), A (box), N, D (date), D (total), D (signature).
        // Each part: its six boxes, then the credit line's box.
        const QVector<DrawItem> all = whiteBoxes(t);
        // Two parts of seven boxes each. Indexes 6 and 13 are the credit boxes, which mid(0, 6)
        // and mid(7, 6) leave out.
        ASSERT_EQ(all.size(), 14) << lang;
        const QVector<DrawItem> boxes = all.mid(0, 6) + all.mid(7, 6);
        // English counts from the left edge; Hebrew mirrors this about the middle by taking the
        // box width off as well. With W = 10500 and u = 350 the first box starts at 525 in English
        // and at 10500 - 525 - 4200 = 5775 in Hebrew, so it ends 525 from the right edge.
        const double ax = lang ? 1.5 * u : W - 1.5 * u - W / 2.5;
        const double nx = lang ? 5 * u : W - 5 * u - W / 5;
        const double dx = lang ? W / 2 + 4 * u : W / 2 - 4 * u - W / 3.5;
        const double xs[] = {ax, ax, nx, dx, dx, dx};
        const double ws[] = {W / 2.5, W / 2.5, W / 5, W / 3.5, W / 3.5, W / 3.5};
        for (int i = 0; i < 6; ++i) {
            for (int part = 0; part < 2; ++part) {
                // A fill is drawn 25 twips inside its box, so both edges are compared with that
                // inset.
                EXPECT_NEAR(boxes[6 * part + i].x, xs[i] + 25, 1e-6) << lang << " box " << i;
                EXPECT_NEAR(boxes[6 * part + i].x2, xs[i] + ws[i] - 25, 1e-6) << lang;
            }
        }
        const QString word = lang ? "OFFICIAL RECEIPT" : "מקור";
        const QStringList texts = TextsOf(t);
        EXPECT_TRUE(texts.contains(word));
        // Checked in both directions: the labels of the chosen language must be there and those of
        // the other one must not.
        for (const char* w : {"Receipt No.", "Date.", "Total.", "Signature."})
            EXPECT_EQ(texts.contains(w), lang == 1) << w;
        for (const char* w : {"קבלה מס.", "תאריך.", "סך הכל.", "חתימה."})
            EXPECT_EQ(texts.contains(w), lang == 0) << w;
        // The first-issue word ends 2u before the far edge: at the left in
        // Hebrew, at the right in English.
        const DrawItem wi = TextItem(t, word);
        if (lang)
            EXPECT_NEAR(wi.left + wi.width, W - 2 * u, 1e-6);
        else
            EXPECT_NEAR(wi.left, 2 * u, 1e-6);
        EXPECT_TRUE(texts.contains("000009"));
        EXPECT_TRUE(texts.contains("2,000 Dollars"));
    }
}

TEST_F(BilingualReceipt, AmountWordsNameAndAddress) {
    set("US_L", 1);
    addReceipt(9, 2, 2000, "נדבה", false, false, 0, "משפחת לוי");
    report rep;
    RecordingTarget t;
    run(rep, kKey, "קבלה", 1, t);
    const QStringList texts = TextsOf(t);
    // Every text is expected twice, once in each part. US_L adds the US to the currency; in the
    // test above, without that setting, the amount reads "2,000 Dollars".
    EXPECT_EQ(texts.count("2,000 US Dollars"), 2);
    // No member named: the text of לכבוד, and the payer's address.
    EXPECT_EQ(texts.count("משפחת לוי"), 2);
    EXPECT_EQ(texts.count("הרצל 7"), 2);
    EXPECT_EQ(texts.count("חיפה"), 2);
    EXPECT_EQ(texts.count("31000"), 2);
    EXPECT_EQ(texts.count("Ohel Moshe Congregation"), 2);
}

TEST_F(BilingualReceipt, BackgroundColourAndTheCancelledWord) {
    EXPECT_EQ(ReceiptBackColour(QVariant()), tovel::reports::kWhite);
    // This value is null but converts to 0, which is also a real stored colour. The function
    // therefore has to test for null and not for 0, so that a stored 0 stays 0 and a missing one
    // turns white.
    EXPECT_EQ(ReceiptBackColour(QVariant(QMetaType(QMetaType::Int))), tovel::reports::kWhite);
    EXPECT_EQ(ReceiptBackColour(0), 0);
    EXPECT_EQ(ReceiptBackColour(255), 255);
    addReceipt(9, 2, 10, "נדבה", false, true);
    struct Case {
        QVariant stored;
        long fill;
    } cases[] = {{QVariant(), tovel::reports::kWhite}, {0, 0}, {0x00FFFF, 0x00FFFF}};
    for (const Case& c : cases) {
        set("L_BkColor", c.stored);
        report rep;
        RecordingTarget t;
        run(rep, kKey, "קבלה", 1, t);
        // The part frames (style 2) fill with the colour after their white.
        int fills = 0;
        for (const DrawItem& b : t.itemsOf(DrawItem::Box))
            if (b.filled && b.x2 - b.x > 6000 && b.color == c.fill) ++fills;
        // A lower bound and not an exact count, because when the stored colour is missing the
        // plain white fills of the wide frames match as well.
        EXPECT_GE(fills, 4);
        const DrawItem cancelled = TextItem(t, "מבוטל");
        EXPECT_EQ(cancelled.color, 0xC0C0C0);
        EXPECT_DOUBLE_EQ(cancelled.fontSize, 150);
        // The word stands once in each part, so a cancelled receipt shows it on both.
        EXPECT_EQ(CountText(t, "מבוטל"), 2);
    }
}

TEST_F(BilingualReceipt, TitleBandMovesThePartsDown) {
    addReceipt(9, 2, 10, "נדבה");
    set("L_Titl", 0);
    report rep;
    RecordingTarget t;
    run(rep, kKey, "קבלה", 1, t);
    const double without = TextItem(t, "מקור").y;
    set("L_Titl", 1);
    set("כותרת1_L", "Line one");
    set("כותרת2_L", "Line two");
    // The same report and target are used again, so the settings changed in between must be read
    // anew at each run.
    run(rep, kKey, "קבלה", 1, t);
    const double with = TextItem(t, "מקור").y;
    // Only the direction is checked, not the height of the band, so the band can change its size
    // without breaking this test.
    EXPECT_GT(with, without);
    EXPECT_EQ(CountText(t, "Line two"), 1);
    const DrawItem mark = TextItem(t, "בס\"ד   ");
    const Geometry g = geometry(rep);
    EXPECT_NEAR(mark.left, g.u, 1e-6); // near the left edge in Hebrew
}

TEST_F(BilingualReceipt, ZoomScalesPositionsAndSizes) {
    addReceipt(9, 2, 10, "נדבה");
    double base = 0, baseSize = 0;
    // 100% has to come first, because it supplies the place and size that the other two zooms are
    // measured against.
    for (double z : {1.0, 0.5, 2.0}) {
        report rep;
        rep.zoom->setEditText(QString::number(z * 100));
        RecordingTarget t;
        run(rep, kKey, "קבלה", 1, t);
        const DrawItem n = TextItem(t, "000009");
        if (z == 1.0) {
            base = n.y;
            baseSize = n.fontSize;
        } else {
            EXPECT_NEAR(n.y, base * z, 1e-6);
            EXPECT_NEAR(n.fontSize, baseSize * z, 1e-9);
        }
    }
}

TEST_F(BilingualReceipt, ThreeReceiptsTwoPagesThirdAlone) {
    addReceipt(7, 2, 10, "נדבה");
    addReceipt(3, 2, 10, "נדבה");
    addReceipt(5, 2, 10, "נדבה");
    report rep;
    RecordingTarget t;
    ASSERT_EQ(run(rep, kKey, "קבלה", 1, t), 2);
    QStringList numbers;
    for (const QString& s : TextsOf(t))
        if (s.startsWith("0000")) numbers << s;
    // The numbers come out sorted although they were queued as 7, 3, 5, and each stands twice
    // because a receipt has two parts. A page thus holds two receipts in this design too.
    EXPECT_EQ(numbers, (QStringList{"000003", "000003", "000005", "000005"}));
    run(rep, kKey, "קבלה", 2, t);
    EXPECT_EQ(CountText(t, "000007"), 2);
    // Page 2 is the last one, so there is nowhere further to go.
    EXPECT_FALSE(rep.cmdnext->isEnabled());
}

} // namespace
