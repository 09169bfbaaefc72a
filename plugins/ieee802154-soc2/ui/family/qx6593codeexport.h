#pragma once
// "Export QX6593 code...": in a calculation window the values the Normal View and the selected
// test compute (a beep when the test's input gives none); with a board the chip is written first,
// by "write all" on the Register View tab or by the reset and write otherwise, all off the GUI
// thread, then the values are read back. The port registers come from the General Purpose I/O
// settings when the range extender box is checked.
class CPluginMainDlg;

namespace vnt::qx6593 {

class CQx6593NormalView;

void ExportQx6593Code(CPluginMainDlg& window, CQx6593NormalView& nv);

} // namespace vnt::qx6593
