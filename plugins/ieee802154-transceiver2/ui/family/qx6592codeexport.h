#pragma once
// "Export QX6592 code...": the registers of the Normal View and its active test with their values
// handed to the code export library. A calculation window exports the calculated values (and only
// beeps while the Normal View or the active test has none); a window on a board first brings the
// chip up to date (write all from the Register View, else reset and write) and exports what it
// reads back.
class CPluginMainDlg;

namespace vnt::qx6592 {

void ExportQx6592Code(CPluginMainDlg& window);

} // namespace vnt::qx6592
