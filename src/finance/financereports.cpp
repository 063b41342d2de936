#include "finance/financereports.h"

#include "common/lang.h"
#include "common/money.h"
#include "common/vbvalue.h"
#include "db/lookups.h"
#include "finance/expensegrid.h"
#include "finance/ledgerreports.h"
#include "finance/moneypage.h"
#include "reports/engine/report.h"
#include "reports/engine/reportregistry.h"

#include <QLineEdit>

#include <cmath>
#include <stdexcept>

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

double Number(const QSqlRecord& r, const char* field) {
    return FieldNumber(r.value(QString::fromUtf8(field)));
}

// A field's amount in the money mask (empty and Null read 0).
QString Money(const QSqlRecord& r, const char* field) {
    return MoneyText(Number(r, field));
}

// A stored date as "dd/mm/yyyy"; a text that is no date as it stands.
QString DateCell(const QSqlRecord& r, const char* field) {
    const QVariant v = r.value(QString::fromUtf8(field));
    if (v.isNull()) return QString();
    if (const auto d = DateOf(v)) return d->date().toString(QStringLiteral("dd/MM/yyyy"));
    return v.toString();
}

// Reads the report's rows a page at a time: the count first (a statement
// that fails throws here, before anything is drawn), then the rows of the
// page drawn.
void PagedRows(MoneyPageSpec& s, const QString& sql, const QVariantList& binds = {}) {
    const QVector<QSqlRecord> count =
        ReadReportRows(QStringLiteral("SELECT count(*) FROM (") + sql + QStringLiteral(")"), binds);
    s.recordCount = count.isEmpty() ? 0 : count[0].value(0).toInt();
    s.readPage = [sql, binds](int first, int rows) {
        QVariantList b = binds;
        b << rows << first;
        return ReadReportRows(sql + QStringLiteral(" LIMIT ? OFFSET ?"), b);
    };
}

// The whole of a scratch table in the order of its IDs, a page at a time.
void ScratchRows(MoneyPageSpec& s, const QString& table) {
    PagedRows(s, QStringLiteral("SELECT %1.* FROM %1 ORDER BY ID").arg(table));
}

QVector<MoneyColumn> Columns(std::initializer_list<std::pair<const char*, double>> list) {
    QVector<MoneyColumn> c;
    for (const auto& [caption, width] : list)
        c.push_back({QString::fromUtf8(caption), width});
    return c;
}

// The expenses and the investments report: one table layout over TBtmp2 or
// TBtmp3; the total row carries the paid and the matured sums.
int ExpenseTable(reports::report& rep, reports::DrawTarget& t, int page, const QString& table,
                 bool rowNumbers) {
    MoneyPageSpec s;
    ScratchRows(s, table);
    // The reference column holds a 20-letter reference whole at the legible
    // size.
    s.columns = Columns({{"סכום", 1000},
                         {"תיאור", 1700},
                         {"תאריך תשלום", 2000},
                         {"תאריך פרעון", 2000},
                         {"אסמכתא", 1500}});
    s.rowNumbers = rowNumbers;
    s.lastRowIsTotal = true;
    s.moneyColumns = {0, 2, 3};
    s.wholeColumns = {4};
    s.cells = [](const QSqlRecord& r, bool total) {
        if (total)
            return QStringList{kTotal, Text(r, "תיאור"),
                               Money(r, "ת_תשלום") + QStringLiteral(" שולם"),
                               Money(r, "ת_פרעון") + QStringLiteral(" נפרע"), Text(r, "אסמכתא")};
        return QStringList{Money(r, "סכום"), Text(r, "תיאור"), Text(r, "ת_תשלום"),
                           Text(r, "ת_פרעון"), Text(r, "אסמכתא")};
    };
    return DrawMoneyPage(rep, t, page, s);
}
} // namespace

QString BracketedAmount(double v) {
    return InBrackets(MoneyText(std::fabs(v)));
}

