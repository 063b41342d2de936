// Pictures of the selection window and of a page of the sheet and of each
// card design, for a person to look at: written only when TOVEL_SHOT_DIR
// names a folder.
#include "cardfixture.h"
#include "members/frmticket.h"
#include "support/pictures.h"
#include "support/press.h"
#include "support/textfit.h"

#include <QCheckBox>
#include <QDir>
#include <QListWidget>

using namespace cardtest;
using namespace tovel::members;
using namespace tovel::reports;

namespace {

// Saves PNG pictures of the selection window and of report pages into the folder that dir_ holds.
// SetUp reads the folder's name and skips the test when there is none, otherwise it fills the
// database with members, children and photos. The test then grabs the window in two states and
// calls page for the sheet and the card designs, changing marks and settings between calls. What
// is checked is only that the pictures could be saved.
class CardScreens : public CardFixture {
protected:
    void SetUp() override {
        dir_ = qEnvironmentVariable("TOVEL_SHOT_DIR");
        if (dir_.isEmpty()) GTEST_SKIP() << "pictures only when TOVEL_SHOT_DIR is set";
        CardFixture::SetUp();
        member(1, "לוי", "דן", true, "חבר",
               {{"D_leda", "1954-09-04"},
                {"typ", "לוי"},
                {"nam_av", "יעקב"},
                {"det_P_av", "2001-03-15"},
                {"address", "הרצל 5"},
                {"telephone", "02-5551234"},
                {"selolar", "050-7771234"},
                {"woman", "רבקה"},
                {"dat_married", "1980-06-10"},
                {"Email", "dan@example.org"},
                {"חזן", 1},
                {"תיאור_חיוב0", "סבא"},
                {"תאריך_חיוב_לועזי0", "1995-01-20"},
                {"הערה", "גבאי ראשון"}});
        member(2, "כהן", "רון", true, "חבר", {{"typ", "כהן"}, {"D_leda", "1970-12-01"}});
        member(3, "אבני", "טל", true, "חבר זמני");
        member(4, "גולן", "עמית", true, "אחר");
        const char* kids[] = {"נעמה", "יוסף", "שירה"};
        for (int i = 0; i < 3; ++i) {
            // The single arg call fills every %1, so i = 0 gives 1982-02-12 for the first family
            // and 1992-02-02 for the second.
            member(10 + i, "לוי", kids[i], i == 1, "בן-חבר",
                   {{"ID_aba", 1}, {"D_leda", QString("198%1-0%1-1%1").arg(i + 2)}});
            member(20 + i, "כהן", kids[i], i != 1, "בן-חבר",
                   {{"ID_aba", 2}, {"D_leda", QString("199%1-0%1-0%1").arg(i + 2)}});
        }
        QImage face(300, 400, QImage::Format_RGB32);
        face.fill(QColor(200, 220, 240));
        for (int y = 100; y < 300; ++y)
            for (int x = 80; x < 220; ++x)
                if ((x - 150) * (x - 150) * 4 + (y - 200) * (y - 200) * 2 < 140 * 140)
                    face.setPixelColor(x, y, QColor(230, 180, 140));
        storeImage(1, face);
        storeImage(2, face.mirrored());
    }
    void TearDown() override {
        // GoogleTest calls TearDown even after a skip in SetUp, and then the base fixture was
        // never set up.
        if (dir_.isEmpty()) return;
        CardFixture::TearDown();
    }
    void storeImage(long long id, const QImage& img) { storeBytes(id, testsupport::PngBytes(img)); }
    void page(const QString& key, const QString& name) {
        // A new report for each picture, so nothing carries over from the page before.
        report rep;
        rep.שם_דוח->setText(key);
        rep.תיאור_דוח->setText(kYear);
        rep.zoom->setEditText("100");
        rep.הפעל_דוח(rep.הצג(), 1);
        EXPECT_TRUE(rep.previewTarget().image().save(QDir(dir_).filePath(name + ".png")));
    }
    QString dir_;
    // The program's fonts, as a user sees the window.
    testsupport::ProgramFonts fonts_;
};

TEST_F(CardScreens, WindowAndPages) {
    {
        FrmTicket w;
        w.show();
        auto* list = w.findChild<QListWidget*>("רשימת_חברים");
        list->item(1)->setCheckState(Qt::Checked);
        // Lets the events still waiting be handled before the window is grabbed.
        QApplication::processEvents();
        EXPECT_TRUE(w.grab().save(QDir(dir_).filePath("frmticket.png")));
        // With member-sons listed, the age frame under the card frame.
        testsupport::PressMark(w.findChild<QCheckBox*>("בן_חבר"));
        EXPECT_TRUE(w.grab().save(QDir(dir_).filePath("frmticket_age.png")));
    }
    mark({1, 2});
    page("דוח_פרטי_חבר", "sheet");
    setSetting("סוג_כרטיס_חבר", 0);
    page("כרטיסי_חבר", "cards0");
    setSetting("סוג_כרטיס_חבר", 1);
    page("כרטיסי_חבר", "cards1");
    // An empty list clears the marks, which turns the next two pages into blank cards.
    mark({});
    setSetting("סוג_כרטיס_חבר", 0);
    page("כרטיסי_חבר", "blank0");
    setSetting("סוג_כרטיס_חבר", 1);
    page("כרטיסי_חבר", "blank1");
}

} // namespace
