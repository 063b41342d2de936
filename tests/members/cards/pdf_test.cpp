// The sheet and both card designs printed to PDF files and read back with
// the poppler tools: page counts, names, the year line and the headings.
#include "cardfixture.h"
#include "support/pdftext.h"
#include "support/tempfolder.h"

#include <QFile>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>

using namespace cardtest;
using namespace tovel::members;
using namespace tovel::reports;

namespace {

// Drives real reports through to PDF files and reads the text back. SetUp stores a small
// congregation, each test marks members and picks a card design, and print opens the report, runs
// it and presses one of its two print commands. The marks and the design setting must be in place
// before print is called, since the report is run inside it.
class Printed : public CardFixture {
protected:
    void SetUp() override {
        CardFixture::SetUp();
        member(1, "לוי", "דן", true, "חבר", {{"D_leda", "1954-09-04"}});
        member(2, "כהן", "רון", true, "חבר", {{"nam_av", "יעקב"}});
        member(3, "אבני", "טל", true, "חבר");
        // Number 4 is tied to number 1 through ID_aba and is never marked, so her name can reach
        // the paper only by way of her father.
        member(4, "לוי", "נעמה", false, "בן-חבר", {{"ID_aba", 1}, {"D_leda", "1985-02-10"}});
        storePicture(1, Qt::darkCyan);
    }
    // Prints the range 1 ... page count, or with onePage the page shown.
    QString print(const QString& key, const QString& name, bool onePage = false) {
        const QString pdf = out_.file(name + ".pdf");
        auto rep = open(key);
        // The preview run comes first because it fills in the page count that the end of the range
        // is copied from.
        rep->הפעל_דוח(rep->הצג(), 1);
        rep->מ_->setText("1");
        rep->עד_->setText(rep->מספר_הדפים->text());
        ProgramPrinter().setOutputFileName(pdf);
        if (onePage)
            rep->הדפס_דף_Click();
        else
            rep->הדפס_Click();
        // The printer outlives this call, so the file name is taken off it again.
        ProgramPrinter().setOutputFileName(QString());
        const QString keep = qEnvironmentVariable("TOVEL_SHOT_DIR");
        if (!keep.isEmpty()) {
            // QFile::copy refuses to overwrite, so the copy of an earlier run has to go first.
            QFile::remove(keep + "/" + name + ".pdf");
            QFile::copy(pdf, keep + "/" + name + ".pdf");
        }
        return pdf;
    }
    TempFolder out_;
};

TEST_F(Printed, ThreeMarkedMembersOnSheetsAndCards) {
    mark({1, 2, 3});
    struct Case {
        const char* key;
        int design;
        const char* name;
        int pages;
    };
    // Three marks give three sheets, one a member, but two pages of cards.
    for (const Case& c : {Case{"דוח_פרטי_חבר", 0, "sheet", 3}, Case{"כרטיסי_חבר", 0, "cards0", 2},
                          Case{"כרטיסי_חבר", 1, "cards1", 2}}) {
        setSetting("סוג_כרטיס_חבר", c.design);
        const QString pdf = print(QString::fromUtf8(c.key), c.name);
        EXPECT_EQ(testsupport::PdfPages(pdf), c.pages) << c.name;
        const QString text = testsupport::PdfText(pdf);
        // The text tool may split a bold word at a letter: compare without blanks.
        const QString joined = QString(text).remove(' ');
        for (const char* word : {"לוי", "כהן", "אבני", "תשפז"})
            EXPECT_TRUE(joined.contains(QString::fromUtf8(word))) << c.name << " " << word;
        EXPECT_TRUE(text.contains("לשנת " + kYear)) << c.name;
        if (c.design == 0)
            EXPECT_TRUE(text.contains("ילדים")) << c.name;
        else
            EXPECT_TRUE(text.contains("שמות הילדים")) << c.name;
        // The daughter of לוי דן is on his page.
        const QStringList pagesText = text.split('\f');
        bool daughter = false;
        for (const QString& p : pagesText)
            if (p.contains("נעמה") && QString(p).remove(' ').contains("דן")) daughter = true;
        EXPECT_TRUE(daughter) << c.name;
    }
}

TEST_F(Printed, BlankCardsPrintThroughThePrintPageCommand) {
    // With nobody marked the report still has one page, of blank cards.
    mark({});
    for (int design : {0, 1}) {
        setSetting("סוג_כרטיס_חבר", design);
        const QString pdf = print("כרטיסי_חבר", QString("blank%1").arg(design), true);
        EXPECT_EQ(testsupport::PdfPages(pdf), 1) << design;
        const QString text = testsupport::PdfText(pdf);
        EXPECT_TRUE(text.contains("לשנת")) << design;
        EXPECT_TRUE(text.contains(design == 0 ? "תמונה" : "ישראל")) << design;
    }
}

} // namespace
