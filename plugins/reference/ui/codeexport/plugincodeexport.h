#pragma once
// "Export <chip> code...": hands the window's register settings and Normal View summary to the code
// export library and runs its dialog.
class CPluginMainDlg;

namespace vnt::pluginexport {

// With a board the settings are first written to the chip and the values read back are exported;
// in a calculation window the values the Normal View and the selected test compute. A calculation
// window whose selected test has no valid register values only beeps.
void ExportCode(CPluginMainDlg& dlg);

} // namespace vnt::pluginexport
