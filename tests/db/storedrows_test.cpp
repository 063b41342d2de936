// A window's rows read again as stored: when the user comes back to the
// window, a window of its own or one inside the main window's area, after a
// row changed on another connection to the file (as another station's save
// changes it); and, for a window that asks, after a save of this station's
// while the window is shown beside the one that saved, once no box is up.
#include "db/dbdef.h"
#include "db/schema.h"
#include "db/storedrows.h"
#include "support/dbtestutil.h"
#include "support/focus.h"
#include "support/press.h"
#include "support/tempfolder.h"

#include <QDialog>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

using namespace tovel;
using dbtest::Exec;

namespace {

class StoredRows : public ::testing::Test {
protected:
    TempFolder dir;
    QString file = dir.file(QStringLiteral("t.dat"));
    QSqlDatabase mine, other;

    void SetUp() override {
        ASSERT_TRUE(CreateDB(file));
        ASSERT_TRUE(AddTable(file, QStringLiteral("TBrows"), QStringLiteral("ID"), dbLong, 0));
        ASSERT_TRUE(OpenDb(QStringLiteral("mine"), file));
        ASSERT_TRUE(OpenDb(QStringLiteral("other"), file));
        mine = QSqlDatabase::database(QStringLiteral("mine"));
        other = QSqlDatabase::database(QStringLiteral("other"));
    }
    void TearDown() override {
        mine = other = QSqlDatabase();
        CloseDb(QStringLiteral("mine"));
        CloseDb(QStringLiteral("other"));
    }
    // Waits (at most two seconds) until `reads` is `wanted`.
    static bool waitFor(const int& reads, int wanted) {
        for (int i = 0; i < 200 && reads != wanted; ++i)
            QTest::qWait(10);
        return reads == wanted;
    }
};

// A window the user can click into.
std::unique_ptr<QLabel> window(const QString& name) {
    auto w = std::make_unique<QLabel>(name);
    w->setObjectName(name);
    w->resize(200, 120);
    return w;
}

// The user goes to another window and back after the other connection
// changed a row: the watched window reads its rows again once, whether it
// is a window of its own or one inside the main window's area.
TEST_F(StoredRows, ComingBackToTheWindowReadsTheRowsChangedMeanwhile) {
    for (const bool inArea : {false, true}) {
        SCOPED_TRACE(inArea ? "inside the area" : "a window of its own");
        auto watched = window(QStringLiteral("watched"));
        auto beside = window(QStringLiteral("beside"));
        QMdiArea area;
        QMdiSubWindow* watchedSub = nullptr;
        QMdiSubWindow* besideSub = nullptr;
        int reads = 0;
        ShowStoredRowsOnActivation(watched.get(), mine, [&] { ++reads; });
        if (inArea) {
            area.resize(700, 500);
            watchedSub = area.addSubWindow(watched.release());
            besideSub = area.addSubWindow(beside.release());
            watchedSub->setGeometry(0, 0, 300, 200);
            besideSub->setGeometry(350, 250, 300, 200);
            ASSERT_TRUE(testsupport::Activate(&area));
        }
        const auto goTo = [&](QMdiSubWindow* sub, QWidget* own) {
            if (sub)
                testsupport::Press(sub->widget());
            else
                ASSERT_TRUE(testsupport::Activate(own));
            QTest::qWait(20);
        };
        goTo(watchedSub, watched.get());
        goTo(besideSub, beside.get());
        if (inArea) {
            ASSERT_EQ(area.activeSubWindow(), besideSub);
        }
        Exec(other, QStringLiteral("INSERT INTO TBrows (ID) VALUES (1)"));
        goTo(watchedSub, watched.get());
        if (inArea) {
            ASSERT_EQ(area.activeSubWindow(), watchedSub);
        }
        EXPECT_TRUE(waitFor(reads, 1)) << reads;
        // Nothing changed since: coming back again reads nothing.
        goTo(besideSub, beside.get());
        goTo(watchedSub, watched.get());
        QTest::qWait(50);
        EXPECT_EQ(reads, 1);
        Exec(mine, QStringLiteral("DELETE FROM TBrows"));
    }
}

// A save of this station's while the watched window stands beside the one
// that saved: a window that asked for it reads its rows again without being
// activated, once the box the save put up has closed; one that did not ask
// waits for its activation.
TEST_F(StoredRows, ASaveHereIsShownBesideOnceNoBoxIsUp) {
    QMdiArea area;
    area.resize(700, 500);
    auto* asked = new QLabel(QStringLiteral("asked"));
    auto* notAsked = new QLabel(QStringLiteral("notAsked"));
    auto* saving = new QLabel(QStringLiteral("saving"));
    int askedReads = 0, notAskedReads = 0;
    ShowStoredRowsOnActivation(
        asked, mine, [&] { ++askedReads; }, AlsoReadAgain::AfterSavesHere);
    ShowStoredRowsOnActivation(notAsked, mine, [&] { ++notAskedReads; });
    area.addSubWindow(asked)->setGeometry(0, 0, 200, 150);
    area.addSubWindow(notAsked)->setGeometry(220, 0, 200, 150);
    QMdiSubWindow* savingSub = area.addSubWindow(saving);
    savingSub->setGeometry(0, 250, 300, 200);
    ASSERT_TRUE(testsupport::Activate(&area));
    testsupport::Press(saving);
    ASSERT_EQ(area.activeSubWindow(), savingSub);

    // The save's own box is up when it tells of the save.
    QDialog box(&area);
    box.setModal(true);
    box.show();
    ASSERT_EQ(QApplication::activeModalWidget(), &box);
    Exec(mine, QStringLiteral("INSERT INTO TBrows (ID) VALUES (1)"));
    RowsStoredHere();
    QTest::qWait(250);
    EXPECT_EQ(askedReads, 0) << "read under the box";
    box.close();
    EXPECT_TRUE(waitFor(askedReads, 1)) << askedReads;
    EXPECT_EQ(notAskedReads, 0);
    EXPECT_EQ(area.activeSubWindow(), savingSub);
    // Told again with nothing changed since: nothing is read.
    RowsStoredHere();
    QTest::qWait(50);
    EXPECT_EQ(askedReads, 1);
}

} // namespace
