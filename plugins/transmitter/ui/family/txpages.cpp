/*
 * Gives each transmitter test tab its default record and feeds the status readouts from the
 * settings entered in the Normal View at the time of the call.
 */
#include "plugins/transmitter/ui/family/txpages.h"

#include "plugins/kit/shell/pluginmaindlg.h"
#include "plugins/subghz/ui/normalview/normalviewbase.h"
#include "plugins/subghz/ui/normalview/normalviewpage.h"
#include "plugins/transmitter/core/profile/txprofiles.h"
#include "plugins/transmitter/core/regtable/regtable.h"

using namespace vnt::transmitter;

vnt::io::Bytes DefaultTxTestPanelRecord(int txTab)
{
    // A tab other than TX_TAB_SIMPLE gets the packet TX record.
    return DefaultTestPanelRecord(txTab == TX_TAB_SIMPLE ? TEST_TAB_SIMPLE_TX : TEST_TAB_PACKET_TX);
}

CTxReadouts::CTxReadouts(CPluginMainDlg* window, CChipStatusPanel* panel)
    : CRadioStatusReadouts(window, panel, {0, 0, kMarcStateRegister, 0}, true, false)
{
}

RadioReadoutInputs CTxReadouts::Inputs() const
{
    // When the window's view is not a CNormalViewPage, the inputs are returned as constructed.
    RadioReadoutInputs in;
    if (auto* page = dynamic_cast<CNormalViewPage*>(Window()->NormalView())) {
        const CNormalViewSettings& s = page->Entered();
        in.modulation = s.modulation;
        in.deviation = s.deviation;
        in.dataRate = s.dataRate;
        in.xtalMHz = s.xtalFrequency;
    }
    return in;
}
