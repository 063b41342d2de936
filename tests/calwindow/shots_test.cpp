// Pictures of the calendar window as a user sees it: the day panel the main
// menu's button opens, the Hebrew and the civil month grids and the collapsed
// date picker. Each is drawn and checked for its size; with TOVEL_SHOT_DIR
// set the pictures are kept there as PNG files.
#include "calfixture.h"

#include <QPixmap>

using tovel::calwindow::kezv;

namespace {
void keep(QWidget& w, const QString& name) {
    const QPixmap shot = w.grab();
    EXPECT_FALSE(shot.isNull()) << name.toStdString();
    EXPECT_EQ(shot.size(), w.size());
    const QString dir = qEnvironmentVariable("TOVEL_SHOT_DIR");
    if (!dir.isEmpty()) {
        EXPECT_TRUE(shot.save(dir + "/" + name + ".png"));
    }
}
} // namespace

TEST_F(CalFixture, WindowPictures) {
    {
        kezv w;
        showActive(w);
        keep(w, "kezv-day-panel");
        clickMenu(w, "זמנים_ארועים_חודשי(1)");
        EXPECT_TRUE(w.gridShown());
        keep(w, "kezv-hebrew-grid");
        clickMenu(w, "אזרחי_עברי");
        keep(w, "kezv-civil-grid");
    }
    kezv picker(nullptr, QStringLiteral("05/03/2009"));
    showActive(picker);
    EXPECT_EQ(picker.heightTwips(), 1910);
    keep(picker, "kezv-picker");
}
