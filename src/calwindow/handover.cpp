/*
 * Answers a text request about a date and leaves the answer in a file in the program folder. A
 * request goes from exep to QueryAnswer, which works out the text, and then to PutDate, which
 * encodes it and writes it behind a short header. A request with an unknown key stops after
 * QueryAnswer and leaves the file alone.
 */
#include "calwindow/handover.h"

#include "calendar/luh.h"
#include "common/global.h"
#include "platform/ltr.h"
#include "platform/programfolder.h"

#include <QDir>
#include <QSaveFile>

namespace tovel::calwindow {

namespace {
// Windows-1255 bytes 0x80..0xFF; 0 marks a byte the code page leaves unused.
constexpr char16_t kHigh[128] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, // 80
    0x02C6, 0x2030, 0,      0x2039, 0,      0,      0,      0,      // 88
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90
    0x02DC, 0x2122, 0,      0x203A, 0,      0,      0,      0,      // 98
    0x00A0, 0x00A1, 0x00A2, 0x00A3, 0x20AA, 0x00A5, 0x00A6, 0x00A7, // A0
    0x00A8, 0x00A9, 0x00D7, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x00AF, // A8
    0x00B0, 0x00B1, 0x00B2, 0x00B3, 0x00B4, 0x00B5, 0x00B6, 0x00B7, // B0
    0x00B8, 0x00B9, 0x00F7, 0x00BB, 0x00BC, 0x00BD, 0x00BE, 0x00BF, // B8
    0x05B0, 0x05B1, 0x05B2, 0x05B3, 0x05B4, 0x05B5, 0x05B6, 0x05B7, // C0
    0x05B8, 0x05B9, 0x05BA, 0x05BB, 0x05BC, 0x05BD, 0x05BE, 0x05BF, // C8
    0x05C0, 0x05C1, 0x05C2, 0x05C3, 0x05F0, 0x05F1, 0x05F2, 0x05F3, // D0
    0x05F4, 0,      0,      0,      0,      0,      0,      0,      // D8
    0x05D0, 0x05D1, 0x05D2, 0x05D3, 0x05D4, 0x05D5, 0x05D6, 0x05D7, // E0
    0x05D8, 0x05D9, 0x05DA, 0x05DB, 0x05DC, 0x05DD, 0x05DE, 0x05DF, // E8
    0x05E0, 0x05E1, 0x05E2, 0x05E3, 0x05E4, 0x05E5, 0x05E6, 0x05E7, // F0
    0x05E8, 0x05E9, 0x05EA, 0,      0,      0x200E, 0x200F, 0,      // F8
};
} // namespace

// Gives one byte per UTF-16 unit: ASCII passes through, other units are looked up in kHigh, and a
// unit without a match becomes '?'. U+05D0 is at index 96, so it becomes 0xE0.
QByteArray EncodeCp1255(const QString& text) {
    QByteArray out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x80) {
            out.append(static_cast<char>(u));
            continue;
        }
        char b = '?';
        // The zero entries can't match, since units below 0x80 were handled above.
        for (int i = 0; i < 128; ++i)
            if (kHigh[i] == u) {
                b = static_cast<char>(0x80 + i);
                break;
            }
        out.append(b);
    }
    return out;
}

QByteArray HandoverBytes(const QString& text) {
    const QByteArray body = EncodeCp1255(text);
    const auto n = static_cast<unsigned>(body.size());
    QByteArray out;
    out.append(char(8)).append(char(0));
    // The length counts encoded bytes, low byte first: 300 gives 0x2C, 0x01. Two bytes hold it, so
    // the body must not exceed 65535 bytes.
    out.append(static_cast<char>(n & 0xFF)).append(static_cast<char>((n >> 8) & 0xFF));
    return out + body;
}

QString HandoverPath() {
    return QDir(programFolder()).filePath(QStringLiteral("link.kezv"));
}

bool PutDate(const QString& text, QString* error) {
    // QSaveFile writes to a temporary file and replaces the target at commit, so a failed write
    // leaves the previous answer in place.
    QSaveFile f(HandoverPath());
    if (!f.open(QIODevice::WriteOnly) || f.write(HandoverBytes(text)) < 0 || !f.commit()) {
        if (error)
            *error = QStringLiteral("לא ניתן לכתוב את הקובץ ") + PathText(HandoverPath()) +
                     QStringLiteral(": ") + LtrIsolate(f.errorString());
        return false;
    }
    return true;
}

std::optional<QString> QueryAnswer(const QString& com) {
    // The first ten characters are the date and the rest is the key, so the key must start at
    // position 10 even when the date part is not valid and the word for today replaces it.
    QString date = com.left(10);
    const std::string d = date.toStdString();
    date = LUH::IsKezv(d) ? FrmtDat(QVariant(date)) : FrmtDat(QVariant(QStringLiteral("היום")));
    LUH luh;
    luh.setDATdey(date.mid(0, 2).toInt());
    luh.setDATmon(date.mid(3, 2).toInt());
    luh.setDATyer(date.mid(6).toInt());
    luh.setDATswp(false);
    const QString key = com.mid(10);
    const QString heb = QString::fromStdString(luh.Dheb());
    if (key == QStringLiteral("תאריך_עברי")) return heb;
    if (key == QStringLiteral("תאריך_עברי_מקוצר")) {
        const qsizetype p = heb.indexOf(QChar('\''));
        if (p < 1) return heb;
        // Drops the apostrophe and the character before it: with p = 3, characters 0 and 1 stay
        // and the text resumes at 4.
        return heb.left(p - 1) + heb.mid(p + 1);
    }
    if (key == QStringLiteral("פרשה")) return QString::fromStdString(luh.Affair());
    return std::nullopt;
}

bool exep(const QString& com, QString* error) {
    const std::optional<QString> answer = QueryAnswer(com);
    // An unknown key also returns true, so true means that nothing failed, not that a file was
    // written.
    if (!answer) return true;
    return PutDate(*answer, error);
}

} // namespace tovel::calwindow
