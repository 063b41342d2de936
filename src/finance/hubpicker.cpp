/*
 * Turns a change of the year box into two civil dates. The box's signals lead to yearChanged(),
 * which settles the text first, then computes the range, writes both date boxes and calls onRange.
 * Two flags carry a text that is no year from showText() to the next step.
 */
#include "finance/hubpicker.h"

#include "calendar/luh.h"
#include "common/hebdate.h"
#include "common/yearbox.h"
#include "finance/datebox.h"

#include <QToolButton>

namespace tovel::finance {

CivilRange HebrewYearRange(long long fullYear, LUH& engine) {
    CivilRange r;
    engine.setDATshna(static_cast<double>(fullYear));
    engine.setDAThodsh(1);
    engine.setDATyom(1);
    engine.setDATswp(true);
    r.from = QString::fromStdString(engine.תאריך_לועזי(true));
    // One year on and a day back: 29 Elul of the same year.
    engine.PMshna(true);
    engine.PMyom(false);
    r.to = QString::fromStdString(engine.תאריך_לועזי(true));
    return r;
}

HubYearPicker::HubYearPicker(YearBox* year, YearUpDown* upDown, DateBox* from, DateBox* to,
                             QObject* parent)
    : QObject(parent), year_(year), from_(from), to_(to), engine_(std::make_unique<LUH>()) {
    connect(year_, &YearBox::yearChanged, this, [this] { yearChanged(); });
    // A step of the up-down from a text that is no year shows this year.
    if (upDown) {
        connect(year_, &YearBox::upDownPressed, this, [this] {
            if (freeText_) fromFreeText_ = true;
            pressedValue_ = year_->value();
        });
        // The box refuses a step beyond 999: the picker shows this year.
        connect(upDown->upButton(), &QToolButton::clicked, this, [this] {
            // 999 both before and after the click means the step was refused; a step from 998 to
            // 999 leaves 998 in pressedValue_ and passes.
            if (!freeText_ && pressedValue_ == 999 && year_->value() == 999) setYear(ThisShna());
        });
    }
}

// Defined here because unique_ptr needs the complete LUH to delete it.
HubYearPicker::~HubYearPicker() = default;

void HubYearPicker::setYear(const QString& letters) {
    if (year_->text() != letters) year_->setText(letters);
}

void HubYearPicker::showText(const QString& text) {
    // Unblocked, the change would run yearChanged(), which clears freeText_ and rewrites the
    // dates.
    const QSignalBlocker block(year_);
    year_->setText(text);
    freeText_ = true;
}

void HubYearPicker::yearChanged() {
    // The setText() below can signal another change; dropping that nested call keeps onRange to
    // one run.
    if (inChange_) return;
    inChange_ = true;
    const bool fromFree = fromFreeText_;
    freeText_ = false;
    fromFreeText_ = false;
    const QString text = year_->text();
    if (fromFree || text.isEmpty() || text.contains(u'\'')) year_->setText(ThisShna());
    inChange_ = false;
    const CivilRange r = HebrewYearRange(year_->fullYear(), *engine_);
    from_->setText(r.from);
    to_->setText(r.to);
    if (onRange) onRange();
}

} // namespace tovel::finance
