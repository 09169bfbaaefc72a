/*
 * Carries the PER test's settings between raw bytes and record_, and feeds the status readouts
 * with radio settings taken afresh from the Normal View page at each call.
 */
#include "plugins/radio-soc/ui/family/recordpages.h"

#include <algorithm>

#include "devmgr/devicerecord.h"
#include "plugins/kit/shell/pluginmaindlg.h"
#include "plugins/radio-soc/core/regtable/regtable.h"
#include "plugins/subghz/ui/normalview/normalviewpage.h"

using namespace vnt::radiosoc;

vnt::io::Bytes CPerRecordPanel::SaveSettings()
{
    const auto bytes = record_.Save();
    return vnt::io::Bytes(bytes.begin(), bytes.end());
}

bool CPerRecordPanel::LoadSettings(const std::uint8_t* record, std::size_t size)
{
    // Refused before record_ is touched, so the settings already held survive a null or short
    // record.
    if (record == nullptr || size < kPerRecordSize)
        return false;
    record_.Load(record, size);
    return true;
}

CRadioSocReadouts::CRadioSocReadouts(CPluginMainDlg* window, CChipStatusPanel* panel)
    : CRadioStatusReadouts(window, panel, {kFreqEstRegister, kRssiRegister, kMarcStateRegister, kPktStatusRegister},
                           false)
{
}

RadioReadoutInputs CRadioSocReadouts::Inputs() const
{
    // Without a Normal View page of this type the readouts get the default inputs.
    RadioReadoutInputs in;
    if (const auto* nv = dynamic_cast<const CNormalViewPage*>(Window()->NormalView())) {
        const CNormalViewSettings& s = nv->Entered();
        in.modulation = s.modulation;
        in.deviation = s.deviation;
        in.dataRate = s.dataRate;
        in.xtalMHz = s.xtalFrequency;
        // The record's word at 116 carries the RSSI offset.
        in.rssiOffset = static_cast<std::int32_t>(s.reserved4);
    }
    return in;
}