int דוח_כספים_חבר(reports::report& rep, reports::DrawTarget& t, int page) {
    MoneyPageSpec s;
    ScratchRows(s, QStringLiteral("TBtmp"));
    s.columns = Columns({{"סכום", 1000},
                         {"סיבה", 1700},
                         {"ת' התחייבות", 1500},
                         {"ת' תשלום", 1500},
                         {"ת' פרעון", 1500},
                         {"אסמכתא", 1500},
                         {"שולם", 500},
                         {"נפרע", 500}});
    s.part1End = QStringLiteral("מ ");
    s.startMark = QStringLiteral(" מ ");
    s.endMark = QStringLiteral(" עד ");
    s.lastRowIsTotal = true;
    s.moneyColumns = {0, 2, 3, 4};
    s.wholeColumns = {5};
    s.cells = [](const QSqlRecord& r, bool total) {
        if (total)
            return QStringList{kTotal,
                               Text(r, "סיבה"),
                               Money(r, "ת_התחייבות"),
                               Money(r, "ת_תשלום"),
                               Money(r, "ת_פרעון"),
                               Text(r, "אסמכתא"),
                               QString(),
                               QString()};
        return QStringList{Money(r, "סכום"),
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

int דוח_כספים_חברים(reports::report& rep, reports::DrawTarget& t, int page) {
    MoneyPageSpec s;
    ScratchRows(s, QStringLiteral("TBtmp"));
    s.columns = Columns(
        {{"סכום", 1000}, {"מקור", 2500}, {"התחייבויות", 2000}, {"שולמו", 2000}, {"נפרעו", 2000}});
    // The builder's row is a summary but is drawn in the plain row font.
    s.lastRowIsTotal = true;
    s.totalEmphasis = false;
    s.moneyColumns = {0, 2, 3, 4};
    s.cells = [](const QSqlRecord& r, bool total) {
        if (total)
            return QStringList{kTotal, Text(r, "מקור"), Money(r, "ת_התחייבות"), Money(r, "ת_תשלום"),
                               Money(r, "ת_פרעון")};
        return QStringList{Money(r, "סכום"), Text(r, "מקור"), Text(r, "ת_התחייבות"),
                           Text(r, "ת_תשלום"), Text(r, "ת_פרעון")};
    };
    return DrawMoneyPage(rep, t, page, s);
}

int דוח_כספים_הכנסות(reports::report& rep, reports::DrawTarget& t, int page) {
    MoneyPageSpec s;
    ScratchRows(s, QStringLiteral("TBtmp1"));
    s.columns =
        Columns({{"מקור הכנסה", 3000}, {"התחייבויות", 2000}, {"תשלומים", 2000}, {"נפרעו", 2000}});
    s.rowNumbers = true;
    s.lastRowIsTotal = true;
    s.moneyColumns = {1, 2, 3};
    s.cells = [](const QSqlRecord& r, bool) {
        return QStringList{Text(r, "מקור"), Money(r, "ת_התחייבות"), Money(r, "ת_תשלום"),
                           Money(r, "ת_פרעון")};
    };
    return DrawMoneyPage(rep, t, page, s);
}

int דוח_כספים_הוצאות(reports::report& rep, reports::DrawTarget& t, int page) {
    return ExpenseTable(rep, t, page, QStringLiteral("TBtmp2"), true);
}

int דוח_כספים_השקעות(reports::report& rep, reports::DrawTarget& t, int page) {
    return ExpenseTable(rep, t, page, QStringLiteral("TBtmp3"), false);
}

int דוח_הוצאות_השקעות(reports::report& rep, reports::DrawTarget& t, int page) {
    // The grid's choices follow the last "*": the title itself may hold one.
    const QString text = rep.תיאור_דוח->text();
    const int cut = text.lastIndexOf(u'*');
    const auto choice = cut < 0 ? std::nullopt : ReadExpenseChoiceText(text.mid(cut + 1));
    if (!choice)
        throw std::runtime_error(
            ReportDataError(GetLang(-1) == 0 ? QStringLiteral("בחירות הרשימה חסרות")
                                             : QStringLiteral("the list's choices are missing"))
                .toStdString());
    const ExpenseQuery q = ExpenseGridQuery(*choice);
    MoneyPageSpec s;
    PagedRows(s, q.sql, q.binds);
    s.title = text.left(cut);
    s.columns = Columns({{"ID", 700},
                         {"סכום", 1500},
                         {"תיאור", 3700},
                         {"תאריך תשלום", 1300},
                         {"תאריך פרעון", 1300},
                         {"אסמכתא", 1500}});
    s.rowNumbers = true;
    s.moneyColumns = {0, 1};
    s.wholeColumns = {5};
    // Every row is a line of the grid: none is a total row.
    s.cells = [](const QSqlRecord& r, bool) {
        return QStringList{QString::number(r.value(QStringLiteral("ID")).toLongLong()),
                           Money(r, "סכום"),
                           Text(r, "תיאור"),
                           DateCell(r, "תאריך_תשלום"),
                           DateCell(r, "תאריך_פרעון"),
                           Text(r, "אסמכתא")};
    };
    return DrawMoneyPage(rep, t, page, s);
}

int דוח_כספים_סיכומים(reports::report& rep, reports::DrawTarget& t, int page) {
    MoneyPageSpec s;
    ScratchRows(s, QStringLiteral("TBtmp"));
    s.columns = Columns({{"תיאור", 2500}, {"התחייבויות", 2500}, {"שולמו", 2500}, {"נפרעו", 2500}});
    // The general line is the builder's last row.
    s.lastRowIsTotal = true;
    s.moneyColumns = {1, 2, 3};
    s.cells = [](const QSqlRecord& r, bool general) {
        const QString source = Text(r, "מקור");
        const bool outgoing = !general && (source == QStringLiteral("סה\"כ הוצאות") ||
                                           source == QStringLiteral("סה\"כ השקעות"));
        QStringList cells{source};
        for (const char* field : {"ת_התחייבות", "ת_תשלום", "ת_פרעון"}) {
            // The whole stored text is read before anything is fitted; every
            // amount prints in the money mask.
            // A total that rounds to nothing prints plain, never as "(0.00)".
            const double v = Number(r, field);
            const bool nothing = RoundMoney(v, MoneyFormatDecimals(MoneyFrmt())) == 0;
            if (!nothing && (outgoing || (general && v < 0)))
                cells << BracketedAmount(v);
            else
                cells << MoneyText(v);
        }
        return cells;
    };
    return DrawMoneyPage(rep, t, page, s);
}

void RegisterFinanceReports() {
    using reports::RegisterReport;
    RegisterLedgerReports();
    RegisterReport({QStringLiteral("דוח_כספים_חבר"), 1, {}, &דוח_כספים_חבר});
    RegisterReport({QStringLiteral("דוח_כספים_חברים"), 1, {}, &דוח_כספים_חברים});
    RegisterReport({QStringLiteral("דוח_כספים_הכנסות"), 1, {}, &דוח_כספים_הכנסות});
    RegisterReport({QStringLiteral("דוח_כספים_הוצאות"), 1, {}, &דוח_כספים_הוצאות});
    // Handed its title and the grid's choices after a "*": its print
    // properties take the name of the button that launches it.
    reports::ReportEntry chosen{QStringLiteral("דוח_הוצאות_השקעות"), 1, {}, &דוח_הוצאות_השקעות};
    chosen.caption = QStringLiteral("הוצאות השקעות");
    RegisterReport(chosen);
    RegisterReport({QStringLiteral("דוח_כספים_השקעות"), 1, {}, &דוח_כספים_השקעות});
    RegisterReport({QStringLiteral("דוח_כספים_סיכומים"), 1, {}, &דוח_כספים_סיכומים});
}

} // namespace tovel::finance
