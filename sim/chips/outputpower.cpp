/*
 * Turns a PA table byte back into dBm: it finds the chip's profile, selects the power band from
 * the carrier and looks the byte up there, first among the ramps, then among the steps without
 * ramping.
 */
#include "sim/chips/outputpower.h"

#include <charconv>
#include <cstring>

#include "plugins/radio-soc/core/profile/socprofiles.h"
#include "plugins/subghz/core/calc/rfcalc.h"
#include "plugins/subghz/core/power/outputpowertable.h"
#include "plugins/transmitter/core/profile/txprofiles.h"

namespace vnt::sim {

namespace {

const rf::RfChipProfile* ProfileOf(std::uint16_t chipId)
{
    if (const rf::RfChipProfile* p = rf::GetReferenceProfile(chipId))
        return p;
    if (const rf::RfChipProfile* p = transmitter::GetTransmitterProfile(chipId))
        return p;
    switch (chipId) {
    case 0x7318:
    case 0x7319:
    case 0x8238:
    case 0x8241: return &radiosoc::GetSocProfile(chipId);
    default: return nullptr;
    }
}

double LabelDbm(const char* label)
{
    // from_chars rejects a leading plus, so it is skipped: "+10" gives 10 and "-30" gives -30.
    // Text that is no number leaves 0.
    const char* begin = label[0] == '+' ? label + 1 : label;
    double dbm = 0.0;
    std::from_chars(begin, begin + std::strlen(begin), dbm);
    return dbm;
}

} // namespace

double SubGhzOutputPowerDbm(std::uint16_t chipId, double carrierSteps, const std::array<std::uint8_t, 8>& paTable,
                            unsigned paPower)
{
    const rf::RfChipProfile* profile = ProfileOf(chipId);
    if (profile == nullptr)
        return 0.0;
    // With xtalFrequency 26, 2016492 steps come to just under 800.
    const double mhz = carrierSteps * profile->defaults.xtalFrequency / 65536.0;
    const int band = rf::SelectPowerBand(*profile, mhz);
    const COutputPowerTable& table = *profile->power;
    // Masking keeps the index within the eight entries.
    const unsigned index = paPower & 7;
    const std::uint8_t pa = paTable[index];
    // A ramp's last byte need not be the step's value without ramping.
    if (index > 0)
        for (int i = 0; i < table.GetCount(band); ++i)
            if (const PA_TABLE_ENTRY* e = table.GetEntry(i, band); e->finalIndex == index && e->ramp[index] == pa)
                return LabelDbm(e->dBm);
    // Reached for index 0, or when no ramp ends on this byte at this index. The first matching
    // step wins.
    for (int i = 0; i < table.GetCount(band); ++i)
        if (const PA_TABLE_ENTRY* e = table.GetEntry(i, band); e->noRamp == pa)
            return LabelDbm(e->dBm);
    return 0.0;
}

} // namespace vnt::sim
