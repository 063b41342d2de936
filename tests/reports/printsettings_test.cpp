#include "db/dbdef.h"
#include "reportfixture.h"
#include "reports/engine/listpage.h"
#include "reports/engine/printers.h"
#include "reports/engine/printsettings.h"
#include "reports/engine/reportregistry.h"
#include "support/focus.h"
#include "support/press.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace tovel::reports;

namespace {

// Presses a button of the properties window with the window on screen.
void press(QPushButton* button) {
    if (!button->window()->isVisible()) {
        ASSERT_TRUE(testsupport::Activate(button->window()));
    }
    testsupport::Press(button);
}

TEST(PrintSettingsText, WrittenByPosition) {
    struct Case {
        PrintSettings s;
        QString text;
    } cases[] = {
        {{10, "David", 9, 1, 0, false}, "0010          David0009000100000"},
        {{10.6, "Narkisim", 8, 2, 3, true}, "0011       Narkisim0008000200031"},
        {{12, "A font name longer than fifteen", 9, 1, 12, false},
         "0012A font name lon0009000100120"},
    };
    for (const Case& c : cases) {
        const QString t = FormatPrintSettings(c.s);
        EXPECT_EQ(t, c.text);
        EXPECT_EQ(t.size(), 32);
    }
}

TEST(PrintSettingsText, ReadByPosition) {
    const PrintSettings a = ParsePrintSettings("0011       Narkisim0008000200031");
    EXPECT_DOUBLE_EQ(a.fontSize, 11);
    EXPECT_EQ(a.fontName, "Narkisim");
    EXPECT_EQ(a.paperCode, 8);
    EXPECT_EQ(a.orientation, 2);
    EXPECT_EQ(a.printerIndex, 3);
    EXPECT_TRUE(a.bold);
    // The label layout window writes 31 characters: not bold.
    const PrintSettings b = ParsePrintSettings("0012          David000000000000");
    EXPECT_FALSE(b.bold);
    EXPECT_EQ(b.paperCode, 0);
    const PrintSettings c = ParsePrintSettings("");
    EXPECT_DOUBLE_EQ(c.fontSize, 0);
    EXPECT_EQ(c.fontName, "");
}

class PrintPropertiesTest : public ReportFixture {
protected:
    report& rep() {
        if (!rep_) rep_ = std::make_unique<report>();
        return *rep_;
    }
    std::unique_ptr<report> rep_;
};

TEST_F(PrintPropertiesTest, SettingsFieldsReadAndWriteWithBoundValues) {
    EXPECT_TRUE(HasSettingsField("Re_test"));
    EXPECT_FALSE(HasSettingsField("Re_none"));
    EXPECT_FALSE(HasSettingsField("record\" FROM TBcontrol; --"));
    const QString nasty = "a'b\"; DROP TABLE TBcontrol; --";
    ASSERT_TRUE(WriteSettingsField("Re_test", nasty));
    EXPECT_EQ(ReadSettingsField("Re_test").toString(), nasty);
    QString error;
    EXPECT_FALSE(WriteSettingsField("Re_none", "x", &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(ReadSettingsField("Re_none").isValid());
}

// The settings table's fields, kept between pages, follow a field added
// on this connection and one added by another station, and a file opened
// afresh.
TEST(SettingsFields, AFieldAddedLaterIsFound) {
    TempFolder folder;
    const QString file = folder.file("Tovel.dat");
    ASSERT_TRUE(tovel::OpenDb(kDbMainConnection, file));
    auto exec = [](QSqlDatabase db, const QString& sql) {
        QSqlQuery q(db);
        EXPECT_TRUE(q.exec(sql)) << sql.toStdString();
    };
    exec(DbMain(), "CREATE TABLE TBcontrol (record INTEGER, Re_test TEXT)");
    exec(DbMain(), "INSERT INTO TBcontrol (record, Re_test) VALUES (1, 'a')");
    EXPECT_EQ(ReadSettingsField("Re_test").toString(), "a");
    EXPECT_FALSE(HasSettingsField("Re_mine"));
    exec(DbMain(), "ALTER TABLE TBcontrol ADD COLUMN Re_mine TEXT");
    EXPECT_TRUE(WriteSettingsField("Re_mine", "b"));
    EXPECT_EQ(ReadSettingsField("Re_mine").toString(), "b");
    EXPECT_FALSE(HasSettingsField("Re_theirs"));
    {
        tovel::ScopedDb other(file);
        ASSERT_TRUE(other.isOpen());
        exec(other.db(), "ALTER TABLE TBcontrol ADD COLUMN Re_theirs TEXT DEFAULT 'c'");
    }
    EXPECT_EQ(ReadSettingsField("Re_theirs").toString(), "c");
    tovel::CloseDb(kDbMainConnection);
    // Another file of the same structure but other fields.
    const QString second = folder.file("Other.dat");
    ASSERT_TRUE(tovel::OpenDb(kDbMainConnection, second));
    exec(DbMain(), "CREATE TABLE TBcontrol (record INTEGER, Re_else TEXT)");
    exec(DbMain(), "INSERT INTO TBcontrol (record, Re_else) VALUES (1, 'd')");
    EXPECT_FALSE(HasSettingsField("Re_test"));
    EXPECT_EQ(ReadSettingsField("Re_else").toString(), "d");
    tovel::CloseDb(kDbMainConnection);
}

TEST_F(PrintPropertiesTest, ANewReportGetsTheDefaultsStored) {
    rep().שם_דוח->setText("Re_test");
    setFrmRprt(&rep());
    Proprtis& p = CurrentProprtis();
    p.עדכן_מאפיינים();
    // David 10, the printer's A4 portrait, the first printer, not bold.
    EXPECT_EQ(setting("Re_test"), "0010          David0009000100000");
    EXPECT_EQ(p.שם_גופן->text(), "David");
    EXPECT_EQ(p.גודל_גופן->text(), "10");
    EXPECT_FALSE(p.מודגש->isChecked());
    EXPECT_EQ(p.גודל_דף->text(), "210 x 297");
    EXPECT_EQ(p.שם_מדפסת->text(), kPdfPrinterName);
}

TEST_F(PrintPropertiesTest, AKeyWithoutAFieldGetsDefaultsAndStoresNothing) {
    rep().שם_דוח->setText("Re_none");
    setFrmRprt(&rep());
    CurrentProprtis().עדכן_מאפיינים();
    EXPECT_EQ(CurrentProprtis().שם_גופן->text(), "David");
    EXPECT_EQ(setting("Re_test"), "<null>");
}

TEST_F(PrintPropertiesTest, ConfirmStoresAndReadsBackPerReport) {
    setSetting("Re_other", "0014       Narkisim0009000100000");
    rep().שם_דוח->setText("Re_test");
    setFrmRprt(&rep());
    Proprtis& p = CurrentProprtis();
    p.עדכן_מאפיינים();
    p.שם_גופן->setText("Miriam");
    p.גודל_גופן->setText("12.6");
    p.מודגש->setChecked(true);
    press(p.אישור[0]);
    EXPECT_TRUE(boxes_.isEmpty());
    EXPECT_EQ(setting("Re_test"), "0013         Miriam0009000100001");
    EXPECT_EQ(setting("Re_other"),
              "0014       Narkisim0009000100000"); // the other report keeps its own
    // A later load reads it back for the same key, and the other key's own.
    UnloadProprtis();
    CurrentProprtis().עדכן_מאפיינים();
    EXPECT_EQ(CurrentProprtis().שם_גופן->text(), "Miriam");
    EXPECT_EQ(CurrentProprtis().גודל_גופן->text(), "13");
    EXPECT_TRUE(CurrentProprtis().מודגש->isChecked());
    rep().שם_דוח->setText("Re_other");
    CurrentProprtis().עדכן_מאפיינים();
    EXPECT_EQ(CurrentProprtis().שם_גופן->text(), "Narkisim");
    EXPECT_EQ(rep().PrintProps().fontSize, 14);
}

TEST_F(PrintPropertiesTest, BadInputGetsAMessageAndStoresNothing) {
    const QString stored = "0010          David0009000100000";
    setSetting("Re_test", stored);
    rep().שם_דוח->setText("Re_test");
    setFrmRprt(&rep());
    Proprtis& p = CurrentProprtis();
    p.עדכן_מאפיינים();
    const QString range = QStringLiteral("גודל הגופן חייב להיות בין 1 ל-%1, הגודל שהדף מכיל")
                              .arg(LargestFontSize("David"));
    struct Case {
        QString size;
        QString message;
    } cases[] = {
        {"-5", range},
        {"0", range},
        {"12000", range},
        {"9999", range},
        {"abc", "גודל הגופן חייב להיות מספר"},
        {"12pt", "גודל הגופן חייב להיות מספר"},
        {"", "גודל הגופן חייב להיות מספר"},
    };
    for (const Case& c : cases) {
        boxes_.clear();
        p.גודל_גופן->setText(c.size);
        press(p.אישור[0]);
        ASSERT_EQ(boxes_.size(), 1) << c.size.toStdString();
        EXPECT_EQ(boxes_[0].prompt, c.message);
        EXPECT_EQ(setting("Re_test"), stored);
    }
    // "סיים" hides without storing.
    boxes_.clear();
    p.גודל_גופן->setText("20");
    press(p.אישור[1]);
    EXPECT_TRUE(boxes_.isEmpty());
    EXPECT_EQ(setting("Re_test"), stored);
}

// The window takes the sizes a page of the printer holds, and names the
// largest for the others: on A4 upright and on its side, the size one above
// it is refused and nothing is stored, the largest is stored; at that size a
// list page (its head rule an eighth or a seventeenth of the page down)
// holds a dozen rows or more, with its column heads on the page.
TEST_F(PrintPropertiesTest, OnlyASizeThePageHoldsIsTaken) {
    const QString stored = "0010          David0009000100000";
    for (const int orientation : {1, 2}) {
        SCOPED_TRACE(orientation == 1 ? "portrait" : "landscape");
        setSetting("Re_test", stored);
        rep().שם_דוח->setText("Re_test");
        setFrmRprt(&rep());
        Proprtis& p = CurrentProprtis();
        p.עדכן_מאפיינים();
        setOrientationCode(ProgramPrinter(), orientation);
        const int largest = LargestFontSize("David");
        EXPECT_GE(largest, orientation == 1 ? 24 : 16);
        EXPECT_LT(largest, 100);
        for (const int size : {9999, largest + 1}) {
            boxes_.clear();
            p.גודל_גופן->setText(QString::number(size));
            press(p.אישור[0]);
            ASSERT_EQ(boxes_.size(), 1) << size;
            EXPECT_EQ(
                boxes_[0].prompt,
                QStringLiteral("גודל הגופן חייב להיות בין 1 ל-%1, הגודל שהדף מכיל").arg(largest));
            EXPECT_EQ(setting("Re_test"), stored);
        }
        boxes_.clear();
        p.גודל_גופן->setText(QString::number(largest));
        press(p.אישור[0]);
        EXPECT_TRUE(boxes_.isEmpty());
        EXPECT_EQ(setting("Re_test").left(4), QStringLiteral("%1").arg(largest, 4, 10, QChar('0')));
        ASSERT_EQ(rep().PrintProps().fontSize, largest);
        for (const double divisor : {8.0, 17.0}) {
            const ListPage page(rep(), 1000, divisor);
            EXPECT_GE(page.rowsPerPage(), 12) << divisor;
            EXPECT_GT(page.headTop(), 0) << divisor;
        }
        setOrientationCode(ProgramPrinter(), 1);
    }
}

// A report whose page holds less than a list page (its entry names its own
// largest size) has a size above that refused with its own limit named, and
// that size taken; a report naming more than the page holds keeps to the
// page's.
TEST_F(PrintPropertiesTest, AReportsOwnLargestSizeIsTheLimitTheWindowNames) {
    const auto onePage = [](report& rp, DrawTarget&, int page) {
        rp.SetPageButtons(page, 1);
        return 1;
    };
    const int page = LargestFontSize("David");
    ASSERT_GT(page, 13);
    const QString stored = "0010          David0009000100000";
    struct Case {
        int own;     // what the entry says its page holds
        int largest; // what the window takes
    } cases[] = {{12, 12}, {page + 50, page}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.own);
        ReportEntry entry{"Re_test", 1, {}, onePage};
        entry.largestFontSize = [&c](const QString& font) { return font == "David" ? c.own : 0; };
        ScopedReport scoped(entry);
        setSetting("Re_test", stored);
        rep().שם_דוח->setText("Re_test");
        setFrmRprt(&rep());
        UnloadProprtis();
        Proprtis& p = CurrentProprtis();
        p.עדכן_מאפיינים();
        EXPECT_EQ(LargestFontSizeOf("Re_test", "David"), c.largest);
        boxes_.clear();
        p.גודל_גופן->setText(QString::number(c.largest + 1));
        press(p.אישור[0]);
        ASSERT_EQ(boxes_.size(), 1);
        EXPECT_EQ(
            boxes_[0].prompt,
            QStringLiteral("גודל הגופן חייב להיות בין 1 ל-%1, הגודל שהדף מכיל").arg(c.largest));
        EXPECT_EQ(setting("Re_test"), stored);
        boxes_.clear();
        p.show();
        p.גודל_גופן->setText(QString::number(c.largest));
        press(p.אישור[0]);
        EXPECT_TRUE(boxes_.isEmpty());
        EXPECT_EQ(setting("Re_test").left(4),
                  QStringLiteral("%1").arg(c.largest, 4, 10, QChar('0')));
    }
}

// After a landscape report the properties of a portrait report show its
// own upright paper and take the sizes that paper holds, whatever
// orientation its stored text holds.
TEST_F(PrintPropertiesTest, ThePropertiesShowThePaperOfTheReportTheySet) {
    const auto onePage = [](report& rp, DrawTarget&, int page) {
        rp.SetPageButtons(page, 1);
        return 1;
    };
    ScopedReport wide({"Re_other", 2, {}, onePage});
    ScopedReport tall({"Re_test", 1, {}, onePage});
    setSetting("Re_test", "0010          David0009000200000");
    rep().שם_דוח->setText("Re_other");
    rep().הפעל_דוח(rep().הצג(), 1);
    ASSERT_EQ(orientationCode(ProgramPrinter()), 2);
    const int sideways = LargestFontSize("David");
    rep().שם_דוח->setText("Re_test");
    setFrmRprt(&rep());
    UnloadProprtis();
    Proprtis& p = CurrentProprtis();
    p.עדכן_מאפיינים();
    // The upright A4 sheet, "210 x 297" (the sideways one reads "297 x 210").
    const QStringList size = p.גודל_דף->text().split(" x ");
    ASSERT_EQ(size.size(), 2) << p.גודל_דף->text().toStdString();
    EXPECT_LT(size[0].toInt(), size[1].toInt()) << p.גודל_דף->text().toStdString();
    const int upright = LargestFontSize("David");
    EXPECT_GT(upright, sideways);
    // A size the upright page holds and the sideways one does not is taken.
    boxes_.clear();
    p.גודל_גופן->setText(QString::number(sideways + 1));
    press(p.אישור[0]);
    EXPECT_TRUE(boxes_.isEmpty());
    EXPECT_EQ(setting("Re_test").left(4),
              QStringLiteral("%1").arg(sideways + 1, 4, 10, QChar('0')));
}

TEST_F(PrintPropertiesTest, ConfirmRedrawsThePageShown) {
    int calls = 0;
    ScopedReport r({"Re_test", 1, {}, [&](report& rp, DrawTarget&, int page) {
                        ++calls;
                        rp.SetPageButtons(page, 3);
                        return 3;
                    }});
    rep().שם_דוח->setText("Re_test");
    rep().הפעל_דוח(rep().הצג(), 2);
    ASSERT_EQ(calls, 1);
    press(CurrentProprtis().אישור[0]);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(rep().cmdStatus->text(), "2");
}

TEST_F(PrintPropertiesTest, PrinterTestAndPrinterIndex) {
    // The PDF printer counts as installed.
    EXPECT_EQ(TstPrinter(), 0);
    EXPECT_TRUE(boxes_.isEmpty());
    EXPECT_EQ(PrinterIndex(), 0);
    setPrinterListProvider([] { return PrinterList{{}, {}, false}; });
    EXPECT_EQ(TstPrinter(), -1);
    ASSERT_EQ(boxes_.size(), 1);
    EXPECT_EQ(boxes_[0].prompt, "התקן מדפסת");
    EXPECT_EQ(boxes_[0].title, "התקן מדפסת");
    EXPECT_EQ(boxes_[0].style, 1572864);
    EXPECT_EQ(PrinterIndex(), -1);
    setPrinterListProvider([] { return PrinterList{{"A", "B", "C"}, "B", true}; });
    EXPECT_EQ(PrinterIndex(), 1);
    setPrinterListProvider([] { return PrinterList{{"A", "B", "C"}, "Z", true}; });
    EXPECT_EQ(PrinterIndex(), 2); // no match: the last position
}

} // namespace
