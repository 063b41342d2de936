// A fresh program folder with a minimal settings table, message boxes
// answered and remembered, the PDF printer standing in for a printer, and
// the PDF readers of support/pdftext.h.
#pragma once
#include "common/dbmain.h"
#include "platform/msgbox.h"
#include "platform/programfolder.h"
#include "reports/engine/printers.h"
#include "reports/engine/proprtis.h"
#include "reports/engine/report.h"
#include "support/pdftext.h"
#include "support/tempfolder.h"

#include <QDir>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVector>
#include <gtest/gtest.h>

using testsupport::PdfInfo;
using testsupport::PdfLayout;
using testsupport::PdfPageTexts;
using testsupport::PdfText;

// SetUp points the program folder at a temporary one, opens the SQLite connection there and
// installs the hooks for message boxes and the printer list; TearDown clears the hooks and drops
// the connection. Tests reach the single settings row through setting and setSetting, and look in
// boxes_ for what the user would have been told.
class ReportFixture : public ::testing::Test {
protected:
    void SetUp() override {
        tovel::setProgramFolder(folder_.path());
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", kDbMainConnection);
        db.setDatabaseName(folder_.file("Tovel.dat"));
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec("CREATE TABLE TBcontrol (record INTEGER, printg INTEGER, "
                           "Language INTEGER, Re_test TEXT, Re_other TEXT, \"דוח_עזרה\" TEXT)"));
        ASSERT_TRUE(q.exec("INSERT INTO TBcontrol (record, printg, Language) VALUES (1, 0, 0)"));
        // The handler captures this, so it must not outlive the fixture; TearDown replaces it with
        // an empty one.
        tovel::setMsgBoxHandler([this](const tovel::MsgBoxCall& call) {
            boxes_.append(call);
            return vb::vbOK;
        });
        tovel::reports::setPrinterListProvider([] { return tovel::reports::PrinterList{}; });
        tovel::reports::UnloadProprtis();
    }
    void TearDown() override {
        tovel::reports::UnloadProprtis();
        tovel::reports::setPrinterListProvider({});
        tovel::setMsgBoxHandler({});
        // Qt warns when a connection is removed while queries on it are alive, so a test's own
        // must be gone by now.
        QSqlDatabase::removeDatabase(kDbMainConnection);
    }

    // A stored NULL and a failed or empty query give different markers, so neither is mistaken for
    // an empty text.
    QString setting(const QString& field) {
        QSqlQuery q(DbMain());
        if (!q.exec(QString("SELECT \"%1\" FROM TBcontrol WHERE record = 1").arg(field)) ||
            !q.next())
            return QStringLiteral("<missing>");
        return q.value(0).isNull() ? QStringLiteral("<null>") : q.value(0).toString();
    }
    // A failed assertion ends only this helper; the calling test goes on.
    void setSetting(const QString& field, const QVariant& value) {
        QSqlQuery q(DbMain());
        q.prepare(QString("UPDATE TBcontrol SET \"%1\" = ? WHERE record = 1").arg(field));
        q.addBindValue(value);
        ASSERT_TRUE(q.exec());
    }

    TempFolder folder_;
    QVector<tovel::MsgBoxCall> boxes_;
};
