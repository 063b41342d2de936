// The calendar window's entry fields as a user sees them: each year shows
// whole in its box, clear of the up-down that stands over the box's end.
#include "calfixture.h"

#include "support/textfit.h"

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

} // namespace
