#include "members/memberlayout.h"

namespace tovel::members {

namespace {

// The grid of one variant: three columns of label and box, rows of fields.
struct Grid {
    int width, height;
    int boxX[3], boxW[3], labX[3], labW[3];
    int top, step, rowH;
    int idRowY;
    int y(int row) const { return top + row * step; }
};

const Grid kAlfonGrid{12000,
                      9000,
                      {7800, 3500, 100},
                      {2750, 2300, 2000},
                      {10600, 5850, 2150},
                      {1300, 1900, 1250},
                      1100,
                      330,
                      300,
                      650};
const Grid kDetailsGrid{11370,
                        7245,
                        {7450, 3550, 100},
                        {2400, 1900, 2150},
                        {9900, 5500, 2300},
                        {1350, 1900, 1150},
                        950,
                        300,
                        280,
                        520};

QString labTag(const char* english) {
    return QString::fromUtf8(english) + QStringLiteral("*1*1*1*1");
}
const QString kDataTag = QStringLiteral("-*0*1*1*1");
// What a Hebrew date keeps clear of the border of a frame or a button beside
// it, in twips (three pixels).
constexpr int kDateClear = 45;
QString checkTag(const char* english) {
    return QString::fromUtf8(english) + QStringLiteral("*1*1*0*0");
}

class Builder {
public:
    Builder(const Grid& g, bool alfon) : g_(g), alfon_(alfon) {
        spec_.width = g.width;
        spec_.height = g.height;
    }

    ControlSpec& add(const QString& name, CtlType type, int x, int y, int w, int h,
                     const QString& text = {}, const QString& tag = {}, int maxLength = 0) {
        ControlSpec c;
        c.name = name;
        c.type = type;
        c.container = container_;
        c.x = x;
        c.y = y;
        c.w = w;
        c.h = h;
        c.text = text;
        c.tag = alfon_ ? QString() : tag;
        c.maxLength = maxLength;
        spec_.controls.push_back(c);
        return spec_.controls.back();
    }

    // A label and its box in a column and row of the grid. `widen` moves the
    // border between caption and box into the caption, for a box whose text
    // needs the room.
    void field(int col, int row, const QString& name, CtlType type, const QString& labelName,
               const char* hebA, const char* hebD, const char* english, int maxLength = 0,
               int widen = 0) {
        const int y = g_.y(row);
        if (!labelName.isEmpty())
            add(labelName, CtlType::Label, g_.labX[col] + widen, y, g_.labW[col] - widen, g_.rowH,
                QString::fromUtf8(alfon_ || !hebD ? hebA : hebD),
                english ? labTag(english) : kDataTag);
        add(name, type, g_.boxX[col], y, g_.boxW[col] + widen, g_.rowH, {}, kDataTag, maxLength);
    }

    // A date box with its picker button and Hebrew date label.
    // `widen` moves the border between caption and boxes into the caption,
    // for a row whose Hebrew date is the full date with its year.
    void date(int col, int row, const QString& name, const QString& picker, const QString& heb,
              const QString& labelName, const char* hebA, const char* hebD, const char* english,
              int widen = 0) {
        const int y = g_.y(row);
        add(labelName, CtlType::Label, g_.labX[col] + widen, y, g_.labW[col] - widen, g_.rowH,
            QString::fromUtf8(alfon_ || !hebD ? hebA : hebD), english ? labTag(english) : kDataTag);
        // The modal variant's frames of the spouse and the parents end where
        // the first column's Hebrew dates begin.
        const int lead = alfon_ && col == 0 ? kDateClear : 0;
        dateParts(g_.boxX[col], g_.boxW[col] + widen, y, name, picker, heb, lead);
    }

    // `lead` keeps the Hebrew date's outer side clear of a frame's border.
    void dateParts(int x, int w, int y, const QString& name, const QString& picker,
                   const QString& heb, int lead = 0) {
        // The Hebrew date beside the picker takes what is left of the row:
        // the full date with its year needs every twip of it.
        const int dateW = 1100, pickW = 270, gap = 20;
        // A date reads left to right in both languages: it only moves.
        add(name, CtlType::DateBox, x + w - dateW, y, dateW, g_.rowH, {},
            QStringLiteral("-*0*1*0*0"));
        add(picker, CtlType::IconButton, x + w - dateW - gap - pickW, y, pickW, g_.rowH, {},
            kDataTag);
        // The Hebrew date keeps clear of the picker's border as of a frame's.
        add(heb, CtlType::Label, x + lead, y, w - lead - dateW - pickW - gap - kDateClear, g_.rowH,
            {}, kDataTag);
    }

