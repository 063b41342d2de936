// Every report of the registry printed to PDF from one data folder, in
// Hebrew and in English, and read back: each prints pages, and the pages
// hold the folder's own values where the report shows them. A report key
// without a case here fails the test, so a report added later is printed too.
#include "app/frmhlp.h"
#include "app/startupdata.h"
#include "app/version.h"
#include "calendar/today.h"
#include "calwindow/calreports.h"
#include "common/dbmain.h"
#include "common/global.h"
#include "common/hebdate.h"
#include "common/lang.h"
#include "common/showndate.h"
#include "db/lookups.h"
#include "db/newdb.h"
#include "db/settings.h"
#include "finance/donorquery.h"
#include "finance/expensegrid.h"
#include "finance/financereports.h"
#include "finance/receipts.h"
#include "finance/reportdata.h"
#include "finance/statement.h"
#include "honours/annualtables.h"
#include "honours/honoursdata.h"
#include "honours/honoursreports.h"
#include "honours/olim.h"
#include "honours/personalevents.h"
#include "members/frmalfon.h"
#include "members/markedmembers.h"
#include "members/memberlists.h"
#include "members/memberreports.h"
#include "platform/msgbox.h"
#include "platform/programfolder.h"
#include "print/frmtyptags.h"
#include "print/labellayout.h"
#include "print/labelsettings.h"
#include "print/print.h"
#include "reports/engine/paintertarget.h"
#include "reports/engine/printers.h"
#include "reports/engine/printsettings.h"
#include "reports/engine/proprtis.h"
#include "reports/engine/recordingtarget.h"
#include "reports/engine/report.h"
#include "reports/engine/reportregistry.h"
#include "reports/engine/reportservices.h"
#include "reports/engine/wholetext.h"
#include "schedule/diary/annualtimes.h"
#include "schedule/diary/diaryreports.h"
#include "schedule/diary/occasions.h"
#include "schedule/week/weekreports.h"
#include "seating/seating.h"
#include "support/longvalues.h"
#include "support/pagecheck.h"
#include "support/pdftext.h"
#include "support/press.h"
#include "support/sql.h"
#include "support/tempfolder.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMap>
#include <QPageLayout>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

using namespace tovel;
using testsupport::Bare;
using tovel::reports::report;

namespace {

// A family name of 50 letters without a blank, the most its field holds.
const QString kLongFamily = QStringLiteral("אבגדהוזחטיכלמנסעפצקרשתאבגדהוזחטיכלמנסעפצקרשתאבגדהו");
// Further texts as long as their fields allow (the schema's lengths).
const QString kLongName50 =
    QStringLiteral("שלמה זלמן יהושע העשל מאיר שמחה בונם אלימלך צבי הירש").left(50);
const QString kLongHonour50 = QStringLiteral("מפטיר ושביעי לכבוד שמחת בר המצווה של הנכד הבכור!!!");
const QString kLongHonourName100 = kLongHonour50 + QStringLiteral(" ") + kLongName50.left(49);
const QString kLongSource50 = QStringLiteral("שכירות האולם הגדול לאירועי שמחות ובר מצוות בקיץ!!!");
const QString kLongExpense50 = QStringLiteral("שיפוץ ארון הקודש הבימה והתאורה בעזרת הנשים העליונה");
const QString kLongReference20 = testsupport::kLongestReference;
// A letter's title, Text(50), of one word.
const QString kLongLetterTitle =
    QStringLiteral("ברכתשנהטובהומבורכתלכלחבריהקהילהובנימשפחותיהםהיקרים");

void exec(const QString& sql, const QVariantList& params = {}) {
    testsupport::Exec(sql, params);
}

void insert(const QString& table, const QVariantMap& row) {
    QStringList cols, marks;
    QVariantList values;
    for (auto it = row.begin(); it != row.end(); ++it) {
        cols << '"' + it.key() + '"';
        marks << QStringLiteral("?");
        values << it.value();
    }
    exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
             .arg(table, cols.join(','), marks.join(',')),
         values);
}

// The reports that the dispatch table sets up landscape, and the label
// sheet, whose layout the fixture stores landscape; every other report
// (the seat map too, its marked area being higher than wide) is portrait.
const QSet<QString> kLandscape = {QStringLiteral("דוח_ארועים_שנתי"), QStringLiteral("ReMon"),
                                  QStringLiteral("דוח_זמן_שנתי"), QStringLiteral("דוח_מדבקות")};

const finance::Period kYear2024{QDate(2024, 1, 1), QDate(2024, 12, 31)};
const QString kRange = QStringLiteral("01/01/2024*31/12/2024");

// One report of the registry: how its window prepares its data and the
// text it hands, the page the window asks for, and the fixture's values
// that its pages show (compared without blanks and brackets, except where
// the brackets are what is checked).
struct Case {
    std::function<QString()> prepare;
    QStringList shows;
    QStringList showsExactly = {};
    int firstPage = 1;
};

// The pages of a PDF whose credit line does not read, from the right,
// "טובלון", "-" and the web address: on the paper from left to right the
// address, the dash, then the name's letters. The pages that carry it are
// counted.
QStringList CreditLineFaults(const QString& pdf, int* pages) {
    QStringList faults;
    const QVector<testsupport::PdfWord> words = testsupport::PdfWords(pdf);
    for (const testsupport::PdfWord& address : words) {
        if (address.text != QStringLiteral("www.tovelon.co.il")) continue;
        ++*pages;
        QVector<testsupport::PdfWord> line;
        for (const testsupport::PdfWord& w : words)
            if (w.page == address.page && std::abs(w.yMin - address.yMin) < 2) line << w;
        std::sort(line.begin(), line.end(),
                  [](const auto& a, const auto& b) { return a.xMin < b.xMin; });
        QString seen;
        for (const testsupport::PdfWord& w : line)
            if (w.xMin >= address.xMin - 0.5) seen += w.text + u' ';
        // The name's letters may come one a word, in the paper's order.
        const QString bare = QString(seen).remove(u' ');
        if (!bare.startsWith(QStringLiteral("www.tovelon.co.il-ןולבוט")))
            faults << QStringLiteral("page %1: %2").arg(address.page).arg(seen.trimmed());
    }
    return faults;
}

} // namespace

class AllReports : public ::testing::Test {
protected:
    void SetUp() override {
        setTodayOverride(CivilDate{2024, 2, 4});
        setProgramFolder(folder_.path());
        QString error;
        ASSERT_TRUE(OpenDataFiles(folder_.path(), &error)) << error.toStdString();
        setMsgBoxHandler([this](const MsgBoxCall& call) {
            boxes_.append(call);
            return vb::vbOK;
        });
        reports::setPrinterListProvider([] { return reports::PrinterList{}; });
        reports::UnloadProprtis();
        // The institution's title from the settings, as the program's
        // start-up installs it: the fixture stores the longest name.
        reports::setSynTitleProvider([] { return tovel::SynTitle(); });
        // The credit line and today's Hebrew date as the program's start-up
        // installs them.
        reports::setCreditLine(AppTitle().trimmed() + QStringLiteral(" - ") + ProductWebAddress());
        reports::setHebDatTodayProvider([] { return HebDat(QVariant(QStringLiteral("היום"))); });
        registrations_ = std::make_unique<reports::ScopedRegistrations>([] {
            RegisterHelpReport();
            honours::RegisterHonoursReports();
            print::RegisterPrintReports();
            calwindow::RegisterCalendarReports();
            seating::RegisterSeatingReports();
            week::RegisterWeekReports();
            diary::RegisterDiaryReports();
            members::RegisterMemberReports();
            finance::RegisterReceiptReports();
            finance::RegisterFinanceReports();
        });
        fill();
    }
    void TearDown() override {
        alfon_.reset();
        registrations_.reset();
        reports::ProgramPrinter().setOutputFileName(QString());
        reports::setSynTitleProvider({});
        reports::setCreditLine(QStringLiteral("טובלון"));
        reports::setHebDatTodayProvider({});
        reports::UnloadProprtis();
        reports::setPrinterListProvider({});
        setMsgBoxHandler({});
        GetLang(0);
        CloseDataFiles();
        setTodayOverride(std::nullopt);
    }

