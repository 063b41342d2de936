// The program's own short-date format.
#include "platform/regional.h"

#include <QLocale>
#include <gtest/gtest.h>

using namespace tovel;

namespace {

TEST(Regional, ShortDateFormatIsAProgramSetting) {
    QString saved = "untouched";
    ASSERT_TRUE(GetLocale(LOCALE_SSHORTDATE, saved));
    EXPECT_EQ(saved, "dd/MM/yyyy"); // day first from the start of the run
    const QString system = QLocale::system().dateFormat(QLocale::ShortFormat);

    EXPECT_NE(SetLocale(LOCALE_SSHORTDATE, "yyyy-MM-dd"), 0);
    QString now;
    ASSERT_TRUE(GetLocale(LOCALE_SSHORTDATE, now));
    EXPECT_EQ(now, "yyyy-MM-dd");
    EXPECT_EQ(ShortDateFormat(), "yyyy-MM-dd");
    // The system's own format is not touched.
    EXPECT_EQ(QLocale::system().dateFormat(QLocale::ShortFormat), system);

    EXPECT_NE(SetLocale(LOCALE_SSHORTDATE, saved), 0);
    EXPECT_EQ(ShortDateFormat(), "dd/MM/yyyy");
}

TEST(Regional, OtherItemsAndEmptyValuesAreRefused) {
    QString v = "kept";
    EXPECT_FALSE(GetLocale(32, v));
    EXPECT_EQ(v, "kept"); // a failed read leaves the variable alone
    EXPECT_EQ(SetLocale(32, "x"), 0);
    EXPECT_EQ(SetLocale(LOCALE_SSHORTDATE, ""), 0);
    EXPECT_EQ(ShortDateFormat(), "dd/MM/yyyy");
}

} // namespace
