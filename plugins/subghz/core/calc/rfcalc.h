#pragma once
// RF parameters to register values and back ("closest values"), as pure functions of the entered
// record and a chip profile. No widget, no board.
#include <cstddef>
#include <cstdint>
#include <functional>

#include "platform/numbers.h"
#include "plugins/subghz/core/profile/rfprofile.h"
#include "plugins/subghz/core/settings/normalviewsettings.h"

namespace vnt::rf {

struct RegisterBlock {
    std::uint8_t value[reg::kCount] = {};
};

// The block a Normal View starts from: FSCTRL1, FSCTRL0, MDMCFG4..MDMCFG0, DEVIATN and FREND0 take
// their reset values (resetValue by register address), the others 0.
RegisterBlock MakeInitialRegisterBlock(const RfChipProfile& profile,
                                       const std::function<std::uint8_t(std::uint8_t)>& resetValue);

// The PATABLE bytes a window's command panel starts with: the default entry of the profile's list
// band, ramped (bytes past the entry's final index 0).
void DefaultPaTable(const RfChipProfile& profile, std::uint8_t out[8]);

// TRUE when the address is not one of the block's registers.
bool IsOutsideRegisterBlock(const RfChipProfile& profile, std::uint8_t address);

// What a calculation writes. It persists between calculations: bits and registers a calculation
// does not set keep their values, as does the actual deviation for a negative modulation.
struct RfCalcState {
    RegisterBlock block;
    std::uint8_t paTable[8] = {};
    // Only RF frequency, deviation, channel spacing, data rate, RX filter bandwidth, IF frequency
    // and MSK phase are written.
    CNormalViewSettings actual;
    int powerBand = -1;
};

// The active test panel's register list, merged into the block (testTab 0 Simple RX, 1 Simple TX,
// 2 Packet RX, 3 Packet TX, 4 PER test). A null or too short list skips the merge.
struct TestPanelRegisters {
    int testTab = -1;
    const std::uint8_t* list = nullptr;
    std::size_t size = 0;
    bool unmodulated = false; // Simple TX "Unmodulated"
};

// Recomputes the block, the PATABLE bytes and the actual values; optimize also applies the chip's
// optimised values. Always TRUE. Any input gives defined registers and finite actual values: a
// crystal frequency that is zero, negative or not a number leaves every crystal-derived field 0
// and every actual value 0 (the RF frequency then lies outside every band); a value too large for
// its register takes the largest one; a negative, zero or unusable bandwidth the widest filter.
bool CalculateRegisters(const CNormalViewSettings& entered, const RfChipProfile& profile, bool optimize,
                        RfCalcState& state, const TestPanelRegisters* panel = nullptr);

// Merges a test panel's register list into the block (part of CalculateRegisters, also used when
// the panel's registers are copied or written). Without a profile the reference test tabs apply.
void MergeTestPanelRegisters(RegisterBlock& block, const TestPanelRegisters& panel);
void MergeTestPanelRegisters(RegisterBlock& block, const TestPanelRegisters& panel, const RfChipProfile& profile);
PanelMerge TestTabMerge(const RfChipProfile* profile, int testTab);

// The output-power band for an actual RF frequency.
int SelectPowerBand(const RfChipProfile& profile, double actualRfMHz);

// dB subtracted from the chip's RSSI reading to get dBm, by entered RF frequency and data rate.
int GetRssiOffset(const CNormalViewSettings& entered, const RfChipProfile& profile);

using vnt::TruncToInt32;

// PA ramping limit. Needed when the chip limits ramping and ramping is on; the caller then asks
// CheckPaRampingLimit before it calculates.
bool NeedsPaRampingLimitCheck(const CNormalViewSettings& entered, const RfChipProfile& profile);

struct PaRampingLimitDecision {
    bool ask = false;    // the selected power is above the limit: ask whether to keep ramping
    int indexOnYes = -1; // the list entry to select when the user keeps ramping
};
// selected is the output-power list's selection (its entries are the labels of the profile's
// list band); an index outside the list reads as an empty text, that is 0 dBm.
PaRampingLimitDecision CheckPaRampingLimit(const RfChipProfile& profile, int selected, int limitDbm);
// The same over the labels of another band (a list filled by frequency).
PaRampingLimitDecision CheckPaRampingLimit(const RfChipProfile& profile, int selected, int limitDbm, int band);

} // namespace vnt::rf
