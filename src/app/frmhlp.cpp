/*
 * Shows a fixed window whose face is a painted notice, and prints a built-in help text through the
 * report window. txt() is the one source of that text: the hidden text box, the printout and the
 * font-size limit all start from it. The print command has PrepareHelpReport() register the report
 * and launch it on a report window, and דוח_עזרה() draws the page from the text handed over there.
 * HelpLargestSize() repeats the page geometry of דוח_עזרה(), so the two have to change together.
 */
#include "app/frmhlp.h"

#include "platform/installsettings.h"

#include "platform/twips.h"
#include "reports/engine/listpage.h"
#include "reports/engine/proprtis.h"
#include "reports/engine/report.h"
#include "reports/engine/reportregistry.h"
#include "reports/engine/reportservices.h"

#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QTextCursor>
#include <QTextEdit>
#include <QToolButton>

#include <algorithm>

namespace tovel {

using namespace tovel::reports;

namespace {

struct HelpLine {
    const char* text;
    // True puts one empty row after the line. On the last line it would have no effect, since
    // txt() leaves its loop before reading it.
    bool emptyLineAfter;
};

const HelpLine kHelpLines[] = {
    {"עזרה בסיסית בהפעלת הדורמן", false},
    {"רקע:", false},
    {"הדיסק מבצע התקנה אוטומטית, לאחר מכן אין עוד צורך בדיסק", true},
    {"לאחר סיום מוצלח של ההתקנה", false},
    {"יש צורך לעבור למצב מסך ברמת הפרדת נקודות של 600/800 לפחות!!! או יותר מכך", false},
    {"יש להפעיל את התוכנה בעזרת לחיצה על סמל הישום", false},
    {"ניתן להפעיל גם מתוך \"התחל - תוכניות - tovel\" שבפינה התחתונה של המסך.", true},
    {"בכניסתך למסך הראשי לחץ על כפתור בקרה ובצע את הפעולות הבאות.", false},
    {"בחר עיר הקרובה אליך גאוגרפית מתוך רשימת ערים.", false},
    {"בחר שעון קיץ או חורף.", true},
    {"לאחר מכן לחץ על כפתור \"קליטת חבר חדש\" והתחל בהכנסת שמות.", false},
    {"שים לב כי בכל שדה שלצידו מופיע חץ ניתן לבחור אחד מתוך רשימת אופציות.", true},
    {"לדוגמא ליד שדה 'מעמד הלכתי' מופיע \"ישראל\" וניתן לשנות לכהן או ללוי.", false},
    {"ליד שדה 'סטטוס' מופיע \"חבר\" אך ניתן לבחור מתוך רשימת אופציות .", true},
    {"כיוון שזו הפעם הראשונה שאתה משתמש במערכת הכנס את שמך ובחר מעמד הלכתי (כהן,לוי,ישראל)", false},
    {"בחר סטטוס (חבר,בן-חבר, וכו') וכן את תאריך הלידה שלך ותאריך הנישואין -", false},
    {"שים לב שבכל מקום שמופיעה המילה \"לוח\",", false},
    {"ניתן להעזר בלוח עולמי לצורך המרת תאריכים לועזי-עברי ולהיפך.", true},
    {"בצע \"שמור\" - מהכפתור.", true},
    {"עכשיו לחץ על \"חדש\" והכנס את אחד מבניך במעמד הלכתי מתאים ובסטטוס \"בן-חבר\"", false},
    {"וכאן יפתח לך חלון שבו רשימת האבות האפשריים שלו - בחר את עצמך, והכנס לבנך תאריך", false},
    {"לידה - ולחץ על שמור.", true},
    {"עכשיו לחץ על \"חדש\" והכנס אחת מבנותיך במעמד הלכתי מתאים ובסטטוס \"בן-חבר\"", false},
    {"וכאן יפתח חלון שבו שוב רשימת אבות אפשריים - בחר את עצמך, הזן 'מין' נקבה", false},
    {"הכנס תאריך לידה ואז בצע שמור.", true},
    {"אם נתקלת בבעיה כלשהי עד לשלב זה, פנה לתמיכה של טובלון דרך אתר התוכנה.", true},
    {"מכאן ואילך כל הכפתורים ידריכו את עצמם.", true},
    {"דאג להתעדכן בגירסאות מתקדמות מהאתר (לאחר התקנה ראשונית יש צורך לבצע \"עדכון גירסא\" בלבד)",
     true},
    {"ת ה נ ו ! ! !", false},

};

// The notice, drawn as a picture so that it reads where Hebrew text cannot
// be shown as text.
QPixmap noticePicture() {
    QPixmap pm(411, 246);
    pm.fill(QColor(255, 255, 225));
    QPainter p(&pm);
    p.setPen(QColor(0, 0, 128));
    p.drawRect(0, 0, 410, 245);
    QFont f(QStringLiteral("David"));
    f.setPixelSize(17);
    f.setBold(true);
    p.setFont(f);
    p.setLayoutDirection(Qt::RightToLeft);
    const QString lines[] = {
        QStringLiteral("שלום לך משתמש יקר,"),
        QStringLiteral("נראה שבמחשב שלך יש בעיה בתמיכה בעברית,"),
        QStringLiteral("ולכן ההסבר מוצג כתמונה ולא כטקסט."),
        QStringLiteral("מערכת ההפעלה חייבת להיות עברית או לפחות"),
        QStringLiteral("לתמוך בעברית, אחרת ייתכנו בעיות בהפעלת התוכנה."),
        QStringLiteral("לבירורים: תמיכת טובלון באתר התוכנה"),
    };
    int y = 18;
    // Six rows, 36 pixels apart from y = 18: the last starts at 198 and its box ends at 228,
    // inside the frame at 245. The font turns plain after the first pass, so the first line alone
    // is bold.
    for (const QString& line : lines) {
        p.drawText(QRect(10, y, 391, 30), Qt::AlignRight | Qt::AlignVCenter, line);
        y += 36;
        f.setBold(false);
        p.setFont(f);
    }
    return pm;
}

} // namespace

QString ProductWebAddress() {
    return InstallationSetting(QStringLiteral("product"), QStringLiteral("webAddress"),
                               QStringLiteral("www.tovelon.co.il"));
}

QString frmhlp::txt() {
    QString out;
    const int n = int(sizeof kHelpLines / sizeof kHelpLines[0]);
    // CR LF parts the lines, and a flagged line gets a second one, so splitting on CR LF gives an
    // empty piece there. The 29 lines with their 12 flags come back as 41 pieces. The last line
    // gets no break, which would add an empty row at the end.
    for (int i = 0; i < n; ++i) {
        out += QString::fromUtf8(kHelpLines[i].text);
        if (i == n - 1) break;
        out += QStringLiteral("\r\n");
        if (kHelpLines[i].emptyLineAfter) out += QStringLiteral("\r\n");
    }
    return out;
}

frmhlp::frmhlp(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmhlp"));
    setWindowTitle(ProductWebAddress());
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setLayoutDirection(Qt::RightToLeft);
    // The text box is still null here. Qt holds back the resize event of a hidden window until it
    // is shown, so resizeEvent() runs when the box exists, and the geometry set below gives way to
    // the one computed there.
    setFixedSize(twipsToPixels(6180), twipsToPixels(3615));

    Picture1 = new QLabel(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setPixmap(noticePicture());
    Picture1->move(0, twipsToPixels(-30));
    Picture1->resize(Picture1->pixmap().size());

    הצג = new QTextEdit(this);
    הצג->setObjectName(QStringLiteral("הצג"));
    הצג->setLayoutDirection(Qt::RightToLeft);
    הצג->setAlignment(Qt::AlignRight);
    הצג->setPlainText(txt());
    הצג->setGeometry(twipsToPixels(1470), twipsToPixels(900), twipsToPixels(5400),
                     twipsToPixels(5475));
    הצג->hide();

    הדפס = new QPushButton(QStringLiteral("הצג"), this);
    הדפס->setObjectName(QStringLiteral("הדפס"));
    הדפס->setGeometry(0, 0, twipsToPixels(855), twipsToPixels(855));
    הדפס->hide();
    connect(הדפס, &QPushButton::clicked, this, [this] { הדפס_Click(); });
}

void frmhlp::resizeEvent(QResizeEvent* e) {
    QDialog::resizeEvent(e);
    // The text box fills the window, less 100 by 400 twips, at its top left.
    הצג->setGeometry(0, 0, std::max(0, width() - twipsToPixels(100)),
                     std::max(0, height() - twipsToPixels(400)));
    הצג->moveCursor(QTextCursor::Start);
}

void frmhlp::PrepareHelpReport(report& rep) {
    // Registration comes first, as the name set below has to match the key in
    // RegisterHelpReport(). The text also has to be in place before הפעל_דוח(), because the
    // drawing reads it from תיאור_דוח.
    RegisterHelpReport();
    rep.תיאור_דוח->setText(txt());
    rep.שם_דוח->setText(QStringLiteral("דוח_עזרה"));
    rep.הפעל_דוח(rep.הצג(), 1);
    rep.מ_->setText(QStringLiteral("1"));
    rep.עד_->setText(QStringLiteral("1"));
}

void frmhlp::הדפס_Click() {
    report rep(this);
    PrepareHelpReport(rep);
    rep.exec();
}

int דוח_עזרה(report& rep, DrawTarget& t, int page) {
    // Page sizes from the printer are multiplied by the zoom, as the font sizes are, so the layout
    // keeps its proportions at any zoom. Margins are shares of the page: a width of 12000 gives mx
    // = 400.
    const double z = rep.ZoomFactor();
    PrinterTarget& printer = rep.Printer();
    const double W = printer.ScaleWidth() * z;
    const double H = printer.ScaleHeight() * z;
    const double mx = W / 30;
    const double my = H / 17;
    const QString david = QStringLiteral("David");

    rep.cmdStatus->setText(QString::number(page));
    rep.מספר_הדפים->setText(QStringLiteral("1"));

    // Page mark.
    const QString mark = QStringLiteral("בס\"ד   ");
    t.setFontName(david);
    t.setFontSize(12 * z);
    t.setFontBold(false);
    t.setCurrentX(10);
    t.setCurrentY(10);
    t.Print(mark);

    // Title, after the mark.
    const double markWidth = t.TextWidth(mark);
    // The mark has been measured by now, at its own size of 12; measuring after the switch to bold
    // 16 would give a wider figure and push the title along.
    t.setFontName(david);
    t.setForeColor(kBlack);
    t.setFontSize(16 * z);
    t.setFontBold(true);
    t.setCurrentX(markWidth);
    t.setCurrentY(0);
    t.Print(QStringLiteral("עזרה"));

    // Date line, ending at the far margin.
    const QString date = HebDatToday() + QStringLiteral("  ") + TodayDashed();
    t.setFontSize(10 * z);
    t.setFontBold(false);
    t.setCurrentX(W - t.TextWidth(date) - mx);
    t.setCurrentY(mx / 4);
    t.Print(date);

    // Top rule.
    t.setDrawWidth(5);
    t.Line(0, my, W, my, kNavy);

    // Body: one row per piece of the text, an empty piece taking its row.
    t.setForeColor(kBlack);
    t.setFontSize(rep.PrintProps().fontSize * z);
    t.setFontBold(false);
    t.setFontItalic(false);
    const QStringList pieces = rep.תיאור_דוח->text().split(QStringLiteral("\r\n"));
    // Rows are counted from 5, so the body starts five row heights below its base. With 41 pieces
    // k runs from 5 to 45, and the last row ends 46 row heights down, the figure HelpLargestSize()
    // tests.
    int k = 5;
    for (const QString& piece : pieces) {
        t.setCurrentX(2 * mx);
        t.setCurrentY(1.2 * my + mx / 10 + k * t.TextHeight(piece));
        t.Print(piece);
        ++k;
    }

    // Bottom rule.
    t.setFontName(david);
    t.setDrawWidth(5);
    t.Line(0, H - my, W, H - my, kNavy);
    t.setDrawWidth(1);

    // Foot.
    t.setFontSize(10 * z);
    t.setFontBold(false);
    t.setCurrentX(mx);
    t.setCurrentY(H - my + mx / 1.4);
    t.Print(FittedCreditLine(t, W - 2 * mx));

    // Reads back the page count written above. With a count of 1, page 1 is neither past the first
    // nor before the last, so all four movement buttons are off.
    const int count = int(rep.מספר_הדפים->text().toInt());
    rep.cmdfirst->setEnabled(page > 1);
    rep.cmdPrevious->setEnabled(page > 1);
    rep.cmdnext->setEnabled(page < count);
    rep.cmdlast->setEnabled(page < count);
    return 1;
}

// Gives LargestFittingSize() a test that says whether the whole text fits the page it is handed.
// pieces is held by reference, so the test may not be kept beyond this call.
static int HelpLargestSize(const QString& fontName) {
    const QStringList pieces = frmhlp::txt().split(QStringLiteral("\r\n"));
    return reports::LargestFittingSize(fontName, [&pieces](DrawTarget& page) {
        // The body's rows as the printout places them: from 2 mx at the
        // right, each row whole and at least 5 mm clear of the paper's left
        // edge; the last above the bottom rule.
        const double W = page.ScaleWidth(), H = page.ScaleHeight();
        // 56.7 twips make a millimetre, so edge is 283.5. On a page 12000 wide mx is 400, and the
        // widest row may take 12000 - 800 - 283.5 = 10916.5.
        const double mx = W / 30, my = H / 17, edge = 5 * 56.7;
        double widest = 0;
        for (const QString& piece : pieces)
            widest = std::max(widest, page.TextWidth(piece));
        const double row = page.TextHeight(QStringLiteral("א"));
        const double foot = 1.2 * my + mx / 10 + (5 + pieces.size()) * row;
        return widest <= W - 2 * mx - edge && foot <= H - my - RuleClear(5, 1);
    });
}

void RegisterHelpReport() {
    if (FindReport(QStringLiteral("דוח_עזרה"))) return;
    // Handed the whole help text: its print properties take its name, and
    // no size at which a line of it runs off the page or the page cannot
    // hold it.
    ReportEntry e(QStringLiteral("דוח_עזרה"), 1, QString(), &דוח_עזרה);
    e.caption = QStringLiteral("עזרה");
    e.largestFontSize = &HelpLargestSize;
    RegisterReport(e);
}

} // namespace tovel
