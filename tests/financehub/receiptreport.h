// Stands in for the receipt report while a hub test runs: notes what each
// showing of the report window was given and which receipts were queued,
// and closes the window as soon as it shows.
#pragma once
#include "reports/engine/reportregistry.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QVector>

namespace hubtest {

struct ReceiptRun {
    QString title, from, to, pages;
    QList<long long> queued;  // this station's queue at drawing time
    QList<long long> flagged; // receipts whose הדפס is set in the file
};

class ReceiptReportStandIn {
public:
    ReceiptReportStandIn();
    // Closes the report window at each showing.
    QVector<ReceiptRun> runs;

private:
    void watch(int tries);
    tovel::reports::ScopedReport entry_;
    ReceiptRun drawn_;
    QObject alive_; // pending checks die with the stand-in
};

} // namespace hubtest