    // The data folder every report prints from.
    static void fill() {
        // Two decimals, as a new file has them, and no currency text.
        ASSERT_TRUE(SetSetting(DbMain(), "עשרוני", 2));
        ASSERT_TRUE(SetSetting(DbMain(), "money_symbol", "ללא"));
        SetMoneyFrmt();
        // A family head with dates, a family of 50 letters without any date
        // (one held as the empty-date mark), and a child without dates.
        insert("TBmitpall", {{"ID", 1},
                             {"family", "כהן"},
                             {"privt", "משה"},
                             {"min", 1},
                             {"typ", "כהן"},
                             {"status", "חבר"},
                             {"D_leda", "1999-10-22"},
                             {"dat_married", "2024-02-01"},
                             {"nam_av", "אהרן"},
                             {"det_P_av", "1999-10-22"},
                             {"address", "הרצל 5"},
                             {"city", "ירושלים"},
                             {"telephone", "02-5551234"},
                             {"selolar", "050-2000001"},
                             {"mark", 1}});
        insert("TBmitpall", {{"ID", 2},
                             {"family", kLongFamily},
                             {"privt", "דוד"},
                             {"privt1", testsupport::kLongestPrivt},
                             {"min", 1},
                             {"typ", "ישראל"},
                             {"status", "חבר"},
                             {"D_leda", "1900-01-01"},
                             {"nam_av", kLongName50},
                             {"nam_av1", kLongName50},
                             {"woman", kLongName50},
                             {"address", testsupport::kLongestAddress},
                             {"city", testsupport::kLongestCity},
                             {"הערה", (kLongName50 + ' ').repeated(6).left(255)},
                             {"mark", 1}});
        // The long family's pledge and payment: amounts of many digits and
        // the longest reason and reference.
        insert("TBteromot", {{"ID", 11},
                             {"IDחבר", 2},
                             {"סכום", 9876543.21},
                             {"סיבה", testsupport::kLongestReason},
                             {"אסמכתא", kLongReference20},
                             {"שולם", 0},
                             {"תאריך_התחייבות", "2024-02-01"},
                             {"type", 1},
                             {"shana", "תשפד"}});
        insert("TBteromot", {{"ID", 12},
                             {"IDחבר", 2},
                             {"סכום", 1234567.89},
                             {"סיבה", testsupport::kLongestReason},
                             {"אסמכתא", kLongReference20},
                             {"שולם", 1},
                             {"באמצעות", "מזומן"},
                             {"תאריך_התחייבות", "2024-02-01"},
                             {"תאריך_תשלום", "2024-02-01"},
                             {"type", 1},
                             {"shana", "תשפד"}});
        insert("TBmitpall", {{"ID", 3},
                             {"ID_aba", 1},
                             {"family", "כהן"},
                             {"privt", "יוסי"},
                             {"min", 1},
                             {"typ", "כהן"},
                             {"status", "בן-חבר"}});
        // A pledge of 73 and a payment of 1,300: a balance of -1,227.
        insert("TBteromot", {{"ID", 1},
                             {"IDחבר", 1},
                             {"סכום", 73.0},
                             {"סיבה", "נדבה"},
                             {"שולם", 0},
                             {"תאריך_התחייבות", "2024-02-01"},
                             {"type", 1},
                             {"shana", "תשפד"}});
        insert("TBteromot", {{"ID", 2},
                             {"IDחבר", 1},
                             {"סכום", 1300.0},
                             {"סיבה", "נדבה"},
                             {"שולם", 1},
                             {"באמצעות", "מזומן"},
                             {"תאריך_התחייבות", "2024-02-01"},
                             {"תאריך_תשלום", "2024-02-01"},
                             {"תאריך_פרעון", "2024-02-01"},
                             {"בנק", 1},
                             {"type", 1},
                             {"shana", "תשפד"}});
        // An income, an expense and an investment of 53, all through the bank.
        insert("TBhacnasot", {{"ID", 1},
                              {"מקור", "שכירות אולם"},
                              {"סכום", 120.0},
                              {"שולם", 1},
                              {"תאריך_התחייבות", "2024-02-01"},
                              {"תאריך_תשלום", "2024-02-01"},
                              {"תאריך_פרעון", "2024-02-01"},
                              {"בנק", 1}});
        insert("TBhothahot", {{"ID", 1},
                              {"typ", "השקעה"},
                              {"תיאור", "ספרי תורה"},
                              {"סכום", 53.0},
                              {"אסמכתא", "א-1"},
                              {"תאריך_תשלום", "2024-02-01"},
                              {"תאריך_פרעון", "2024-02-01"},
                              {"בנק", 1}});
        insert("TBhothahot", {{"ID", 2},
                              {"typ", "הוצאה"},
                              {"תיאור", "ניקיון"},
                              {"סכום", 53.0},
                              {"אסמכתא", "א-2"},
                              {"תאריך_תשלום", "2024-02-01"},
                              {"תאריך_פרעון", "2024-02-01"},
                              {"בנק", 1}});
        // An income and an expense with the longest texts and many digits.
        insert("TBhacnasot", {{"ID", 2},
                              {"מקור", kLongSource50},
                              {"סיבה", testsupport::kLongestReason},
                              {"סכום", 2345678.9},
                              {"אסמכתא", kLongReference20},
                              {"שולם", 1},
                              {"תאריך_התחייבות", "2024-02-01"},
                              {"תאריך_תשלום", "2024-02-01"},
                              {"תאריך_פרעון", "2024-02-01"}});
        insert("TBhothahot", {{"ID", 3},
                              {"typ", "הוצאה"},
                              {"תיאור", kLongExpense50},
                              {"סכום", 3456789.01},
                              {"אסמכתא", kLongReference20},
                              {"תאריך_תשלום", "2024-02-01"},
                              {"תאריך_פרעון", "2024-02-01"}});
        // Honours and sales of the year.
        insert("TBtypealiot", {{"ID", 1}, {"Ups", "שלישי"}});
        insert("TBtypealiot", {{"ID", 2}, {"Ups", kLongHonourName100}});
        insert("TBaliot", {{"ID", 2},
                           {"IDחבר", 2},
                           {"name", kLongFamily + " " + kLongName50.left(49)},
                           {"עליה", kLongHonour50},
                           {"עליהID", 2},
                           {"שנה", "תשפד"},
                           {"פרשה", "בא"},
                           {"תאריך", "2024-02-01"},
                           {"הערה", (kLongName50 + ' ').repeated(6).left(255)}});
        insert("TBmecirot", {{"ID", 2},
                             {"שם_חבר", kLongFamily},
                             {"שנה", "תשפד"},
                             {"פרשה", "בא"},
                             {"תפקיד", kLongHonour50}});
        insert("TBaliot", {{"ID", 1},
                           {"IDחבר", 1},
                           {"name", "כהן משה"},
                           {"עליה", "שלישי"},
                           {"עליהID", 1},
                           {"שנה", "תשפד"},
                           {"פרשה", "בא"},
                           {"תאריך", "2024-02-01"},
                           {"הערה", "עליה ראשונה"}});
        insert("TBmecirot", {{"ID", 1},
                             {"שם_חבר", "כהן משה"},
                             {"שנה", "תשפד"},
                             {"פרשה", "בא"},
                             {"תפקיד", "פתיחה"}});
        // The week's record.
        insert("TBeroeihashboa", {{"ID", 1},
                                  {"שנה", "תשפד"},
                                  {"פרשה", "בא"},
                                  {"קורא_בתורה", "כהן משה"},
                                  {"חזן_שחרית", "לוי דן"},
                                  {"זמן_שחרית_מניין_א", "08:15"},
                                  {"ארועי_השבוע0", "שיעור בגמרא"},
                                  {"זמן_ארועי_השבוע0", "20:30"}});
        // A letter.
        insert("TBdoc", {{"ID", 1}, {"כותרת", "ברכה"}, {"מכתב", "שלום וברכה לכל החברים"}});
        // A hall with its seats, one held by the long family.
        insert("TBezormap", {{"ID", 1},
                             {"אזור", "א"},
                             {"רוחב", 13},
                             {"אורך", 14},
                             {"x1", 1},
                             {"y1", 1},
                             {"x2", 26},
                             {"y2", 28},
                             {"ארוןX", 5},
                             {"ארוןY", 1},
                             {"ארוןW", 3},
                             {"ארוןH", 1.5},
                             {"תיבהX", 5},
                             {"תיבהY", 6}});
        struct Seat {
            int x, y;
            QVariant family, privt, member;
        } seats[] = {{4, 2, "כהן", "משה", 1}, {5, 2, kLongFamily, "דוד", 2}, {6, 2, {}, {}, {}}};
        for (const Seat& s : seats)
            insert("TBmap", {{"אזור", "א"},
                             {"ID", double(26 * s.y + s.x)},
                             {"XXX", s.x},
                             {"YYY", s.y},
                             {"כיסא", s.x + 1},
                             {"שורה", s.y + 1},
                             {"כיסאX", s.x + 1},
                             {"כיסאY", 3},
                             {"family", s.family},
                             {"privt", s.privt},
                             {"IDחבר", s.member},
                             {"בחירה", 1},
                             {"קבוצה", 2},
                             {"עמוד", 0}});
        // The label sheet laid out for a landscape page.
        reports::PrintSettings labels;
        labels.orientation = 2;
        ASSERT_TRUE(reports::WriteSettingsField(QStringLiteral("דוח_מדבקות"),
                                                reports::FormatPrintSettings(labels)));
        print::LabelSettings sheet;
        ShownRow settingsRow;
        ASSERT_TRUE(print::LoadShownLabelSettings(DbMain(), sheet, &settingsRow));
        print::AutoLayout(sheet.layout, 210, 297, 2);
        // A mailing label: to, first name, family, phone, address and city.
        for (int k = 0; k < print::kLineSwitches; ++k)
            sheet.lines[k] = k == print::kToLine || k == print::kFirstName || k == print::kFamily ||
                             k == print::kPhone || k == print::kAddress || k == print::kCity;
        ASSERT_EQ(print::StoreLabelSettings(DbMain(), settingsRow, sheet, {}).result,
                  StoreResult::Saved);
        ASSERT_EQ(testsupport::kLongestSynagogueName.size(), 255);
        ASSERT_TRUE(SetSetting(DbMain(), "שם_בית_כנסת", testsupport::kLongestSynagogueName));
        // Every column where a report lets the user choose them.
        ASSERT_TRUE(SetSetting(DbMain(), "שדות_מתפללים", "1111111111100000000000000"));
        ASSERT_TRUE(SetSetting(DbMain(), "שדות_דוח_מעומדים", "1111111111000000000000000"));
    }

    // Prints every page of a report to a PDF file through the report
    // window's print button; the page count the report wrote.
    int print(const QString& key, const QString& parameter, int firstPage, const QString& pdf) {
        report rep;
        rep.שם_דוח->setText(key);
        rep.תיאור_דוח->setText(parameter);
        rep.הפעל_דוח(rep.הצג(), firstPage);
        const int pages = rep.מספר_הדפים->text().toInt();
        if (pages <= 0) return pages;
        rep.מ_->setText(QStringLiteral("1"));
        rep.עד_->setText(rep.מספר_הדפים->text());
        reports::ProgramPrinter().setOutputFileName(pdf);
        rep.show();
        // One page prints through "print this page", more through "print".
        testsupport::Press(pages > 1 ? rep.הדפס : rep.הדפס_דף);
        return pages;
    }

    // Prints a report of the other orientation than the one given to a PDF
    // file of its own: the label sheet, which leaves the printer landscape,
    // or the day's times, which leave it portrait.
    void printOtherOrientation(bool landscape) {
        if (landscape) {
            ASSERT_EQ(print(QStringLiteral("ReTimDay"), QStringLiteral("01/02/2024"), 1,
                            folder_.file("portrait.pdf")),
                      1);
            return;
        }
        ASSERT_GT(members::FillQueryTable(DbMain(), "ID = ID"), 0);
        ASSERT_EQ(print(QStringLiteral("דוח_מדבקות"), QStringLiteral("מדבקות"), 1,
                        folder_.file("landscape.pdf")),
                  1);
    }

    // Runs the report `key` as its case prepares it and hands every page, as
    // the printer draws it, to `onPage`.
    void
    forEveryPrintedPage(const QString& key, const Case& c,
                        const std::function<void(int, const reports::RecordingTarget&)>& onPage) {
        const QString parameter = c.prepare();
        report rep;
        rep.שם_דוח->setText(key);
        rep.תיאור_דוח->setText(parameter);
        rep.הפעל_דוח(rep.הצג(), c.firstPage);
        const int pages = rep.מספר_הדפים->text().toInt();
        ASSERT_GT(pages, 0) << "printed nothing";
        for (int page = 1; page <= pages; ++page) {
            reports::RecordingTarget t;
            t.setPrinter(true);
            rep.הפעל_דוח(t, page);
            onPage(page, t);
        }
    }

    // Every printed page of every registered report, in Hebrew and then in
    // English, each handed to `onPage` with the report's key.
    void forEveryReportPage(
        const std::function<void(const QString&, int, const reports::RecordingTarget&)>& onPage) {
        const QMap<QString, Case> table = cases();
        for (int lang : {0, 1}) {
            GetLang(lang);
            for (const QString& key : reports::RegisteredReports()) {
                SCOPED_TRACE(key.toStdString() + (lang ? " en" : " he"));
                ASSERT_TRUE(table.contains(key)) << "no case for the report";
                forEveryPrintedPage(
                    key, table[key],
                    [&](int page, const reports::RecordingTarget& t) { onPage(key, page, t); });
            }
        }
    }

