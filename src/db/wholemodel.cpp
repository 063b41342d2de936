#include "db/wholemodel.h"

#include <QSqlQueryModel>

namespace tovel {

void SetWholeQuery(QSqlQueryModel* model, QSqlQuery&& query) {
    model->setQuery(std::move(query));
    while (model->canFetchMore())
        model->fetchMore();
}

} // namespace tovel
