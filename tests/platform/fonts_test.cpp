// The stored Windows font names resolve to installed stand-ins.
#include "platform/fonts.h"
#include "support/tools.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QWidget>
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

// The program's start sets its window face for the whole application (the
// tests' start does it alike): a control that names no face draws with it,
// whatever the desktop's default face is; and every face the program draws
// with is installed, so none falls back to another font.
TEST(Fonts, ControlsThatNameNoFaceTakeTheProgramsWindowFace) {
    for (const QString& face : programFaces())
        REQUIRE_TOOL(QFontDatabase::families().contains(face),
                     "the culmus and DejaVu fonts (Debian packages culmus, fonts-dejavu-core)");
    EXPECT_EQ(QFontInfo(QApplication::font()).family(), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(QApplication::font().pointSizeF(), 9);
    QWidget plain;
    EXPECT_EQ(QFontInfo(plain.font()).family(), QStringLiteral("DejaVu Sans"));
    for (const QString& face : programFaces())
        EXPECT_EQ(QFontInfo(QFont(face, 10)).family(), face);
}

TEST(Fonts, UnknownNamesHaveNoStandIn) {
    EXPECT_TRUE(installedSubstitutes("No Such Font").isEmpty());
}

} // namespace
