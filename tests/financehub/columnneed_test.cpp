// The room the hub's grids give a column: that of its widest cell, measured
// as the grid draws it, though the grid measures each kind of figure once.
// A column of 20,000 receipt numbers, sums of every size in the money
// format, dates and names, on the receipts grid with the program's faces.
#include "hub.h"

#include "common/money.h"
#include "finance/hubgrid.h"
#include "platform/fittext.h"
#include "platform/twips.h"

#include <QFontMetricsF>
#include <QStandardItemModel>
#include <QStyle>
#include <QTableView>
#include <cmath>

using namespace hubtest;

namespace {

struct ColumnCase {
    const char* name;
    std::function<QStringList()> texts;
};

void PrintTo(const ColumnCase& c, std::ostream* os) {
    *os << c.name;
}

QStringList receiptNumbers() {
    QStringList t;
    for (int i = 1; i <= 20000; ++i)
        t << QString::number(i);
    return t;
}

QStringList sums() {
    QStringList t;
    for (double v : {0.0, 1.0, 11.11, 18.0, 111.1, 1111.11, 9876543.21, 18753086.43, 11111111.11,
                     -1.0, -1111.11, -18753086.43, -11111111.11, 40404040.4})
        t << tovel::BalanceText(v, QStringLiteral("#,##0.00")) << tovel::PlainAmount(v);
    return t;
}

QStringList dates() {
    QStringList t;
    for (QDate d(2005, 1, 1); d.year() < 2026; d = d.addDays(1))
        t << d.toString(QStringLiteral("dd/MM/yyyy"));
    return t;
}

QStringList names() {
    return {QStringLiteral("כהן אברהם"),
            QStringLiteral("ישראלי דן"),
            QStringLiteral("שטרנברג-רוזנצוויג מרדכי"),
            QStringLiteral("לוי 1111"),
            QStringLiteral("מבוטל"),
            QStringLiteral("Cohen 1111.11")};
}

class HubColumns : public Hub, public ::testing::WithParamInterface<ColumnCase> {};

TEST_P(HubColumns, NeedTheRoomOfTheirWidestCell) {
    open();
    QTableView* g = grid("רשת_קבלות");
    ASSERT_NE(g, nullptr);
    const QStringList texts = GetParam().texts();
    QStandardItemModel model(int(texts.size()), 1);
    for (int r = 0; r < texts.size(); ++r)
        model.setItem(r, 0, new QStandardItem(texts[r]));
    // Each cell measured alone, as the grid draws it: at the grid's font,
    // and at the narrowest a cell without room is drawn.
    const QFontMetrics fm(g->font());
    const auto* fit = qobject_cast<const tovel::FitTextDelegate*>(g->itemDelegate());
    ASSERT_NE(fit, nullptr);
    const int margin = g->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, g) + 1;
    int widest = 0, narrowest = 0;
    for (const QString& text : texts) {
        widest = std::max(widest, fm.horizontalAdvance(text));
        const QFont f = fit->cellFont(g->font(), text, 1);
        narrowest = std::max(narrowest,
                             static_cast<int>(std::ceil(QFontMetricsF(f).horizontalAdvance(text))));
    }
    EXPECT_EQ(tovel::finance::ColumnNeedTwips(g, &model, 0),
              static_cast<int>(std::ceil(tovel::pixelsToTwips(widest + 2 * margin + 2))));
    EXPECT_EQ(tovel::finance::ColumnLeastTwips(g, &model, 0),
              static_cast<int>(std::ceil(tovel::pixelsToTwips(narrowest + 2 * margin + 1))));
}

INSTANTIATE_TEST_SUITE_P(Kinds, HubColumns,
                         ::testing::Values(ColumnCase{"receipts", receiptNumbers},
                                           ColumnCase{"sums", sums}, ColumnCase{"dates", dates},
                                           ColumnCase{"names", names}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
