#pragma once
// The radio-SoC Register View's command panel: the reference panel over the family's description
// (seven strobes with codes 0-6, SRX arming the receive DMA, "Read RX Buffer" taking the whole
// 64-byte buffer) and a host that reaches the PATABLE as eight radio registers.
#include "plugins/subghz/ui/commandpanel/commandpanel.h"

class CPluginMainDlg;

namespace vnt::radiosoc {

extern const vnt::commandpanel::CommandPanelDescription kSocCommandPanel;
// Ends the help of the buffer controls: the chip has no RF FIFO.
extern const char kBufferNote[];

CCommandPanel* CreateSocCommandPanel(CPluginMainDlg* window, QWidget* parent);

} // namespace vnt::radiosoc
