// The pictures of the README (docs/pictures): the main menu, a member's
// record, the finance hub, a printed receipt and a seating map, taken from a
// small made-up congregation on a fixed day and time. With
// TOVEL_README_PICTURES naming a folder (bash scripts/pictures.sh) they are
// written there; otherwise they are taken into a scratch folder and each is
// compared with its copy in docs/pictures, so that a change to a window or a
// page that leaves the README's picture behind fails here.
#include "app/frmmain.h"
#include "app/frmtovel.h"
#include "app/startup.h"
#include "calendar/today.h"
#include "db/newdb.h"
#include "finance/frmmany.h"
#include "finance/receipts.h"
#include "members/members.h"
#include "reports/engine/printers.h"
#include "reports/engine/report.h"
#include "seating/seating.h"
#include "shellfixture.h"
#include "support/pdftext.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPrinter>
#include <QTest>
#include <algorithm>
#include <cstdlib>

using namespace tovel;

namespace {

class ReadmePictures : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        dir_ = qEnvironmentVariable("TOVEL_README_PICTURES");
        if (dir_.isEmpty()) {
            const QString source = qEnvironmentVariable("TOVEL_SOURCE_DIR");
            ASSERT_FALSE(source.isEmpty()) << "TOVEL_SOURCE_DIR names the source tree";
            kept_ = QDir(source).absoluteFilePath(QStringLiteral("docs/pictures"));
            dir_ = folder.file(QStringLiteral("pictures"));
        }
        ASSERT_TRUE(QDir().mkpath(dir_));
        // The pages print today's date and the time: both fixed, so that a
        // picture taken again is the same picture.
        setTodayOverride(CivilDate{2025, 11, 20});
        setTimeOfDayOverride(ClockTime{10, 30});
        // The real start-up on an empty folder: the schema writer makes the
        // data files, the first run asks for the institution's name.
        services().newDb = defaultServices().newDb;
        answer = QStringLiteral("אהל משה");
    }
    void TearDown() override {
        setTodayOverride(std::nullopt);
        setTimeOfDayOverride(std::nullopt);
        reports::ProgramPrinter().setOutputFileName(QString());
        CloseDataFiles();
        ShellFixture::TearDown();
    }

    // A few members with their families, a year's money lines and one paid
    // donation, and a hall with rows of seats.
    static void congregation() {
        struct Member {
            int id;
            const char *family, *privt, *status, *city, *phone;
            bool woman;
        };
        const Member members[] = {
            {1, "כהן", "משה", "חבר", "ירושלים", "02-6543210", false},
            {2, "לוי", "דוד", "חבר", "ירושלים", "02-6123456", false},
            {3, "מזרחי", "יוסף", "חבר", "בית שמש", "02-9912345", false},
            {4, "אברהמי", "יעקב", "חבר זמני", "ירושלים", "02-6789012", false},
            {5, "כהן", "שרה", "חבר", "ירושלים", "02-6543210", true},
            {6, "פרץ", "אליהו", "בן-חבר", "מעלה אדומים", "02-5351234", false},
            {7, "גבאי", "שמעון", "חבר", "ירושלים", "02-6251234", false},
            {8, "ביטון", "רחל", "אחר", "ירושלים", "02-6421234", true},
        };
        for (const Member& m : members)
            execAll(DbMain(),
                    {QStringLiteral("INSERT INTO TBmitpall (ID, family, privt, status, address, "
                                    "city, telephone, selolar, min, D_leda, nam_av, woman) VALUES "
                                    "(%1, '%2', '%3', '%4', 'רחוב הרב קוק %1', '%5', '%6', "
                                    "'050-12345%1', %7, '1970-0%1-1%1', 'אברהם', '%8')")
                         .arg(m.id)
                         .arg(QString::fromUtf8(m.family), QString::fromUtf8(m.privt),
                              QString::fromUtf8(m.status), QString::fromUtf8(m.city),
                              QString::fromUtf8(m.phone))
                         .arg(m.woman ? 0 : 1) // min: 1 for a man
                         .arg(QString::fromUtf8(m.id == 1 ? "שרה" : ""))});
        // Pledges and payments: member n pledged 180 n and paid part of it.
        for (int n = 1; n <= 8; ++n)
            execAll(DbMain(),
                    {QStringLiteral("INSERT INTO TBteromot (ID, [IDחבר], [IDעל_שם], סכום, סיבה, "
                                    "שולם, באמצעות, הופק, type, [תאריך_התחייבות]) VALUES (%1, %2, "
                                    "%2, %3, 'נדבה', 0, '', 0, 1, '2025-10-0%2')")
                         .arg(2 * n - 1)
                         .arg(n)
                         .arg(180 * n),
                     QStringLiteral("INSERT INTO TBteromot (ID, [IDחבר], [IDעל_שם], סכום, סיבה, "
                                    "שולם, באמצעות, הופק, type, [תאריך_התחייבות], "
                                    "[תאריך_תשלום]) VALUES (%1, %2, %2, %3, 'נדבה', 1, "
                                    "'מזומן', 0, 1, '2025-11-0%2', '2025-11-0%2')")
                         .arg(2 * n)
                         .arg(n)
                         .arg(90 * n)});
        // A hall of 8 x 8 metres (16 x 16 tiles): the ark at the front, the
        // bimah before it, and two blocks of three seats in four rows.
        execAll(DbMain(),
                {"INSERT INTO TBezormap (ID, אזור, רוחב, אורך, x1, y1, x2, y2, ארוןX, ארוןY, "
                 "ארוןW, ארוןH, תיבהX, תיבהY) VALUES (1, 'אולם ראשי', 8, 8, 1, 1, 16, 16, 3, "
                 "0.3, 2, 0.8, 3, 2)"});
        int seat = 0;
        for (int row = 0; row < 4; ++row)
            for (int x : {2, 4, 6, 9, 11, 13}) {
                const Member& m = members[seat++ % 8];
                const int y = 8 + 2 * row;
                execAll(DbMain(),
                        {QStringLiteral("INSERT INTO TBmap (אזור, ID, XXX, YYY, כיסא, שורה, "
                                        "family, privt, בחירה, [IDחבר]) VALUES ('אולם ראשי', %1, "
                                        "%2, %3, %4, %5, '%6', '%7', 1, %8)")
                             .arg(16 * y + x)
                             .arg(x)
                             .arg(y)
                             .arg(seat)
                             .arg(row + 1)
                             .arg(QString::fromUtf8(m.family), QString::fromUtf8(m.privt))
                             .arg(m.id)});
            }
    }

    // Prints page 1 of a report to PDF and keeps it as a PNG picture: the
    // top `part` of the page, at `dpi`.
    void printed(const QString& key, const QString& description, const QString& name, int dpi,
                 double part) {
        const QString pdf = folder.file(name + ".pdf");
        reports::ProgramPrinter().setOutputFileName(pdf);
        {
            reports::report rep;
            rep.שם_דוח->setText(key);
            rep.תיאור_דוח->setText(description);
            rep.הפעל_דוח(rep.הצג(), 1);
            rep.מ_->setText(QStringLiteral("1"));
            rep.עד_->setText(QStringLiteral("1"));
            rep.הדפס_Click();
        }
        ASSERT_GE(testsupport::PdfPages(pdf), 1) << name.toStdString();
        const QString png = dir_ + QLatin1Char('/') + name;
        QFile::remove(png + QStringLiteral(".png"));
        testsupport::RunTool(QStringLiteral("pdftoppm"),
                             {QStringLiteral("-png"), QStringLiteral("-r"), QString::number(dpi),
                              QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                              QStringLiteral("1"), QStringLiteral("-singlefile"), pdf, png});
        const QImage page(png + QStringLiteral(".png"));
        ASSERT_FALSE(page.isNull()) << name.toStdString();
        EXPECT_TRUE(page.copy(0, 0, page.width(), int(page.height() * part))
                        .save(png + QStringLiteral(".png")));
    }

    void keep(QWidget* w, const QString& name) {
        // No caret or selected text in the picture: the window's own timers
        // (a box that takes the focus and selects its text as the record
        // loads) have run by now, however slow the build, and the focus is
        // taken from it only then, right before the picture.
        QTest::qWait(150);
        if (QWidget* f = QApplication::focusWidget()) f->clearFocus();
        EXPECT_TRUE(w->grab().save(dir_ + QLatin1Char('/') + name + QStringLiteral(".png")))
            << name.toStdString();
    }

    // Compares each picture taken with the README's copy of it: the same
    // size, and no more than a few pixels in a thousand that differ by more
    // than the grey steps of a glyph's smoothed edge.
    void compareWithKept(const QStringList& names) const {
        if (kept_.isEmpty()) return;
        for (const QString& name : names) {
            SCOPED_TRACE(name.toStdString());
            const QString keptFile = kept_ + QLatin1Char('/') + name + QStringLiteral(".png");
            const QImage fresh = QImage(dir_ + QLatin1Char('/') + name + QStringLiteral(".png"))
                                     .convertToFormat(QImage::Format_RGB32);
            const QImage kept = QImage(keptFile).convertToFormat(QImage::Format_RGB32);
            ASSERT_FALSE(kept.isNull()) << keptFile.toStdString() << " is missing";
            ASSERT_FALSE(fresh.isNull());
            ASSERT_EQ(fresh.size(), kept.size())
                << "the picture's size changed: take the pictures again (bash scripts/pictures.sh)";
            qint64 differing = 0;
            for (int y = 0; y < fresh.height(); ++y) {
                const QRgb* a = reinterpret_cast<const QRgb*>(fresh.constScanLine(y));
                const QRgb* b = reinterpret_cast<const QRgb*>(kept.constScanLine(y));
                for (int x = 0; x < fresh.width(); ++x) {
                    const int d = std::max({std::abs(qRed(a[x]) - qRed(b[x])),
                                            std::abs(qGreen(a[x]) - qGreen(b[x])),
                                            std::abs(qBlue(a[x]) - qBlue(b[x]))});
                    if (d > 64) ++differing;
                }
            }
            const qint64 allowed = qint64(fresh.width()) * fresh.height() / 2000;
            EXPECT_LE(differing, allowed)
                << differing << " pixels differ from " << keptFile.toStdString()
                << ": take the pictures again (bash scripts/pictures.sh) and look at them";
        }
    }

    QString dir_;
    QString kept_; // docs/pictures, when comparing
};

