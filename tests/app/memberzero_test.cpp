// A member numbered 0, as an older or converted file may hold him, through
// the real start-up and then the windows that clean up rows without a
// member: the start-up gives him a number of his own and his pledges,
// payments, receipts and honours go with him, so the finance hub and the
// honours list, opened from the main menu, find all of them his.
#include "app/frmmain.h"
#include "app/frmtovel.h"
#include "app/startup.h"
#include "db/linkaudit.h"
#include "shellfixture.h"
#include "support/longvalues.h"
#include "support/press.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTest>
#include <QTimer>

using namespace tovel;

namespace {

// The file as an older version left it: member 0 (the longest names a
// member holds) with a pledge, a payment and its receipt, an honour and
// its pledge, a seat of hall א held by his name, and a son of status "בן-חבר" whose
// head number is 0, which names no head; member 1 and 2 besides.
const char* const kOlderFile[] = {
    "INSERT INTO TBmitpall (ID, family, privt, status, ID_aba) VALUES "
    "(0, :family, :privt, 'חבר', 0), (1, 'כהן', 'משה', 'חבר', 0), "
    "(2, :family, 'בני', 'בן-חבר', 0)",
    "INSERT INTO TBteromot (ID, IDחבר, סכום, סיבה, שולם, type, תאריך_התחייבות, תאריך_תשלום, "
    "מספר_קבלה, הופק) VALUES "
    "(1, 0, 180, 'נדר', 0, 1, '2024-01-01', NULL, NULL, 0), "
    "(2, 0, 180, 'נדר', 1, 1, NULL, '2024-02-01', 1, 1), "
    "(3, 0, 36, 'שלישי', 0, 1, '2024-10-26', NULL, NULL, 0), "
    "(4, 1, 50, 'נדבה', 0, 1, '2024-01-01', NULL, NULL, 0)",
    "INSERT INTO TBkabalot (ID, שורה, IDחבר, לכבוד, סכום, typ, type) VALUES "
    "(1, 0, 0, :privt, 180, 'TBteromot', 1)",
    "INSERT INTO TBaliot (ID, IDחבר, עליה, עליהID, שנה, פרשה, תאריך, IDתרומה) VALUES "
    "(1, 0, 'שלישי', 2, 'תשפה', 'בראשית', '2024-10-26', 3), "
    "(2, 1, 'רביעי', 3, 'תשפה', 'בראשית', '2024-10-26', NULL)",
    "INSERT INTO TBezormap (ID, אזור) VALUES (1, 'א')",
    "INSERT INTO TBmap (אזור, ID, IDחבר, family, privt) VALUES ('א', 1, 0, :family, :privt)",
};

struct Opening {
    const char* button; // of the main menu
    const char* window; // the modal window it opens
    const char* close;  // the window's button that closes it
};

class MemberZero : public RealStartupFixture, public ::testing::WithParamInterface<Opening> {
protected:
    void SetUp() override {
        RealStartupFixture::SetUp();
        // The older file: a current schema, holding the rows above.
        QString error;
        ASSERT_TRUE(OpenDataFiles(folder.path(), &error)) << error.toStdString();
        for (const char* sql : kOlderFile) {
            QSqlQuery q(DbMain());
            ASSERT_TRUE(q.prepare(QString::fromUtf8(sql))) << sql;
            const QString text = QString::fromUtf8(sql);
            if (text.contains(QStringLiteral(":family")))
                q.bindValue(QStringLiteral(":family"), testsupport::kLongestFamily);
            if (text.contains(QStringLiteral(":privt")))
                q.bindValue(QStringLiteral(":privt"), testsupport::kLongestPrivt);
            ASSERT_TRUE(q.exec()) << sql << q.lastError().text().toStdString();
        }
        CloseDataFiles();
        window = std::make_unique<FrmTovel>();
        const StartupResult r = RunStartup(*window, folder.path());
        ASSERT_TRUE(r.ok) << r.error.toStdString();
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    void TearDown() override {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != window.get() && w->isVisible()) w->close();
        window.reset();
        RealStartupFixture::TearDown();
    }
    // Opens the window from the main menu and closes it by its own button
    // once it shows (its load has run).
    void openAndClose(const Opening& o) {
        QString seen;
        QTimer watch;
        watch.setInterval(10);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            QWidget* w = QApplication::activeModalWidget();
            if (!w || w->objectName() != QString::fromUtf8(o.window)) return;
            watch.stop();
            seen = w->objectName();
            auto* close = w->findChild<QAbstractButton*>(QString::fromUtf8(o.close));
            ASSERT_NE(close, nullptr) << o.close;
            testsupport::Press(close);
            if (w->isVisible()) w->close();
        });
        watch.start();
        auto* b = window->mainMenu()->findChild<QAbstractButton*>(QString::fromUtf8(o.button));
        ASSERT_NE(b, nullptr) << o.button;
        testsupport::Press(b);
        watch.stop();
        EXPECT_EQ(seen, QString::fromUtf8(o.window));
    }
    static QString rows(const QString& sql) {
        QStringList out;
        QSqlQuery q(DbMain());
        q.setForwardOnly(true);
        EXPECT_TRUE(q.exec(sql)) << sql.toStdString() << q.lastError().text().toStdString();
        while (q.next())
            out << q.value(0).toString();
        return out.join(u' ');
    }
    std::unique_ptr<FrmTovel> window;
};

