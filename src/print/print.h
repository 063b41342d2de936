// Label sheets and letters: the reports' registration, the label layout
// window as the label sheet report's properties window, and the letters
// window.
#pragma once
#include "reports/engine/reportregistry.h"

class QWidget;

namespace tovel::print {

// The dispatch entry of "דוח_מדבקות": the page in the orientation of the
// stored label layout, measured from the paper's edge.
reports::ReportEntry LabelSheetEntry();
// The dispatch entry of "דוח_מכתבים": a letter to each of this station's
// chosen members.
reports::ReportEntry LettersEntry();

// Registers "דוח_מדבקות" and "דוח_מכתבים" and makes the label layout window
// the properties window of the label sheet report. Start-up calls it once.
void RegisterPrintReports();

// Shows the letters window modally over parent.
void ShowFrmdoc(QWidget* parent);

} // namespace tovel::print