    QMap<QString, Case> cases() {
        using namespace finance;
        QMap<QString, Case> c;
        auto marks = [] {
            EXPECT_TRUE(members::SetMarks(DbMain(), {1, 2}));
            return ThisShna();
        };
        // Members.
        c["Re_mitpall"] = {[] {
                               EXPECT_GT(members::FillQueryTable(DbMain(), "ID = ID"), 0);
                               return QStringLiteral("רשימת מתפללים");
                           },
                           // Every column: the first, the last and one between;
                           // the long family fills its narrow column.
                           {"כהן", "משה", kLongFamily.left(5), "חבר", "מ' הלכתי", "סלולרי"}};
        c["Re_bet_av"] = {[] {
                              EXPECT_GT(FillFamilyHeads(DbMain()), 0);
                              return QString();
                          },
                          {"כהן", "הרצל5", kLongFamily.left(8), "050-2000001"}};
        c["Re_alfon"] = {[this] {
                             // The window hands the report its grid while it is open.
                             alfon_.reset();
                             alfon_ = std::make_unique<members::Frmalfon>();
                             return QStringLiteral("1");
                         },
                         {"כהן", "משה", kLongFamily.left(8), "22/10/1999"}};
        c["דוח_פרטי_חבר"] = {marks, {"כהן", "משה", "22-10-1999", kLongFamily.left(8)}};
        c["כרטיסי_חבר"] = {marks, {"כהן", "משה", kLongFamily.left(8)}};
        // Honours.
        c["דוח_ארועים_שנתי"] = {[] {
                                    EXPECT_EQ(honours::BuildEventsYear(DbMain(), "תשפד").outcome,
                                              honours::AnnualBuild::Ready);
                                    return honours::kEventsYearTitle + "תשפד";
                                },
                                {"כהן", "משה"}};
        c["דוח_שנתי_לפי_פרשה"] = {[] {
                                      EXPECT_EQ(honours::BuildEventsPrsha(DbMain(), "תשפד").outcome,
                                                honours::AnnualBuild::Ready);
                                      return honours::kEventsPrshaTitle + "תשפד";
                                  },
                                  {"כהן", "משה"}};
        // As the personal events window launches it: the member and the year.
        c["Re_eroeim_eishi"] = {[] {
                                    EXPECT_TRUE(honours::UpDataEvents(DbMain(), 1));
                                    return QStringLiteral("1:") + ThisShna();
                                },
                                {"כהן", "משה"},
                                {},
                                1};
        c["Re_olim"] = {[] {
                            honours::OlimInputs in;
                            in.year = "תשפד";
                            in.portion = "בא";
                            in.kohanim = 2;
                            in.leviim = 2;
                            in.israelim = 2;
                            EXPECT_EQ(honours::SelectOlim(in).outcome, honours::OlimRun::Ready);
                            return QString();
                        },
                        {"כהן", "משה", "סטטוס", "אב רעיה", "יעלה"}};
        c["דוח_עליות"] = {[] {
                              EXPECT_GT(honours::FillHonoursTable(honours::HonoursQuery(
                                            {}, {honours::kHonourIdColumn, false})),
                                        0);
                              // The honours window's subtitle: its filter
                              // and order, a member's whole name chosen.
                              return QStringLiteral("דוח עליות סינון לפי מתפלל ") +
                                     testsupport::kLongestFamily + u' ' +
                                     testsupport::kLongestPrivt +
                                     QStringLiteral(" מיון בסדר יורד לפי סכום תרומה");
                          },
                          {"כהן", "שלישי", "בא", "עליהראשונה"}};
        c["דוח_מכירות"] = {[] { return QStringLiteral("תשפד:בא"); }, {"כהן", "פתיחה"}};
        // Finance.
        c["דוח_קבלות"] = {[] {
                              // The payment's receipt, issued once.
                              QSqlQuery q(DbMain());
                              EXPECT_TRUE(q.exec("SELECT count(*) FROM TBkabalot") && q.next());
                              if (q.value(0).toInt() == 0) {
                                  EXPECT_EQ(ReceiptMoneyLine(2, 41).receipt, 41);
                              }
                              return QStringLiteral("קבלה");
                          },
                          {"000041", "כהן", "1,300.00"}};
        // The statement of the long family: its name, address and city in
        // the head, amounts of many digits, a balance owed.
        c["Account"] = {[] { return "2*" + kRange; },
                        {kLongFamily.left(8), "01/02/2024", "9,876,543.21", "1,234,567.89"},
                        {"8,641,975.32"}};
        c["Balance"] = {[] { return DonorChoicesText({}); }, {"כהן", "1,227.00"}, {"(1,227.00)"}};
        c["BalanceAll"] = {[] { return kRange + "*1"; },
                           {"1,300.00", "73.00", "9,876,543.21", "1,234,567.89"},
                           {"8,640,748.32"}};
        c["דוח_כספים_בנק"] = {[] {
                                  EXPECT_TRUE(עדכן_דוח_בנק(true, kYear2024));
                                  return QStringLiteral(
                                      "דוח פעולות בנק מ 01/01/2024 עד 31/12/2024");
                              },
                              {"1,300.00", "120.00", "01/02/2024", "000041"},
                              {"(53.00)"}};
        c["דוח_כספים_פעולות"] = {
            [] {
                MemberLinesRequest r;
                r.period = kYear2024;
                r.members = {1, 2};
                EXPECT_TRUE(BuildMemberLines(r, {}));
                return QStringLiteral("פרוט פעולות תרומות חבר ודמי חבר מ 01/01/2024 עד 31/12/2024");
            },
            {"כהן", "1,300.00", "73.00", "01/02/2024"}};
        c["דוח_כספים_חבר"] = {[] {
                                  EXPECT_TRUE(עדכן_דוח_כספים_חבר(1, kYear2024));
                                  return QStringLiteral("דוח כספים חבר");
                              },
                              {"1,300.00", "73.00", "01/02/2024"}};
        c["דוח_כספים_חברים"] = {[] {
                                    EXPECT_TRUE(עדכן_דוח_כספים_חברים(kYear2024));
                                    return QStringLiteral("דוח כספים חברים");
                                },
                                {"9,876,616.21", "1,235,867.89", "1,300.00"}};
        c["דוח_כספים_הכנסות"] = {[] {
                                     EXPECT_TRUE(עדכן_דוח_כספים_הכנסות(kYear2024));
                                     return QStringLiteral("דוח הכנסות ממקורות שונים ");
                                 },
                                 {"שכירותאולם", "120.00", "2,345,678.90", "3,581,666.79"}};
        c["דוח_כספים_הוצאות"] = {[] {
                                     EXPECT_TRUE(עדכן_דוח_כספים_הוצאות(kYear2024));
                                     return QStringLiteral("דוח הוצאות ");
                                 },
                                 {"ניקיון", "53.00", "01/02/2024"}};
        c["דוח_כספים_השקעות"] = {[] {
                                     EXPECT_TRUE(עדכן_דוח_כספים_השקעות(kYear2024));
                                     return QStringLiteral("דוח השקעות ");
                                 },
                                 {"ספריתורה", "53.00", "01/02/2024"}};
        c["דוח_כספים_סיכומים"] = {[] {
                                      EXPECT_TRUE(עדכן_דוח_כספים_סיכומים(kYear2024));
                                      return QStringLiteral("דוח סיכומים ");
                                  },
                                  {"12,222,415.11", "124,771.78"},
                                  {"(53.00)", "(1,109,796.11)"}};
        c["דוח_הוצאות_השקעות"] = {[] {
                                      ExpenseGridChoice g;
                                      g.period = kYear2024;
                                      return "דוח הוצאות השקעות מ 01/01/2024 עד 31/12/2024*" +
                                             ExpenseChoiceText(g);
                                  },
                                  {"ניקיון", "ספריתורה", "53.00", "01/02/2024"}};
        // The week and the diary.
        c["דוח_אירועי_השבוע"] = {[] { return QStringLiteral("1"); },
                                 {"כהןמשה", "08:15", "שיעורבגמרא", "20:30"}};
        c["דוח_שמחות"] = {[] {
                              EXPECT_EQ(diary::BuildCelebrations(DbMain(), "תשפה", "לך לך").outcome,
                                        diary::OccasionBuild::Ready);
                              return QStringLiteral("שמחות לשבוע שאחרי פרשת לך לך");
                          },
                          {"כהן", "משה"}};
        c["דוח_כרטיסי_ברכה"] = {[] {
                                    EXPECT_EQ(
                                        diary::BuildCelebrations(DbMain(), "תשפה", "לך לך").outcome,
                                        diary::OccasionBuild::Ready);
                                    return QString();
                                },
                                {"כהן", "משה"}};
        c["דוח_חיובים"] = {[] {
                               EXPECT_EQ(diary::BuildMemorials(DbMain(), "תשפה", "לך לך").outcome,
                                         diary::OccasionBuild::Ready);
                               return QStringLiteral("אזכרות לשבוע שאחרי פרשת לך לך");
                           },
                           {"כהןמשה", "פטירת", "יב-חשון"}};
        // The calendar's reports.
        c["ReTimDay"] = {[] { return QStringLiteral("01/02/2024"); }, {"01/02/2024"}};
        c["ReWeek"] = {[] { return QStringLiteral("01/02/2024"); }, {"ינואר2024", "Sun"}};
        c["ReMon"] = {[] { return QStringLiteral("01/02/2024"); }, {"2024"}};
        c["ReNerot"] = {[] { return QStringLiteral("5784"); }, {"ה'תשפד", "שבטבא"}};
        c["דוח_זמן_שנתי"] = {[] {
                                 EXPECT_EQ(diary::BuildAnnualTimes(DbMain(), 5784, 9, 0, 0).outcome,
                                           diary::AnnualBuild::Ready);
                                 return QStringLiteral("זמני שקיעה לשנת  תשפד");
                             },
                             {"תשפד"}};
        // Letters and labels.
        c["דוח_מכתבים"] = {[] {
                               // The long family, and the first member of
                               // the longest names where the folder has him.
                               EXPECT_TRUE(members::SetMarks(DbMain(), {1, 2, 4}));
                               return QStringLiteral("ברכה");
                           },
                           {"שלוםוברכה", "כהן", kLongFamily.left(8)}};
        c["דוח_מדבקות"] = {[] {
                               EXPECT_GT(members::FillQueryTable(DbMain(), "ID = ID"), 0);
                               return QStringLiteral("מדבקות");
                           },
                           // The long address keeps its flat number.
                           {"כהן", "משה", kLongFamily.left(8), "02-5551234", "1408"}};
        // Seating.
        c["דוח_מיפוי_כללי"] = {[] { return QStringLiteral("א0"); }, {"כהן", kLongFamily.left(8)}};
        c["דוח_מיפוי_ריקים"] = {[] { return QStringLiteral("א0"); }, {"7"}};
        c["דוח_מיפוי_שמורים"] = {[] { return QStringLiteral("א0"); }, {"כהן", kLongFamily.left(8)}};
        // The long family's start, as much as its seat box holds at the
        // legible size.
        c["דוח_מפה"] = {[] { return seating::MapTitleText("א", ""); },
                        {"כהן", kLongFamily.left(2)}};
        // The help printout, of the whole text the help window hands.
        c["דוח_עזרה"] = {[] { return frmhlp::txt(); }, {"רקע:"}};
        return c;
    }

    TempFolder folder_;
    QVector<MsgBoxCall> boxes_;
    std::unique_ptr<reports::ScopedRegistrations> registrations_;
    std::unique_ptr<members::Frmalfon> alfon_;
};

TEST_F(AllReports, EveryReportPrintsTheFolderInHebrewAndEnglish) {
    const QMap<QString, Case> table = cases();
    const QStringList keys = reports::RegisteredReports();
    ASSERT_GT(keys.size(), 30);
    for (const QString& key : keys)
        EXPECT_TRUE(table.contains(key)) << "no case for the report " << key.toStdString();
    int creditedReports = 0;
    for (int lang : {0, 1}) {
        GetLang(lang);
        for (const QString& key : keys) {
            if (!table.contains(key)) continue;
            SCOPED_TRACE(key.toStdString() + (lang ? " en" : " he"));
            const Case& c = table[key];
            boxes_.clear();
            // Right after a report of the other orientation, so that the
            // printer starts turned the other way.
            const bool landscape = kLandscape.contains(key);
            printOtherOrientation(landscape);
            const QString parameter = c.prepare();
            const QString pdf =
                folder_.file(QStringLiteral("%1-%2.pdf").arg(key, lang ? "en" : "he"));
            const int pages = print(key, parameter, c.firstPage, pdf);
            ASSERT_GT(pages, 0) << "printed nothing";
            EXPECT_EQ(testsupport::PdfPages(pdf), pages);
            // Every page in the report's own orientation.
            const QVector<QSizeF> sizes = testsupport::PdfPageSizes(pdf);
            ASSERT_EQ(sizes.size(), pages);
            const QSize a4 = landscape ? QSize(842, 595) : QSize(595, 842);
            for (int p = 0; p < pages; ++p)
                EXPECT_EQ(sizes[p].toSize(), a4) << "page " << p + 1 << " of " << pages;
            int credited = 0;
            for (const QString& fault : CreditLineFaults(pdf, &credited))
                ADD_FAILURE() << "the credit line reads wrongly on " << fault.toStdString();
            creditedReports += credited > 0;
            const QString text = testsupport::PdfText(pdf);
            const QString bare = Bare(text);
            for (const QString& s : c.shows)
                EXPECT_TRUE(bare.contains(Bare(s))) << s.toStdString() << "\n"
                                                    << text.toStdString();
            // Brackets are read in the words' order on the paper.
            const QStringList words = testsupport::PdfWordTexts(pdf);
            for (const QString& s : c.showsExactly)
                EXPECT_TRUE(words.contains(s)) << s.toStdString() << "\n"
                                               << words.join(' ').toStdString();
            if (qEnvironmentVariableIsSet("TOVEL_SHOT_DIR")) {
                const QString dir = qEnvironmentVariable("TOVEL_SHOT_DIR");
                QDir().mkpath(dir);
                QFile::remove(dir + "/" + QFileInfo(pdf).fileName());
                QFile::copy(pdf, dir + "/" + QFileInfo(pdf).fileName());
            }
        }
    }
    // The credit line was found and read on most printouts.
    EXPECT_GT(creditedReports, keys.size()) << creditedReports;
}

// Receipts, the member sheet and the letters, printed right after a
// landscape report, come out portrait on every page; so they do after a
// restart that finds landscape stored in their print settings.
TEST_F(AllReports, PortraitReportsStayPortraitOnEveryPageAfterALandscapeOne) {
    // Three receipts: two pages, as the member sheet and the letters of the
    // two marked members.
    for (int id : {3, 4})
        insert("TBteromot", {{"ID", id},
                             {"IDחבר", 1},
                             {"סכום", 10.0 * id},
                             {"סיבה", "נדבה"},
                             {"שולם", 1},
                             {"באמצעות", "מזומן"},
                             {"תאריך_התחייבות", "2024-02-01"},
                             {"תאריך_תשלום", "2024-02-01"},
                             {"type", 1},
                             {"shana", "תשפד"}});
    for (int line : {2, 3, 4})
        ASSERT_EQ(finance::ReceiptMoneyLine(line, 41, false).result,
                  finance::ReceiptResult::Issued);
    ASSERT_TRUE(members::SetMarks(DbMain(), {1, 2}));
    struct Run {
        const char* key;
        QString parameter;
    };
    const Run runs[] = {{"דוח_קבלות", QStringLiteral("קבלה")},
                        {"דוח_פרטי_חבר", ThisShna()},
                        {"דוח_מכתבים", QStringLiteral("ברכה")}};
    for (bool restart : {false, true}) {
        for (const Run& r : runs) {
            const QString key = QString::fromUtf8(r.key);
            SCOPED_TRACE(key.toStdString() + (restart ? " after a restart" : " after the labels"));
            if (restart) {
                // What an earlier run left stored; the printer and the print
                // properties start afresh.
                reports::PrintSettings stored;
                stored.orientation = 2;
                ASSERT_TRUE(reports::WriteSettingsField(key, reports::FormatPrintSettings(stored)));
                reports::UnloadProprtis();
                reports::resetProgramPrinter();
            } else {
                printOtherOrientation(false);
            }
            const QString pdf = folder_.file(key + (restart ? "-again.pdf" : ".pdf"));
            const int pages = print(key, r.parameter, 1, pdf);
            ASSERT_EQ(pages, 2);
            const QVector<QSizeF> sizes = testsupport::PdfPageSizes(pdf);
            ASSERT_EQ(sizes.size(), 2);
            for (int p = 0; p < 2; ++p)
                EXPECT_EQ(sizes[p].toSize(), QSize(595, 842)) << "page " << p + 1;
        }
    }
}

