// Window language layout: every window is laid out in Hebrew (right to left)
// and can switch to English, which also mirrors the controls' positions.
//
// A control takes part through its tag (see setTag): up to five items
// separated by "*": the English text, then four flags in this order:
//   NmY   switch the text (caption or text, and the tooltip)
//   LefY  switch the left position (mirrored in English)
//   RtLY  switch the reading order (right to left in Hebrew)
//   AlgnY switch the alignment (left and right swap in English)
// Blank items are skipped before the items are numbered, so a control with no
// English text carries "-" in its place ("-*0*1*1*1": a field that only
// moves). Missing flags count as 0; a flag counts only when it equals 1.
//
// How a window uses it (its load handler and its language check box `שפה`):
//   load:   busy = true; שפה->setChecked(GetLang(-1) == 1);
//           MakeLangTbl(this); ApplyLang(this); busy = false;
//   click:  if (busy) return; GetLang(checked ? 1 : 0); busy = true;
//           ApplyLang(this); שפה->setChecked(value); busy = false;
// MakeLangTbl must run before anything switches the window, so that the table
// records the Hebrew design.
//
// The layout table of a window is kept in memory for the run, under the
// window's object name (one table per window, rebuilt at each load). Keeping
// it out of the shared data file means two stations that open the same window
// at the same moment never fight over one table.
//
// The controls of a window are its descendant widgets that have an object
// name (Qt's own inner widgets, named "qt_...", are left out), in the order
// of QObject::findChildren; a row's ID is the control's position in that list
// when the table was made. Applying the table finds each control by its place
// (LangRow::Place), the names that lead to it, not by that position: a raise()
// or lower() after the load changes the order of the children, not the names.
// Positions are twips (src/platform/twips.h), relative to the control's parent.
#pragma once
#include <QString>
#include <QVector>
#include <functional>

class QAbstractButton;
class QWidget;

namespace tovel {

// One row of a layout table. The window's own row has ID -1.
struct LangRow {
    int ID = 0;
    QString NmO;   // control name (window name for the window row)
    QString NmH;   // Hebrew text: caption, or text when the control has no caption
    QString NmE;   // English text: tag item 1
    int LftH = 0;  // Hebrew left position, twips
    int LftE = 0;  // English left position, twips (mirrored)
    int AlgnH = 0; // Hebrew alignment: 0 left, 1 right, 2 centre
    int AlgnE = 0; // English alignment
    bool NmY = false;
    bool LefY = false;
    bool RtLY = false;
    bool AlgnY = false;
    // The names of the containers between the window and the control and its
    // own, joined by "/"; the second and further controls of one place (a
    // name repeated under one parent) get "#2", "#3" ... in children order.
    QString Place;
};

// The English text and the four flags of a tag.
struct LangTag {
    QString english;
    bool NmY = false;
    bool LefY = false;
    bool RtLY = false;
    bool AlgnY = false;
};
LangTag ParseLangTag(const QString& tag);

// The mirrored left position: width - left - controlWidth - 90 (twips).
// For a control placed directly on the window, width is the window's outer
// width. For a control inside a frame or picture box, the mirror is taken
// within that container instead (its width + 90), so that the control stays
// inside its container.
int MirroredLeft(int width, int left, int controlWidth);
// The English alignment: left and right swap, centre stays.
int MirroredAlignment(int alignment);

// The control's tag (a dynamic property "tag").
void setTag(QWidget* control, const QString& tag);
QString tag(const QWidget* control);

// The language setting (field Language of the settings row): 0 Hebrew,
// 1 English; a null field reads 0. With lang >= 0 the value is first written
// to the settings row; with lang < 0 it only reads. When the write fails,
// *error receives the reason and the stored value is returned unchanged.
int GetLang(int lang, QString* error = nullptr);

// Told the language (0 Hebrew, 1 English) each time GetLang has stored one,
// so that what follows the program's language beyond the windows' own layout
// tables (Qt's own texts) switches with it. An empty listener removes it.
using LanguageListener = std::function<void(int lang)>;
void setLanguageListener(LanguageListener listener);

// The controls of a window, in the order the layout table numbers them.
QVector<QWidget*> LangControls(QWidget* window);

// Rebuilds the window's layout table from its current state.
void MakeLangTbl(QWidget* window);
// Applies the window's layout table for the current language (or for
// `language`, 0 Hebrew or 1 English, when it is 0 or more). Returns false
// (with *error set) when the window has no table; a step that does not apply
// to a control is skipped. A window that loads again without being rebuilt
// applies Hebrew (0) first, so that MakeLangTbl records the Hebrew design.
bool ApplyLang(QWidget* window, QString* error = nullptr, int language = -1);
// Applies the current language to the open windows named `windowNames`
// (top-level windows, or windows inside one such as the main window's MDI
// children): a language switch made in one window also turns these.
void ApplyLangToOpen(const QStringList& windowNames = {QStringLiteral("FrmMain")});

// The language check box `שפה` of a window, at load: ticked for English, the
// window's table rebuilt from its Hebrew design, the language applied. `busy`
// is set meanwhile, so that the box's handler ignores the change.
void LoadWindowLang(QWidget* window, QAbstractButton* languageBox, bool& busy);
// The box's click: stores the chosen language and applies it to the window,
// to `alsoWindow` when given, and to the open windows of ApplyLangToOpen,
// with `busy` set; the box keeps the choice. Returns false, doing nothing,
// while `busy` is set (a change made by code).
bool SwitchWindowLang(QWidget* window, QAbstractButton* languageBox, bool& busy,
                      QWidget* alsoWindow = nullptr);

// The stored layout table of a window (empty when none was built).
QVector<LangRow> LangTbl(const QString& windowName);
// Forgets every layout table (start-up; tests).
void ClearLangTables();

} // namespace tovel
