// A grid's query model keeps its statement in progress, and so a read of the
// data file that keeps every other station from writing, until it has read
// its last row. Every grid of the program reads its rows whole through here.
#pragma once
#include <QSqlQuery>

class QSqlQueryModel;

namespace tovel {

// Sets the model's query (run already) and reads every row of it.
void SetWholeQuery(QSqlQueryModel* model, QSqlQuery&& query);

} // namespace tovel
