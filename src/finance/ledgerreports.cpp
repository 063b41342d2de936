#include "finance/ledgerreports.h"

#include "common/dbmain.h"
#include "common/global.h"
#include "common/lang.h"
#include "common/vbvalue.h"
#include "db/directstatement.h"
#include "db/folderaccess.h"
#include "db/lookups.h"
#include "db/settings.h"
#include "db/sqlitehandle.h"
#include "finance/moneypage.h"
#include "reports/engine/drawroutines.h"
#include "reports/engine/drawtarget.h"
#include "reports/engine/report.h"
#include "reports/engine/reportregistry.h"

#include <QHash>
#include <QLineEdit>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <cmath>
#include <optional>
#include <stdexcept>

namespace tovel::finance {

namespace {

const QString kMemberNameKey = QStringLiteral("משפחה&פרטי&פרטי1&זל");

// A statement of a report that the database refused: the page stops with a
// message in the program's language rather than print rows or totals that
// were not read.
[[noreturn]] void Refused(const QString& failure) {
    const QString why = DataFilesOutcomeText(DbMain(), failure, GetLang(-1) == 1 ? 1 : 0);
    const QString text =
        GetLang(-1) == 0
            ? QStringLiteral("לא ניתן לקרוא את נתוני הדוח (הטבלה הזמנית חסרה או פגומה).\n") + why
            : QStringLiteral("The report's data cannot be read (its work table is missing or "
                             "damaged).\n") +
                  why;
    throw std::runtime_error(text.toStdString());
}
[[noreturn]] void Refused(const QSqlQuery& q) {
    Refused(q.lastError().text());
}

QSqlQuery Run(const QString& sql, const QVariantList& binds = {}) {
    QSqlQuery q(DbMain());
    q.setForwardOnly(true);
    bool ok = q.prepare(sql);
    for (const QVariant& v : binds)
        q.addBindValue(v);
    if (!ok || !q.exec()) Refused(q);
    return q;
}

QString Text(const QSqlRecord& r, const QString& field) {
    const QVariant v = r.value(field);
    return v.isNull() ? QString() : v.toString();
}

// An amount: empty for none, in brackets when below 0.
QString AmountText(const QVariant& v) {
    if (v.isNull() || v.toString().isEmpty()) return QString();
    return AmountBySign(FieldNumber(v));
}

// A receipt number as six digits with leading zeros; empty for none.
QString ReceiptText(const QVariant& v) {
    if (v.isNull() || v.toString().trimmed().isEmpty()) return QString();
    return FormatNumber(Val(v.toString()), QStringLiteral("000000"));
}

// A stored date as "dd/mm/yyyy" (a text that is no date as it stands).
QString DateCell(const QVariant& v) {
    if (v.isNull()) return QString();
    const auto d = DateOf(v);
    return d ? d->date().toString(QStringLiteral("dd/MM/yyyy")) : v.toString();
}

// What a report keeps of its scratch table between the pages it draws: the
// row order and the sums. It holds while nothing on the connection has
// written a row or changed the temporary schema since it was read; the
// scratch tables are TEMP tables, which no other connection can reach, and
// every rebuild drops and creates its table.
struct TableRead {
    QString stamp;
    int count = 0;
    // Rows listed by their key ID, numbered 1 ... count without a gap (as
    // the builders number them): row k of the order is the row of ID k + 1,
    // so a page seeks its rows by key and no order is kept.
    bool byKey = false;
    QVector<qint64> order; // otherwise the rowids in the report's order
    // The totals, read when a page first prints them: only the last page
    // does, and the table of the transactions holds a row for every line.
    QString sumsSql;
    std::optional<QVector<double>> sums;
    double sum(int i) {
        if (!sums) {
            QVector<double> read;
            QSqlQuery total = Run(sumsSql);
            if (total.next())
                for (int k = 0; k < total.record().count(); ++k)
                    read << total.value(k).toDouble();
            sums = std::move(read);
        }
        return sums->value(i);
    }
};

QString ConnectionStamp() {
    QSqlDatabase db = DbMain();
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT total_changes()")) || !q.next()) return QString();
    const QString changes = q.value(0).toString();
    if (!q.exec(QStringLiteral("PRAGMA temp.schema_version")) || !q.next()) return QString();
    return db.databaseName() + u'|' +
           QString::number(reinterpret_cast<quintptr>(SqliteHandle(db))) + u'|' + changes + u'|' +
           q.value(0).toString();
}

// True when TBtmp's ID is its row key and holds 1 ... n for its n rows.
bool NumberedByKey(int* count) {
    QSqlQuery key = Run(QStringLiteral(
        "SELECT pk FROM pragma_table_info('TBtmp', 'temp') WHERE name = 'ID' COLLATE NOCASE"));
    if (!key.next() || key.value(0).toInt() != 1) return false;
    // A single column key: the table has no second key column.
    QSqlQuery keys =
        Run(QStringLiteral("SELECT count(*) FROM pragma_table_info('TBtmp', 'temp') WHERE pk > 0"));
    if (!keys.next() || keys.value(0).toInt() != 1) return false;
    QSqlQuery span = Run(QStringLiteral("SELECT count(*), min(ID), max(ID) FROM temp.TBtmp"));
    if (!span.next()) return false;
    const qint64 n = span.value(0).toLongLong();
    if (n == 0 || (span.value(1).toLongLong() == 1 && span.value(2).toLongLong() == n)) {
        *count = int(n);
        return true;
    }
    return false;
}

// The order of TBtmp, `orderBy` ordering its rows, and the way to its
// totals, `sums` being one row of them. Read again whenever the table may
// have changed. An order by "ID, rowid" over rows numbered by their key is
// not read at all.
TableRead& ReadTable(TableRead& kept, const QString& orderBy, const QString& sums) {
    const QString stamp = ConnectionStamp();
    if (!stamp.isEmpty() && stamp == kept.stamp) return kept;
    TableRead read;
    read.sumsSql = sums;
    {
        // A table the totals cannot be read from stops the page before it
        // draws anything, though they are read later.
        const DirectStatement check(DbMain(), sums);
        if (!check.isValid()) Refused(check.lastError());
    }
    if (orderBy == QLatin1String("ID, rowid") && NumberedByKey(&read.count)) {
        read.byKey = true;
    } else {
        // The order of a whole table, read straight from the file's handle.
        DirectStatement rows(DbMain(),
                             QStringLiteral("SELECT rowid FROM TBtmp ORDER BY ") + orderBy);
        if (!rows.isValid()) Refused(rows.lastError());
        while (rows.next())
            read.order << rows.int64At(0);
        if (!rows.lastError().isEmpty()) Refused(rows.lastError());
        read.count = int(read.order.size());
    }
    read.stamp = stamp;
    kept = std::move(read);
    return kept;
}

// The rows of a page: `count` rows from position `first` of the order.
QVector<QSqlRecord> PageRows(const TableRead& table, int first, int count) {
    if (table.byKey) {
        QVector<QSqlRecord> out;
        if (count <= 0 || first < 0 || first >= table.count) return out;
        QSqlQuery q = Run(QStringLiteral("SELECT rowid AS kept_row, * FROM TBtmp WHERE ID "
                                         "BETWEEN ? AND ? ORDER BY ID"),
                          {qint64(first) + 1, qint64(first) + count});
        while (q.next())
            out << q.record();
        return out;
    }
    const QVector<qint64> ids = table.order.mid(first, count);
    if (ids.isEmpty()) return {};
    QStringList marks;
    QVariantList binds;
    QHash<qint64, int> position;
    for (int i = 0; i < ids.size(); ++i) {
        marks << QStringLiteral("?");
        binds << ids[i];
        position.insert(ids[i], i);
    }
    QSqlQuery q = Run(QStringLiteral("SELECT rowid AS kept_row, * FROM TBtmp WHERE rowid IN (") +
                          marks.join(u',') + u')',
                      binds);
    QVector<QSqlRecord> out(ids.size());
    while (q.next())
        out[position.value(q.value(0).toLongLong())] = q.record();
    return out;
}

// Prints a closing label and its amount: the label cut to its column, the
// amount whole.
void PrintClosing(reports::DrawTarget& t, double labelX, double labelWidth, double amountX,
                  double y, const QString& label, const QString& amount) {
    t.setCurrentX(labelX);
    t.setCurrentY(y);
    t.Print(reports::FitText(t, label, labelWidth));
    t.setCurrentX(amountX);
    t.setCurrentY(y);
    t.Print(amount);
}

void ClosingRule(reports::DrawTarget& t, const MoneyPageGeometry& g, double y) {
    t.setDrawWidth(3);
    t.Line(0, y, g.W, y, reports::kBlack);
    t.setDrawWidth(1);
}

} // namespace

int דוח_כספים_בנק(reports::report& rep, reports::DrawTarget& t, int page) {
    rep.cmdStatus->setText(QString::number(page));
    static TableRead kept;
    TableRead& table = ReadTable(kept, QStringLiteral("תאריך_פרעון, באמצעות, rowid"),
                                 QStringLiteral("SELECT total(סכום) FROM TBtmp"));
    const int count = table.count;

    MoneyPageSpec s;
    s.head = MoneyHead::B;
    s.rowLetter = QStringLiteral("A");
    s.rowNumbers = true;
    s.columns = {{QStringLiteral("תאריך פרעון"), 1200}, {QStringLiteral("סכום"), 1500},
                 {QStringLiteral("באמצעות"), 1200},     {QStringLiteral("מקור"), 1900},
                 {QStringLiteral("סיבה"), 1200},        {QStringLiteral("אסמכתא"), 1500},
                 {QStringLiteral("מס' קבלה"), 1200},    {QStringLiteral("הערה"), 1500}};
    s.moneyColumns = {1};
    s.wholeColumns = {5};
    s.recordCount = count;
    s.readPage = [&table](int first, int rows) { return PageRows(table, first, rows); };
    s.cells = [](const QSqlRecord& r, bool) {
        return QStringList{DateCell(r.value(QStringLiteral("תאריך_פרעון"))),
                           AmountText(r.value(QStringLiteral("סכום"))),
                           Text(r, QStringLiteral("באמצעות")),
                           Text(r, QStringLiteral("מקור")),
                           Text(r, QStringLiteral("סיבה")),
                           Text(r, QStringLiteral("אסמכתא")),
                           ReceiptText(r.value(QStringLiteral("מספר_קבלה"))),
                           QString()};
    };
    // "סך פעילות": a heavy rule one row below the last row and the label and
    // the net activity of the whole report a row below it.
    s.closingSlots = 3;
    s.closing = [&table](reports::DrawTarget& t, const MoneyPageGeometry& g, int k) {
        const double activity = table.sum(0);
        ClosingRule(t, g, g.my + (k + 2) * g.rowH);
        t.setFontBold(true);
        t.setFontSize(12 * g.z);
        PrintClosing(t, g.mx + g.x[0], g.widths[0], g.mx + g.x[1], g.my + (k + 3) * g.rowH,
                     QStringLiteral("סך פעילות"), AmountBySign(activity));
    };
    return DrawMoneyPage(rep, t, page, s);
}

int דוח_כספים_פעולות(reports::report& rep, reports::DrawTarget& t, int page) {
    rep.cmdStatus->setText(QString::number(page));
    int layout = int(ValNoNull(SettingValue(DbMain(), QStringLiteral("pirot_haver_report"))));
    if (layout < 0 || layout > 2) layout = 0;
    const QString title = rep.תיאור_דוח->text();
    // Only paid or only unpaid lines (" ששולמו", " שלא שולמו"), or the debts:
    // the balance alone.
    const bool balanceOnly = layout == 2 || title.contains(QStringLiteral("שולמו"));

    static TableRead kept;
    TableRead& table = ReadTable(
        kept, QStringLiteral("ID, rowid"),
        QStringLiteral("SELECT total(CASE WHEN coalesce(שולם, 0) = 0 THEN סכום END), "
                       "total(CASE WHEN coalesce(שולם, 0) <> 0 THEN סכום END) FROM TBtmp"));
    const int count = table.count;

    MoneyPageSpec s;
    s.head = MoneyHead::B;
    s.marginDivisor = 14;
    s.titleColor = reports::kBlack;
    s.captionColor = reports::kBlack;
    s.captionSize = 9;
    s.captionBold = false;
    s.rowNumbers = true;
    s.recordCount = count;
    s.readPage = [&table](int first, int rows) { return PageRows(table, first, rows); };
    if (layout == 1 && count > 0) {
        QSqlQuery q = table.byKey ? Run(QStringLiteral("SELECT IDחבר FROM TBtmp WHERE ID = 1"))
                                  : Run(QStringLiteral("SELECT IDחבר FROM TBtmp WHERE rowid = ?"),
                                        {table.order.first()});
        if (q.next())
            s.headLine =
                QStringLiteral("ל - ") + NoNull(HaverName(q.value(0), kMemberNameKey)).toString();
    }

    struct Column {
        const char* caption;
        double width;
        const char* field;
    };
    static const Column kColumns[] = {
        {"חבר", 500, "IDחבר"},
        {"שם", 1350, nullptr},
        {"סכום", 1000, "סכום"},
        {"סיבה", 1450, "סיבה"},
        {"התחייבות", 1000, "ת_התחייבות"},
        {"שולם", 450, "שולם"},
        {"באמצעות", 700, "אמצעי_תשלום"},
        // Wide enough for a 20-letter reference whole at the legible size.
        {"אסמכתא", 1500, "אסמכתא"},
        {"תשלום", 1000, "ת_תשלום"},
        {"פרעון", 1000, "ת_פרעון"},
        {"קבלה", 1000, "קבלה"},
    };
    const int from = layout == 1 ? 2 : 0, to = layout == 2 ? 4 : 11;
    QVector<const Column*> used;
    for (int k = from; k < to; ++k) {
        used << &kColumns[k];
        s.columns.push_back({QString::fromUtf8(kColumns[k].caption), kColumns[k].width});
        if (k == 2) s.moneyColumns << int(used.size()) - 1;
        if (k == 7) s.wholeColumns << int(used.size()) - 1;
    }
    auto names = std::make_shared<QHash<qlonglong, QString>>();
    s.cells = [used, names](const QSqlRecord& r, bool) {
        QStringList cells;
        for (const Column* c : used) {
            if (!c->field) {
                const qlonglong id = r.value(QStringLiteral("IDחבר")).toLongLong();
                auto it = names->find(id);
                if (it == names->end())
                    it = names->insert(
                        id, NoNull(HaverName(r.value(QStringLiteral("IDחבר")), kMemberNameKey))
                                .toString());
                cells << *it;
                continue;
            }
            const QString field = QString::fromUtf8(c->field);
            const QVariant v = r.value(field);
            if (field == QStringLiteral("סכום"))
                cells << (v.isNull() ? QString() : MoneyText(FieldNumber(v)));
            else if (field == QStringLiteral("שולם"))
                cells << (FieldNumber(v) != 0 ? QStringLiteral("»»»") : QString());
            else if (field == QStringLiteral("קבלה"))
                cells << ReceiptText(v);
            else
                cells << (v.isNull() ? QString() : v.toString());
        }
        return cells;
    };

    // The totals: a heavy rule under the last row (two rows down on a page
    // of its own), then one line each, the caption under the layout's third
    // column and the amount, whole, under its fourth.
    struct Total {
        QString caption;
        double value;
    };
    s.closingSlots = (balanceOnly ? 1 : 3) + 1;
    s.closing = [&table, balanceOnly](reports::DrawTarget& t, const MoneyPageGeometry& g, int k) {
        const double pledged = table.sum(0), paid = table.sum(1);
        QVector<Total> totals;
        if (!balanceOnly)
            totals = {{QStringLiteral("התחייב"), pledged}, {QStringLiteral("שילם"), paid}};
        totals.push_back({QStringLiteral("יתרה"), paid - pledged});
        double y = k > 0 ? g.my + (k + 1) * g.rowH : g.my + 2 * g.rowH;
        ClosingRule(t, g, y);
        t.setFontBold(true);
        t.setFontSize(12 * g.z);
        for (const Total& total : totals) {
            y += g.rowH;
            PrintClosing(t, g.mx + g.x[2], g.widths[2], g.mx + g.x[3], y, total.caption,
                         AmountBySign(total.value));
        }
    };
    return DrawMoneyPage(rep, t, page, s);
}

void RegisterLedgerReports() {
    using reports::RegisterReport;
    RegisterReport({QStringLiteral("דוח_כספים_בנק"), 1, {}, &דוח_כספים_בנק});
    RegisterReport({QStringLiteral("דוח_כספים_פעולות"), 1, {}, &דוח_כספים_פעולות});
}

} // namespace tovel::finance
