/*
 * Opens the data files in a temporary folder for the life of one DataFiles object, and helps tests
 * build and insert member rows.
 */
#include "fixture.h"

#include "common/dbmain.h"
#include "db/newdb.h"
#include "platform/msgbox.h"

namespace membertest {

DataFiles::DataFiles() {
    ok_ = tovel::OpenDataFiles(folder_.path(), &error_);
}

DataFiles::~DataFiles() {
    // The message box handler is global, so one set during a test would otherwise outlast it.
    tovel::setMsgBoxHandler({});
    tovel::CloseDataFiles();
}

void AddMember(const QVariantMap& fields) {
    testsupport::Insert(QStringLiteral("TBmitpall"), fields);
}

QVariantMap MarriedMan(const QString& married) {
    return {{"ID", 1},        {"family", "כהן"}, {"privt", "משה"},         {"D_leda", "2011-09-29"},
            {"min", true},    {"married", true}, {"dat_married", married}, {"woman", "שרה"},
            {"status", "חבר"}};
}

} // namespace membertest
