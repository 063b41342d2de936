// Fresh data files per test with the full schema, message boxes answered
// by the test, the PDF printer standing in for a printer (A4 portrait), and
// helpers for the settings row, members and the station's TBtmp.
#pragma once
#include "common/dbmain.h"
#include "db/newdb.h"
#include "platform/msgbox.h"
#include "platform/programfolder.h"
#include "print/frmtyptags.h"
#include "reports/engine/printers.h"
#include "reports/engine/proprtis.h"
#include "reports/engine/report.h"
#include "support/focus.h"
#include "support/sql.h"
#include "support/tempfolder.h"
#include "support/typetext.h"

#include <QApplication>
#include <QKeyEvent>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QTest>
#include <QVariantMap>
#include <QVector>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>

class PrintFixture : public ::testing::Test {
protected:
    void SetUp() override {
        tovel::setProgramFolder(folder_.path());
        QString error;
        ASSERT_TRUE(tovel::OpenDataFiles(folder_.path(), &error)) << error.toStdString();
        tovel::setMsgBoxHandler([this](const tovel::MsgBoxCall& call) {
            boxes_.append(call);
            return answer_ ? answer_(call) : vb::vbOK;
        });
        tovel::reports::setPrinterListProvider([] { return tovel::reports::PrinterList{}; });
        tovel::reports::resetProgramPrinter();
        tovel::reports::UnloadProprtis();
        tovel::print::UnloadFrmTypTags();
    }
    void TearDown() override {
        tovel::print::UnloadFrmTypTags();
        tovel::print::FrmTypTags::setFontChooser({});
        tovel::print::FrmTypTags::setPrinterSetup({});
        tovel::reports::UnloadProprtis();
        tovel::reports::resetProgramPrinter();
        tovel::reports::setPrinterListProvider({});
        tovel::setMsgBoxHandler({});
        tovel::CloseDataFiles();
    }

    static void Exec(const QString& sql, const QVariantList& params = {}) {
        testsupport::Exec(sql, params);
    }
    static QVariant Value(const QString& sql, const QVariantList& params = {}) {
        return testsupport::Value(sql, params);
    }
    static QVariant setting(const QString& field) {
        return Value(QStringLiteral("SELECT \"%1\" FROM TBcontrol WHERE record = 1").arg(field));
    }
    // Every line of a label switched off but the family line, which keeps
    // whatever is stored for it.
    static void labelLinesOff() {
        for (const char* f : {"מדבקה_מירכוז", "מדבקה_לכבוד", "מדבקה_שם", "מדבקה_ומשפ", "מדבקה_אב",
                              "מדבקה_זוג", "מדבקה_טלפון", "מדבקה_כתובת", "מדבקה_עיר"})
            setSetting(QString::fromUtf8(f), 0);
    }
    static void setSetting(const QString& field, const QVariant& value) {
        Exec(QStringLiteral("UPDATE TBcontrol SET \"%1\" = ? WHERE record = 1").arg(field),
             {value});
    }
    // The whole settings row as text, field by field.
    static QStringList settingsRow() {
        QSqlQuery q(DbMain());
        q.exec(QStringLiteral("SELECT * FROM TBcontrol WHERE record = 1"));
        QStringList out;
        if (!q.next()) return out;
        const QSqlRecord r = q.record();
        for (int i = 0; i < r.count(); ++i)
            out << r.fieldName(i) + QLatin1Char('=') +
                       (q.value(i).isNull() ? QStringLiteral("<null>") : q.value(i).toString());
        return out;
    }
    static void AddMember(const QVariantMap& fields) {
        testsupport::Insert(QStringLiteral("TBmitpall"), fields);
    }
    // The station's scratch table with the member table's columns, empty.
    static void MakeTBtmp() {
        Exec(QStringLiteral("DROP TABLE IF EXISTS temp.TBtmp"));
        Exec(QStringLiteral("CREATE TEMP TABLE TBtmp AS SELECT * FROM TBmitpall WHERE 0"));
    }
    static void AddTmpRow(const QVariantMap& fields) {
        QStringList cols, marks;
        QVariantList values;
        for (auto it = fields.cbegin(); it != fields.cend(); ++it) {
            cols << "\"" + it.key() + "\"";
            marks << "?";
            values << it.value();
        }
        Exec("INSERT INTO TBtmp (" + cols.join(',') + ") VALUES (" + marks.join(',') + ")", values);
    }

    // Types text into a control key by key, as a keyboard in any language
    // does (the test library's key names know only ASCII).
    static void typeText(QWidget* target, const QString& text) {
        testsupport::TypeText(target, text);
    }

    // Makes a window the active one so that focus moves as for a user.
    static bool activate(QWidget* w) { return testsupport::Activate(w); }

    QStringList prompts() const {
        QStringList p;
        for (const auto& b : boxes_)
            p << b.prompt;
        return p;
    }

    TempFolder folder_;
    QVector<tovel::MsgBoxCall> boxes_;
    std::function<int(const tovel::MsgBoxCall&)> answer_;
};
