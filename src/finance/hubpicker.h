// The Hebrew-year picker of the finance hub's pages: a year box (the shared
// YearBox) with its up-down, which writes the whole Hebrew year, 1 Tishrei to
// 29 Elul, as civil dates "dd/mm/yyyy" into the page's two date boxes.
//
// - A change of the year to an empty text (stepping down from "א"), or to
//   one with a thousands mark, shows the current Hebrew year; so does a step
//   up from 999, which the year box refuses.
// - Each picker keeps its own calendar engine.
// - showText() puts a text that is no year into the box ("כל השנים" on the
//   expenses page) without touching the dates; a step of the up-down from
//   there shows the current Hebrew year.
// - onRange runs after the picker wrote both date boxes.
#pragma once
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

namespace tovel {
class LUH;
class YearBox;
class YearUpDown;
} // namespace tovel

namespace tovel::finance {

class DateBox;

// The civil first and last day of a Hebrew year (its full number, such as
// 5785), "dd/mm/yyyy" each, computed with the given engine.
struct CivilRange {
    QString from, to;
};
CivilRange HebrewYearRange(long long fullYear, LUH& engine);

class HubYearPicker : public QObject {
public:
    HubYearPicker(YearBox* year, YearUpDown* upDown, DateBox* from, DateBox* to,
                  QObject* parent = nullptr);
    ~HubYearPicker() override;

    YearBox* yearBox() const { return year_; }
    // Sets the year box's text as code does: a changed text runs the change
    // handling (the dates follow, then onRange).
    void setYear(const QString& letters);
    void showText(const QString& text);
    // Runs the change handling of the text as it stands.
    void runChange() { yearChanged(); }
    // Runs after a year change has written the two date boxes.
    std::function<void()> onRange;

private:
    void yearChanged();
    YearBox* year_;
    DateBox* from_;
    DateBox* to_;
    std::unique_ptr<LUH> engine_;
    bool freeText_ = false;     // the box shows a text that is no year
    bool fromFreeText_ = false; // the up-down was pressed on such a text
    bool inChange_ = false;
    long long pressedValue_ = -1; // the year when the up-down was pressed
};

} // namespace tovel::finance