// Every text of every page of every report lies inside the page, on the
// page as the printer draws it, in Hebrew and in English: none starts before
// the page's left edge or runs past its right edge, above its top or below
// its foot.
TEST_F(AllReports, EveryTextStaysOnThePage) {
    const QMap<QString, Case> table = cases();
    const QStringList keys = reports::RegisteredReports();
    ASSERT_GT(keys.size(), 30);
    const double slack = 0.5;
    for (int lang : {0, 1}) {
        GetLang(lang);
        for (const QString& key : keys) {
            SCOPED_TRACE(key.toStdString() + (lang ? " en" : " he"));
            ASSERT_TRUE(table.contains(key)) << "no case for the report";
            int texts = 0;
            forEveryPrintedPage(key, table[key], [&](int page, const reports::RecordingTarget& t) {
                const double W = t.ScaleWidth(), H = t.ScaleHeight();
                for (const reports::DrawItem& i : t.texts()) {
                    if (i.text.trimmed().isEmpty()) continue;
                    ++texts;
                    const std::string where =
                        "page " + std::to_string(page) + ": \"" + i.text.toStdString() + "\"";
                    EXPECT_GE(i.left, -slack) << where << " starts before the left edge";
                    EXPECT_LE(i.left + i.width, W + slack) << where << " runs past the right edge";
                    EXPECT_GE(i.y, -slack) << where << " stands above the top";
                    EXPECT_LE(i.y + i.height, H + slack) << where << " runs below the foot";
                }
            });
            EXPECT_GT(texts, 0);
        }
    }
}

// Every page of every report, in Hebrew and in English, as the printer
// draws it: no text touches another text or a rule, no rule runs through
// a picture, and nothing lies within the printer's margin of the paper's
// edge.
TEST_F(AllReports, EveryPageKeepsItsTextsApartAndOffTheEdge) {
    const QMap<QString, Case> table = cases();
    const QStringList keys = reports::RegisteredReports();
    ASSERT_GT(keys.size(), 30);
    for (int lang : {0, 1}) {
        GetLang(lang);
        for (const QString& key : keys) {
            SCOPED_TRACE(key.toStdString() + (lang ? " en" : " he"));
            ASSERT_TRUE(table.contains(key)) << "no case for the report";
            forEveryPrintedPage(key, table[key], [](int page, const reports::RecordingTarget& t) {
                ASSERT_GT(testsupport::PageInk(t).size(), 0);
                for (const QString& fault : testsupport::PageFaults(t, testsupport::ProgramPaper()))
                    ADD_FAILURE() << "page " << page << ": " << fault.toStdString();
            });
        }
    }
}

namespace {

// The boxes drawn with a draw width, in drawing order.
QVector<reports::DrawItem> boxesOf(const reports::RecordingTarget& t, int drawWidth) {
    QVector<reports::DrawItem> out;
    for (const reports::DrawItem& i : t.itemsOf(reports::DrawItem::Box))
        if (i.drawWidth == drawWidth) out << i;
    return out;
}

// The index of the box of `boxes` that holds the text's whole width (its
// left end and right end between the box's sides), or -1.
int boxHolding(const QVector<reports::DrawItem>& boxes, const reports::DrawItem& text) {
    for (int b = 0; b < boxes.size(); ++b)
        if (text.left >= boxes[b].x - 0.5 && text.left + text.width <= boxes[b].x2 + 0.5) return b;
    return -1;
}

} // namespace

// The weekly notice's lower boxes on a Hebrew and on an English page: every
// text under them stands inside one box, and the times table (its heads and
// every cell) inside one and the same box.
TEST_F(AllReports, WeeklyNoticeTableStaysInItsBox) {
    for (int lang : {0, 1}) {
        SCOPED_TRACE(lang ? "en" : "he");
        GetLang(lang);
        report rep;
        rep.שם_דוח->setText(QStringLiteral("דוח_אירועי_השבוע"));
        rep.תיאור_דוח->setText(QStringLiteral("1"));
        reports::RecordingTarget t(rep.Printer().ScaleWidth(), rep.Printer().ScaleHeight());
        rep.הפעל_דוח(t, 1);
        ASSERT_EQ(rep.מספר_הדפים->text(), "1");
        EXPECT_EQ(t.RightToLeft(), lang == 0);
        // The lower boxes: the last two drawn, side by side.
        const QVector<reports::DrawItem> all = boxesOf(t, 1);
        ASSERT_GE(all.size(), 6);
        const QVector<reports::DrawItem> lower = all.mid(all.size() - 2);
        EXPECT_NEAR(lower[0].x2, lower[1].x, 0.5);
        const reports::DrawItem* heads = nullptr;
        for (const reports::DrawItem& i : t.texts())
            if (i.text.contains(QStringLiteral("זריחה"))) heads = &i;
        ASSERT_NE(heads, nullptr);
        const int tableBox = boxHolding(lower, *heads);
        EXPECT_GE(tableBox, 0) << "the heads run over the boxes' border";
        int cells = 0;
        for (const reports::DrawItem& i : t.texts()) {
            if (i.y <= lower[0].y || i.y >= lower[0].y2) continue;
            const int b = boxHolding(lower, i);
            EXPECT_GE(b, 0) << i.text.toStdString() << " runs over the boxes' border";
            if (i.y >= heads->y) {
                ++cells;
                EXPECT_EQ(b, tableBox) << i.text.toStdString() << " stands outside the table's box";
            }
        }
        EXPECT_GT(cells, 7 * 5);
    }
}

// The weekly notice printed at the default fonts: the head "שעה זמנית"
// stands inside the times table's box, at the far end of the heads from
// "יום" as its column stands at the far end of the rows from the day names.
TEST_F(AllReports, WeeklyNoticeLastHeadStartsInsideItsBox) {
    for (int lang : {0, 1}) {
        SCOPED_TRACE(lang ? "en" : "he");
        GetLang(lang);
        const QString pdf = folder_.file(QStringLiteral("notice-%1.pdf").arg(lang));
        ASSERT_EQ(print(QStringLiteral("דוח_אירועי_השבוע"), QStringLiteral("1"), 1, pdf), 1);
        // The boxes as drawn on the printer's page, in points from the
        // paper's edge.
        report rep;
        rep.שם_דוח->setText(QStringLiteral("דוח_אירועי_השבוע"));
        rep.תיאור_דוח->setText(QStringLiteral("1"));
        reports::RecordingTarget t(rep.Printer().ScaleWidth(), rep.Printer().ScaleHeight());
        rep.הפעל_דוח(t, 1);
        const QVector<reports::DrawItem> all = boxesOf(t, 1);
        ASSERT_GE(all.size(), 6);
        const QVector<reports::DrawItem> lower = all.mid(all.size() - 2);
        const double edge =
            reports::ProgramPrinter().pageLayout().paintRect(QPageLayout::Point).left();
        const reports::DrawItem* heads = nullptr;
        for (const reports::DrawItem& i : t.texts())
            if (i.text.contains(QStringLiteral("זריחה"))) heads = &i;
        ASSERT_NE(heads, nullptr);
        const int b = boxHolding(lower, *heads);
        ASSERT_GE(b, 0);
        const double boxLeft = edge + lower[b].x / 20, boxRight = edge + lower[b].x2 / 20;

        // pdftotext gives the Hebrew glyphs one by one: the heads' line is
        // the line of glyphs whose letters, read on the paper from left to
        // right, hold both heads; a head's place is that of its glyphs.
        QMap<int, QVector<testsupport::PdfWord>> lines;
        for (const testsupport::PdfWord& w : testsupport::PdfWords(pdf))
            if (w.page == 1) lines[qRound(w.yMin)] << w;
        const QString dayHead = QStringLiteral("םוי"), lastHead = QStringLiteral("תינמזהעש");
        bool found = false;
        for (QVector<testsupport::PdfWord> line : lines) {
            std::sort(line.begin(), line.end(),
                      [](const auto& a, const auto& b) { return a.xMin < b.xMin; });
            QString seen;
            QVector<int> glyphOf; // the glyph of each letter of seen
            for (int g = 0; g < line.size(); ++g)
                for (QChar ch : line[g].text) {
                    seen += ch;
                    glyphOf << g;
                }
            const int d = seen.indexOf(dayHead), l = seen.indexOf(lastHead);
            if (d < 0 || l < 0) continue;
            found = true;
            const double lastLeft = line[glyphOf[l]].xMin;
            const double lastRight = line[glyphOf[l + lastHead.size() - 1]].xMax;
            const double dayLeft = line[glyphOf[d]].xMin;
            const double dayRight = line[glyphOf[d + dayHead.size() - 1]].xMax;
            EXPECT_GE(lastLeft, boxLeft) << "starts outside its box";
            EXPECT_LE(lastRight, boxRight);
            if (lang == 0)
                EXPECT_LT(lastRight, dayLeft) << "Hebrew heads read from the right";
            else
                EXPECT_GT(lastLeft, dayRight) << "English heads read from the left";
        }
        EXPECT_TRUE(found) << testsupport::PdfWordTexts(pdf).join(' ').toStdString();
    }
}

// The seating map's names stand inside their seat boxes, within the boxes'
// borders (draw width 3), in Hebrew and in English; a name too long for its
// box is cut, keeps its start and ends with the mark.
TEST_F(AllReports, SeatingMapNamesStayInsideTheSeatBoxes) {
    for (int lang : {0, 1}) {
        SCOPED_TRACE(lang ? "en" : "he");
        GetLang(lang);
        report rep;
        rep.שם_דוח->setText(QStringLiteral("דוח_מפה"));
        rep.תיאור_דוח->setText(seating::MapTitleText("א", ""));
        reports::RecordingTarget t(rep.Printer().ScaleWidth(), rep.Printer().ScaleHeight());
        rep.הפעל_דוח(t, 1);
        ASSERT_EQ(rep.מספר_הדפים->text(), "1");
        const QVector<reports::DrawItem> seats = boxesOf(t, 3);
        ASSERT_EQ(seats.size(), 3);
        const double border = 3 * 15 / 2.0;
        int names = 0;
        bool longCut = false;
        QMap<const reports::DrawItem*, QVector<reports::DrawItem>> byTop;
        for (const reports::DrawItem& i : t.texts()) {
            const bool cut = i.text.endsWith(reports::kCutMark);
            const QString kept = cut ? i.text.chopped(reports::kCutMark.size()) : i.text;
            const bool isName =
                i.text == "כהן" || i.text == "משה" || i.text == "דוד" ||
                (!kept.isEmpty() && (cut || kept.size() > 3) && kLongFamily.startsWith(kept));
            if (!isName) continue;
            ++names;
            if (kLongFamily.startsWith(kept) && kept.size() < kLongFamily.size()) {
                EXPECT_TRUE(cut) << i.text.toStdString() << " is cut without the mark";
                longCut = true;
            }
            const double mid = i.left + i.width / 2;
            const reports::DrawItem* seat = nullptr;
            for (const reports::DrawItem& s : seats)
                if (mid > s.x && mid < s.x2) seat = &s;
            ASSERT_NE(seat, nullptr) << i.text.toStdString();
            EXPECT_GE(i.left, seat->x + border - 0.5) << i.text.toStdString();
            EXPECT_LE(i.left + i.width, seat->x2 - border + 0.5) << i.text.toStdString();
            // Under the top border and above the bottom one.
            EXPECT_GE(i.y, std::min(seat->y, seat->y2) + border - 0.5) << i.text.toStdString();
            EXPECT_LE(i.y + i.height, std::max(seat->y, seat->y2) - border + 0.5)
                << i.text.toStdString();
            byTop[seat] << i;
        }
        // A seat's two names, one under the other.
        for (const QVector<reports::DrawItem>& two : std::as_const(byTop)) {
            if (two.size() != 2) continue;
            const auto& upper = two[0].y < two[1].y ? two[0] : two[1];
            const auto& lower = two[0].y < two[1].y ? two[1] : two[0];
            EXPECT_LE(upper.y + upper.height, lower.y + 0.5) << upper.text.toStdString();
        }
        EXPECT_EQ(names, 4);
        EXPECT_TRUE(longCut);
    }
}

// The week calendar page: no text stands over another (the line of the new
// month under the title, each day's events beside its times), and the line
// of the new month stays above the header band.
TEST_F(AllReports, WeekCalendarTextsStandApart) {
    report rep;
    rep.שם_דוח->setText(QStringLiteral("ReWeek"));
    rep.תיאור_דוח->setText(QStringLiteral("01/02/2024"));
    reports::RecordingTarget t(rep.Printer().ScaleWidth(), rep.Printer().ScaleHeight());
    rep.הפעל_דוח(t, 1);
    ASSERT_EQ(rep.מספר_הדפים->text(), "1");
    const QVector<reports::DrawItem>& texts = t.texts();
    const reports::DrawItem* month = nullptr;
    int events = 0;
    for (const reports::DrawItem& i : texts) {
        if (i.text.startsWith(QStringLiteral("שבת מברכים: "))) month = &i;
        if (i.text.startsWith(QStringLiteral("הדף היומי"))) ++events;
    }
    ASSERT_NE(month, nullptr);
    EXPECT_EQ(events, 7);
    // The header band is the first box drawn.
    const QVector<reports::DrawItem> boxes = boxesOf(t, 1);
    ASSERT_FALSE(boxes.isEmpty());
    EXPECT_LE(month->y + month->height, boxes[0].y + 0.5);
    const double slack = 1;
    for (int a = 0; a < texts.size(); ++a)
        for (int b = a + 1; b < texts.size(); ++b) {
            const reports::DrawItem &p = texts[a], &q = texts[b];
            const bool across =
                p.left + p.width > q.left + slack && q.left + q.width > p.left + slack;
            const bool down = p.y + p.height > q.y + slack && q.y + q.height > p.y + slack;
            EXPECT_FALSE(across && down)
                << p.text.toStdString() << " stands over " << q.text.toStdString();
        }
}

