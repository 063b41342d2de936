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

} // namespace membertest