TEST_F(ReadmePictures, MainMenuMemberFinanceReceiptAndSeatingMap) {
    FrmTovel window;
    const StartupResult r = RunStartup(window, folder.path());
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    congregation();
    window.showNormal();
    keep(&window, QStringLiteral("main-menu"));

    members::FrmDetails* details = members::ShowMemberDetails(window.mdiArea(), 1);
    ASSERT_NE(details, nullptr);
    keep(&window, QStringLiteral("member-window"));
    for (QMdiSubWindow* sub : window.mdiArea()->subWindowList())
        if (sub->widget() != window.mainMenu() && sub->widget()->objectName() != "FrmMain")
            sub->close();

    {
        finance::FrmMany hub(&window);
        hub.Form_Load();
        hub.show();
        keep(&hub, QStringLiteral("finance-hub"));
        hub.close();
    }

    ASSERT_EQ(finance::ReceiptMoneyLine(2, 1001, true).result, finance::ReceiptResult::Issued);
    printed(QStringLiteral("דוח_קבלות"), QStringLiteral("קבלה"), QStringLiteral("receipt"), 90,
            0.47);
    printed(QStringLiteral("דוח_מפה"),
            seating::MapTitleText(QStringLiteral("אולם ראשי"), QString()),
            QStringLiteral("seating-map"), 100, 1.0);
    compareWithKept({QStringLiteral("main-menu"), QStringLiteral("member-window"),
                     QStringLiteral("finance-hub"), QStringLiteral("receipt"),
                     QStringLiteral("seating-map")});
}

} // namespace
