// The stored Windows font names resolve to installed stand-ins.
#include "platform/fonts.h"
#include "support/tools.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <gtest/gtest.h>

using namespace tovel;

namespace {

TEST(Fonts, EveryNameInUseHasAnInstalledStandIn) {
    const QStringList missing = installFontSubstitutions();
    EXPECT_TRUE(missing.isEmpty()) << missing.join(", ").toStdString();
    for (const FontSubstitution& s : fontSubstitutionTable()) {
        const QStringList subs = installedSubstitutes(s.name);
        ASSERT_FALSE(subs.isEmpty()) << s.name.toStdString();
        // The first installed stand-in is what a font of that name shows.
        const QFontInfo info(QFont(s.name, 12));
        EXPECT_EQ(info.family(), subs.first()) << s.name.toStdString();
        EXPECT_TRUE(QFontDatabase::writingSystems(subs.first()).contains(QFontDatabase::Hebrew))
            << subs.first().toStdString();
    }
}

TEST(Fonts, DavidIsTheCulmusDavid) {
    installFontSubstitutions();
    REQUIRE_TOOL(QFontDatabase::families().contains("David CLM"),
                 "the culmus fonts (Debian package culmus)");
    EXPECT_EQ(QFontInfo(QFont("David", 10)).family(), "David CLM");
    EXPECT_EQ(QFontInfo(QFont("david", 10)).family(), "David CLM");
}

TEST(Fonts, UnknownNamesHaveNoStandIn) {
    EXPECT_TRUE(installedSubstitutes("No Such Font").isEmpty());
}

} // namespace
