#include "fixture.h"

#include "common/dbmain.h"
#include "db/newdb.h"
#include "platform/msgbox.h"

namespace membertest {

DataFiles::DataFiles() {
    ok_ = tovel::OpenDataFiles(folder_.path(), &error_);
}

DataFiles::~DataFiles() {
    tovel::setMsgBoxHandler({});
    tovel::CloseDataFiles();
}

void AddMember(const QVariantMap& fields) {
    testsupport::Insert(QStringLiteral("TBmitpall"), fields);
}

} // namespace membertest
