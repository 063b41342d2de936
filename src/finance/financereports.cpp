#include "finance/financereports.h"

#include "finance/moneypage.h"
#include "reports/engine/reportregistry.h"

namespace tovel::finance {

namespace {
const QString kYes = QStringLiteral("כן");
const QString kTotal = QStringLiteral("סה\"כ");

QString Text(const QSqlRecord& r, const char* field) {
    const QVariant v = r.value(QString::fromUtf8(field));
    return v.isNull() ? QString() : v.toString();
}

bool Flag(const QSqlRecord& r, const char* field) {
    return FieldNumber(r.value(QString::fromUtf8(field))) != 0;
}
} // namespace

int דוח_כספים_חבר(reports::report& rep, reports::DrawTarget& t, int page) {
    MoneyPageSpec s;
    s.rows = ReadRows(QStringLiteral("SELECT TBtmp.* FROM TBtmp ORDER BY ID;"));
    s.columns = {{QStringLiteral("סכום"), 1000},        {QStringLiteral("סיבה"), 2000},
                 {QStringLiteral("ת' התחייבות"), 1500}, {QStringLiteral("ת' תשלום"), 1500},
                 {QStringLiteral("ת' פרעון"), 1500},    {QStringLiteral("אסמכתא"), 1200},
                 {QStringLiteral("שולם"), 500},         {QStringLiteral("נפרע"), 500}};
    s.part1End = QStringLiteral("מ ");
    s.startMark = QStringLiteral(" מ ");
    s.endMark = QStringLiteral(" עד ");
    s.isTotal = [](const QSqlRecord& r) {
        return FieldNumber(r.value(QStringLiteral("סכום"))) == 0;
    };
    s.cells = [](const QSqlRecord& r, bool total) {
        if (total)
            return QStringList{kTotal,
                               Text(r, "סיבה"),
                               MoneyText(FieldNumber(r.value(QStringLiteral("ת_התחייבות")))),
                               MoneyText(FieldNumber(r.value(QStringLiteral("ת_תשלום")))),
                               MoneyText(FieldNumber(r.value(QStringLiteral("ת_פרעון")))),
                               Text(r, "אסמכתא"),
                               QString(),
                               QString()};
        return QStringList{MoneyText(FieldNumber(r.value(QStringLiteral("סכום")))),
                           Text(r, "סיבה"),
                           Text(r, "ת_התחייבות"),
                           Text(r, "ת_תשלום"),
                           Text(r, "ת_פרעון"),
                           Text(r, "אסמכתא"),
                           Flag(r, "שולם") ? kYes : QString(),
                           Flag(r, "נפרע") ? kYes : QString()};
    };
    return DrawMoneyPage(rep, t, page, s);
}

void RegisterFinanceReports() {
    using reports::RegisterReport;
    RegisterReport({QStringLiteral("דוח_כספים_חבר"), 1, {}, &דוח_כספים_חבר});
}

} // namespace tovel::finance
