// The Hebrew-year box that every window choosing a week or a year shares
// (the weekly record, the diary, the honours, the personal events, the
// candidates windows, the finance hub's pages and the fee run).
//
// The box holds the year in Hebrew letters without the thousands, such as
// "תשפד". What it does:
// - Key map: a typed character passes when it is a Hebrew letter or the
//   apostrophe; otherwise it is upper-cased and, when it is one of the Latin
//   keys that sit on those letters ("W,AREM.P;GXBINOKFLHYJZUVSDCT"), replaced
//   by the letter at the same position of "'תשרקצץפףעסנןמםלכךיטחזוהדגבא"
//   (a box whose window switches the keyboard to Hebrew may take the
//   letters alone: setLatinKeys(false)). The year's marks in every form
//   (IsGeresh, IsGershayim: the geresh for the apostrophe, the quotes left
//   out by the normal form) pass too. Any other character (digits, blanks)
//   is refused, and the box says so. Backspace, Delete and the editing keys
//   keep their usual effect.
// - Pasted and dropped text: the box's text it makes is read as a year by
//   the one reader of Hebrew years (ReadHebrewYear, common/hebdate.h): the
//   year's letters from the highest down, with or without the marks and the
//   thousands (as calendars write it: "ה׳תשפ״ז", "תשפ\"ז", "תשפז"); what
//   does not read as a year is refused whole, with the same words ("אבגד"
//   pasted would add up to another year than anyone wrote).
// - Normal form: after every change the text becomes the calendar's numeral
//   of its year, with the caret at the end; so the letters of a year typed
//   key by key in any order end in their normal order.
// - Thousands: the year is the value of the letters without their thousands
//   part ("ה'תשפה" shows "תשפה"; full year = value + 5000, as FullShna reads
//   year letters). A thousands letter alone ("ה'") stays as typed until the
//   year's letters follow. The box holds only a year of this thousand:
//   letters worth more than 999 ("תתתת", "תרת"), a thousands other than ה
//   ("ו'") or a second apostrophe are refused, said, and the text before
//   them stays, as is a step beyond 999.
// - Stepping: the Up and Down arrow keys and the up-down control (see
//   YearUpDown) set the text to the numeral of its value plus or minus one;
//   the value always comes from the text.
// - Enter: with EnterMode::Signal Enter emits enterPressed() (the weekly
//   record window moves on to its portion box); with EnterMode::Ignore
//   (the diary) Enter does nothing.
// - Leaving the box writes its normal form once more.
//
// Signals: yearChanged() after every change of the normalised text (typed,
// stepped or set by code); stepped() after an arrow key or an up-down
// click, after yearChanged(); upDownPressed() on a mouse press on the
// up-down control.
#pragma once
#include <QLineEdit>
#include <QWidget>

#include <optional>
#include <utility>

class QToolButton;

namespace tovel {

class YearBox : public QLineEdit {
    Q_OBJECT
public:
    enum class EnterMode { Ignore, Signal };
    explicit YearBox(QWidget* parent = nullptr);

    EnterMode enterMode() const { return enterMode_; }
    void setEnterMode(EnterMode mode) { enterMode_ = mode; }

    // The value of the text (Valst) and the full year (value + 5000).
    long long value() const;
    long long fullYear() const { return value() + 5000; }
    // The largest value the box takes (the thousands are not part of it).
    static long long maxValue();

    // One year up (+1) or down (-1), as the arrows do; false when refused.
    bool stepYear(int delta);

    // The key map: the character a typed key enters, or a null QChar when
    // the key is dropped. The calendar window's Hebrew date fields take the
    // same map.
    static QChar mapKey(QChar typed);
    // Whether typed keys of the Latin layout become the letters on them
    // (the default), or only the letters themselves are taken.
    void setLatinKeys(bool on) { latinKeys_ = on; }
    // The numeral of the year `text` stands for ("ה׳תשפ״ז" gives "תשפז").
    static QString normalForm(const QString& text);
    // True when `text` is a year the box holds: a year of this thousand at
    // most 999 without the thousands, or letters on their way to one.
    static bool holdsYear(const QString& text);
    // Why a year was refused, in English or Hebrew.
    static QString refusedYearText(bool english);

signals:
    void yearChanged();
    void stepped();
    void enterPressed();
    void upDownPressed();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    // A year wider than the box shrinks its font, so it never scrolls out
    // of sight.
    void resizeEvent(QResizeEvent* event) override;

private:
    void onTextChanged(const QString& text);
    // What the box takes of a typed key or a pasted or dropped text: the text
    // as it goes in, or nullopt to refuse it (the box then says why). One
    // rule for every year box, so no box reads a year its own way.
    std::optional<QString> take(const QString& inserted) const;
    // The character a typed key enters in this box, or a null QChar.
    QChar keyOf(QChar typed) const;
    EnterMode enterMode_ = EnterMode::Signal;
    bool latinKeys_ = true;
    QString accepted_; // the last normalised text
    bool normalising_ = false;
};

// The two arrow buttons of an up-down control, named "up" and "down", that
// never take the focus (placed by the caller).
std::pair<QToolButton*, QToolButton*> AddArrowButtons(QWidget* parent);

// The up-down control beside a year box: two buttons named "up" and "down".
// A click steps the box's year and gives the box the focus; a mouse press
// on either button emits the box's upDownPressed().
class YearUpDown : public QWidget {
    Q_OBJECT
public:
    YearUpDown(YearBox* box, QWidget* parent = nullptr);
    QToolButton* upButton() const { return up_; }
    QToolButton* downButton() const { return down_; }

private:
    YearBox* box_;
    QToolButton* up_;
    QToolButton* down_;
};

} // namespace tovel