TEST_P(MemberZero, HisRowsTakeHisNewNumberAndTheWindowsKeepThem) {
    openAndClose(GetParam());
    // The highest member number + 1, as the key repair gives it.
    const QString him = rows(QStringLiteral("SELECT ID FROM TBmitpall WHERE privt = '%1'")
                                 .arg(testsupport::kLongestPrivt));
    EXPECT_EQ(him, QStringLiteral("3"));
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM TBmitpall WHERE ID = 0")),
              QStringLiteral("0"));
    // His pledge, his payment and his honour's pledge, under his number.
    EXPECT_EQ(rows(QStringLiteral("SELECT ID || ':' || IDחבר || ':' || CAST(סכום AS INTEGER) "
                                  "FROM TBteromot ORDER BY ID")),
              QStringLiteral("1:3:180 2:3:180 3:3:36 4:1:50"));
    // The receipt of his payment still names him, and the line its receipt.
    EXPECT_EQ(rows(QStringLiteral("SELECT ID || ':' || IDחבר FROM TBkabalot")),
              QStringLiteral("1:3"));
    EXPECT_EQ(rows(QStringLiteral("SELECT מספר_קבלה FROM TBteromot WHERE ID = 2")),
              QStringLiteral("1"));
    // His honour, with its pledge.
    EXPECT_EQ(rows(QStringLiteral("SELECT ID || ':' || IDחבר || ':' || ifnull(IDתרומה, '-') FROM "
                                  "TBaliot ORDER BY ID")),
              QStringLiteral("1:3:3 2:1:-"));
    // The seat is held by his name; its 0, and the son's head number 0,
    // name no member and stay as they were.
    EXPECT_EQ(rows(QStringLiteral("SELECT CAST(IDחבר AS INTEGER) || ':' || privt FROM TBmap")),
              QStringLiteral("0:") + testsupport::kLongestPrivt);
    EXPECT_EQ(rows(QStringLiteral("SELECT ID_aba FROM TBmitpall WHERE ID = 2")),
              QStringLiteral("0"));
    QString error;
    const QVector<BrokenRule> broken = AuditDataFile(DbMain(), {}, &error);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    EXPECT_TRUE(broken.isEmpty()) << BrokenRulesText(broken).join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Windows, MemberZero,
                         ::testing::Values(Opening{"Command1(2)", "FrmMany", "סגור"},
                                           Opening{"Command1(8)", "FrmToGoUp", "סיים"}),
                         [](const ::testing::TestParamInfo<Opening>& i) {
                             return std::string(i.param.window);
                         });

} // namespace
