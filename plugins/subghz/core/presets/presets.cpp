/*
 * Copies preferred settings from a chip profile into the entered record and maps chip revisions to
 * entries of the profile's list. ApplyPreset goes through GetPresetRow for its range check, and
 * the row number it stores is what IsSensitivityPreset later looks up. RevisionFromChip yields the
 * revision number that RevisionListIndex turns into a list position for GetRevisionText. All state
 * is in the arguments.
 */
#include "plugins/subghz/core/presets/presets.h"

#include <algorithm>

namespace vnt::rf {

const PresetRow* GetPresetRow(const RfChipProfile& profile, int row)
{
    if (row < 0 || static_cast<std::size_t>(row) >= profile.presets.size()) {
        return nullptr;
    }
    return &profile.presets[static_cast<std::size_t>(row)];
}

int PresetListRow(const RfChipProfile& profile, int preset)
{
    // std::clamp is undefined when its upper bound is below the lower one, which an empty list
    // would cause (0 and -1).
    if (profile.presets.empty()) {
        return -1;
    }
    return std::clamp(preset, 0, static_cast<int>(profile.presets.size()) - 1);
}

void ApplyPreset(CNormalViewSettings& entered, const RfChipProfile& profile, int row)
{
    const PresetRow* p = GetPresetRow(profile, row);
    entered.preset = p != nullptr ? row : -1;
    // 0 is 2-FSK and 1 is GFSK; with a limit of 372, 371.9 MHz gives 0 and 372 gives 1.
    const int byFrequency = entered.rfFrequency < profile.presetGfskFrom ? 0 : 1;
    if (profile.presetModulationByFrequency) {
        entered.modulation = byFrequency;
    }
    if (p == nullptr) {
        return;
    }
    entered.dataRate = p->dataRate;
    // 7 is MSK, whose rows carry a deviation of 0 that must not overwrite the entered one.
    if (p->modulation == 7) {
        entered.mskPhase = profile.presetMskPhase;
    } else {
        entered.deviation = p->deviation;
    }
    // A fixed row modulation replaces the choice made by frequency above, so an ASK row stays ASK
    // at 868 MHz.
    entered.modulation = p->modulation == kModulationByFrequency ? byFrequency : p->modulation;
    entered.rxFilterBandwidth = p->rxFilterBandwidth;
}

bool IsSensitivityPreset(const CNormalViewSettings& entered, const RfChipProfile& profile)
{
    return std::find(profile.sensitivityRows.begin(), profile.sensitivityRows.end(), entered.preset) !=
           profile.sensitivityRows.end();
}

const char* GetRevisionText(const RfChipProfile& profile, int index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= profile.revisions.size()) {
        return nullptr;
    }
    return profile.revisions[static_cast<std::size_t>(index)];
}

int RevisionListIndex(const RfChipProfile& profile, int revision)
{
    if (profile.revisions.empty()) {
        return -1;
    }
    const int last = static_cast<int>(profile.revisions.size()) - 1;
    const int base = profile.revisionBase;
    // Compared before the subtraction, which would overflow for the lowest int.
    if (!profile.revisionListClamped) {
        // With base 1 and three entries, revision 5 gives -1 here, but 2 when the list is clamped.
        return revision >= base && revision - base <= last ? revision - base : -1;
    }
    return revision < base ? 0 : std::min(revision - base, last);
}

int RevisionFromChip(const RfChipProfile& profile, int versionRegister, std::optional<std::uint32_t> hwVersion)
{
    if (profile.revisionFromHwVersion) {
        // Only the low byte counts: 0x10 gives revision 1, and any other value or a failed read
        // gives 0.
        return hwVersion.has_value() && (*hwVersion & 0xFFu) == 0x10u ? 1 : 0;
    }
    return versionRegister - profile.versionOffset;
}

} // namespace vnt::rf
