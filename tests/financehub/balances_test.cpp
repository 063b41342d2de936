// One member's balance read three ways: the donors grid, the members'
// balances report and his account statement show the same figure, rounded
// once to the money format's decimals, and the balances' total is the sum of
// the exact balances; all equal to sums that the sqlite3 program computes.
// And the grid never cuts a figure, also once it has scroll bars.
#include "hub.h"

#include "common/vbvalue.h"
#include "finance/hubgrid.h"
#include "finance/statement.h"
#include "reports/engine/printers.h"
#include "reports/engine/proprtis.h"
#include "reports/engine/report.h"
#include "reports/engine/reportregistry.h"
#include "reports/engine/reportservices.h"
#include "support/pdftext.h"
#include "support/press.h"

#include <QPrinter>
#include <QProcess>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>
#include <cmath>

using namespace hubtest;
using tovel::reports::report;

namespace {

class Balances : public Hub {
protected:
    void SetUp() override {
        Hub::SetUp();
        ASSERT_TRUE(dir_.isValid());
        tovel::reports::setPrinterListProvider([] { return tovel::reports::PrinterList{}; });
        tovel::reports::UnloadProprtis();
        tovel::reports::setSynTitleProvider([] { return QStringLiteral("בית כנסת אוהל משה"); });
        tovel::reports::setHebDatTodayProvider([] { return QStringLiteral("ל - אדר א   ה'תשפד"); });
        tovel::reports::setCreditLine(QStringLiteral("טובלון - www.tovelon.co.il"));
        tovel::finance::RegisterReceiptReports();
    }
    void TearDown() override {
        for (const char* key : {"דוח_קבלות", "Account", "Balance", "BalanceAll"})
            tovel::reports::UnregisterReport(QString::fromUtf8(key));
        tovel::reports::ProgramPrinter().setOutputFileName(QString());
        tovel::reports::UnloadProprtis();
        tovel::reports::setPrinterListProvider({});
        tovel::reports::setSynTitleProvider({});
        tovel::reports::setHebDatTodayProvider({});
        Hub::TearDown();
    }
    QTableView* donors() { return Find<QTableView>(hub_.get(), "ReshetTormim"); }
    // The grid's balance text of a member, as the grid shows it.
    QString gridBalance(long long member) {
        auto* m = static_cast<tovel::finance::HubGridModel*>(donors()->model());
        for (int r = 0; r < m->rowCount(); ++r)
            if (m->cell(r, "Memb").toLongLong() == member) return m->index(r, 0).data().toString();
        return "<not listed>";
    }
    // Presses a report button of the donors page; the report window that it
    // shows prints every page to a PDF file, whose text comes back.
    QString printFrom(const QString& button, const QString& name) {
        const QString pdf = dir_.filePath(name);
        tovel::reports::ProgramPrinter().setOutputFileName(pdf);
        WhenModal watch([](QWidget* w) {
            auto* rep = dynamic_cast<report*>(w);
            ASSERT_NE(rep, nullptr);
            // A report of one page prints with its page button.
            testsupport::Press(rep->הדפס->isEnabled() ? rep->הדפס : rep->הדפס_דף);
        });
        PressAt(hub_.get(), button);
        EXPECT_EQ(watch.seen, "report") << button.toStdString();
        if (!qEnvironmentVariable("TOVEL_SHOT_DIR").isEmpty())
            QFile::copy(pdf, qEnvironmentVariable("TOVEL_SHOT_DIR") + "/" + name);
        return testsupport::PdfText(pdf, testsupport::PdfLayout::Columns);
    }
    // One number per member (or one in all) that the sqlite3 program computes
    // over the data file: the balance, unpaid less paid, of the dated lines.
    static QStringList sqlite(const QString& select, const QString& tail) {
        QProcess p;
        p.start("sqlite3", {DbMain().databaseName(),
                            "SELECT " + select +
                                " FROM TBteromot WHERE coalesce(CASE WHEN שולם THEN תאריך_תשלום "
                                "ELSE תאריך_התחייבות END, '') <> '' " +
                                tail});
        EXPECT_TRUE(p.waitForFinished(30000));
        return QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    }
    // A printed or shown figure read back: brackets make it negative.
    static double figure(const QString& text) {
        QString digits;
        for (QChar c : text)
            if (c.isDigit() || c == '.') digits += c;
        return text.contains('(') || text.contains(')') ? -digits.toDouble() : digits.toDouble();
    }
    QTemporaryDir dir_;
};

TEST_F(Balances, GridBalancesReportAndStatementShowOneFigure) {
    AddMember(1, "כהן", "משה");
    AddMember(2, "לוי", "דוד");
    AddMember(3, "מזרחי", "יוסף");
    AddMember(4, "פרץ", "אבי");
    // Credits of 634.50 and 899.99, debts of 24.75 and 4,674.00: in all a
    // debt of 3,164.26, which whole units would make 3,164.
    Line(1, 1, 365.50, false, "2024-01-10");
    Line(2, 1, 1000, true, "2024-01-20");
    Line(3, 2, 100.25, false, "2024-01-11");
    Line(4, 2, 24.50, false, "2024-01-12");
    Line(5, 2, 100, true, "2024-01-13");
    Line(6, 3, 899.99, true, "2024-02-01");
    Line(7, 4, 4000, false, "2023-12-01");
    Line(8, 4, 674, false, "2024-02-02");
    Insert("TBteromot", {{"ID", 9}, {"IDחבר", 2}, {"סכום", 70.0}, {"שולם", false}}); // no date
    const QStringList sums = sqlite("IDחבר || '|' || sum(CASE WHEN שולם THEN -סכום ELSE סכום END)",
                                    "GROUP BY IDחבר ORDER BY IDחבר");
    ASSERT_EQ(sums.size(), 4);
    const double total =
        sqlite("sum(CASE WHEN שולם THEN -סכום ELSE סכום END)", "").value(0).toDouble();
    EXPECT_NEAR(total, 3164.26, 1e-9);

    open();
    // The grid, the balances report and each statement.
    const QString listed = printFrom("Account(2)", "balances.pdf");
    const QStringList listedLines = listed.split('\n');
    auto* grid = donors();
    for (const QString& row : sums) {
        const long long member = row.section('|', 0, 0).toLongLong();
        const double exact = row.section('|', 1, 1).toDouble();
        SCOPED_TRACE(member);
        const QString shown = gridBalance(member);
        const QString digits = tovel::FormatNumber(std::fabs(exact), "#,##0.00");
        EXPECT_EQ(shown, exact < 0 ? "(" + digits + ")" : digits);
        EXPECT_NEAR(figure(shown), exact, 0.005);
        // The balances report: the member's line carries the same figure,
        // in the money format, in brackets for a credit.
        const QString name =
            Value("SELECT family FROM TBmitpall WHERE ID = ?", {member}).toString();
        QString line;
        for (const QString& l : listedLines)
            if (testsupport::Bare(l).contains(name)) line = l;
        ASSERT_FALSE(line.isEmpty()) << listed.toStdString();
        EXPECT_TRUE(line.contains(digits) && line.contains("₪")) << line.toStdString();
        EXPECT_EQ(line.contains('(') || line.contains(')'), exact < 0) << line.toStdString();
        // The statement of the member, for the whole period: its closing
        // balance (paid less unpaid: a credit in brackets) is the figure.
        for (int r = 0; r < grid->model()->rowCount(); ++r)
            if (static_cast<tovel::finance::HubGridModel*>(grid->model())
                    ->cell(r, "Memb")
                    .toLongLong() == member) {
                const QRect cell = grid->visualRect(grid->model()->index(r, 4));
                QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
            }
        ASSERT_EQ(hub_->Memb(), member);
        Press(hub_.get(), "all"); // "הצג הכל": every date
        const QString statement = printFrom("Account(0)", QString("statement-%1.pdf").arg(member));
        const QString words = exact > 0 ? "יתרת חובה" : "יתרת זכות";
        QString closing;
        for (const QString& l : statement.split('\n'))
            if (l.contains(words)) closing = l;
        ASSERT_FALSE(closing.isEmpty()) << statement.toStdString();
        EXPECT_TRUE(closing.contains(digits) && closing.contains("₪")) << closing.toStdString();
        EXPECT_EQ(closing.contains('(') || closing.contains(')'), exact < 0)
            << closing.toStdString();
    }
    // The total: the exact balances added, rounded once.
    EXPECT_TRUE(listed.contains("3,164.26")) << listed.toStdString();
    EXPECT_FALSE(listed.contains("3,164.00")) << listed.toStdString();
    EXPECT_TRUE(listed.contains("יתרת חובה"));
}

// With many members the grid has a vertical scroll bar: the columns share
// the room beside it, and each balance shows whole at the grid's font, also
// scrolled to the end, as the pixels of a picture of the grid show.
// The print properties of a report the donors' page runs for a member, a
// period or its choices are titled with the report's name, as its button
// words it, not with what it was run for ("0*5*0").
TEST_F(Balances, ThePropertiesOfTheStatementsAndBalancesNameTheReport) {
    AddMember(1, "כהן", "משה");
    Line(1, 1, 100, false, "2024-01-10");
    open();
    const struct {
        const char* button;
        const char* title;
    } cases[] = {{"Account(0)", "מאפיינים לדוח חשבון חבר"},
                 {"Account(2)", "מאפיינים לדוח יתרות חברים"},
                 {"Account(3)", "מאפיינים לדוח תנועות כללי"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        QString title;
        WhenModal shown([&](QWidget* w) {
            auto* rep = dynamic_cast<report*>(w);
            ASSERT_NE(rep, nullptr);
            WhenModal properties([&](QWidget* p) {
                title = p->windowTitle();
                auto* window = dynamic_cast<tovel::reports::Proprtis*>(p);
                ASSERT_NE(window, nullptr);
                testsupport::Press(window->אישור[1]); // "סיים"
            });
            testsupport::Press(rep->מאפיינים);
            EXPECT_EQ(properties.seen, "Proprtis");
            testsupport::Press(rep->סגור);
        });
        PressAt(hub_.get(), c.button);
        EXPECT_EQ(shown.seen, "report");
        EXPECT_EQ(title, QString::fromUtf8(c.title));
    }
}

TEST_F(Balances, TheGridNeverCutsAFigure) {
    const double balances[] = {-634.50, 24.75, -899.99, 4674.00, -1234567.89};
    Exec("BEGIN");
    for (int i = 1; i <= 60; ++i) {
        AddMember(i, QString("משפחה%1").arg(i), "פלוני");
        const double b = balances[i % 5];
        Line(i, i, std::abs(b), b < 0, "2024-01-15");
    }
    Exec("COMMIT");
    open();
    QTableView* grid = donors();
    ASSERT_EQ(grid->model()->rowCount(), 60);
    ASSERT_TRUE(grid->verticalScrollBar()->isVisible());
    grid->horizontalScrollBar()->setValue(grid->horizontalScrollBar()->maximum());
    grid->verticalScrollBar()->setValue(grid->verticalScrollBar()->maximum());
    QApplication::processEvents();
    const QImage picture = grid->grab().toImage();
    const QPoint origin = grid->viewport()->mapTo(grid, QPoint(0, 0));
    const QRect viewport(origin, grid->viewport()->size());
    int checked = 0;
    for (int r = 0; r < grid->model()->rowCount(); ++r) {
        const QModelIndex i = grid->model()->index(r, 0);
        const QRect cell = grid->visualRect(i).translated(origin);
        if (!viewport.contains(cell.center())) continue;
        const QString text = i.data().toString();
        SCOPED_TRACE(text.toStdString());
        // The whole cell is in view, and its text is drawn at the grid's font.
        EXPECT_TRUE(viewport.contains(cell)) << cell.x() << " " << cell.width();
        EXPECT_EQ(tovel::finance::CellFont(grid, i).pointSizeF(), grid->font().pointSizeF());
        // Ink: the text's dark pixels, inside the cell's borders.
        int left = -1, right = -1;
        const QRect inside = cell.adjusted(1, 2, -1, -1).intersected(picture.rect());
        for (int x = inside.left(); x < inside.right(); ++x)
            for (int y = inside.top(); y < inside.bottom(); ++y)
                if (qGray(picture.pixel(x, y)) < 110) {
                    if (left < 0) left = x;
                    right = x;
                }
        ASSERT_GE(left, 0);
        // Nothing runs into the cell's edges, and the ink is as wide as the
        // whole text (brackets included).
        EXPECT_GT(left, cell.left() + 1);
        EXPECT_LT(right, cell.right() - 1);
        const int advance = QFontMetrics(grid->font()).horizontalAdvance(text);
        EXPECT_GE(right - left + 1, advance - 3) << advance;
        ++checked;
    }
    EXPECT_GT(checked, 5);
}

} // namespace
