// The candidates report "Re_olim": one line per candidate of the week, as
// the candidate selection left them in TBtmp, in the honours page frame
// with margins of a fifteenth of the page height. Under the title the
// subtitle with the portion and the year, and in a week that blesses the
// new month the line "שבת מברכים: " with its molad. The optional columns
// follow the settings text שדות_דוח_מעומדים; the columns share the width
// between the side margins in proportion to their base widths.
#pragma once
#include "reports/engine/listpage.h"

#include <QString>
#include <QVariant>
#include <QVector>

namespace tovel::reports {
class DrawTarget;
class report;
} // namespace tovel::reports

namespace tovel::honours {

// One column of the candidates table: its number (1 … 13), caption and
// base width (twips).
struct OlimColumn {
    int k;
    QString caption;
    double base;
};

// The columns in the table for a flag text: character k (from 1, read as
// the candidates window reads the text) switches column k on for k = 1 …
// 10; 4, 5 and 10 are always on; 11, 12 and 13 always stand in the table.
QVector<OlimColumn> OlimColumns(const QVariant& flagText);

// The reason a candidate is listed: his event, else "הפסיד עליה" for one
// who missed an aliyah, else "מועמד מהתור".
QString OlimReason(const QVariant& event, const QVariant& missedWeeks);

int Re_olim(reports::report& rep, reports::DrawTarget& target, int page);

} // namespace tovel::honours
