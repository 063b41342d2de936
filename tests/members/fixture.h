// A fresh pair of data files for each test, opened as DbMain and PicDB.
#pragma once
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

// Runs a statement with bound values on DbMain; fails the test on error.
void Exec(const QString& sql, const QVariantList& params = {});
// One value of a query on DbMain (invalid when no row).
QVariant Value(const QString& sql, const QVariantList& params = {});
// Inserts a member row with the given fields (ID included).
void AddMember(const QVariantMap& fields);

} // namespace membertest
