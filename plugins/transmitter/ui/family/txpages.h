#pragma once
// The transmitter window's status readouts MARCSTATE, OBW and Lock, and the records "Reset
// configuration" loads into the test panels.
#include "platform/fileio.h"
#include "plugins/kit/readouts/radioreadouts.h"

// The record "Reset configuration" loads into the panel of a test tab (TX_TAB_*): the reference's
// simple and packet TX defaults.
vnt::io::Bytes DefaultTxTestPanelRecord(int txTab);

// MARCSTATE at 0x35 with the first-read check, the OBW of the Normal View's settings and Lock.
class CTxReadouts : public CRadioStatusReadouts {
    Q_OBJECT
public:
    CTxReadouts(CPluginMainDlg* window, CChipStatusPanel* panel);

protected:
    RadioReadoutInputs Inputs() const override;
};
