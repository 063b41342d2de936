/*
 * Switches a window between Hebrew and English from a table holding both states of its controls.
 * MakeLangTbl records the caption, left edge and alignment as they stand for the Hebrew side and
 * derives the English side from each control's tag text and a mirrored position; ApplyLang writes
 * one side back to the controls. The tables sit in one process-wide hash keyed by the window's
 * object name, so MakeLangTbl has to run first, while the window still shows its Hebrew state.
 * GetLang stores and reads the language itself in TBcontrol.
 */
#include "common/lang.h"

#include "common/dbmain.h"
#include "common/flagguard.h"
#include "common/global.h"
#include "platform/fittext.h"
#include "platform/twips.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QSqlError>
#include <QSqlQuery>
#include <QStyle>
#include <QVariant>
#include <QWidget>
#include <cmath>

namespace tovel {

namespace {

const char* const kTagProperty = "tag";

// Windows with the same object name share one entry, and a later MakeLangTbl replaces the earlier
// rows.
QHash<QString, QVector<LangRow>>& tables() {
    static QHash<QString, QVector<LangRow>> t;
    return t;
}

// Tag item n (1 = English text, 2..5 = flags); Empty reads as "".
QString tagItem(const QString& tagText, int n) {
    // SplitItem neither returns nor numbers blank items, so an item left blank shifts those after
    // it: in "Save**1" the 1 is item 2, not 3. A flag that is off needs a written 0, as in
    // "Save*0*1".
    return SplitItem(tagText, n, QStringLiteral("*")).toString();
}

// A flag counts only when its leading number is exactly 1.
bool flagSet(const QString& tagText, int n) {
    // A missing item becomes "", whose leading number is 0, so a short tag leaves its last flags
    // off.
    return ValNoNull(QVariant(tagItem(tagText, n))) == 1.0;
}

int toTwips(int pixels) {
    return static_cast<int>(std::lround(pixelsToTwips(pixels)));
}

// Caption of the control, or its text when it has no caption.
QString controlText(const QWidget* w) {
    QString caption;
    if (auto b = qobject_cast<const QAbstractButton*>(w))
        caption = b->text();
    else if (auto l = qobject_cast<const QLabel*>(w))
        caption = l->text();
    else if (auto g = qobject_cast<const QGroupBox*>(w))
        caption = g->title();
    if (!caption.isEmpty()) return caption;
    if (auto e = qobject_cast<const QLineEdit*>(w)) return e->text();
    if (auto c = qobject_cast<const QComboBox*>(w)) return c->currentText();
    return caption;
}

// A combo box with a fixed list keeps its text, which is its selected item and no caption. Widgets
// of other kinds are left alone too.
void setControlText(QWidget* w, const QString& text) {
    if (auto b = qobject_cast<QAbstractButton*>(w))
        b->setText(text);
    else if (auto l = qobject_cast<QLabel*>(w))
        l->setText(text);
    else if (auto g = qobject_cast<QGroupBox*>(w))
        g->setTitle(text);
    else if (auto e = qobject_cast<QLineEdit*>(w))
        e->setText(text);
    else if (auto c = qobject_cast<QComboBox*>(w); c && c->isEditable())
        c->setEditText(text);
}

// Alignment as 0 left, 1 right, 2 centre; -1 when the control has none.
// A text box that was given no side of its own (Qt's leading alignment)
// starts its text at its reading side: the right in a right-to-left box, so
// that a Hebrew box keeps its text at the right.
int controlAlignment(const QWidget* w) {
    Qt::Alignment a;
    if (auto l = qobject_cast<const QLabel*>(w)) {
        a = l->alignment();
    } else if (auto e = qobject_cast<const QLineEdit*>(w)) {
        a = e->alignment();
        if (!(a & (Qt::AlignAbsolute | Qt::AlignRight | Qt::AlignHCenter)))
            a = QStyle::visualAlignment(e->layoutDirection(), a);
    } else {
        return -1;
    }
    if (a & Qt::AlignHCenter) return 2;
    if (a & Qt::AlignRight) return 1;
    return 0;
}

void setControlAlignment(QWidget* w, int alignment) {
    // AlignAbsolute keeps left and right physical; without it Qt swaps them in a right-to-left
    // control, undoing the side asked for. The vertical part of the old alignment is carried over
    // below.
    Qt::Alignment h = alignment == 2   ? Qt::AlignHCenter
                      : alignment == 1 ? (Qt::AlignRight | Qt::AlignAbsolute)
                                       : (Qt::AlignLeft | Qt::AlignAbsolute);
    if (auto l = qobject_cast<QLabel*>(w)) {
        l->setAlignment(h | (l->alignment() & Qt::AlignVertical_Mask));
    } else if (auto e = qobject_cast<QLineEdit*>(w)) {
        e->setAlignment(h | (e->alignment() & Qt::AlignVertical_Mask));
    }
}

// Width against which a control is mirrored: the window's outer width for a
// control placed on the window, the container's width + 90 for a control
// inside a frame or picture box (an exact mirror within the container).
int mirrorWidth(QWidget* window, QWidget* control) {
    QWidget* parent = control->parentWidget();
    if (parent == nullptr || parent == window) return toTwips(window->frameGeometry().width());
    // The added 90 cancels the 90 that MirroredLeft takes off.
    return toTwips(parent->width()) + 90;
}

// The place of each control (LangRow::Place), in the order of `controls`.
QVector<QString> controlPlaces(QWidget* window, const QVector<QWidget*>& controls) {
    QVector<QString> places;
    places.reserve(controls.size());
    QHash<QString, int> seen;
    for (QWidget* c : controls) {
        QString place = c->objectName();
        for (QWidget* p = c->parentWidget(); p && p != window; p = p->parentWidget())
            place = p->objectName() + QLatin1Char('/') + place;
        // Same-named controls under the same parents are told apart by their order: two "lbl" in
        // "fra" become "fra/lbl" and "fra/lbl#2". Their order among themselves must therefore be
        // the same when the table is made and when it is applied.
        const int n = ++seen[place];
        places << (n == 1 ? place : place + QLatin1Char('#') + QString::number(n));
    }
    return places;
}

} // namespace

// An empty tag gives no English text and every flag off, so ApplyLang leaves such a control's
// text, place, direction and alignment as they are.
LangTag ParseLangTag(const QString& tagText) {
    LangTag t;
    t.english = tagItem(tagText, 1);
    t.NmY = flagSet(tagText, 2);
    t.LefY = flagSet(tagText, 3);
    t.RtLY = flagSet(tagText, 4);
    t.AlgnY = flagSet(tagText, 5);
    return t;
}

// All values are in twips. In a container 6000 wide the width passed is 6090, so a control at 300
// that is 1200 wide goes to 6090 - 300 - 1200 - 90 = 4500, and mirroring 4500 gives 300 again.
int MirroredLeft(int width, int left, int controlWidth) {
    return width - left - controlWidth - 90;
}

// Swaps left (0) and right (1); centre (2) stays.
int MirroredAlignment(int alignment) {
    return alignment > 1 ? alignment : 1 - alignment;
}

void setTag(QWidget* control, const QString& tagText) {
    control->setProperty(kTagProperty, tagText);
}

QString tag(const QWidget* control) {
    return control->property(kTagProperty).toString();
}

namespace {
LanguageListener& languageListener() {
    static LanguageListener l;
    return l;
}
} // namespace

// There is one listener: a new one replaces the old, and an empty one ends the notices.
void setLanguageListener(LanguageListener listener) {
    languageListener() = std::move(listener);
}

// A negative lang only reads. Otherwise the value is written first and then read back, so the
// result is what the table holds even when the write failed; the failure shows only in *error,
// which is untouched on success.
int GetLang(int lang, QString* error) {
    QSqlDatabase db = DbMain();
    bool stored = false;
    if (lang >= 0) {
        QSqlQuery q(db);
        q.prepare(QStringLiteral("UPDATE TBcontrol SET Language = ? WHERE record = 1"));
        q.addBindValue(lang);
        if (!q.exec()) {
            if (error) *error = q.lastError().text();
        } else if (q.numRowsAffected() == 0) {
            if (error) *error = QStringLiteral("TBcontrol has no row 1");
        } else {
            stored = true;
        }
    }
    // While the data file is closed (a backup or restore copies it), the
    // windows keep the language they had: the last one read.
    static int lastRead = 0;
    if (!db.isValid() || !db.isOpen()) return lastRead;
    // A missing row, a failed query or a Null field reads as 0, the Hebrew side.
    int value = 0;
    QSqlQuery r(db);
    if (r.exec(QStringLiteral("SELECT Language FROM TBcontrol WHERE record = 1")) && r.next())
        value = static_cast<int>(ValNoNull(r.value(0)));
    lastRead = value;
    // Called only after a write that reached the row, so plain reads, such as those ApplyLang
    // makes, never notify.
    if (stored && languageListener()) languageListener()(value);
    return value;
}

QVector<QWidget*> LangControls(QWidget* window) {
    QVector<QWidget*> out;
    const auto all = window->findChildren<QWidget*>();
    for (QWidget* w : all) {
        const QString name = w->objectName();
        // Names beginning with "qt_" belong to the inner parts Qt builds into its own widgets.
        if (name.isEmpty() || name.startsWith(QLatin1String("qt_"))) continue;
        out << w;
    }
    return out;
}

void MakeLangTbl(QWidget* window) {
    QVector<LangRow> rows;

    // The window's own row comes first, marked by ID -1. ApplyLang uses only its title and reading
    // direction.
    LangRow win;
    win.ID = -1;
    win.NmO = window->objectName();
    win.NmH = window->windowTitle();
    const LangTag wt = ParseLangTag(tag(window));
    win.NmE = wt.english;
    win.LftH = toTwips(window->x());
    win.LftE = 0;
    win.AlgnH = 0;
    win.AlgnE = 1;
    win.NmY = wt.NmY;
    win.LefY = wt.LefY;
    win.RtLY = wt.RtLY;
    win.AlgnY = wt.AlgnY;
    rows << win;

    const QVector<QWidget*> controls = LangControls(window);
    const QVector<QString> places = controlPlaces(window, controls);
    for (int i = 0; i < controls.size(); ++i) {
        QWidget* c = controls[i];
        const LangTag t = ParseLangTag(tag(c));
        LangRow r;
        r.ID = i;
        r.NmO = c->objectName();
        r.Place = places[i];
        r.NmH = controlText(c);
        r.NmE = t.english;
        r.LftH = toTwips(c->x());
        // The mirrored place rests on the widths at this moment; after a resize the table has to
        // be made again to match.
        r.LftE = MirroredLeft(mirrorWidth(window, c), r.LftH, toTwips(c->width()));
        const int a = controlAlignment(c);
        // A control without alignment is recorded as left; ApplyLang asks controlAlignment again
        // and skips it.
        r.AlgnH = a < 0 ? 0 : a;
        r.AlgnE = MirroredAlignment(r.AlgnH);
        r.NmY = t.NmY;
        r.LefY = t.LefY;
        r.RtLY = t.RtLY;
        r.AlgnY = t.AlgnY;
        rows << r;
    }
    tables().insert(window->objectName(), rows);
}

bool ApplyLang(QWidget* window, QString* error, int language) {
    auto it = tables().constFind(window->objectName());
    if (it == tables().constEnd()) {
        if (error) *error = QStringLiteral("no layout table for ") + window->objectName();
        return false;
    }
    // This refers into the shared hash, so the tables must not be rebuilt or cleared while the
    // rows are in use.
    const QVector<LangRow>& rows = *it;
    if (rows.isEmpty()) return true;
    const bool english = (language >= 0 ? language : GetLang(-1)) != 0;
    const QVector<QWidget*> controls = LangControls(window);
    // Each row's control is found by its place, whatever the children's order.
    const QVector<QString> places = controlPlaces(window, controls);
    QHash<QString, QWidget*> byPlace;
    byPlace.reserve(controls.size());
    for (int i = 0; i < controls.size(); ++i)
        byPlace.insert(places[i], controls[i]);

    int first = 0;
    if (rows[0].ID == -1) {
        const LangRow& w = rows[0];
        if (w.NmY) window->setWindowTitle(english ? w.NmE : w.NmH);
        if (w.RtLY) {
            // Controls keep their own reading order: only the window switches.
            for (QWidget* c : controls)
                c->setLayoutDirection(c->layoutDirection());
            // Has to follow the loop above: setting a direction explicitly, even an unchanged one,
            // stops a control from inheriting the window's, which changes here.
            window->setLayoutDirection(english ? Qt::LeftToRight : Qt::RightToLeft);
        }
        first = 1;
    }
    for (int i = first; i < rows.size(); ++i) {
        const LangRow& r = rows[i];
        // A control gone since the table was made is skipped, and one added since has no row and
        // stays as it is.
        QWidget* c = r.ID < 0 ? nullptr : byPlace.value(r.Place);
        if (!c) continue;
        if (r.NmY) {
            setControlText(c, english ? r.NmE : r.NmH);
            // The tooltip carries the caption in the other language.
            c->setToolTip(english ? r.NmH : r.NmE);
        }
        if (r.LefY) c->move(twipsToPixels(english ? r.LftE : r.LftH), c->y());
        if (r.RtLY) c->setLayoutDirection(english ? Qt::LeftToRight : Qt::RightToLeft);
        if (r.AlgnY && controlAlignment(c) >= 0)
            setControlAlignment(c, english ? r.AlgnE : r.AlgnH);
    }
    // The captions of the language now shown, fitted to their controls.
    if (FitsCaptionsWithLanguage(window)) FitCaptions(window);
    return true;
}

QVector<LangRow> LangTbl(const QString& windowName) {
    return tables().value(windowName);
}

// Afterwards ApplyLang fails for a window until MakeLangTbl has run for it again.
void ClearLangTables() {
    tables().clear();
}

void ApplyLangToOpen(const QStringList& windowNames) {
    // A name may be that of a top-level widget or of a window nested inside one. Hidden top-level
    // widgets are covered too, and a window without a table is passed over, since the result of
    // ApplyLang is not used.
    for (QWidget* top : QApplication::topLevelWidgets())
        for (const QString& name : windowNames) {
            if (top->objectName() == name)
                ApplyLang(top);
            else if (auto* w = top->findChild<QWidget*>(name))
                ApplyLang(w);
        }
}

void LoadWindowLang(QWidget* window, QAbstractButton* languageBox, bool& busy) {
    // Taken before the box is set, because setChecked can emit a toggle signal and
    // SwitchWindowLang does nothing while busy is set.
    FlagGuard guard(busy);
    languageBox->setChecked(GetLang(-1) == 1);
    // Must precede ApplyLang, which would otherwise find no table or change the Hebrew state
    // before it is recorded.
    MakeLangTbl(window);
    ApplyLang(window);
}

bool SwitchWindowLang(QWidget* window, QAbstractButton* languageBox, bool& busy,
                      QWidget* alsoWindow) {
    if (busy) return false;
    const bool toEnglish = languageBox->isChecked();
    // Stored before any window is redrawn, since ApplyLang reads the language back through GetLang
    // when it is given none.
    GetLang(toEnglish ? 1 : 0);
    FlagGuard guard(busy);
    ApplyLang(window);
    if (alsoWindow) ApplyLang(alsoWindow);
    ApplyLangToOpen();
    // Restores the user's choice should applying the language have altered the box.
    languageBox->setChecked(toEnglish);
    return true;
}

} // namespace tovel
