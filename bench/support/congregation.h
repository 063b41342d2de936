// A congregation after twenty years, at three sizes, for the benchmarks of
// the whole runs: members with their children, the money ledger, honours
// with their pledges, receipts of the paid lines and seats with holders,
// every link right (an honour's pledge is a line of its member, a receipted
// line carries its receipt's number, a child's head is a member).
//
// Each size is made once, in a data file the program itself made, and kept
// under the benchmark's own folder (bench-data/ beside the program), so a
// later run only copies it. A benchmark works on a fresh copy of its own.
#pragma once

#include "common/dbmain.h"
#include "db/newdb.h"
#include "db/transaction.h"
#include "seating/seatingmodel.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <memory>

namespace benchsupport {

// The three sizes: a sixteenth, a quarter and the whole of a large
// congregation, named by their members.
struct CongregationSize {
    int members, lines, honours, receipts, seats;
};
inline constexpr int kCongregationSizes[] = {313, 1252, 5008};
inline CongregationSize SizeOf(int members) {
    const int k = members <= 313 ? 1 : members <= 1252 ? 4 : 16;
    return {313 * k, 12000 * k, 2500 * k, 1250 * k, 125 * k};
}

// The kinds of a money line, by its number: n % 96 below 20 an honour's
// pledge, 20 to 29 a payment with its receipt, 30 a payment still waiting for
// its receipt (the receipts run's work), 31 to 50 a membership fee, the rest
// donations and income pledged.
enum class LineKind { Pledge, Receipted, Waiting, Fee, Donation };
inline LineKind KindOfLine(int n) {
    const int r = n % 96;
    if (r < 20) return LineKind::Pledge;
    if (r < 30) return LineKind::Receipted;
    if (r == 30) return LineKind::Waiting;
    if (r <= 50) return LineKind::Fee;
    return LineKind::Donation;
}

namespace detail {

inline const QStringList& families() {
    static const QStringList f = {"כהן",    "לוי",    "מזרחי",   "פרץ",   "ביטון",
                                  "אברהמי", "פרידמן", "רוזנברג", "שטרן",  "גולדשטיין",
                                  "בן דוד", "אזולאי", "חדד",     "דהן",   "וייס",
                                  "קליין",  "שפירא",  "הורוביץ", "אלמוג", "ברקוביץ"};
    return f;
}
inline const QStringList& firstNames() {
    static const QStringList f = {"משה",  "אברהם", "יצחק",  "יעקב", "דוד",   "שלמה",
                                  "יוסף", "אהרן",  "שמואל", "מנחם", "אליהו", "חיים"};
    return f;
}
inline const char* const kHonours[] = {"כהן",  "לוי",   "שלישי", "רביעי", "חמישי",
                                       "שישי", "שביעי", "מפטיר", "הגבהה", "גלילה"};
inline const char* const kReadings[] = {"בראשית", "נח", "לך לך", "וירא", "שמות",
                                        "וארא",   "בא", "בשלח",  "יתרו", "משפטים",
                                        "ויקרא",  "צו", "אמור",  "בהר",  "במדבר"};
// The Hebrew years 5765 to 5784 in letters.
inline const char* const kYears[] = {"תשסה", "תשסו", "תשסז", "תשסח", "תשסט", "תשע",  "תשעא",
                                     "תשעב", "תשעג", "תשעד", "תשעה", "תשעו", "תשעז", "תשעח",
                                     "תשעט", "תשפ",  "תשפא", "תשפב", "תשפג", "תשפד"};

inline bool failed(QString* error, const QSqlQuery& q) {
    *error = q.lastError().text();
    return false;
}

// Member m: every fourth one (1, 5, 9 ...) heads a family of the three after
// him.
inline int headOf(int m) {
    return m - (m - 1) % 4;
}

inline QString iso(const QDate& d) {
    return d.toString(Qt::ISODate);
}

// The day of line n of `lines`: the twenty years from 2005 in the order of
// the numbers.
inline QDate dayOfLine(int n, int lines) {
    return QDate(2005, 1, 1).addDays(qint64(n) * 7300 / lines);
}

inline int memberOfLine(int n, int members) {
    return int((qint64(n) * 7919) % members) + 1;
}

inline bool fill(const CongregationSize& s, QString* error) {
    QSqlDatabase db = DbMain();
    tovel::Transaction t(db);
    if (!t.isActive()) {
        *error = t.error();
        return false;
    }
    QSqlQuery q(db);
    for (int id = 2; id <= 3; ++id)
        if (!q.exec(QStringLiteral("INSERT INTO TBtarifdemihaver (ID, שם, מחיר) VALUES (%1, "
                                   "'תעריף %1', '%2')")
                        .arg(id)
                        .arg(id * 150)))
            return failed(error, q);
    if (!q.exec(QStringLiteral("UPDATE TBcontrol SET [שם_בית_כנסת] = 'אהל משה' WHERE record = 1")))
        return failed(error, q);

    q.prepare(QStringLiteral(
        "INSERT INTO TBmitpall (ID, ID_aba, family, privt, privt1, min, D_leda, woman, status, "
        "nam_av, det_P_av, nam_em, det_P_em, address, city, zip_cod, telephone, selolar, "
        "parashat_br_mitzva, married, dat_married, typ, tariff, [תיאור_חיוב0], "
        "[שם_חיוב_ראשון0], [תאריך_חיוב_לועזי0], Email, mark) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, "
        "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1)"));
    const QStringList& fam = families();
    const QStringList& first = firstNames();
    for (int m = 1; m <= s.members; ++m) {
        const int head = headOf(m);
        const bool isHead = head == m;
        const QDate born = isHead ? QDate(1940, 1, 1).addDays(m * 37 % 14000)
                                  : QDate(1985, 1, 1).addDays(m * 53 % 9000);
        q.addBindValue(m);
        q.addBindValue(isHead ? 0 : head);
        q.addBindValue(fam[(head / 4) % fam.size()] + QStringLiteral(" %1").arg(head));
        q.addBindValue(first[m % first.size()]);
        q.addBindValue(m % 3 == 0 ? QVariant(first[(m + 5) % first.size()]) : QVariant());
        q.addBindValue(isHead || m % 2 ? 1 : 0);
        q.addBindValue(iso(born));
        q.addBindValue(isHead ? QVariant(QStringLiteral("שרה")) : QVariant());
        q.addBindValue(isHead ? QStringLiteral("חבר") : QStringLiteral("בן-חבר"));
        q.addBindValue(first[(m + 3) % first.size()]);
        q.addBindValue(iso(QDate(1990, 1, 1).addDays(m * 41 % 12000)));
        q.addBindValue(QStringLiteral("רחל"));
        q.addBindValue(iso(QDate(1995, 1, 1).addDays(m * 43 % 10000)));
        q.addBindValue(QStringLiteral("רחוב הרצל %1").arg(head % 200 + 1));
        q.addBindValue(m % 5 ? QStringLiteral("ירושלים") : QStringLiteral("בני ברק"));
        q.addBindValue(QStringLiteral("9%1").arg(head % 9000, 4, 10, QLatin1Char('0')));
        q.addBindValue(QStringLiteral("02-%1").arg(5000000 + head));
        q.addBindValue(QStringLiteral("050-%1").arg(1000000 + m));
        q.addBindValue(QString::fromUtf8(kReadings[m % 15]));
        q.addBindValue(isHead ? 1 : 0);
        q.addBindValue(isHead ? QVariant(iso(born.addYears(23))) : QVariant());
        q.addBindValue(QStringLiteral("ישראל"));
        q.addBindValue(m % 10 == 0 ? 0 : m % 3 + 1);
        q.addBindValue(QStringLiteral("סבא"));
        q.addBindValue(first[(m + 7) % first.size()]);
        q.addBindValue(iso(QDate(1980, 1, 1).addDays(m * 29 % 15000)));
        q.addBindValue(QStringLiteral("member%1@example.org").arg(m));
        if (!q.exec()) return failed(error, q);
    }

    // The ledger, its honours and its receipts, in the order of the numbers.
    QSqlQuery line(db), honour(db), receipt(db);
    line.prepare(QStringLiteral(
        "INSERT INTO TBteromot (ID, IDחבר, סכום, סיבה, שולם, באמצעות, תאריך_התחייבות, אסמכתא, "
        "מספר_קבלה, תאריך_תשלום, הופק, בנק, IDעל_שם, type, shana) VALUES (?, ?, ?, ?, ?, ?, ?, "
        "?, ?, ?, ?, 0, ?, ?, ?)"));
    honour.prepare(QStringLiteral("INSERT INTO TBaliot (ID, IDחבר, name, עליה, עליהID, שנה, פרשה, "
                                  "תאריך, IDתרומה) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    receipt.prepare(QStringLiteral(
        "INSERT INTO TBkabalot (ID, שורה, typ, type, תאריך, IDחבר, לכבוד, עבור, סכום, בוטל, "
        "מקור, הדפס, IDעל_שם) VALUES (?, 0, 'TBteromot', 1, ?, ?, ?, 'נדבה', ?, 0, 1, 0, ?)"));
    int honours = 0, receipts = 0;
    for (int n = 1; n <= s.lines; ++n) {
        const LineKind kind = KindOfLine(n);
        const int member = memberOfLine(n, s.members);
        const QDate day = dayOfLine(n, s.lines);
        const int yearIndex = std::min(19, (day.year() - 2005));
        const QString year = QString::fromUtf8(kYears[yearIndex]);
        const double amount = 18 + (n * 13) % 500;
        const bool paid = kind == LineKind::Receipted || kind == LineKind::Waiting;
        QString reason = QStringLiteral("נדבה");
        QVariant receiptNumber;
        int type = 1;
        if (kind == LineKind::Pledge) {
            reason = QString::fromUtf8(kHonours[n % 10]);
        } else if (kind == LineKind::Fee) {
            reason = QStringLiteral("דמי חבר");
            type = 2;
        } else if (kind == LineKind::Donation && n % 3 == 0) {
            reason = QStringLiteral("שכירות אולם");
            type = 3;
        }
        if (kind == LineKind::Receipted && receipts < s.receipts) receiptNumber = ++receipts;
        line.addBindValue(n);
        line.addBindValue(member);
        line.addBindValue(amount);
        line.addBindValue(reason);
        line.addBindValue(paid ? 1 : 0);
        line.addBindValue(paid ? (n % 2 ? QStringLiteral("מזומן") : QStringLiteral("שיק"))
                               : QString());
        line.addBindValue(iso(day));
        line.addBindValue(QString::number(100000 + n));
        line.addBindValue(receiptNumber);
        line.addBindValue(paid ? QVariant(iso(day)) : QVariant());
        line.addBindValue(receiptNumber.isValid() ? 1 : 0);
        line.addBindValue(member);
        line.addBindValue(type);
        line.addBindValue(type == 2 ? QVariant(year) : QVariant());
        if (!line.exec()) return failed(error, line);
        if (kind == LineKind::Pledge && honours < s.honours) {
            honour.addBindValue(++honours);
            honour.addBindValue(member);
            honour.addBindValue(QString());
            honour.addBindValue(reason);
            honour.addBindValue(n % 10 + 1);
            honour.addBindValue(year);
            honour.addBindValue(QString::fromUtf8(kReadings[n % 15]));
            honour.addBindValue(iso(day));
            honour.addBindValue(n);
            if (!honour.exec()) return failed(error, honour);
        }
        if (receiptNumber.isValid()) {
            receipt.addBindValue(receiptNumber);
            receipt.addBindValue(iso(day));
            receipt.addBindValue(member);
            receipt.addBindValue(fam[(headOf(member) / 4) % fam.size()] +
                                 QStringLiteral(" %1 ").arg(headOf(member)) +
                                 first[member % first.size()]);
            receipt.addBindValue(amount);
            receipt.addBindValue(member);
            if (!receipt.exec()) return failed(error, receipt);
        }
    }

    // One hall; each seat held by a member.
    if (!q.exec(QStringLiteral(
            "INSERT INTO TBezormap (ID, אזור, רוחב, אורך, ארוןX, ארוןY, ארוןW, ארוןH, תיבהX, "
            "תיבהY, x1, y1, x2, y2) VALUES (1, 'אולם', 20, 60, 8, 0, 4, 1, 8, 20, 1, 1, 40, 120)")))
        return failed(error, q);
    q.prepare(QStringLiteral("INSERT INTO TBmap (אזור, ID, IDחבר, family, privt, עמוד, בחירה) "
                             "SELECT 'אולם', ?, ID, family, privt, 0, 1 FROM TBmitpall WHERE ID = "
                             "?"));
    for (int seat = 0; seat < s.seats; ++seat) {
        const int id = (seat / 36) * 80 + 2 + seat % 36 + (seat % 36 >= 18 ? 2 : 0);
        q.addBindValue(double(id));
        q.addBindValue(int((qint64(seat) * 13) % s.members) + 1);
        if (!q.exec()) return failed(error, q);
    }
    if (!t.commit(error)) return false;
    const auto hall = tovel::seating::ReadHall(db, QStringLiteral("אולם"));
    return hall && tovel::seating::WritePositions(db, hall->shown(), 40, error);
}

// Counts that show the file holds what its size says, every link right.
inline bool check(const CongregationSize& s, QString* error) {
    const struct {
        const char* sql;
        int expected;
    } counts[] = {
        {"SELECT count(*) FROM TBmitpall", s.members},
        {"SELECT count(*) FROM TBteromot", s.lines},
        {"SELECT count(*) FROM TBaliot a JOIN TBteromot l ON l.ID = a.IDתרומה AND l.IDחבר = "
         "a.IDחבר",
         s.honours},
        {"SELECT count(*) FROM TBkabalot k JOIN TBteromot l ON l.מספר_קבלה = k.ID AND l.IDחבר = "
         "k.IDחבר AND l.הופק = 1 AND l.שולם = 1",
         s.receipts},
        {"SELECT count(*) FROM TBmap m JOIN TBmitpall p ON p.ID = m.IDחבר", s.seats},
        {"SELECT count(*) FROM TBmitpall c WHERE c.ID_aba = 0 OR EXISTS (SELECT 1 FROM TBmitpall "
         "h WHERE h.ID = c.ID_aba)",
         s.members},
    };
    for (const auto& c : counts) {
        QSqlQuery q(DbMain());
        if (!q.exec(QString::fromUtf8(c.sql)) || !q.next()) return failed(error, q);
        if (q.value(0).toInt() != c.expected) {
            *error = QStringLiteral("%1 gives %2, not %3")
                         .arg(QString::fromUtf8(c.sql))
                         .arg(q.value(0).toInt())
                         .arg(c.expected);
            return false;
        }
    }
    return true;
}

} // namespace detail

// The kept data file of a size, made on the first call (one transaction,
// prepared statements); "" with *error when it could not be made.
inline QString KeptCongregation(int members, QString* error) {
    const CongregationSize s = SizeOf(members);
    QDir dir(QCoreApplication::applicationDirPath());
    dir.mkpath(QStringLiteral("bench-data"));
    dir.cd(QStringLiteral("bench-data"));
    // The version mark changes whenever the filling does.
    const QString folder = dir.filePath(QStringLiteral("congregation-v1-%1").arg(s.members));
    if (QFileInfo::exists(QDir(folder).filePath(QStringLiteral("Tovel.dat"))) &&
        QFileInfo::exists(QDir(folder).filePath(QStringLiteral("made"))))
        return folder;
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    const bool made =
        tovel::OpenDataFiles(folder, error) && detail::fill(s, error) && detail::check(s, error);
    tovel::CloseDataFiles();
    if (!made) {
        QDir(folder).removeRecursively();
        return QString();
    }
    QFile mark(QDir(folder).filePath(QStringLiteral("made")));
    mark.open(QIODevice::WriteOnly);
    return folder;
}

// A fresh copy of a size's data file in a folder of its own, open as the
// program's data files while it lives.
class Congregation {
public:
    explicit Congregation(int members) : size_(SizeOf(members)) {
        const QString kept = KeptCongregation(members, &error_);
        if (kept.isEmpty() || !dir_.isValid()) return;
        for (const char* name : {"Tovel.dat", "Tovel.pic"}) {
            const QString from = QDir(kept).filePath(QString::fromLatin1(name));
            if (QFileInfo::exists(from) &&
                !QFile::copy(from, QDir(dir_.path()).filePath(QString::fromLatin1(name)))) {
                error_ = QStringLiteral("cannot copy %1").arg(from);
                return;
            }
        }
        ok_ = tovel::OpenDataFiles(dir_.path(), &error_);
    }
    ~Congregation() {
        if (ok_) tovel::CloseDataFiles();
    }
    Congregation(const Congregation&) = delete;
    Congregation& operator=(const Congregation&) = delete;

    bool ok() const { return ok_; }
    const QString& error() const { return error_; }
    const CongregationSize& size() const { return size_; }
    QString folder() const { return dir_.path(); }

    // Skips the benchmark when the copy could not be made or opened.
    bool ready(benchmark::State& state) const {
        if (!ok_) state.SkipWithError(qPrintable(error_));
        return ok_;
    }

private:
    CongregationSize size_;
    QTemporaryDir dir_;
    QString error_;
    bool ok_ = false;
};

// The three sizes as a benchmark's argument, its members.
inline void ThreeSizes(benchmark::internal::Benchmark* b) {
    b->ArgName("members");
    for (const int members : kCongregationSizes)
        b->Arg(members);
}

// Reports the time per unit of work (member, page, receipt) of one
// iteration, in CPU time, and how many units it did.
inline void PerUnit(benchmark::State& state, const char* unit, double units) {
    state.counters[std::string("per_") + unit] = benchmark::Counter(
        units, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters[unit + std::string("s")] = units;
}

} // namespace benchsupport
