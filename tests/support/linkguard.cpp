#include "support/linkguard.h"

#include "common/dbmain.h"
#include "db/dbdef.h"
#include "db/linkaudit.h"
#include "db/sqlitehandle.h"

#include <QHash>
#include <QStringList>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace testsupport {

namespace {

QStringList& skipped() {
    static QStringList rules;
    return rules;
}

// Each connection's count of changed rows when it was last looked at.
QHash<sqlite3*, qint64>& lookedAt() {
    static QHash<sqlite3*, qint64> counts;
    return counts;
}

void Look(QSqlDatabase db, const char* when) {
    if (!::testing::UnitTest::GetInstance()->current_test_info()) return;
    sqlite3* h = tovel::SqliteHandle(db);
    if (!h) return;
    // Only a connection that wrote since it was last looked at.
    const qint64 changes = sqlite3_total_changes64(h);
    if (changes == lookedAt().value(h, 0)) return;
    lookedAt().insert(h, changes);
    QString error;
    const QVector<tovel::BrokenRule> broken = tovel::AuditDataFile(db, skipped(), &error);
    if (!error.isEmpty()) {
        ADD_FAILURE() << when
                      << ": the data file's links could not be looked at: " << error.toStdString();
        return;
    }
    for (const QString& line : tovel::BrokenRulesText(broken))
        ADD_FAILURE() << when << ", the data file breaks a rule: " << line.toStdString();
}

class Listener : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { skipped().clear(); }
    void OnTestEnd(const ::testing::TestInfo&) override {
        const QSqlDatabase db = DbMain();
        if (db.isOpen()) Look(db, "the test ended");
        skipped().clear();
    }
};

} // namespace

void GuardDataFileLinks() {
    tovel::SetBeforeDataFileCloses([](QSqlDatabase db) {
        Look(db, "the data file closed");
        lookedAt().remove(tovel::SqliteHandle(db));
    });
    ::testing::UnitTest::GetInstance()->listeners().Append(new Listener);
}

void BreaksRuleOnPurpose(const char* rule) {
    const QString name = QString::fromUtf8(rule);
    bool known = false;
    for (const tovel::FileRule& r : tovel::FileRules())
        known = known || name == QString::fromUtf8(r.name);
    EXPECT_TRUE(known) << "no rule of the data file is named " << rule;
    skipped() << name;
}

} // namespace testsupport