// The list reports' cells stand between their columns' separators: a name
// cut to its column ends before the next column's rule, in Hebrew and in
// English.
TEST_F(AllReports, ListCellsStayBetweenTheColumnRules) {
    const QMap<QString, Case> table = cases();
    for (const char* key : {"Re_mitpall", "Re_bet_av", "Re_olim", "דוח_ארועים_שנתי", "דוח_עליות",
                            "Re_alfon", "דוח_מיפוי_שמורים"}) {
        for (int lang : {0, 1}) {
            SCOPED_TRACE(std::string(key) + (lang ? " en" : " he"));
            GetLang(lang);
            const QString parameter = table[QString::fromUtf8(key)].prepare();
            report rep;
            rep.שם_דוח->setText(QString::fromUtf8(key));
            rep.תיאור_דוח->setText(parameter);
            reports::RecordingTarget t(rep.Printer().ScaleWidth(), rep.Printer().ScaleHeight());
            rep.הפעל_דוח(t, 1);
            ASSERT_GT(rep.מספר_הדפים->text().toInt(), 0);
            // The column rules: the upright lines of the frame.
            QVector<reports::DrawItem> rules;
            for (const reports::DrawItem& l : t.itemsOf(reports::DrawItem::Line))
                if (std::abs(l.x - l.x2) < 0.5 && std::abs(l.y2 - l.y) > t.ScaleHeight() / 2)
                    rules << l;
            ASSERT_GE(rules.size(), 2);
            const double top = std::min(rules[0].y, rules[0].y2),
                         bottom = std::max(rules[0].y, rules[0].y2);
            int cells = 0;
            for (const reports::DrawItem& i : t.texts()) {
                if (i.y <= top + 1 || i.y + i.height >= bottom) continue;
                ++cells;
                for (const reports::DrawItem& r : rules)
                    EXPECT_FALSE(i.left < r.x - 0.5 && i.left + i.width > r.x + 0.5)
                        << i.text.toStdString() << " runs over the rule at " << r.x;
            }
            EXPECT_GT(cells, 2);
        }
    }
}

// A Hebrew text on an English page still reads from the right: the letter's
// "לכבוד:" has its colon at its left end, after the word, as on the Hebrew
// page.
TEST_F(AllReports, HebrewTextsReadFromTheRightOnAnEnglishPage) {
    const QMap<QString, Case> table = cases();
    for (int lang : {0, 1}) {
        SCOPED_TRACE(lang ? "en" : "he");
        GetLang(lang);
        const QString pdf = folder_.file(QStringLiteral("letter-%1.pdf").arg(lang));
        const QString parameter = table[QStringLiteral("דוח_מכתבים")].prepare();
        ASSERT_GT(print(QStringLiteral("דוח_מכתבים"), parameter, 1, pdf), 0);
        QMap<int, QVector<testsupport::PdfWord>> lines;
        for (const testsupport::PdfWord& w : testsupport::PdfWords(pdf))
            if (w.page == 1) lines[qRound(w.yMin)] << w;
        bool found = false;
        int marks = 0;
        for (QVector<testsupport::PdfWord> line : lines) {
            std::sort(line.begin(), line.end(),
                      [](const auto& a, const auto& b) { return a.xMin < b.xMin; });
            QString seen;
            for (const testsupport::PdfWord& w : line)
                seen += w.text;
            // On the paper from left to right: the colon, then the word's
            // letters from its last to its first.
            if (seen.contains(QStringLiteral("דובכל"))) {
                found = true;
                EXPECT_TRUE(seen.contains(QStringLiteral(":דובכל"))) << seen.toStdString();
            }
            // "בס\"ד   " keeps its blanks between it and the title beside it:
            // the letters are read one word each or joined, so the mark is
            // found in the line's text and its last letter's word followed.
            QString joined;
            QVector<int> wordOf;
            for (int i = 0; i < line.size(); ++i) {
                const QString w = QString(line[i].text).replace(QStringLiteral("&quot;"), "\"");
                joined += w;
                wordOf.insert(wordOf.size(), w.size(), i);
            }
            const qsizetype at = joined.indexOf(QStringLiteral("ד\"סב"));
            if (at >= 0) {
                ++marks;
                const int last = wordOf[at + 3];
                if (lang == 1) {
                    ASSERT_LT(last + 1, line.size()) << joined.toStdString();
                    EXPECT_GE(line[last + 1].xMin - line[last].xMax, 4) << joined.toStdString();
                }
            }
        }
        EXPECT_TRUE(found);
        EXPECT_EQ(marks, 1);
    }
}

// The page marks show as written on a Hebrew page as on an English one: of
// the personal events report's three pages, the first carries ">>>>>", the
// middle one both marks and the last "<<<<<", never a mark with its angle
// brackets turned the other way.
TEST_F(AllReports, PageMarksShowAsWritten) {
    const QMap<QString, Case> table = cases();
    const QString key = QStringLiteral("Re_eroeim_eishi");
    for (int lang : {0, 1}) {
        SCOPED_TRACE(lang ? "en" : "he");
        GetLang(lang);
        const QString pdf = folder_.file(QStringLiteral("marks-%1.pdf").arg(lang));
        ASSERT_EQ(print(key, table[key].prepare(), 1, pdf), 3);
        QMap<int, QStringList> marks;
        static const QRegularExpression mark(QStringLiteral("^[<>]+$"));
        for (const testsupport::PdfWord& w : testsupport::PdfWords(pdf))
            if (mark.match(w.text).hasMatch()) marks[w.page] << w.text;
        for (QStringList& m : marks)
            m.sort();
        EXPECT_EQ(marks.value(1), QStringList({">>>>>"}));
        EXPECT_EQ(marks.value(2), QStringList({"<<<<<", ">>>>>"}));
        EXPECT_EQ(marks.value(3), QStringList({"<<<<<"}));
    }
}

namespace {
// The texts under each column head of a list page: the column of a head is
// the room between the column rules on either side of it.
QMap<QString, QStringList> ColumnTexts(const reports::RecordingTarget& t) {
    QVector<double> rules;
    double top = 1e9, bottom = 0;
    for (const reports::DrawItem& l : t.itemsOf(reports::DrawItem::Line))
        if (std::abs(l.x - l.x2) < 0.5 && std::abs(l.y2 - l.y) > t.ScaleHeight() / 3) {
            rules << l.x;
            top = std::min(top, std::min(l.y, l.y2));
            bottom = std::max(bottom, std::max(l.y, l.y2));
        }
    std::sort(rules.begin(), rules.end());
    rules.prepend(-1e9);
    rules.append(1e9);
    QMap<QString, QStringList> out;
    const QVector<reports::DrawItem>& texts = t.texts();
    for (const reports::DrawItem& head : texts) {
        if (std::abs(head.y - top) > 1) continue;
        const double mid = head.left + head.width / 2;
        auto r = std::upper_bound(rules.begin(), rules.end(), mid);
        const double right = *r, left = *(r - 1);
        QStringList cells;
        for (const reports::DrawItem& c : texts) {
            const double m = c.left + c.width / 2;
            if (c.y > top + 1 && c.y < bottom && m > left && m < right &&
                !c.text.trimmed().isEmpty())
                cells << c.text;
        }
        out[head.text] = cells;
    }
    return out;
}
} // namespace

