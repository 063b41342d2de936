// Label sheets and letters: the reports' registration, the label layout
// window as the label sheet report's properties window.
#pragma once

class QWidget;

namespace tovel::print {

// Registers "דוח_מדבקות" and makes the label layout window
// the properties window of the label sheet report. Start-up calls it once.
void RegisterPrintReports();

} // namespace tovel::print
