// A fresh pair of data files per test (the real schema, DbMain open), message
// boxes answered and remembered, the PDF printer standing in for a printer,
// today fixed, and helpers to add members and read the scratch table.
#pragma once
#include "calendar/today.h"
#include "common/dbmain.h"
#include "db/newdb.h"
#include "honours/honoursreports.h"
#include "platform/msgbox.h"
#include "platform/programfolder.h"
#include "reports/engine/printers.h"
#include "reports/engine/proprtis.h"
#include "reports/engine/report.h"
#include "reports/engine/reportservices.h"
#include "support/sql.h"
#include "support/tempfolder.h"

#include <QApplication>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QTimer>
#include <QVariantMap>
#include <QVector>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

// Acts once on the report window as soon as it shows. The run before it may
// turn the event loop while it builds, so the report is looked for at every
// turn until it comes.
class WhenReportShows {
public:
    explicit WhenReportShows(std::function<void(tovel::reports::report*)> act)
        : act_(std::move(act)) {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (auto* rep =
                    dynamic_cast<tovel::reports::report*>(QApplication::activeModalWidget())) {
                timer_.stop();
                act_(rep);
            }
        });
        timer_.start(0);
    }

private:
    std::function<void(tovel::reports::report*)> act_;
    QTimer timer_;
};

class HonoursFixture : public ::testing::Test {
protected:
    void SetUp() override {
        tovel::setTodayOverride(tovel::CivilDate{2025, 1, 1});
        tovel::setProgramFolder(folder_.path());
        QString error;
        ASSERT_TRUE(tovel::OpenDataFiles(folder_.path(), &error)) << error.toStdString();
        tovel::setMsgBoxHandler([this](const tovel::MsgBoxCall& call) {
            boxes_.append(call);
            return vb::vbOK;
        });
        tovel::reports::setPrinterListProvider([] { return tovel::reports::PrinterList{}; });
        tovel::reports::UnloadProprtis();
        tovel::reports::setSynTitleProvider([] { return QStringLiteral("בית הכנסת אוהל משה"); });
        tovel::honours::RegisterHonoursReports();
    }
    void TearDown() override {
        tovel::reports::setSynTitleProvider({});
        tovel::reports::UnloadProprtis();
        tovel::reports::setPrinterListProvider({});
        tovel::setMsgBoxHandler({});
        tovel::CloseDataFiles();
        tovel::setTodayOverride(std::nullopt);
    }

    static void exec(const QString& sql, const QVariantList& params = {}) {
        testsupport::Exec(sql, params);
    }
    // A member row; a living male member by default.
    static void addMember(QVariantMap fields) {
        if (!fields.contains("min")) fields["min"] = 1;
        if (!fields.contains("status")) fields["status"] = QStringLiteral("חבר");
        if (!fields.contains("D_leda")) fields["D_leda"] = QStringLiteral("1960-01-01");
        testsupport::Insert(QStringLiteral("TBmitpall"), fields);
    }
    // The rows of TBtmp as maps of column -> value, in the given order.
    static QVector<QVariantMap> tmpRows(const QString& orderBy = "rowid") {
        QVector<QVariantMap> rows;
        QSqlQuery q(DbMain());
        if (!q.exec("SELECT * FROM TBtmp ORDER BY " + orderBy)) return rows;
        while (q.next()) {
            QVariantMap row;
            for (int i = 0; i < q.record().count(); ++i)
                row[q.record().fieldName(i)] = q.value(i);
            rows << row;
        }
        return rows;
    }
    static QStringList tmpColumns() {
        QStringList names;
        QSqlQuery q(DbMain());
        q.exec("SELECT name, type FROM pragma_table_info('TBtmp', 'temp')");
        while (q.next())
            names << q.value(0).toString() + ":" + q.value(1).toString();
        return names;
    }

    TempFolder folder_;
    QVector<tovel::MsgBoxCall> boxes_;
};

// The same with a report window of its own made for each test.
class ReportWindowFixture : public HonoursFixture {
protected:
    void SetUp() override {
        HonoursFixture::SetUp();
        rep_ = std::make_unique<tovel::reports::report>();
    }
    void TearDown() override {
        rep_.reset();
        HonoursFixture::TearDown();
    }

    std::unique_ptr<tovel::reports::report> rep_;
};
