// The calendar window's entry fields as a user sees them: each year shows
// whole in its box, clear of the up-down that stands over the box's end.
#include "calfixture.h"

#include "support/captionink.h"
#include "support/textfit.h"

#include <QLabel>

using tovel::calwindow::kezv;

namespace {

class FieldsFit : public CalFixture {
protected:
    testsupport::ProgramFonts fonts_;
};

// The Hebrew year with the most letters ("תתקצט", 5999) and one of today's
// kind, in the window and in the picker.
TEST_F(FieldsFit, EachYearShowsWholeBesideItsUpDown) {
    const struct {
        const char* civilYear;
        const char* hebrewYear;
    } years[] = {{"2025", "תשפה"}, {"2239", "תתקצט"}};
    for (bool picker : {false, true}) {
        std::unique_ptr<kezv> w =
            picker ? std::make_unique<kezv>(nullptr, QStringLiteral("05/03/2009"))
                   : std::make_unique<kezv>();
        showActive(*w);
        for (const auto& y : years) {
            typeInto(*w, "yer", QString::fromUtf8(y.civilYear));
            auto* year = child<QLineEdit>(*w, "שנה");
            auto* civil = child<QLineEdit>(*w, "yer");
            ASSERT_TRUE(year && civil);
            EXPECT_EQ(year->text(), QString::fromUtf8(y.hebrewYear));
            EXPECT_EQ(civil->text(), QString::fromUtf8(y.civilYear));
            EXPECT_EQ(testsupport::LineEditFault(year, child<QWidget>(*w, "mp_shna")).toStdString(),
                      "")
                << (picker ? "picker" : "window");
            EXPECT_EQ(testsupport::LineEditFault(civil, child<QWidget>(*w, "mp_yer")).toStdString(),
                      "")
                << (picker ? "picker" : "window");
        }
    }
}

// The letter of the thousands, as the window draws it in its grey box, stands
// at least four fifths as tall as the window's own text draws it: measured
// in the window's picture, in the window and in the picker.
TEST_F(FieldsFit, TheThousandsLetterIsDrawnLegibly) {
    for (bool picker : {false, true}) {
        SCOPED_TRACE(picker ? "picker" : "window");
        std::unique_ptr<kezv> w =
            picker ? std::make_unique<kezv>(nullptr, QStringLiteral("05/03/2009"))
                   : std::make_unique<kezv>();
        showActive(*w);
        auto* thousands = child<QLabel>(*w, "אלפים");
        ASSERT_TRUE(thousands);
        ASSERT_EQ(thousands->text(), QStringLiteral("ה"));
        const QImage shot = w->grab().toImage();
        const QRect inside(thousands->mapTo(w.get(), QPoint(2, 2)),
                           thousands->size() - QSize(4, 4));
        const int drawn = testsupport::InkIn(shot, inside, 160).height();

        QLabel own(QStringLiteral("ה"));
        own.setFont(w->font());
        own.resize(60, 40);
        const QImage ownShot = own.grab().toImage();
        const int ownRows = testsupport::InkIn(ownShot, ownShot.rect(), 160).height();
        ASSERT_GT(ownRows, 3);
        EXPECT_GE(drawn, 0.8 * ownRows) << "the window's own text draws it " << ownRows << " rows";
        // Inside its box, with a row clear above and below.
        EXPECT_LE(drawn, inside.height() - 2);
    }
}

} // namespace