    void checkBox(int x, int y, int w, const QString& name, const char* hebA, const char* hebD,
                  const QString& tag) {
        add(name, CtlType::Check, x, y, w, g_.rowH, QString::fromUtf8(alfon_ ? hebA : hebD), tag);
    }

    void setContainer(const QString& c) { container_ = c; }
    WindowSpec spec_;

private:
    const Grid& g_;
    bool alfon_;
    QString container_;
};

WindowSpec build(bool alfon) {
    const Grid& g = alfon ? kAlfonGrid : kDetailsGrid;
    Builder b(g, alfon);
    const int rh = g.rowH;

    // Heading and commands.
    if (alfon) {
        b.add("כותרת2", CtlType::Heading, 3030, 130, 6000, 480, "נתונים אישיים");
        b.add("כותרת1", CtlType::Heading, 3000, 100, 6000, 480, "נתונים אישיים");
        const char* cmds[][2] = {
            {"חדש", "חדש"}, {"שמור", "שמור"}, {"מחק", "מחק"}, {"סיום", "חזור"}};
        int x = 11900 - 1300;
        for (auto& c : cmds) {
            b.add(QString::fromUtf8(c[0]), CtlType::Button, x, 8150, 1300, 500,
                  QString::fromUtf8(c[1]));
            x -= 1400;
        }
    } else {
        // The heading ends where its English mirror clears the language box.
        b.add("Label1(2)", CtlType::Heading, 5530, 90, 5000, 420, "פרטים אישיים",
              labTag("Personal events"));
        b.add("Label1(1)", CtlType::Heading, 5500, 60, 5000, 420, "פרטים אישיים",
              labTag("Personal events"));
        const char* cmds[][3] = {{"חדש", "חדש", "New"},
                                 {"שמור", "שמור", "Save"},
                                 {"מחק", "מחק", "Delete"},
                                 {"סיום", "חזור", "Exit"}};
        int x = 4400;
        for (auto& c : cmds) {
            b.add(QString::fromUtf8(c[0]), CtlType::Button, x, 60, 950, 400,
                  QString::fromUtf8(c[1]), labTag(c[2]));
            x -= 1000;
        }
        b.add("send", CtlType::IconButton, 800, 60, 450, 400, {}, kDataTag);
        b.add("שפה", CtlType::Check, 100, 60, 600, 400, "E", QStringLiteral("ע*1*0*0*0")).toolTip =
            QStringLiteral("שפה");
    }

    // Member number and member combo.
    const int ty = g.idRowY;
    b.add("תווית_ID", CtlType::Label, g.labX[0], ty, g.labW[0], rh, "מספר חבר:", labTag("ID"));
    b.add("ID", CtlType::Edit, g.boxX[0] + g.boxW[0] - 900, ty, 900, rh, {}, kDataTag);
    b.add("תווית_רשימת_חברים", CtlType::Label, g.labX[1], ty, g.labW[1], rh,
          " חפש חבר:", labTag("Find member"));
    b.add("רשימת_חברים", CtlType::EditCombo, g.boxX[1] - 1500, ty, g.boxW[1] + 1500, rh, {},
          kDataTag);
    b.add("קוד_של_אבא", CtlType::Hidden, 0, 0, 600, rh, "0");

    // Personal column.
    b.field(0, 0, "משפחה", CtlType::Edit, "תווית_משפחה", "משפחה:", nullptr, "Last name", 20);
    b.field(0, 1, "פרטי", CtlType::Edit, "תווית_פרטי", "פרטי:", nullptr, "First name", 20);
    b.field(0, 2, "פרטי1", CtlType::Edit, "תווית_פרטי1", "שם פרטי נוסף:", "שם פרטי נוסף",
            "שם פרטי נוסף", 20);
    b.field(0, 3, "סוג", CtlType::Choice, "תווית_סוג", "מעמד הלכתי:", nullptr, "Halachic status");
    b.checkBox(g.boxX[0] + g.boxW[0] - 1200, g.y(4), 1200, "מין", "זכר:", "זכר", labTag("ZCR"));
    b.field(0, 5, "סטטוס", CtlType::Choice, "תווית_סטטוס", "סטטוס:", nullptr, "Status");
    b.field(0, 6, "zhot", CtlType::Edit, "תווית_zhot", "מספר זהות:", nullptr, "ID");
    b.spec_.controls.back().toolTip = QStringLiteral("מספר זהות");
    b.date(0, 7, "תאריך_לידה", "עדכן_תאריך_לידה", "עברי_לידה", "תווית_תאריך_לידה",
           "תאריך לידה:", nullptr, "Birth date");
    // The bar mitzvah line is a whole date with its weekday and both years.
    b.field(0, 8, "תאריך_בר_מצווה", CtlType::Locked, "תווית_בר_בת", "בר מצווה:", "בר/בת מצוה",
            "Bar/Bat Mitzvah's", 0, alfon ? 200 : 225);
    b.field(0, 9, "פרשת_בר_מצווה", CtlType::EditCombo, "תווית_פרשת_בר_מצווה",
            "פרשת בר מצוה:", nullptr, "Bar Mitzvah's chapter");
    b.date(0, 10, "תאריך_נישואין", "עדכן_תאריך_נישואין", "עברי_נישואים", "תווית_תאריך_נישואין",
           "תאריך נישואין:", nullptr, "Marriage date", alfon ? 0 : 300);
    {
        const int y = g.y(11);
        b.add("תווית_תעריף", CtlType::Label, g.labX[0], y, g.labW[0], rh,
              "תעריף דמי חבר:", labTag("Member fees rate"));
        b.add("תעריף", CtlType::Choice, g.boxX[0] + 360, y, g.boxW[0] - 360, rh, {}, kDataTag);
        b.add(alfon ? "עדכן_תעריף" : "עדכן_תעריף(2)", CtlType::IconButton, g.boxX[0], y, 300, rh,
              {}, kDataTag);
    }
    const int halfW = (g.labX[0] + g.labW[0] - g.boxX[0]) / 2;
    b.checkBox(g.boxX[0] + halfW, g.y(12), halfW, "קבוע", ":מתפלל קבוע", "מתפלל קבוע",
               checkTag("Permanent"));
    b.checkBox(g.boxX[0], g.y(12), halfW - 60, "חזן", ":קורא בתורה", "קורא בתורה",
               checkTag("Cantor"));
    b.checkBox(g.boxX[0] + halfW, g.y(13), halfW, "דבר_תורה", ":דבר תורה", "דבר תורה",
               checkTag("Lecturer"));
    b.checkBox(g.boxX[0], g.y(13), halfW - 60, "נשוי", ":רעיה", "נשוי", checkTag("Married"));

    // Spouse area, with its motto behind it.
    const int col1L = g.boxX[1] - 60, col1R = g.labX[1] + g.labW[1] + 60;
    const int spouseRows = alfon ? 10 : 7;
    // A Hebrew date of this column ("כא - אדר א") needs the room the modal
    // variant's wider boxes give it: the child variant's date rows take it
    // from their captions.
    const int col1DateWiden = alfon ? 0 : 400;
    b.add("תווית_כל_מי(0)", CtlType::Motto, col1L + 30, g.y(1) + 30, col1R - col1L, 1500,
          "כל מי שעוסקים בצרכי ציבור באמונה, הקב\"ה ישלם שכרם.");
    b.add("תווית_כל_מי(1)", CtlType::Motto, col1L, g.y(1), col1R - col1L, 1500,
          "כל מי שעוסקים בצרכי ציבור באמונה, הקב\"ה ישלם שכרם.");
    if (alfon) {
        // The spouse area ends where the parents' area begins.
        b.add("recנשוי", CtlType::Panel, col1L, g.y(0) - 40, col1R - col1L,
              spouseRows * g.step + 10);
        b.setContainer("recנשוי");
    }
    b.field(1, 0, "רעיה", CtlType::Edit, "תווית_רעיה(0)", "שם:", "שם  רעיה:", "Wife's name", 20);
    b.field(1, 1, "רעיה1", CtlType::Edit, "תווית_רעיה(1)",
            "שם נוסף:", "שם  נוסף של רעיה:", "Wife's 2nd name", 20);
    b.date(1, 2, "לידה_לועזי_רעיה", "עדכן_לידה_רעיה", "לידה_עברי_רעיה", "תווית_רעיה(2)",
           "תאריך לידה:", "תאריך לידה:", nullptr, col1DateWiden);
    b.field(1, 3, "שם_אב_רעיה", CtlType::Edit, "תווית_רעיה(3)",
            "אב:", "שם  אב רעיה:", "Wife's father's name", 20);
    b.field(1, 4, "שם_אב_רעיה1", CtlType::Edit, "תווית_רעיה(4)",
            "שם נוסף אב:", "שם נוסף של אב רעיה:", "Wife's father's 2nd name", 20);
    b.field(1, 5, "שם_אם_רעיה", CtlType::Edit, "תווית_רעיה(5)",
            "אם:", "שם  אם רעיה:", "Wife's mother's name", 20);
    b.field(1, 6, "שם_אם_רעיה1", CtlType::Edit, "תווית_רעיה(6)",
            "שם נוסף אם:", "שם נוסף של אם רעיה:", "Wife's mother's 2nd name", 20);
    if (alfon) {
        b.field(1, 7, "work_woman", CtlType::Edit, "תווית_work_woman", "מקום עבודה:", nullptr,
                nullptr, 20);
        b.field(1, 8, "tl_work_woman", CtlType::Edit, "תווית_tl_work_woman",
                "טלפון עבודה:", nullptr, nullptr, 20);
        b.field(1, 9, "tl_selolar_woman", CtlType::Edit, "תווית_tl_selolar_woman",
                "סלולרי:", nullptr, nullptr, 20);
        b.setContainer({});
    }
    // Controls inside a panel are placed relative to it.
    if (alfon) {
        int px = 0, py = 0;
        for (auto& c : b.spec_.controls)
            if (c.name == "recנשוי") {
                px = c.x;
                py = c.y;
            }
        for (auto& c : b.spec_.controls)
            if (c.container == "recנשוי") {
                c.x -= px;
                c.y -= py;
            }
    }

    // Parents.
    const int p = spouseRows;
    if (alfon)
        b.add("מסגרת_הורים", CtlType::Panel, col1L, g.y(p) - 15, col1R - col1L, 6 * g.step + 15);
    b.field(1, p, "שם_אב", CtlType::Edit, "תווית_שם_אב", "שם  פרטי ראשון של אב:", nullptr,
            "Father's 1st name", 20);
    b.field(1, p + 1, "שם_אב1", CtlType::Edit, "תווית_שם_אב1", "שם  פרטי שני של אב:", nullptr,
            "Father's 2nd 1st name", 20);
    b.date(1, p + 2, "תאריך_פטירה_אב", "עדכן_תאריך_פטירת_אב", "עברי_אב", "תווית_תאריך_פטירה_אב",
           "חיוב אב:", nullptr, "Dad's Yahrzeit ", col1DateWiden);
    b.field(1, p + 3, "שם_אם", CtlType::Edit, "תווית_שם_אם", "שם  פרטי ראשון של אם:", nullptr,
            "Mother's 1st name", 20);
    b.field(1, p + 4, "שם_אם1", CtlType::Edit, "תווית_שם_אם1", "שם  פרטי שני של אם:", nullptr,
            "Mother's 2nd 1st name", 20);
    b.date(1, p + 5, "תאריך_פטירה_אם", "עדכן_תאריך_פטירת_אם", "עברי_אם", "תווית_תאריך_פטירה_אם",
           "חיוב אם:", nullptr, "Mom's Yahrzeit ", col1DateWiden);

    // Picture.
    const int picX = g.boxX[2] + (g.labX[2] + g.labW[2] - g.boxX[2] - 1620) / 2;
    b.add("תמונה", CtlType::Image, picX, g.y(0), 1620, 1620, {}, kDataTag);
    const int by = g.y(0) + 1660;
    if (alfon) {
        b.add("SlctPic(0)", CtlType::IconButton, picX + 1620 - 500, by, 500, rh);
        b.add("SlctPic(1)", CtlType::IconButton, picX + 560, by, 500, rh);
        b.add("SlctPic(2)", CtlType::IconButton, picX, by, 500, rh).toolTip =
            QStringLiteral("הפעלת סורק");
    } else {
        b.add("בחר_תמונה(0)", CtlType::IconButton, picX + 1620 - 700, by, 700, rh, {}, kDataTag);
        b.add("בחר_תמונה(1)", CtlType::IconButton, picX, by, 700, rh, {}, kDataTag);
    }

    // Contact, mail and note.
    int r = 7;
    b.field(2, r++, "כתובת", CtlType::Edit, "תווית_כתובת", "כתובת:", nullptr, "Address");
    b.field(2, r++, "עיר", CtlType::Edit, "תווית_עיר", "עיר:", nullptr, "City");
    if (alfon)
        b.field(2, r++, "zip_cod", CtlType::Edit, "תווית_zip_cod", "מיקוד:", nullptr, nullptr, 20);
    b.field(2, r++, "טלפון", CtlType::Edit, "תווית_טלפון", "טלפון:", nullptr, "Phone", 20);
    b.field(2, r++, "סלולרי", CtlType::Edit, "תווית_סלולרי", "סלולרי:", nullptr, "Cellular", 20);
    if (alfon) {
        b.field(2, r++, "address_work", CtlType::Edit, "תווית_address_work", "מקום עבודה:", nullptr,
                nullptr, 20);
        b.field(2, r++, "tel_work", CtlType::Edit, "תווית_tel_work", "טלפון עבודה:", nullptr,
                nullptr, 20);
    }
    b.field(2, r++, "דואר_אלקטרוני", CtlType::Edit, "תווית_דואר_אלקטרוני",
            "E-mail:", "דוא\"ל:", "E-mail", 250);
    b.field(2, r++, "הערה", CtlType::Edit, "תווית_הערה", "הערה:", nullptr, "Comment", 250);

    // Further obligations.
    const int ob = alfon ? 16 : 14;
    b.checkBox(g.labX[0], g.y(ob), g.labW[0], "חיוב_נוסף", "חיובים", "חיובים",
               checkTag("Yahrzeits"));
    b.add("תווית_המקום_ינחם(0)", CtlType::Motto, 1530, g.y(ob + 1) + 30, 9000, 600,
          "נשמת כל חי תברך את שמך ה'.");
    b.add("תווית_המקום_ינחם(1)", CtlType::Motto, 1500, g.y(ob + 1), 9000, 600,
          "נשמת כל חי תברך את שמך ה'.");
    for (int i = 0; i < 3; ++i) {
        const QString idx = QStringLiteral("(%1)").arg(i);
        const int y = g.y(ob + 1 + i);
        // The row starts at the captions' side of the window, as the rows
        // above it do, so that its number keeps clear of the window's edge
        // in English too, where the row is mirrored.
        int x = g.labX[0] + g.labW[0];
        auto place = [&](const QString& name, CtlType t, int w, const QString& text,
                         const QString& tag, int maxLength = 0) {
            x -= w;
            b.add(name, t, x, y, w, rh, text, tag, maxLength);
            x -= 60;
        };
        place("מספר_חיוב" + idx, CtlType::Label, 250, QString::number(i + 1),
              labTag(QString::number(i + 1).toUtf8().constData()));
        place("תיאור_חיוב" + idx, CtlType::Choice, 1300, {}, kDataTag);
        place("תווית_משפחה_חיוב" + idx, CtlType::Label, 950, "משפחה:", labTag("Last name"));
        place("שם_חיוב_ראשון" + idx, CtlType::Edit, 1500, {}, kDataTag, 20);
        place("תווית_פרטי_חיוב" + idx, CtlType::Label, 950, "פרטי:", labTag("First name"));
        place("שם_חיוב_שני" + idx, CtlType::Edit, 1500, {}, kDataTag, 20);
        place("תווית_תאריך_חיוב" + idx, CtlType::Label, 650, "תאריך:", labTag("Date"));
        const int restW = x - 100;
        if (alfon) {
            b.add("Recחיוב" + idx, CtlType::Panel, 100, y, restW, rh);
            b.setContainer("Recחיוב" + idx);
            b.dateParts(0, restW, 0, "תאריך_חיוב_לועזי" + idx, "עדכן_תאריך_חיוב" + idx,
                        "תאריך_חיוב_עברי" + idx);
            b.setContainer({});
        } else
            b.dateParts(100, restW, y, "תאריך_חיוב_לועזי" + idx, "עדכן_תאריך_חיוב" + idx,
                        "תאריך_חיוב_עברי" + idx);
    }

    // Hidden picture holders.
    b.add("Pic", CtlType::Image, 0, 0, 1620, 1620);
    b.add("Pic_תמונה", CtlType::Image, 0, 0, 1620, 1620);
    return b.spec_;
}

} // namespace

const WindowSpec& MemberLayout(bool alfon) {
    static const WindowSpec a = build(true);
    static const WindowSpec d = build(false);
    return alfon ? a : d;
}

} // namespace tovel::members
