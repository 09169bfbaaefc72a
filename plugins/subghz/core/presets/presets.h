#pragma once
// Preferred settings and chip revisions over a chip profile.
#include <cstdint>
#include <optional>

#include "plugins/subghz/core/profile/rfprofile.h"
#include "plugins/subghz/core/settings/normalviewsettings.h"

namespace vnt::rf {

// The row, or nullptr for an index outside the chip's list (negative ones included).
const PresetRow* GetPresetRow(const RfChipProfile& profile, int row);

// The row the list selects for a loaded record's preset, clamped to the list (so no row, -1,
// selects row 0 while the record keeps -1); -1 for an empty list.
int PresetListRow(const RfChipProfile& profile, int preset);

// Applies preferred-settings row `row` (-1: no row selected) to the entered record: preset = row,
// then, for chips that choose the modulation by frequency, 2-FSK below the profile's limit and
// GFSK from it on (also with no row), then the row's data rate, deviation (MSK rows: the profile's MSK phase,
// the deviation kept), modulation and RX filter bandwidth. A row outside the list counts as none.
// The caller then loads the record (clamps) and calculates with the optimised values.
void ApplyPreset(CNormalViewSettings& entered, const RfChipProfile& profile, int row);

// TRUE when the record's preset is one of the chip's sensitivity rows.
bool IsSensitivityPreset(const CNormalViewSettings& entered, const RfChipProfile& profile);

// Revision list: the entry text (nullptr out of range) and the entry shown for a revision
// (revision - 1 clamped to the list).
const char* GetRevisionText(const RfChipProfile& profile, int index);
int RevisionListIndex(const RfChipProfile& profile, int revision);

// The revision with a device attached, from the VERSION register value or, for chips that take it
// from the hardware version, from that (nothing when it could not be read).
int RevisionFromChip(const RfChipProfile& profile, int versionRegister, std::optional<std::uint32_t> hwVersion);

} // namespace vnt::rf
