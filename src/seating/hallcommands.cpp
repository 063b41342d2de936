// The hall commands of the seating editor: add, delete, rename, duplicate
// and resize a hall, the ark and bimah size and placing, and the help text.
#include "common/dbmain.h"
#include "common/global.h"
#include "platform/inputbox.h"
#include "platform/msgbox.h"
#include "seating/frmmappinggraphics.h"
#include "seating/frmsize.h"

#include <QLabel>

namespace tovel::seating {

namespace {

QString askName(const QString& prompt, const QString& title, const QString& proposed,
                QWidget* parent) {
    const std::optional<QString> answer = InputBox(prompt, title, parent, proposed);
    if (!answer) return QString();
    return KillChr(QString(*answer), QStringLiteral("'"));
}

void sayExists(QWidget* parent) {
    MsgBox(QStringLiteral("השם שבחרת קיים !!!"), kMsgStyleDefault, QString(), parent);
}

// A hall deleted at another station while this one changed it: a change
// alone is no hall, and is not stored.
void sayGone(QWidget* parent) {
    MsgBox(QStringLiteral("האולם נמחק בעמדה אחרת, או שמספרו שייך כעת לאולם אחר: השינוי לא נשמר"),
           vb::vbOKOnly + kMsgStyleDefault, QString(), parent);
}

} // namespace

bool FrmMappingGraphics::addHall() {
    // A name the data file refused last time is proposed again.
    const QString name =
        askName(QStringLiteral("הכנס שם אולם תפילה חדש"), QStringLiteral("שם אולם תפילה"),
                typedHall_.isEmpty() ? QStringLiteral("אולם תפילה") : typedHall_, this);
    typedHall_.clear();
    if (name.isEmpty()) return false;
    if (HallExists(DbMain(), name)) return showHallStored(name);
    // The new hall's ark and bimah (0 x 0) are placed on the floor shown now:
    // the ark centred across at the top edge, the bimah in the middle.
    const double fw = ריצפה->widthTwips();
    const double fh = ריצפה->heightTwips();
    QString error;
    const qint64 id = AddHall(DbMain(), name, MetresOf(fw / 2), MetresOf(0), MetresOf(fw / 2),
                              MetresOf(fh / 2), &error);
    if (id < 0) {
        // Another station stored a hall of this name between the look and
        // the write.
        if (HallExists(DbMain(), name)) return showHallStored(name);
        typedHall_ = name;
        return check(false, error);
    }
    עדכן_אזורים();
    loadGuard_ = false;
    אזור1_Click(int(אזור1.size()) - 1);
    return true;
}

bool FrmMappingGraphics::showHallStored(const QString& name) {
    bool listed = false;
    for (const QAction* a : אזור1)
        listed = listed || a->data().toString() == name;
    // A name this window lists ends the command without a word.
    if (listed) return false;
    MsgBox(QStringLiteral("אולם תפילה בשם '%1' נוסף בעמדה אחרת בינתיים; הוא מוצג כאן.").arg(name),
           vb::vbOKOnly + kMsgStyleDefault, QString(), this);
    עדכן_אזורים();
    loadGuard_ = false;
    for (int k = 0; k < אזור1.size(); ++k)
        if (אזור1[k]->data().toString() == name) אזור1_Click(k);
    return true;
}

void FrmMappingGraphics::הוסף_מחק_אזור_Click(int index) {
    if (index == 0) {
        addHall();
        return;
    }
    const QString name = אולם_נוכחי();
    if (name.isEmpty()) return;
    QString error;
    switch (index) {
    case 1: {
        const QString question = QStringLiteral("אשר אם ברצונך למחוק אזור !!!") + name +
                                 QStringLiteral(" מהרשימה") + NewLines(1) +
                                 QStringLiteral("נתוני המקומות לאזור זה ימחקו גם כן");
        if (MsgBox(question,
                   kMsgStyleDefault + vb::vbYesNo + vb::vbDefaultButton2 + kMsgButtonsOnly,
                   QString(), this) == vb::vbYes)
            check(DeleteHall(DbMain(), shownHall(), &error), error);
        if (!Form_Load()) return;
        מסגרת_בחירה->setVisible(אולם_נוכחי().isEmpty());
        break;
    }
    case 2: {
        const int position = מספר_אולם_נוכחי();
        // The hall shown, by its identity: another hall of its name now, or
        // none, is said and never renamed.
        ShownRow shown;
        if (!LoadShownHallName(DbMain(), shownHall(), &shown, &error)) {
            check(false, error);
            return;
        }
        const QString to =
            askName(QStringLiteral("הקלד שם חדש"), QStringLiteral("שינוי שם איזור"), name, this);
        if (to.isEmpty() || to == name) return;
        if (HallExists(DbMain(), to)) {
            sayExists(this);
            return;
        }
        // Renamed against the name as loaded: a name given at another
        // station meanwhile is asked about.
        const StoredShownRow r = RenameShownHall(
            DbMain(), shown, to,
            [&, onBox = AskOnBox(this, false,
                                 {{QStringLiteral("אזור"), QStringLiteral("שם"), QString()}})](
                const StoreClash& clash) {
                if (clash.kind == StoreClash::BothChanged) return onBox(clash);
                sayGone(this);
                return ClashAnswer::Drop;
            });
        if (r.result == StoreResult::Failed) check(false, r.error);
        עדכן_אזורים();
        אזור1_Click(position);
        break;
    }
    case 3: {
        const QString to =
            askName(QStringLiteral("הכנס שם אולם תפילה חדש לצורך שיכפול"),
                    QStringLiteral("שיכפול אולם תפילה"), QStringLiteral("שם חדש"), this);
        if (to.isEmpty() || to == name) return;
        if (HallExists(DbMain(), to)) {
            sayExists(this);
            return;
        }
        if (!check(DuplicateHall(DbMain(), shownHall(), to, &error) >= 0, error)) return;
        עדכן_אזורים();
        loadGuard_ = false;
        אזור1_Click(int(אזור1.size()) - 1);
        break;
    }
    default:
        break;
    }
}

void FrmMappingGraphics::גודל_Click() {
    const QString name = אולם_נוכחי();
    if (name.isEmpty()) return;
    // The size of the hall shown, by its identity: another hall of its name
    // now, or none, is said before anything is asked, and never resized.
    ShownRow shown;
    QString error;
    if (!LoadShownHallSize(DbMain(), shownHall(), &shown, &error)) {
        check(false, error);
        return;
    }
    if (MsgBox(QStringLiteral("שינוי גודל האולם יפנה את האולם מהכיסאות כולל כיסאות שמורים!!!"),
               kMsgStyleDefault + vb::vbYesNo + vb::vbDefaultButton2 + kMsgButtonsOnly, QString(),
               this) != vb::vbYes)
        return;
    const double width = ValNoNull(shown.value(QStringLiteral("רוחב")));
    const double length = ValNoNull(shown.value(QStringLiteral("אורך")));
    // The size is asked first: the places go only when the size changes.
    SizeW = width;
    SizeH = length;
    FrmSize dialog(this);
    dialog.כותרת->setText(name);
    if (dialog.exec() != QDialog::Accepted) return;
    if (SizeW == width && SizeH == length) return;
    // Stored against the size as loaded, before the places are cleared: a
    // size kept from another station (or a hall gone) clears nothing.
    const ClashQuestion onBox =
        AskOnBox(this, false,
                 {{QStringLiteral("רוחב"), QStringLiteral("רוחב"), QString()},
                  {QStringLiteral("אורך"), QStringLiteral("אורך"), QString()}});
    const StoredShownRow r =
        StoreHallSize(DbMain(), shown, SizeW, SizeH, [&](const StoreClash& clash) {
            if (clash.kind == StoreClash::BothChanged) return onBox(clash);
            sayGone(this);
            return ClashAnswer::Drop;
        });
    if (r.result == StoreResult::Failed) {
        check(false, r.error);
        return;
    }
    if (r.result != StoreResult::Saved) {
        if (r.result == StoreResult::Dropped) Form_Load();
        עדכן_ריצפה();
        עדכן_מיקום_כיסאות();
        return;
    }
    ריצפה->setArk(QRectF(0, 0, ריצפה->ark().width(), ריצפה->ark().height()));
    ריצפה->setBimah(QRectF(0, 0, ריצפה->bimah().width(), ריצפה->bimah().height()));
    מלא_נקה_כיסאות_Click(1);
    current_ = 0;
    עדכן_ריצפה();
    עדכן_מיקום_כיסאות();
    בטל_סימון_Click();
}

void FrmMappingGraphics::גודל_ארון_ובימה_Click() {
    const QString name = אולם_נוכחי();
    if (name.isEmpty()) return;
    const std::optional<Hall> row = ReadHall(DbMain(), name);
    if (!row) return;
    SizeW = row->arkW;
    SizeH = row->arkH;
    FrmSize dialog(this);
    dialog.כותרת->setText(QStringLiteral("הגדרת גודל ארון קודש ובימה של ") + name);
    if (dialog.exec() != QDialog::Accepted) return;
    QString error;
    check(SetArkSize(DbMain(), shownHall(), SizeW, SizeH, &error), error);
    מקם_רהיטים();
}

void FrmMappingGraphics::ארון_בימה_Click(int index) {
    const QString name = אולם_נוכחי();
    if (name.isEmpty()) return;
    QRectF ark = ריצפה->ark(), bimah = ריצפה->bimah();
    const double p = index == 1 ? -10000 : 100;
    ark.moveTo(p, p);
    bimah.moveTo(p, p);
    if (index == 2) {
        ark.moveTo(300 + (300.0 * C_ - ark.width()) / 2, 300);
        bimah.moveTo(ark.left(), 300 + (300.0 * R_ - bimah.height()) / 2);
    }
    ריצפה->setArk(ark);
    ריצפה->setBimah(bimah);
    QString error;
    check(StoreArk(DbMain(), shownHall(), MetresOf(ark.left()), MetresOf(ark.top()), &error) &&
              StoreBimah(DbMain(), shownHall(), MetresOf(bimah.left()), MetresOf(bimah.top()),
                         &error),
          error);
}

void FrmMappingGraphics::עזרה_Click() {
    const char* lines[] = {
        "בחר אולם מוגדר מראש, ואם אין אולמות מוגדרים הגדר אחד כזה.",
        "הגדר גודל אולם במטרים, האולם ירוצף במרצפות בגודל חצי מטר מרובע.",
        "לחיצה כפולה על מרצפת תכניס כיסא לאותה המרצפת, לחיצה נוספת על אותו מקום תמחק את הכיסא.",
        "המקום המודגש מוגדר 'כיסא נוכחי' לצורך עדכוני מקום.",
        "ניתן לסמן שטח לצורך הדפסתו בהגדלה הסימון נישמר יחד עם הנתונים.",
        "ניתן לסמן כיסאות לפי שורה וכיסא בשורה סימון זה יכלול כיסאות קיימים בלבד.",
        "לאחר הגדרת כיסאות נוספים או מחיקתם יש צורך לעדכן מחדש סימון סידורי של הכיסאות.",
        "ניתן להגדיר סדר מיון הדוחות לפי סימון כיסא או לפי א,ב,ג של שם בעלי הכיסא.",
        "מקש ימני נותן תפריט שמאפשר למלאות או לרוקן מקום,שורה,טור, או את כל השטח המוגדר.",
        "מקש שמאלי מאפשר הזזת ארון הקודש והתיבה או את כל השטח המוגדר."};
    QString text;
    for (int i = 0; i < 10; ++i)
        text += (i ? NewLines(1) : QString()) + QString::fromUtf8(lines[i]);
    MsgBox(text, kMsgStyleDefault, QString(), this);
}

} // namespace tovel::seating
