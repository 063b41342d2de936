// A yes/no value as the settings row and the data tables store it: Null,
// 0, "0", "" and "false" are no; "true" and any other number are yes.
#pragma once
#include <QVariant>

namespace tovel::print {

bool Truth(const QVariant& v);

} // namespace tovel::print
