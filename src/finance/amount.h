// The entry windows read and show amounts through the data layer's routines
// (db/amount.h), under the names the finance windows use.
#pragma once
#include "db/amount.h"

namespace tovel::finance {

using tovel::AmountError;
using tovel::AmountErrorText;
using tovel::AmountRead;
using tovel::CurrentMoneyFormat;
using tovel::FormatAmount;
using tovel::MoneyFormat;
using tovel::MoneyFormatOf;
using tovel::ReadAmount;

} // namespace tovel::finance
