// A fresh pair of data files for each test, opened as DbMain and PicDB.
#pragma once
#include "support/sql.h"
#include "support/tempfolder.h"

#include <QString>
#include <QVariant>
#include <QVariantMap>

namespace membertest {

class DataFiles {
public:
    DataFiles();
    ~DataFiles();
    bool ok() const { return ok_; }
    QString error() const { return error_; }

private:
    TempFolder folder_;
    bool ok_ = false;
    QString error_;
};

// Statements and single values on DbMain.
using testsupport::Exec;
using testsupport::Value;
// Inserts a member row with the given fields (ID included).
void AddMember(const QVariantMap& fields);
// Member 1, a man born on 29 September 2011, married on `married`
// (yyyy-MM-dd) to שרה: the member windows show their wife and wedding areas.
QVariantMap MarriedMan(const QString& married);

} // namespace membertest
