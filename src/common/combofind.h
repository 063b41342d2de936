// Typing helpers of the entry fields: type-ahead in combo boxes and the
// keyboard switch when an entry field gets the focus.
#pragma once
#include <functional>

class QComboBox;

namespace tovel {

// Key codes as ComboFind reads them (Qt's codes for these keys are accepted
// too and mean the same).
constexpr int kKeyBackspace = 8;
constexpr int kKeyEnter = 13;
constexpr int kKeyShift = 16;
constexpr int kKeyControl = 17;

// Completes the text of an editable combo box with the first entry of its
// list that begins with the typed text, compared in capitals, exactly (the
// typed characters are plain characters: "?", "#", "*" and "[" match only
// themselves). Call it when a key is released in the box, with the key's
// code. The completed tail is selected, so the next key replaces it; after
// Enter the whole entry is selected; after Backspace one typed character
// goes. Shift, Ctrl, a text ending in a character other than a letter or a
// digit, and an empty box change nothing.
void ComboFind(QComboBox* combo, int keyCode);

// The first entry of the box's list whose text is the box's text, exactly as
// shown; -1 when none is.
int ShownEntry(const QComboBox* box);

// Calls ComboFind on every key release in an editable combo box and turns
// off Qt's own completion of the box, which would fight it.
void installComboFind(QComboBox* combo);

// The keyboard switch for Hebrew entry. A desktop offers no portable way to
// select a keyboard layout, and the classic key combination toggles the
// layout rather than selecting Hebrew, so by default nothing is sent. When
// the windows are in Hebrew (the language source gives 0), the installed
// switcher runs; in English nothing happens.
void SetKeyboard();
// The language of the windows (0 Hebrew, 1 English); without a source the
// windows count as Hebrew.
void setKeyboardLanguageSource(std::function<int()> source);
// What switches the keyboard to Hebrew; empty by default (nothing is sent).
void setKeyboardSwitcher(std::function<void()> switcher);

} // namespace tovel
