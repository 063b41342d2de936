// The one rounding of balances: to the decimals of the money format, halves
// away from zero, read as the decimal the sum stands for; the figure and its
// brackets; and the same routine reached from SQL.
#include "common/money.h"
#include "common/shownquery.h"
#include "support/tempfolder.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <cmath>
#include <gtest/gtest.h>

using namespace tovel;

namespace {

TEST(Money, DecimalsOfTheFormat) {
    const struct {
        const char* format;
        int decimals;
        const char* digits;
    } cases[] = {
        {"#,##0", 0, "#,##0"},  {"#,##0.00 ₪", 2, "#,##0.00"},  {"#,##0.000 $", 3, "#,##0.000"},
        {"#,##0 ", 0, "#,##0"}, {"#,##0.0 ש\"ח", 1, "#,##0.0"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MoneyFormatDecimals(QString::fromUtf8(c.format)), c.decimals) << c.format;
        EXPECT_EQ(MoneyDigitsFormat(QString::fromUtf8(c.format)), c.digits) << c.format;
    }
}

TEST(Money, RoundsHalvesAwayFromZeroAsTheDecimalTheSumStandsFor) {
    const struct {
        double value;
        int decimals;
        double rounded;
    } cases[] = {
        {634.5, 0, 635},
        {634.5, 2, 634.5},
        {-634.5, 0, -635},
        {24.75, 1, 24.8},
        {-24.75, 1, -24.8},
        {899.99, 0, 900},
        {899.99, 2, 899.99},
        {0.4, 0, 0},
        {-0.4, 0, 0},
        {100.5 - 100, 0, 1},
        // Sums whose binary value lies just below the half they stand for.
        {0.1 + 0.2 + 0.2, 0, 1},
        {1.005, 2, 1.01},
        {2.675, 2, 2.68},
        {-2.675, 2, -2.68},
        {3164.26 - 1e-12, 2, 3164.26},
        {0.004999, 2, 0},
        {1234567.125, 2, 1234567.13},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(RoundMoney(c.value, c.decimals), c.rounded)
            << c.value << " to " << c.decimals;
        EXPECT_FALSE(std::signbit(RoundMoney(c.value, c.decimals)) && c.rounded == 0)
            << "no minus zero for " << c.value;
    }
}

TEST(Money, FiguresAndBrackets) {
    const struct {
        double value;
        const char* format;
        const char* figure;
        const char* balance;
    } cases[] = {
        {-634.5, "#,##0.00", "634.50", "(634.50)"},
        {24.75, "#,##0.00", "24.75", "24.75"},
        {-899.99, "#,##0.00", "899.99", "(899.99)"},
        {3164.26, "#,##0.00 ₪", "3,164.26 ₪", "3,164.26 ₪"},
        {-3164.26, "#,##0.00 ₪", "3,164.26 ₪", "(3,164.26 ₪)"},
        {-634.5, "#,##0", "635", "(635)"},
        {-0.004, "#,##0.00", "0.00", "0.00"}, // rounds to nothing: no brackets
        {-0.4, "#,##0", "0", "0"},
        {-53, "#,##0 ", "53 ", "(53) "}, // the format's closing blank stays outside
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MoneyFigure(c.value, QString::fromUtf8(c.format)), QString::fromUtf8(c.figure))
            << c.value << " " << c.format;
        EXPECT_EQ(BalanceText(c.value, QString::fromUtf8(c.format)), QString::fromUtf8(c.balance))
            << c.value << " " << c.format;
    }
}

TEST(Money, SqlListsUseTheSameRounding) {
    TempFolder folder;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "money_test");
        db.setDatabaseName(folder.file("m.db"));
        ASSERT_TRUE(db.open());
        EXPECT_TRUE(RegisterMoneySql(db));
        EXPECT_TRUE(RegisterMoneySql(db)); // again: nothing to do
        const struct {
            double value;
            int decimals;
            const char* format;
        } cases[] = {{2.675, 2, "#,##0.00"},
                     {-634.5, 0, "#,##0"},
                     {0.1 + 0.2 + 0.2, 0, "#,##0"},
                     {-3164.26, 2, "#,##0.00"}};
        for (const auto& c : cases) {
            QSqlQuery q(db);
            ASSERT_TRUE(q.prepare("SELECT MONEYROUND(?, ?), BALANCETEXT(?, ?)"));
            q.addBindValue(c.value);
            q.addBindValue(c.decimals);
            q.addBindValue(c.value);
            q.addBindValue(QString::fromUtf8(c.format));
            ASSERT_TRUE(q.exec() && q.next());
            EXPECT_DOUBLE_EQ(q.value(0).toDouble(), RoundMoney(c.value, c.decimals)) << c.value;
            EXPECT_EQ(q.value(1).toString(), BalanceText(c.value, QString::fromUtf8(c.format)));
        }
        // A sum in SQL is rounded as its exact value, not as its parts.
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec("SELECT BALANCETEXT(-634.5 + 24.75 - 899.99 + 4674, '#,##0.00')"));
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toString(), "3,164.26");
        db.close();
    }
    QSqlDatabase::removeDatabase("money_test");
    EXPECT_FALSE(RegisterMoneySql(QSqlDatabase()));
}

// An amount shown without a money format is the stored number whole: every
// decimal it holds, never rounded to fewer digits nor in exponent form; a
// grid's model gives a real number so, and every other value as it stands.
TEST(Money, PlainAmountsAreTheStoredNumberWhole) {
    const struct {
        double value;
        const char* shown;
    } cases[] = {
        {0.01, "0.01"},
        {12345.67, "12345.67"},
        {999999.99, "999999.99"},
        {9876543.21, "9876543.21"},
        {-0.01, "-0.01"},
        {1234567.89, "1234567.89"},
        {100, "100"},
        {12.5, "12.5"},
        {0, "0"},
        {-0.0, "0"},
        // A sum read at 15 digits, as the decimal it stands for.
        {0.1 + 0.2, "0.3"},
        // Large and small, never in exponent form.
        {1e15, "1000000000000000"},
        {123456789012.34, "123456789012.34"},
        {0.00001, "0.00001"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PlainAmount(c.value), c.shown) << c.shown;
        EXPECT_EQ(ShownValue(QVariant(c.value)), QVariant(QString::fromUtf8(c.shown))) << c.shown;
    }
    // Whole numbers, texts and empty cells are shown as the query gives them.
    for (const QVariant& v : {QVariant(qlonglong(12)), QVariant(QStringLiteral("12345.67")),
                              QVariant(QString()), QVariant()})
        EXPECT_EQ(ShownValue(v), v) << v.toString().toStdString();
}

} // namespace