// Every amount that a report prints in an amount column, on every page, in
// Hebrew and in English, reads in the data file's money format: its
// decimals, the thousands separator, and brackets or a minus for the
// negative. A column's words (the total's caption) are no amounts.
TEST_F(AllReports, EveryAmountIsInTheMoneyFormat) {
    const QMap<QString, QStringList> amountColumns = {
        {"Account", {"חובה", "זכות", "יתרה", "Amount donated", "Amount paid", "balance"}},
        {"Balance", {"יתרה", "Balance"}},
        {"BalanceAll", {"חובה", "זכות", "Amount donated", "Amount paid"}},
        {"דוח_כספים_בנק", {"סכום"}},
        {"דוח_כספים_פעולות", {"סכום"}},
        {"דוח_כספים_חבר", {"סכום"}},
        {"דוח_כספים_חברים", {"התחייבויות", "שולמו", "נפרעו"}},
        {"דוח_כספים_הכנסות", {"התחייבויות", "תשלומים", "נפרעו"}},
        {"דוח_כספים_הוצאות", {"סכום"}},
        {"דוח_כספים_השקעות", {"סכום"}},
        {"דוח_הוצאות_השקעות", {"סכום"}},
        {"דוח_כספים_סיכומים", {"התחייבויות", "שולמו", "נפרעו"}},
    };
    // The data file's format: two decimals, no currency text.
    ASSERT_EQ(MoneyFrmt(), QStringLiteral("#,##0.00"));
    static const QRegularExpression amount(
        QStringLiteral(R"(^(\(\d{1,3}(,\d{3})*\.\d\d\)|-?\d{1,3}(,\d{3})*\.\d\d)$)"));
    static const QRegularExpression words(QStringLiteral(R"([\p{L}"']+)"));
    const QMap<QString, Case> table = cases();
    for (int lang : {0, 1}) {
        GetLang(lang);
        for (auto k = amountColumns.begin(); k != amountColumns.end(); ++k) {
            SCOPED_TRACE(k.key().toStdString() + (lang ? " en" : " he"));
            QMap<QString, int> amounts; // of each amount column the pages show
            forEveryPrintedPage(
                k.key(), table[k.key()], [&](int, const reports::RecordingTarget& t) {
                    const QMap<QString, QStringList> columns = ColumnTexts(t);
                    for (const QString& caption : k.value()) {
                        if (!columns.contains(caption)) continue; // the other language's
                        amounts[caption] += 0;
                        for (const QString& cell : columns[caption]) {
                            const QString figure = QString(cell).remove(words).trimmed();
                            if (figure.isEmpty()) continue;
                            ++amounts[caption];
                            EXPECT_TRUE(amount.match(figure).hasMatch())
                                << caption.toStdString() << ": \"" << cell.toStdString() << "\"";
                        }
                    }
                });
            // Every amount column the pages show holds amounts.
            EXPECT_FALSE(amounts.isEmpty());
            for (auto a = amounts.begin(); a != amounts.end(); ++a)
                EXPECT_GT(a.value(), 0) << a.key().toStdString();
        }
    }
}

// Every page of every report, in Hebrew and in English, with the longest
// values the fields hold: a reference prints whole, and a name, an address
// or a reason cut to its room shows that it is cut, ending with "…".
TEST_F(AllReports, EveryCutTextShowsItsCutAndReferencesPrintWhole) {
    using testsupport::kLongestReference;
    const QStringList values = {kLongFamily,
                                testsupport::kLongestPrivt,
                                testsupport::kLongestAddress,
                                testsupport::kLongestCity,
                                testsupport::kLongestReason,
                                kLongestReference,
                                kLongSource50,
                                kLongExpense50};
    const QString cutMark = QStringLiteral("…");
    int references = 0;
    forEveryReportPage([&](const QString&, int page, const reports::RecordingTarget& t) {
        for (const reports::DrawItem& i : t.texts()) {
            const QString text = i.text.trimmed();
            // A reference prints whole, at the legible size or more.
            if (text.contains(kLongestReference)) {
                ++references;
                EXPECT_GE(i.fontSize, reports::kLegibleSize - 0.01)
                    << "page " << page << ": the reference prints at " << i.fontSize;
            }
            for (const QString& v : values) {
                // A value is known by its first twelve letters.
                const qsizetype at = text.indexOf(v.left(12));
                if (at < 0) continue;
                const QString shown = text.mid(at);
                if (shown.startsWith(v)) continue;
                const std::string where =
                    "page " + std::to_string(page) + ": \"" + i.text.toStdString() + "\"";
                EXPECT_NE(v, kLongestReference) << where << " cuts the reference";
                EXPECT_TRUE(shown.endsWith(cutMark) && v.startsWith(shown.chopped(1).trimmed()))
                    << where << " is cut without the mark";
            }
        }
    });
    // The reports that list money lines show the reference.
    EXPECT_GT(references, 0);
}

// A member list of many pages, every member's fields at their longest and
// the phone fields digits only, as long as they may be: every cell of every
// list page (the texts between its head rule and its foot rule, the two
// thick rules across the page) of every report, on every page, in Hebrew
// and in English, prints at the legible size or more. A figure too long for
// its column at that size is cut there with the mark, keeping the whole
// numbers that fit.
TEST_F(AllReports, EveryListCellPrintsAtTheLegibleSizeWithManyLongDigitValues) {
    using testsupport::kLongestPhones;
    ASSERT_EQ(kLongestPhones.size(), 50);
    for (int id = 100; id < 164; ++id)
        insert("TBmitpall",
               {{"ID", id},
                {"family", testsupport::kLongestFamily.left(48) + QString::number(id - 90)},
                {"privt", testsupport::kLongestPrivt},
                {"privt1", testsupport::kLongestPrivt},
                {"min", 1},
                {"typ", "ישראל"},
                {"status", "חבר"},
                {"nam_av", kLongName50},
                {"woman", kLongName50},
                {"address", testsupport::kLongestAddress},
                {"city", testsupport::kLongestCity},
                {"zip_cod", kLongestPhones},
                {"telephone", kLongestPhones},
                {"tel_work", kLongestPhones},
                {"selolar", kLongestPhones},
                {"mark", 1}});
    QSet<QString> listReports;
    int listPages = 0, cells = 0, phones = 0;
    forEveryReportPage([&](const QString& key, int page, const reports::RecordingTarget& t) {
        double head = -1, foot = -1;
        for (const reports::DrawItem& l : t.itemsOf(reports::DrawItem::Line))
            if (l.drawWidth >= 5 && std::abs(l.y - l.y2) < 0.5 &&
                std::abs(l.x2 - l.x) > t.ScaleWidth() / 2) {
                if (head < 0) head = l.y;
                foot = l.y;
            }
        if (head < 0 || foot <= head) return;
        listReports << key;
        if (key == QStringLiteral("Re_mitpall")) ++listPages;
        for (const reports::DrawItem& i : t.texts()) {
            const QString text = i.text.trimmed();
            if (text.isEmpty() || i.y <= head || i.y + i.height >= foot) continue;
            ++cells;
            EXPECT_GE(i.fontSize, reports::kLegibleSize - 0.01)
                << "page " << page << ": \"" << i.text.toStdString() << "\" prints at "
                << i.fontSize;
            // The phones show whole, or their first numbers whole
            // with the mark.
            if (!text.startsWith(kLongestPhones.left(8))) continue;
            ++phones;
            const QString kept = text.endsWith(reports::kCutMark) ? text.chopped(1) : text;
            EXPECT_TRUE(kLongestPhones.startsWith(kept)) << text.toStdString();
            EXPECT_TRUE(kept == kLongestPhones ||
                        kLongestPhones.mid(kept.size()).startsWith(QStringLiteral(" / ")) ||
                        !kept.contains(u' '))
                << "page " << page << ": \"" << text.toStdString() << "\" keeps part of a number";
        }
    });
    // The member lists, the honours lists and the money reports are among
    // the list pages; the member list runs over pages in each language, and
    // the phones are printed.
    for (const char* key :
         {"Re_mitpall", "Re_bet_av", "דוח_עליות", "Account", "BalanceAll", "דוח_כספים_חברים"})
        EXPECT_TRUE(listReports.contains(QString::fromUtf8(key))) << key;
    EXPECT_GE(listPages, 2 * 2);
    EXPECT_GT(cells, 1000);
    EXPECT_GT(phones, 0);
}

namespace {

// The stored dates of the scratch table a report prints from, as it holds
// them: the texts that must print whole.
QStringList ScratchDates() {
    QStringList dates;
    QSqlQuery q(DbMain());
    if (!q.exec(QStringLiteral("SELECT * FROM TBtmp"))) return dates;
    const QSqlRecord rec = q.record();
    QVector<int> columns;
    for (int i = 0; i < rec.count(); ++i)
        if (rec.fieldName(i).contains(QStringLiteral("תאריך")) ||
            rec.fieldName(i) == QStringLiteral("dat_married"))
            columns << i;
    while (q.next())
        for (int i : columns)
            if (!q.value(i).toString().trimmed().isEmpty() &&
                !dates.contains(q.value(i).toString()))
                dates << q.value(i).toString().trimmed();
    return dates;
}

} // namespace

namespace {

// 64 members from firstId on, each with every text field at the longest its
// field holds and every date in the week the diary's lists choose; the family
// names end with two digits of their own, so that each is known on the page.
void InsertLongestMembers(int firstId) {
    using namespace testsupport;
    const QString date = QStringLiteral("1999-10-22");
    const QString long100 = kLongestAddress + u' ' + kLongestCity.left(49);
    for (int n = 0; n < 64; ++n) {
        QVariantMap m = {{"ID", firstId + n},
                         {"family", kLongestFamily.left(48) + QString::number(10 + n)},
                         {"privt", kLongestPrivt},
                         {"privt1", kLongestPrivt},
                         {"min", 1},
                         {"typ", "ישראל"},
                         {"status", "חבר"},
                         {"D_leda", date},
                         {"dat_married", date},
                         {"D_leda_woman", date},
                         {"det_P_av", date},
                         {"det_P_em", "2000-04-03"},
                         {"address", kLongestAddress},
                         {"city", kLongestCity},
                         {"zip_cod", kLongestPhones},
                         {"telephone", kLongestPhones},
                         {"tel_work", kLongestPhones},
                         {"selolar", kLongestPhones},
                         {"tl_work_woman", kLongestPhones},
                         {"tl_selolar_woman", kLongestPhones},
                         {"address_work", long100},
                         {"work_woman", long100},
                         {"Email", kLongestEmail},
                         {"parashat_br_mitzva", kLongName50},
                         {"zhot", kLongName50},
                         {"הערה", (kLongName50 + ' ').repeated(6).left(255)},
                         {"mark", 1}};
        for (const char* f :
             {"woman", "woman1", "nam_av", "nam_av1", "nam_em", "nam_em1", "nam_av_woman",
              "nam_av_woman1", "nam_am_woman", "nam_am_woman1", "שם_חיוב", "שם_חיוב1"})
            m[QString::fromUtf8(f)] = kLongName50;
        for (int k = 0; k < 3; ++k) {
            m[QStringLiteral("תיאור_חיוב%1").arg(k)] = kLongestRelation;
            m[QStringLiteral("שם_חיוב_ראשון%1").arg(k)] = kLongName50;
            m[QStringLiteral("שם_חיוב_שני%1").arg(k)] = kLongName50;
            m[QStringLiteral("תאריך_חיוב_לועזי%1").arg(k)] = k == 1 ? "2000-03-04" : date;
        }
        insert("TBmitpall", m);
    }
}

} // namespace

// 64 members with every field at its longest, three memorials each with the
// longest relation text, every date in the week the diary's lists choose:
// every page of the two card designs, the member sheet, the diary's lists
// and greeting cards and the two annual reports, in Hebrew and in English,
// passes the page check, prints nothing under the legible size, cuts no
// value without the mark, and prints every date whole.
TEST_F(AllReports, CardsDiaryAndAnnualPagesWithTheLongestValuesPassThePageCheck) {
    using namespace testsupport;
    ASSERT_EQ(kLongestRelation.size(), 50);
    const QString date = QStringLiteral("1999-10-22");
    InsertLongestMembers(100);
    const QStringList names = {
        kLongestFamily.left(48), kLongestPrivt, kLongestAddress, kLongestCity, kLongName50,
        kLongestRelation,        kLongestEmail, kLongFamily};
    // The card dates as the cards word them, both calendars.
    QStringList cardDates;
    for (const char* d : {"1999-10-22", "2000-04-03", "2000-03-04"})
        cardDates << HebDat(QVariant(QString::fromUtf8(d))) << ShownDate(QString::fromUtf8(d));
    const QMap<QString, Case> table = cases();
    struct Run {
        const char* key;
        int design; // the member cards' design; -1: not a card report
    };
    const Run runs[] = {{"כרטיסי_חבר", 0},       {"כרטיסי_חבר", 1},        {"דוח_פרטי_חבר", -1},
                        {"דוח_שמחות", -1},       {"דוח_חיובים", -1},       {"דוח_כרטיסי_ברכה", -1},
                        {"דוח_ארועים_שנתי", -1}, {"דוח_שנתי_לפי_פרשה", -1}};
    for (int lang : {0, 1}) {
        GetLang(lang);
        for (const Run& r : runs) {
            const QString key = QString::fromUtf8(r.key);
            SCOPED_TRACE(key.toStdString() + " design " + std::to_string(r.design) +
                         (lang ? " en" : " he"));
            if (r.design >= 0) {
                ASSERT_TRUE(SetSetting(DbMain(), "סוג_כרטיס_חבר", r.design));
            }
            Case c = table[key];
            // The cards word their dates themselves; the other reports print
            // those of their scratch table.
            QStringList dates =
                r.design >= 0 || key == QStringLiteral("דוח_פרטי_חבר") ? cardDates : QStringList();
            const auto prepare = c.prepare;
            c.prepare = [&] {
                const QString parameter = prepare();
                dates << ScratchDates();
                // Every member is chosen: the cards and the sheet print them all.
                QVector<long long> ids = {1, 2};
                for (long long id = 100; id < 164; ++id)
                    ids << id;
                EXPECT_TRUE(SetMarks(DbMain(), ids));
                return parameter;
            };
            int pages = 0;
            // The form-style card shows each memorial's portion in the card's
            // year beside its caption: the father's and two of the three
            // memorials of each of the 64 members fall on one date.
            const QString portion = PrshaOfYear(QVariant(date), ThisShna());
            int portions = 0;
            forEveryPrintedPage(key, c, [&](int page, const reports::RecordingTarget& t) {
                ++pages;
                for (const reports::DrawItem& i : t.texts())
                    portions += i.text.trimmed() == portion;
                for (const QString& fault : PageFaults(t, ProgramPaper()))
                    ADD_FAILURE() << "page " << page << ": " << fault.toStdString();
                for (const QString& fault : TextFaults(t, names, dates, reports::kLegibleSize))
                    ADD_FAILURE() << "page " << page << ": " << fault.toStdString();
            });
            EXPECT_GT(pages, 1);
            if (r.design == 1) {
                EXPECT_FALSE(portion.isEmpty());
                EXPECT_GE(portions, 3 * 64) << portion.toStdString();
            }
        }
    }
}

// Each list report, with the largest font size its print properties take
// for its page (typed into the window and confirmed), prints pages that pass
// the page check: no column head or rule over the head's lines, no text over
// another, and its cells whole or cut with the mark at the legible size.
TEST_F(AllReports, TheLargestSizeThePropertiesTakeGivesListPagesThatPassThePageCheck) {
    const QMap<QString, Case> table = cases();
    const QStringList names = {kLongFamily, testsupport::kLongestPrivt,
                               testsupport::kLongestAddress, testsupport::kLongestCity,
                               kLongName50};
    QSet<QString> listReports;
    for (int lang : {0, 1}) {
        GetLang(lang);
        for (const QString& key : reports::RegisteredReports()) {
            // The label sheet has its own layout window; a report without a
            // settings field of its own keeps no size.
            // The weekly notice (the week's times) and the member sheet (one
            // member's details) are sheets, no lists.
            if (key == QStringLiteral("דוח_מדבקות") || key == QStringLiteral("דוח_אירועי_השבוע") ||
                key == QStringLiteral("דוח_פרטי_חבר") || !reports::HasSettingsField(key))
                continue;
            SCOPED_TRACE(key.toStdString() + (lang ? " en" : " he"));
            ASSERT_TRUE(table.contains(key)) << "no case for the report";
            // The size is set through the properties window of the report
            // shown.
            const QString parameter = table[key].prepare();
            int largest = 0;
            {
                report rep;
                rep.שם_דוח->setText(key);
                rep.תיאור_דוח->setText(parameter);
                rep.הפעל_דוח(rep.הצג(), table[key].firstPage);
                reports::UnloadProprtis();
                reports::Proprtis& p = reports::CurrentProprtis();
                p.עדכן_מאפיינים();
                largest = reports::LargestFontSizeOf(key, p.שם_גופן->text());
                p.גודל_גופן->setText(QString::number(largest));
                p.show();
                boxes_.clear();
                testsupport::Press(p.אישור[0]);
                ASSERT_TRUE(boxes_.isEmpty()) << boxes_[0].prompt.toStdString();
                ASSERT_EQ(reports::ParsePrintSettings(reports::ReadSettingsField(key).toString())
                              .fontSize,
                          largest);
                reports::setFrmRprt(nullptr);
            }
            Case c = table[key];
            c.prepare = [parameter] { return parameter; };
            forEveryPrintedPage(key, c, [&](int page, const reports::RecordingTarget& t) {
                int thick = 0;
                for (const reports::DrawItem& l : t.itemsOf(reports::DrawItem::Line))
                    thick += l.drawWidth >= 5 && std::abs(l.y - l.y2) < 0.5 &&
                             std::abs(l.x2 - l.x) > t.ScaleWidth() / 2;
                if (thick < 2) return;
                listReports << key;
                for (const QString& fault : testsupport::PageFaults(t, testsupport::ProgramPaper()))
                    ADD_FAILURE() << "at " << largest << " points, page " << page << ": "
                                  << fault.toStdString();
                for (const QString& fault : testsupport::TextFaults(t, names))
                    ADD_FAILURE() << "at " << largest << " points, page " << page << ": "
                                  << fault.toStdString();
            });
        }
    }
    for (const char* key :
         {"Re_mitpall", "Re_bet_av", "דוח_עליות", "דוח_ארועים_שנתי", "דוח_זמן_שנתי"})
        EXPECT_TRUE(listReports.contains(QString::fromUtf8(key))) << key;
}

// A web address of 240 letters in the installation's settings file: every
// page of every report, in Hebrew and in English, keeps its credit line on
// the page, cut where it is too long for its room, with the mark.
TEST_F(AllReports, ALongWebAddressKeepsTheCreditLineOnThePageCutWithTheMark) {
    QString address = QStringLiteral("www.");
    while (address.size() < 233)
        address += QStringLiteral("synagogue-");
    address = address.left(233) + QStringLiteral(".org.il");
    ASSERT_EQ(address.size(), 240);
    QFile ini(folder_.file("tovel.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write(("[product]\nwebAddress=" + address + "\n").toUtf8());
    ini.close();
    ASSERT_EQ(ProductWebAddress(), address);
    reports::setCreditLine(AppTitle().trimmed() + QStringLiteral(" - ") + ProductWebAddress());
    const double slack = 0.5;
    int credits = 0;
    forEveryReportPage([&](const QString&, int page, const reports::RecordingTarget& t) {
        const double W = t.ScaleWidth();
        for (const reports::DrawItem& i : t.texts()) {
            if (!i.text.contains(address.left(12))) continue;
            ++credits;
            const std::string where =
                "page " + std::to_string(page) + ": \"" + i.text.toStdString() + "\"";
            EXPECT_GE(i.left, -slack) << where << " starts before the left edge";
            EXPECT_LE(i.left + i.width, W + slack) << where << " runs past the right edge";
        }
        for (const QString& fault : testsupport::TextFaults(t, {address}, {}, 0))
            ADD_FAILURE() << "page " << page << ": " << fault.toStdString();
    });
    EXPECT_GT(credits, 0);
}

namespace {

// A page's faults, reported once for the page with the first of them.
void ReportPageFaults(const std::string& where, const QStringList& faults) {
    if (faults.isEmpty()) return;
    QStringList shown = faults.mid(0, 8);
    if (faults.size() > shown.size())
        shown << QStringLiteral("... %1 faults in all").arg(faults.size());
    ADD_FAILURE() << where << ":\n  " << shown.join(QStringLiteral("\n  ")).toStdString();
}

// The pages of a report of n pages that the check draws: the first two and
// the last two, which between them carry every page kind (the first without
// the mark of earlier pages, one between with both, the last without that of
// later pages).
QVector<int> SamplePages(int n) {
    QVector<int> pages;
    for (int p : {1, 2, n - 1, n})
        if (p >= 1 && p <= n && !pages.contains(p)) pages << p;
    return pages;
}

} // namespace

// The all-reports folder with the longest value of every field the reports
// print, at the default size of the print properties or at the largest they
// take, in Hebrew or in English.
class EveryReportAtItsLimits : public AllReports,
                               public ::testing::WithParamInterface<std::tuple<int, bool>> {
protected:
    // The longest value of every field a report prints, beside the folder's
    // own: 64 members of the longest names, addresses, phones and memorials;
    // their pledges, payments and receipts of many digits, and balances and
    // totals summed from many of them; a letter of the longest title to
    // them; honours and sales of the longest texts; the week's record with
    // the longest names, events and times; the fixed events; seats on rows
    // of two letters; the institution's texts that the receipts print.
    static void fillLongest() {
        using namespace testsupport;
        InsertLongestMembers(4);
        const QString long100 = kLongestAddress + u' ' + kLongestCity.left(49);
        const QString long255 = (kLongName50 + u' ').repeated(6).left(255);
        for (int n = 0; n < 4; ++n) {
            const int member = 4 + n, pledge = 100 + 2 * n, paid = pledge + 1;
            insert("TBteromot", {{"ID", pledge},
                                 {"IDחבר", member},
                                 {"סכום", 9876543.21},
                                 {"סיבה", kLongestReason},
                                 {"אסמכתא", kLongestReference},
                                 {"שולם", 0},
                                 {"תאריך_התחייבות", "2024-02-01"},
                                 {"type", 1 + n % 2},
                                 {"shana", "תשפד"}});
            insert("TBteromot", {{"ID", paid},
                                 {"IDחבר", member},
                                 {"IDעל_שם", member},
                                 {"סכום", 1234567.89},
                                 {"סיבה", kLongestReason},
                                 {"אסמכתא", kLongestReference},
                                 {"שולם", 1},
                                 {"באמצעות", "מזומן"},
                                 {"תאריך_התחייבות", "2024-02-01"},
                                 {"תאריך_תשלום", "2024-02-01"},
                                 {"תאריך_פרעון", "2024-02-01"},
                                 {"type", 1},
                                 {"shana", "תשפד"}});
            ASSERT_EQ(finance::ReceiptMoneyLine(paid, 41, false).result,
                      finance::ReceiptResult::Issued);
            insert("TBaliot", {{"ID", 10 + n},
                               {"IDחבר", member},
                               {"name", kLongestFamily + u' ' + kLongestPrivt.left(49)},
                               {"עליה", kLongHonour50},
                               {"עליהID", 2},
                               {"שנה", "תשפד"},
                               {"פרשה", "בא"},
                               {"תאריך", "2024-02-01"},
                               {"הערה", long255},
                               // Only a donation pledge is an honour's pledge.
                               {"IDתרומה", n % 2 == 0 ? QVariant(pledge) : QVariant()}});
            insert("TBmecirot", {{"ID", 10 + n},
                                 {"שם_חבר", kLongestFamily},
                                 {"שנה", "תשפד"},
                                 {"פרשה", "בא"},
                                 {"תפקיד", kLongHonour50}});
            insert("TBeroeimkvoeim", {{"ID", 1 + n}, {"אירוע", long255}, {"זמן", "23:59"}});
        }
        // Balances and totals summed from many lines of many digits: the
        // long family's payments take its running balance from a debt to a
        // credit past a hundred million, and the first long member's
        // pledges to a debt as large.
        for (int n = 0; n < 12; ++n) {
            insert("TBteromot", {{"ID", 200 + n},
                                 {"IDחבר", 2},
                                 {"סכום", 9999999.99},
                                 {"סיבה", kLongestReason},
                                 {"אסמכתא", kLongestReference},
                                 {"שולם", 1},
                                 {"באמצעות", "מזומן"},
                                 {"תאריך_התחייבות", "2024-02-02"},
                                 {"תאריך_תשלום", "2024-02-02"},
                                 {"תאריך_פרעון", "2024-02-02"},
                                 {"type", 1},
                                 {"shana", "תשפד"}});
            insert("TBteromot", {{"ID", 300 + n},
                                 {"IDחבר", 4},
                                 {"סכום", 9999999.99},
                                 {"סיבה", kLongestReason},
                                 {"אסמכתא", kLongestReference},
                                 {"שולם", 0},
                                 {"תאריך_התחייבות", "2024-02-02"},
                                 {"type", 1},
                                 {"shana", "תשפד"}});
        }
        // A letter of the longest title whose paragraphs end in line feeds
        // alone, as a text converted from elsewhere holds them.
        insert("TBdoc", {{"ID", 2},
                         {"כותרת", kLongLetterTitle},
                         {"מכתב", QStringLiteral("שנה טובה ומבורכת לכל בית ישראל, בריאות ושמחה, "
                                                 "פרנסה טובה והצלחה בכל מעשי ידיכם.\n")
                                      .repeated(6)}});
        // A receipt addressed by its text alone, for the longest reason.
        exec("UPDATE TBkabalot SET IDעל_שם = 0, לכבוד = ?, עבור = ? WHERE ID = "
             "(SELECT max(ID) FROM TBkabalot)",
             {kLongestFamily, long100});
        // The week's record: every name and event at its longest, every time
        // the latest of the day.
        QStringList sets;
        QVariantList values;
        const QSqlRecord week = DbMain().record(QStringLiteral("TBeroeihashboa"));
        for (int i = 0; i < week.count(); ++i) {
            const QString f = week.fieldName(i);
            if (f == QStringLiteral("ID") || f == QStringLiteral("שנה") ||
                f == QStringLiteral("פרשה"))
                continue;
            sets << '"' + f + QStringLiteral("\" = ?");
            values << (f.startsWith(QStringLiteral("זמן"))    ? QStringLiteral("23:59")
                       : f.startsWith(QStringLiteral("ארוע")) ? kLongHonour50
                                                              : kLongName50);
        }
        exec("UPDATE TBeroeihashboa SET " + sets.join(',') + " WHERE ID = 1", values);
        // Seats of the long family on rows of two letters, "מא" and on.
        int x = 8;
        for (int row : {41, 44, 45, 48, 49, 61, 64, 65, 68, 71}) {
            insert("TBmap", {{"אזור", "א"},
                             {"ID", double(26 * 4 + x)},
                             {"XXX", x},
                             {"YYY", 20},
                             {"כיסא", x + 1},
                             {"שורה", 5},
                             {"כיסאX", 79},
                             {"כיסאY", row},
                             {"family", kLongestFamily},
                             {"privt", kLongestPrivt},
                             {"Zorn", long100},
                             {"IDחבר", 4},
                             {"בחירה", 1},
                             {"קבוצה", 2},
                             {"עמוד", 0}});
            ++x;
        }
        for (const auto& [field, text] : InstitutionTexts())
            ASSERT_TRUE(SetSetting(DbMain(), field, text));
        ASSERT_TRUE(SetSetting(DbMain(), "L_Titl", 1));
        ASSERT_TRUE(SetSetting(DbMain(), "US_L", 1));
    }

    // The institution's texts that the receipts and the letters print, at
    // their fields' lengths, each known by its number.
    static QVector<std::pair<const char*, QString>> InstitutionTexts() {
        const std::pair<const char*, int> fields[] = {{"כתובת_בית_הכנסת", 255},
                                                      {"מספר_עמותה", 255},
                                                      {"מלכר", 50},
                                                      {"שורה_תחתונה_בקבלות", 50},
                                                      {"ברכת_הדורמן_בקבלות", 100},
                                                      {"תיאור_בית_כנסת", 255},
                                                      {"שם_L", 255},
                                                      {"כתובת_L", 255},
                                                      {"כותרת1_L", 255},
                                                      {"כותרת2_L", 255},
                                                      {"שם_בעברית_L", 255},
                                                      {"עמותה_L", 255},
                                                      {"מלכר_L", 255}};
        const QString words =
            QStringLiteral("ועד הקהילה מודה לכל החברים והתורמים על תמיכתם הנאמנה בבית הכנסת ");
        QVector<std::pair<const char*, QString>> out;
        int n = 0;
        for (const auto& [field, length] : fields)
            out.append({field, (QString::number(++n) + u' ' + words.repeated(5)).left(length)});
        return out;
    }

    // The largest font size the print properties of the report take, found
    // as a user finds it: a size far too large, typed into the properties of
    // the report shown and confirmed, is refused with the limit; the limit
    // typed then is taken and stored. 0 for a report that keeps no size.
    int takeTheLargestSize(const QString& key, const QString& parameter, int firstPage) {
        if (!reports::HasSettingsField(key) || key == QStringLiteral("דוח_מדבקות")) return 0;
        report rep;
        rep.שם_דוח->setText(key);
        rep.תיאור_דוח->setText(parameter);
        rep.הפעל_דוח(rep.הצג(), firstPage);
        reports::UnloadProprtis();
        reports::Proprtis& p = reports::CurrentProprtis();
        p.עדכן_מאפיינים();
        p.show();
        boxes_.clear();
        p.גודל_גופן->setText(QStringLiteral("9999"));
        testsupport::Press(p.אישור[0]);
        int largest = 0;
        if (boxes_.size() == 1) {
            static const QRegularExpression number(QStringLiteral("\\d+"));
            QRegularExpressionMatchIterator m = number.globalMatch(boxes_[0].prompt);
            while (m.hasNext())
                largest = m.next().captured().toInt();
        }
        EXPECT_GT(largest, 1) << "the refusal names no limit: "
                              << (boxes_.isEmpty() ? "" : boxes_[0].prompt.toStdString());
        if (largest <= 1) return 0;
        if (!p.isVisible()) p.show();
        boxes_.clear();
        p.גודל_גופן->setText(QString::number(largest));
        testsupport::Press(p.אישור[0]);
        EXPECT_TRUE(boxes_.isEmpty()) << boxes_[0].prompt.toStdString();
        EXPECT_EQ(reports::ParsePrintSettings(reports::ReadSettingsField(key).toString()).fontSize,
                  largest);
        reports::setFrmRprt(nullptr);
        return largest;
    }
};

// Every report of the registry, each of its designs and kinds of page, with
// the longest value of every field it prints, passes the page check: nothing
// under the legible size, no text over another or across a rule, every text
// at least 5 mm from the paper's edge (on the label sheet: inside the margins
// its layout sets), no name cut without the mark, no date, time or amount
// cut; at the default size and at the largest the print properties take.
TEST_P(EveryReportAtItsLimits, EveryReportPassesThePageCheckWithTheLongestValues) {
    using namespace testsupport;
    const auto [lang, largest] = GetParam();
    fillLongest();
    GetLang(lang);
    QStringList names = {kLongestFamily.left(48),
                         kLongestPrivt,
                         kLongestAddress,
                         kLongestCity,
                         kLongName50,
                         kLongestRelation,
                         kLongestEmail,
                         kLongFamily,
                         kLongSource50,
                         kLongExpense50,
                         kLongHonour50,
                         kLongHonourName100,
                         kLongestSynagogueName,
                         kLongLetterTitle};
    for (const auto& [field, text] : InstitutionTexts())
        names << text;
    // Amounts of many digits (the honours list prints them bare), times and
    // references, and the dates as the pages word them.
    QStringList figures = {QStringLiteral("9,876,543.21"), QStringLiteral("1,234,567.89"),
                           QStringLiteral("9876543.21"), QStringLiteral("23:59"),
                           kLongestReference};
    for (const char* d : {"1999-10-22", "2000-04-03", "2000-03-04", "2024-02-01"})
        figures << ShownDate(QString::fromUtf8(d));
    // The label sheet's own margins.
    print::LabelSettings sheet;
    ShownRow settingsRow;
    ASSERT_TRUE(print::LoadShownLabelSettings(DbMain(), sheet, &settingsRow));
    // Each design a setting chooses, and each kind of the seating map.
    struct Variant {
        const char* key;
        const char* setting;
        int value;
        QString parameter; // instead of the case's, when set
    };
    const Variant variants[] = {
        {"כרטיסי_חבר", "סוג_כרטיס_חבר", 1, {}},
        {"דוח_קבלות", "TypKbla", 1, {}},
        {"דוח_מפה", nullptr, 0, seating::MapTitleText("א", "סימון")},
        {"דוח_מפה", "Zorn", 1, seating::MapTitleText("א", "2")},
        {"דוח_מכתבים", "tital_doc", 1, {}},
        {"דוח_מכתבים", nullptr, 0, kLongLetterTitle},
        {"דוח_מכתבים", "tital_doc", 1, kLongLetterTitle},
    };
    const QMap<QString, Case> table = cases();
    int reports = 0;
    for (const QString& key : reports::RegisteredReports()) {
        ASSERT_TRUE(table.contains(key)) << "no case for the report " << key.toStdString();
        QVector<const Variant*> runs = {nullptr};
        for (const Variant& v : variants)
            if (key == QString::fromUtf8(v.key)) runs << &v;
        for (const Variant* v : runs) {
            std::string what = key.toStdString() + (lang ? " en" : " he");
            if (v && v->setting) {
                ASSERT_TRUE(SetSetting(DbMain(), v->setting, v->value));
                what += std::string(" ") + v->setting;
            }
            const Case& c = table[key];
            QString parameter = c.prepare();
            if (v && !v->parameter.isEmpty()) parameter = v->parameter;
            // The dates of the scratch table the report prints from, as the
            // pages word them.
            QStringList whole = figures;
            for (const QString& d : ScratchDates()) {
                const QDate stored = QDate::fromString(d.left(10), Qt::ISODate);
                if (!stored.isValid())
                    whole << d;
                else if (!whole.contains(ShownDate(d.left(10))))
                    whole << ShownDate(d.left(10));
            }
            if (largest) {
                const int size = takeTheLargestSize(key, parameter, c.firstPage);
                if (size == 0) continue; // keeps no size: its pages are the default ones
                what += " at " + std::to_string(size) + " points";
            } else {
                what += " at the default size";
            }
            PageCheckOptions o;
            o.textMarginMm = 5;
            if (key == QStringLiteral("דוח_מדבקות"))
                o.marginsMm = QMarginsF(sheet.layout.left, sheet.layout.top, sheet.layout.right,
                                        sheet.layout.bottom);
            report rep;
            rep.שם_דוח->setText(key);
            rep.תיאור_דוח->setText(parameter);
            rep.הפעל_דוח(rep.הצג(), c.firstPage);
            const int pages = rep.מספר_הדפים->text().toInt();
            EXPECT_GT(pages, 0) << what << " printed nothing";
            ++reports;
            for (int page : SamplePages(pages)) {
                reports::RecordingTarget t;
                t.setPrinter(true);
                rep.הפעל_דוח(t, page);
                QStringList faults = PageFaults(t, ProgramPaper(), o);
                faults << TextFaults(t, names, whole, reports::kLegibleSize);
                ReportPageFaults(what + ", page " + std::to_string(page), faults);
                // Kept for a person to look at when TOVEL_SHOT_DIR names a
                // folder: the page as the preview shows it.
                if (const QString shots = qEnvironmentVariable("TOVEL_SHOT_DIR");
                    !shots.isEmpty()) {
                    report shot;
                    shot.שם_דוח->setText(key);
                    shot.תיאור_דוח->setText(parameter);
                    shot.zoom->setEditText(QStringLiteral("150"));
                    shot.הפעל_דוח(shot.הצג(), page);
                    if (auto* preview = dynamic_cast<reports::ImageTarget*>(&shot.הצג()))
                        preview->image().save(
                            QStringLiteral("%1/%2-%3.png")
                                .arg(shots, QString::fromStdString(what).replace(u' ', u'-'))
                                .arg(page));
                }
            }
            if (v && v->setting) {
                ASSERT_TRUE(SetSetting(DbMain(), v->setting, 0));
            }
        }
    }
    EXPECT_GT(reports, 30);
}

INSTANTIATE_TEST_SUITE_P(, EveryReportAtItsLimits,
                         ::testing::Combine(::testing::Values(0, 1), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<std::tuple<int, bool>>& info) {
                             return std::string(std::get<0>(info.param) ? "English" : "Hebrew") +
                                    (std::get<1>(info.param) ? "AtTheLargestSize"
                                                             : "AtTheDefaultSize");
                         });

// The print properties of every report, opened as a user opens them: the
// report window's button, over the report run with what its launching window
// hands it. Their title names the report: with the title the window hands,
// or, where the window hands what the report is run for (a member and a
// year, a date, a hall, a record's number, a list's choices) or nothing, with
// the report's own name; never with what it was run for. The window is
// Hebrew in both languages, and so is its title. The label sheet's button
// opens its layout window instead. A report key without a row here fails.
TEST_F(AllReports, ThePrintPropertiesOfEveryReportAreTitledWithItsName) {
    struct Titled {
        const char* key;
        // The window's whole title; none: "מאפיינים לדוח " and the title
        // that the launching window hands the report.
        const char* title;
        // What the launching window hands, where the case hands another.
        QString parameter = {};
    };
    const Titled rows[] = {
        {"Re_mitpall", "מאפיינים לדוח רשימת מתפללים"},
        {"Re_bet_av", "מאפיינים לדוח דוח ראשי משפחה"},
        {"Re_alfon", "מאפיינים לדוח אלפון"},
        {"דוח_פרטי_חבר", "מאפיינים לדוח השלמת נתונים"},
        {"כרטיסי_חבר", "מאפיינים לדוח כרטיסי חבר"},
        {"דוח_ארועים_שנתי", nullptr},
        {"דוח_שנתי_לפי_פרשה", nullptr},
        {"Re_eroeim_eishi", "מאפיינים לדוח ארועים אישיים"},
        {"Re_olim", "מאפיינים לדוח דוח מועמדים לעליה לתורה"},
        // The honours window hands its choice of rows and their order.
        {"דוח_עליות", nullptr,
         QStringLiteral("דוח עליות סינון לפי שנה תשפד מיון בסדר עולה לפי שם")},
        {"דוח_מכירות", "מאפיינים לדוח רשימת מכירות"},
        {"דוח_קבלות", nullptr},
        {"Account", "מאפיינים לדוח חשבון חבר"},
        {"Balance", "מאפיינים לדוח יתרות חברים"},
        {"BalanceAll", "מאפיינים לדוח תנועות כללי"},
        {"דוח_כספים_בנק", nullptr},
        {"דוח_כספים_פעולות", nullptr},
        {"דוח_כספים_חבר", nullptr},
        {"דוח_כספים_חברים", nullptr},
        {"דוח_כספים_הכנסות", nullptr},
        {"דוח_כספים_הוצאות", nullptr},
        {"דוח_כספים_השקעות", nullptr},
        {"דוח_כספים_סיכומים", nullptr},
        {"דוח_הוצאות_השקעות", "מאפיינים לדוח הוצאות השקעות"},
        {"דוח_אירועי_השבוע", "מאפיינים לדוח אירועי השבוע"},
        {"דוח_שמחות", nullptr},
        {"דוח_כרטיסי_ברכה", "מאפיינים לדוח כרטיסי ברכה"},
        {"דוח_חיובים", nullptr},
        {"ReTimDay", "מאפיינים לדוח זמני היום"},
        {"ReWeek", "מאפיינים לדוח לוח שבועי"},
        {"ReMon", "מאפיינים לדוח לוח חודשי"},
        {"ReNerot", "מאפיינים לדוח לוח הדלקת נרות שנתי"},
        {"דוח_זמן_שנתי", nullptr},
        {"דוח_מכתבים", nullptr},
        {"דוח_מדבקות", "הגדרת מדבקות"},
        {"דוח_מיפוי_כללי", "מאפיינים לדוח מקומות כללי"},
        {"דוח_מיפוי_ריקים", "מאפיינים לדוח מקומות ריקים"},
        {"דוח_מיפוי_שמורים", "מאפיינים לדוח מקומות שמורים"},
        {"דוח_מפה", "מאפיינים לדוח מפה"},
        // The help window hands its whole text.
        {"דוח_עזרה", "מאפיינים לדוח עזרה", frmhlp::txt()},
    };
    QMap<QString, const Titled*> byKey;
    for (const Titled& r : rows)
        byKey.insert(QString::fromUtf8(r.key), &r);
    const QStringList keys = reports::RegisteredReports();
    for (const QString& key : byKey.keys())
        EXPECT_TRUE(keys.contains(key)) << key.toStdString() << " is not a report";
    const QMap<QString, Case> table = cases();
    for (int lang : {0, 1}) {
        GetLang(lang);
        for (const QString& key : keys) {
            SCOPED_TRACE(key.toStdString() + (lang ? " en" : " he"));
            ASSERT_TRUE(byKey.contains(key)) << "no title for the report";
            ASSERT_TRUE(table.contains(key)) << "no case for the report";
            const Titled& row = *byKey[key];
            const Case& c = table[key];
            QString parameter = c.prepare();
            if (!row.parameter.isEmpty()) parameter = row.parameter;
            const QString expected = row.title ? QString::fromUtf8(row.title)
                                               : QStringLiteral("מאפיינים לדוח ") + parameter;
            if (!row.title) {
                ASSERT_FALSE(parameter.trimmed().isEmpty()) << "the window hands no title";
            }
            QString title, seen;
            {
                report rep;
                rep.שם_דוח->setText(key);
                rep.תיאור_דוח->setText(parameter);
                rep.הפעל_דוח(rep.הצג(), c.firstPage);
                rep.show();
                // The window that comes up over the report: its title is
                // read, and it is left by its own cancel button.
                QTimer watch;
                QObject::connect(&watch, &QTimer::timeout, [&] {
                    QWidget* w = QApplication::activeModalWidget();
                    if (!w || !w->isVisible() || !seen.isEmpty()) return;
                    seen = testsupport::WidgetName(w);
                    title = w->windowTitle();
                    watch.stop();
                    if (auto* p = dynamic_cast<reports::Proprtis*>(w))
                        testsupport::Press(p->אישור[1]); // "סיים"
                    else if (auto* l = dynamic_cast<print::FrmTypTags*>(w))
                        testsupport::Press(l->Command2); // "חזור"
                    else
                        static_cast<QDialog*>(w)->reject();
                });
                watch.start(10);
                testsupport::Press(rep.מאפיינים);
                reports::setFrmRprt(nullptr);
            }
            EXPECT_EQ(seen, key == QStringLiteral("דוח_מדבקות") ? QStringLiteral("FrmTypTags")
                                                                : QStringLiteral("Proprtis"));
            EXPECT_EQ(title, expected)
                << "what the report was run for: " << parameter.left(80).toStdString();
        }
    }
}
