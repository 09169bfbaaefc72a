// The reference family's records in a configuration file: the Normal View record loaded and
// calculated for every chip it serves, and the Register View record.
#include "framework/registers/regviewsettings.h"
#include "plugins/subghz/core/calc/rfcalc.h"
#include "plugins/subghz/core/presets/presets.h"
#include "plugins/subghz/core/profile/rfprofile.h"
#include "plugins/subghz/core/settings/normalviewsettings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CNormalViewSettings in;
    if (in.Decode(data, size)) {
        for (const std::uint32_t chip : {0x7302u, 0x8203u, 0x8214u, 0x8209u, 0x8217u}) {
            const vnt::rf::RfChipProfile& profile = *vnt::rf::GetReferenceProfile(chip);
            CNormalViewSettings entered = vnt::rf::DefaultNormalViewSettings(profile, 1);
            vnt::rf::LoadNormalViewSettings(entered, in, profile);
            vnt::rf::RevisionListIndex(profile, entered.revision);
            vnt::rf::PresetListRow(profile, entered.preset);
            vnt::rf::RfCalcState state;
            vnt::rf::CalculateRegisters(entered, profile, true, state, nullptr);
            vnt::rf::GetRssiOffset(entered, profile);
        }
    }
    CRegisterViewSettings view;
    view.FromBytes(data, size);
    return 0;
}
