/*
 * Feeds the kit's radio readouts with four status registers and with the radio settings currently
 * held by the Normal View, which Inputs() collects afresh on each call.
 */
#include "plugins/reference/ui/shell/statusreadouts.h"

#include "plugins/kit/shell/pluginwindow.h"
#include "plugins/subghz/ui/normalview/normalviewbase.h"

CReferenceStatusReadouts::CReferenceStatusReadouts(IPluginWindow* window, CChipStatusPanel* panel)
    : CRadioStatusReadouts(window, panel, {kFreqEst, kRssi, kMarcState, kPktStatus}, true)
{
}

QString CReferenceStatusReadouts::ObwText(const CNormalViewSettings& settings)
{
    return ObwText(settings.modulation, settings.deviation, settings.dataRate);
}

RadioReadoutInputs CReferenceStatusReadouts::Inputs() const
{
    RadioReadoutInputs in;
    // With no Normal View the inputs keep their initial values.
    if (auto* page = ReferenceNormalView(PluginWindow())) {
        CNormalViewSettings nv;
        page->SaveSettings(nv, false);
        in.modulation = nv.modulation;
        in.deviation = nv.deviation;
        in.dataRate = nv.dataRate;
        in.xtalMHz = nv.xtalFrequency;
        // The RSSI offset comes from the page itself, not from the saved settings.
        in.rssiOffset = page->GetRssiOffset();
    }
    return in;
}
