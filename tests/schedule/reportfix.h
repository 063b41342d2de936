// The weekly schedule's reports on a fresh data file: the PDF printer
// stands in for a printer, print properties are fresh, and helpers read a
// recording target's texts and a PDF file.
#pragma once
#include "weekfixture.h"

#include "reports/engine/printers.h"
#include "reports/engine/proprtis.h"
#include "reports/engine/recordingtarget.h"
#include "reports/engine/report.h"
#include "reports/engine/reportregistry.h"
#include "schedule/week/weekreports.h"
#include "support/pdftext.h"

#include <QProcess>
#include <QRegularExpression>

namespace weektest {

using testsupport::PdfInfo;
using testsupport::PdfText;

class WeekReports : public WeekData {
protected:
    void SetUp() override {
        WeekData::SetUp();
        tovel::reports::setPrinterListProvider([] { return tovel::reports::PrinterList{}; });
        tovel::reports::UnloadProprtis();
        tovel::week::RegisterWeekReports();
    }
    void TearDown() override {
        tovel::reports::UnregisterReport(QStringLiteral("דוח_אירועי_השבוע"));
        tovel::reports::UnregisterReport(QStringLiteral("ReWeek"));
        tovel::reports::UnloadProprtis();
        tovel::reports::setPrinterListProvider({});
        WeekData::TearDown();
    }
    // Runs a report key for page 1 on a recording target.
    void run(tovel::reports::report& rep, tovel::reports::RecordingTarget& t, const QString& key,
             const QString& parameter, int page = 1) {
        rep.שם_דוח->setText(key);
        rep.תיאור_דוח->setText(parameter);
        rep.הפעל_דוח(t, page);
    }
    // The first text item equal to s (nullptr when none).
    static const tovel::reports::DrawItem* find(const tovel::reports::RecordingTarget& t,
                                                const QString& s, int nth = 0) {
        for (const auto& i : t.items())
            if (i.kind == tovel::reports::DrawItem::Text && i.text == s && nth-- == 0) return &i;
        return nullptr;
    }
    static QStringList texts(const tovel::reports::RecordingTarget& t) {
        QStringList out;
        for (const auto& i : t.texts())
            out << i.text;
        return out;
    }
};

} // namespace weektest
