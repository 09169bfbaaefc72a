/*
 * Converts the page's settings to and from the fixed file record and supplies their starting
 * values. Writer and reader must list the same fields in the same order, since the record has no
 * tags. The power index is clamped separately, because its range depends on the band.
 */
#include "plugins/transmitter/core/settings/txsettings.h"

#include <algorithm>

#include "plugins/subghz/core/power/outputpowertable.h"
#include "plugins/transmitter/core/profile/txprofiles.h"

namespace vnt::transmitter {

vnt::io::Bytes EncodeNormalViewRecord(const CNormalViewSettings& s)
{
    vnt::io::RecordWriter w;
    w.I32(s.xtalAccuracy).Zeros(4).F64(s.xtalFrequency).F64(s.rfFrequency).F64(s.deviation).F64(s.channelSpacing);
    w.I32(s.channelNumber).Zeros(4).F64(s.dataRate).I32(s.outputPower).I32(s.modulation).I32(s.manchester);
    w.I32(s.paRamping).F64(0.0).I32(s.testTab).I32(s.sideTab).I32(s.mskPhase).I32(s.preset).I32(s.revision);
    w.Zeros(4);
    return w.data();
}

bool DecodeNormalViewRecord(const std::uint8_t* in, std::size_t size, CNormalViewSettings& out)
{
    if (in == nullptr || size < kNormalViewRecordSize) {
        return false;
    }
    // Starts from the caller's values, so fields without a place in the record survive, and works
    // on a copy, so a failed read leaves the caller's settings whole.
    CNormalViewSettings s = out;
    vnt::io::RecordReader r(in, size);
    r.I32(s.xtalAccuracy);
    r.Skip(4);
    r.F64(s.xtalFrequency);
    r.F64(s.rfFrequency);
    r.F64(s.deviation);
    r.F64(s.channelSpacing);
    r.I32(s.channelNumber);
    r.Skip(4);
    r.F64(s.dataRate);
    r.I32(s.outputPower);
    r.I32(s.modulation);
    r.I32(s.manchester);
    r.I32(s.paRamping);
    r.Skip(8); // reserved, never loaded
    r.I32(s.testTab);
    r.I32(s.sideTab);
    r.I32(s.mskPhase);
    r.I32(s.preset);
    r.I32(s.revision);
    if (!r.ok()) {
        return false;
    }
    out = s;
    return true;
}

CNormalViewSettings DefaultTxNormalViewSettings(const vnt::rf::RfChipProfile& profile, int revision)
{
    CNormalViewSettings s = vnt::rf::DefaultNormalViewSettings(profile, revision);
    s.rxFilterBandwidth = 0.0;
    s.ifFrequency = 0.0;
    s.testTab = TX_TAB_PACKET;
    s.mskPhase = 1;
    return s;
}

int ClampPowerIndex(const vnt::rf::RfChipProfile& profile, int band, int index)
{
    const int count = profile.power->GetCount(band);
    // A band of 5 entries turns index 9 into 4 and -1 into 0. An empty band gives 0, since
    // std::clamp needs an upper bound no lower than 0.
    return count > 0 ? std::clamp(index, 0, count - 1) : 0;
}

} // namespace vnt::transmitter
