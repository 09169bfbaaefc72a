// Optimised register values by revision range and data rate, frequency rules, output-power bands,
// preferred settings and revision lists of the radio-SoC chips, as data over the reference engine.
// Block addresses are radio register offsets (the radio's registers start at XDATA 0xDF00).
#include "plugins/radio-soc/core/profile/socprofiles.h"

#include <limits>

#include "plugins/radio-soc/core/power/socpatables.h"

namespace vnt::radiosoc {
namespace {

using namespace vnt::rf;

// Open ends for the revision ranges below. For an int, min() is the most negative value, so a
// range from kFirst to 2 takes in revision 0 and anything under it.
constexpr int kFirst = std::numeric_limits<int>::min();
constexpr int kLast = std::numeric_limits<int>::max();

// One table serves both chip families; the profiles keep only its address. It is const and not
// constexpr because its constructor is not declared constexpr, yet the address of a static object
// is still a constant, so the profiles themselves can be constexpr. Its contents exist only after
// this file's static initialisers have run.
const CSocPaRampTable kPowerTable;

// clang-format off
constexpr std::uint8_t kBlockAddress[reg::kCount] = {
    0x09, 0x0A, 0x0B, 0x07, 0x08, 0x0C, 0x0D, 0x0E, 0x0F, 0x10, 0x06, 0x11, 0x1A, 0x1B, 0x14,
    0x15, 0x16, 0x17, 0x18, 0x19, 0x1C, 0x1D, 0x1E, 0x1F, kNoRegister, 0x23, 0x24, 0x25, kNoRegister,
};
// clang-format on

constexpr PanelMerge kTestTabMerge[] = {PanelMerge::SimpleRx, PanelMerge::SimpleTx, PanelMerge::Packet,
                                        PanelMerge::Packet, PanelMerge::Packet};
// Simple RX: sync mode at 2; simple TX: sync mode at 1, the unmodulated DEVIATN at 2.
constexpr PanelMergeIndexes kMergeIndexes = {2, 1, 2};

// --- 2.4 GHz -------------------------------------------------------------------------------------

constexpr OptimisedValues kSlow24 = {.foccfg = 0x16, .bscfg = 0x6C, .agcctrl1 = 0x40, .agcctrl0 = 0x91, .fscal3 = 0xA9};
// Base of the rows above 101 kBaud. AGCCTRL1 is left out because Row24 sets it in every row, which
// also overwrites the 0x40 in the slow base.
constexpr OptimisedValues kFast24 = {.foccfg = 0x1D, .bscfg = 0x1C, .agcctrl0 = 0xB2, .fscal3 = 0xEA};

// Builds one rate row at compile time. v is a copy of the slow or fast base: the arguments replace
// seven members, while FOCCFG, BSCFG, AGCCTRL0 and FSCAL3 stay as the base has them. The arguments
// are all plain ints, so two swapped values still compile; check the order when editing a row.
constexpr OptimisedValues Row24(OptimisedValues v, int fsctrl1, int fsctrl1Sensitivity, int frend1, int agcctrl2,
                                int agcctrl1, int test2, int test1)
{
    v.fsctrl1 = static_cast<std::int16_t>(fsctrl1);
    v.fsctrl1Sensitivity = static_cast<std::int16_t>(fsctrl1Sensitivity);
    v.frend1 = static_cast<std::int16_t>(frend1);
    v.agcctrl2 = static_cast<std::int16_t>(agcctrl2);
    v.agcctrl1 = static_cast<std::int16_t>(agcctrl1);
    v.test2 = static_cast<std::int16_t>(test2);
    v.test1 = static_cast<std::int16_t>(test1);
    return v;
}

// The rate limits rise and end with kInf, so every data rate has a row: 2.4 kBaud belongs to the
// row for 6, 10 to 101, 250 to 260 and 500 to the last one.
constexpr OptimisedRateRow k24RevAC[] = {
    {6, Row24(kSlow24, 0x08, kKeep, 0x56, 0x03, 0x40, 0x81, 0x35)},
    {101, Row24(kSlow24, 0x06, kKeep, 0x56, 0x43, 0x40, 0x81, 0x35)},
    {260, Row24(kFast24, 0x07, kKeep, 0xB6, 0xC7, 0x00, 0x88, 0x31)},
    {kInf, Row24(kFast24, 0x0C, kKeep, 0xB6, 0xC7, 0x40, 0x88, 0x31)},
};
// Differs from the A to C rows only in FSCTRL1: 0x0A, 0x08, 0x0A and 0x10 in place of 0x08, 0x06,
// 0x07 and 0x0C.
constexpr OptimisedRateRow k24RevD[] = {
    {6, Row24(kSlow24, 0x0A, kKeep, 0x56, 0x03, 0x40, 0x81, 0x35)},
    {101, Row24(kSlow24, 0x08, kKeep, 0x56, 0x43, 0x40, 0x81, 0x35)},
    {260, Row24(kFast24, 0x0A, kKeep, 0xB6, 0xC7, 0x00, 0x88, 0x31)},
    {kInf, Row24(kFast24, 0x10, kKeep, 0xB6, 0xC7, 0x40, 0x88, 0x31)},
};
// Revision E: FSCTRL1 for current, or for sensitivity on a sensitivity row.
constexpr OptimisedRateRow k24RevE[] = {
    {6, Row24(kSlow24, 0x0D, 0x0A, 0x56, 0x03, 0x40, 0x88, 0x31)},
    {101, Row24(kSlow24, 0x0B, 0x08, 0x56, 0x43, 0x40, 0x88, 0x31)},
    {260, Row24(kFast24, 0x0E, 0x0A, 0xB6, 0xC7, 0x00, 0x88, 0x31)},
    {kInf, Row24(kFast24, 0x10, kKeep, 0xB6, 0xC7, 0x40, 0x88, 0x31)},
};
constexpr OptimisedValues k24CommonAC = {.mcsm0 = 0x10, .fscal2 = 0x0A, .fscal1 = 0x00, .fscal0 = 0x11, .test0 = 0x0B};
// Two registers differ from the A to C values: MCSM0 has 1 instead of 0 in bits 3:2, and TEST0 is
// 0x09 instead of 0x0B. FS_AUTOCAL, bits 5:4 of MCSM0, is 1 in both.
constexpr OptimisedValues k24CommonDE = {.mcsm0 = 0x14, .fscal2 = 0x0A, .fscal1 = 0x00, .fscal0 = 0x11, .test0 = 0x09};
// An entry holds the lowest revision, the common values, the rate rows and the highest revision.
// The ranges meet without gap or overlap: up to 2, exactly 3, and 4 upwards.
constexpr OptimisedSet k24Optimised[] = {
    {kFirst, k24CommonAC, k24RevAC, 2},
    {3, k24CommonDE, k24RevD, 3},
    {4, k24CommonDE, k24RevE, kLast},
};
// Every frequency lies above -kInf, so this single rule gives band 4 over the whole RF range.
constexpr PowerBandRule k24PowerBands[] = {{-kInf, CSocPaRampTable::k24GHzBand}};
// Frequency limit first, then data rate limit. Only the rate decides here: 2.4 kBaud gives 74, 250
// kBaud gives 71 and 500 kBaud gives 72.
constexpr RssiRule k24Rssi[] = {{kInf, 100, false, 74}, {kInf, 350, false, 71}, {kInf, kInf, false, 72}};

// The text is what the list shows, with tabs between its columns; the numbers are data rate,
// deviation, modulation code and RX filter bandwidth. The codes are those of MOD_FORMAT: 0 for
// 2-FSK, 7 for MSK. Text and numbers are separate, so change both together.
constexpr PresetRow kQX7318Presets[] = {
    {"2.4 kBaud\t38  kHz\t2-FSK\t203 kHz\tSensitivity", 2.4, 38.0, 0, 203.0},
    {"2.4 kBaud\t38  kHz\t2-FSK\t203 kHz\tCurrent", 2.4, 38.0, 0, 203.0},
    {" 10 kBaud\t38  kHz\t2-FSK\t232 kHz\tSensitivity", 10.0, 38.0, 0, 232.0},
    {" 10 kBaud\t38  kHz\t2-FSK\t232 kHz\tCurrent", 10.0, 38.0, 0, 232.0},
    {"250 kBaud\t0\tMSK\t540 kHz\t-", 250.0, 0.0, 7, 540.0},
    {"500 kBaud\t0\tMSK\t812 kHz\t-", 500.0, 0.0, 7, 812.0},
};
// Only the last two rows differ from the QX7318's: 600 and 750 kHz filters instead of 540 and 812
// kHz.
constexpr PresetRow kQX7319Presets[] = {
    {"2.4 kBaud\t38  kHz\t2-FSK\t203 kHz\tSensitivity", 2.4, 38.0, 0, 203.0},
    {"2.4 kBaud\t38  kHz\t2-FSK\t203 kHz\tCurrent", 2.4, 38.0, 0, 203.0},
    {" 10 kBaud\t38  kHz\t2-FSK\t232 kHz\tSensitivity", 10.0, 38.0, 0, 232.0},
    {" 10 kBaud\t38  kHz\t2-FSK\t232 kHz\tCurrent", 10.0, 38.0, 0, 232.0},
    {"250 kBaud\t0\tMSK\t600 kHz\t-", 250.0, 0.0, 7, 600.0},
    {"500 kBaud\t0\tMSK\t750 kHz\t-", 500.0, 0.0, 7, 750.0},
};
// Positions in the preset lists, counted from 0. Sensitivity and Current rows enter the same
// numbers, so only the position tells them apart: 0 and 2 are Sensitivity rows, 4 and 5 offer no
// choice. Moving a preset means changing this list too.
constexpr int k24Sensitivity[] = {0, 2, 4, 5};
// The position in the list equals the VERSION value and the revision number used in the optimised
// sets, so D is 3 and E is 4.
constexpr const char* k24Revisions[] = {"A (VERSION = 0x00)", "B (VERSION = 0x01)", "C (VERSION = 0x02)",
                                        "D (VERSION = 0x03)", "E (VERSION = 0x04)"};

// --- sub-GHz -------------------------------------------------------------------------------------

constexpr OptimisedValues kSlowSub = {.frend1 = 0x56, .foccfg = 0x16, .bscfg = 0x6C};
// Holds only what is the same in every fast row of both revision tables; AGCCTRL0 and FSCAL3 vary
// by revision here (0xB2 against 0xB0 for AGCCTRL0), so RowSub takes them as arguments.
constexpr OptimisedValues kFastSub = {.frend1 = 0xB6, .foccfg = 0x1D, .bscfg = 0x1C};

// Sub-GHz counterpart of Row24. FREND1 comes from the base here, while AGCCTRL0, FSCAL3 and FSCAL0
// are set row by row.
constexpr OptimisedValues RowSub(OptimisedValues v, int fsctrl1, int fsctrl1Sensitivity, int agcctrl2, int agcctrl1,
                                 int agcctrl0, int fscal3, int fscal0, int test2, int test1)
{
    v.fsctrl1 = static_cast<std::int16_t>(fsctrl1);
    v.fsctrl1Sensitivity = static_cast<std::int16_t>(fsctrl1Sensitivity);
    v.agcctrl2 = static_cast<std::int16_t>(agcctrl2);
    v.agcctrl1 = static_cast<std::int16_t>(agcctrl1);
    v.agcctrl0 = static_cast<std::int16_t>(agcctrl0);
    v.fscal3 = static_cast<std::int16_t>(fscal3);
    v.fscal0 = static_cast<std::int16_t>(fscal0);
    v.test2 = static_cast<std::int16_t>(test2);
    v.test1 = static_cast<std::int16_t>(test1);
    return v;
}

// From 50 to 260 kBaud only FSCTRL1 changes between rows: 0x06, 0x08, 0x0B. The last row also
// changes AGCCTRL1 to 0x40 and FSCAL0 to 0x19.
constexpr OptimisedRateRow kSubRevAC[] = {
    {3, RowSub(kSlowSub, 0x08, kKeep, 0x03, 0x40, 0x91, 0xA9, 0x11, 0x81, 0x35)},
    {50, RowSub(kSlowSub, 0x06, kKeep, 0x43, 0x40, 0x91, 0xA9, 0x11, 0x81, 0x35)},
    {85, RowSub(kFastSub, 0x06, kKeep, 0xC7, 0x00, 0xB2, 0xEA, 0x11, 0x88, 0x31)},
    {150, RowSub(kFastSub, 0x08, kKeep, 0xC7, 0x00, 0xB2, 0xEA, 0x11, 0x88, 0x31)},
    {260, RowSub(kFastSub, 0x0B, kKeep, 0xC7, 0x00, 0xB2, 0xEA, 0x11, 0x88, 0x31)},
    {kInf, RowSub(kFastSub, 0x0C, kKeep, 0xC7, 0x40, 0xB2, 0xEA, 0x19, 0x88, 0x31)},
};
// Revision D; below 50 kBaud TEST2/TEST1 follow the test tab after the panel's merge (testByTab):
// the pair here is the one of a tab without a test.
constexpr OptimisedRateRow kSubRevD[] = {
    {3, RowSub(kSlowSub, 0x06, kKeep, 0x03, 0x40, 0x91, 0xE9, 0x1F, 0x81, 0x35)},
    {50, RowSub(kSlowSub, 0x08, 0x06, 0x43, 0x40, 0x91, 0xE9, 0x1F, 0x81, 0x35)},
    {260, RowSub(kFastSub, 0x12, 0x0C, 0xC7, 0x00, 0xB0, 0xEA, 0x1F, 0x88, 0x31), 730.0, {.fsctrl1 = 0x12}},
    {kInf, RowSub(kFastSub, 0x0E, kKeep, 0xC7, 0x00, 0xB0, 0xEA, 0x1F, 0x88, 0x31)},
};
// Revision D gives no FSCAL2 here, since the frequency rules in MakeSub hold a fixed 0x2A from
// revision 2 on. Neither set holds TEST0: that comes from initialTest0 and the TEST0 bands.
constexpr OptimisedSet kSubOptimised[] = {
    {kFirst, {.mcsm0 = 0x10, .fscal2 = 0x0A, .fscal1 = 0x00}, kSubRevAC, 2},
    {3, {.mcsm0 = 0x18, .fscal1 = 0x00}, kSubRevD, kLast},
};
// The lower limits fall, so the first one below the frequency decides: 868.3 MHz is under 900 but
// over 750 and gets band 1.
constexpr PowerBandRule kSubPowerBands[] = {{900, 0}, {750, 1}, {400, 2}, {-kInf, 3}};
// From revision C on: FSCAL2 0x2A and TEST0 0x09 from each range's threshold on, 0x0B below it.
constexpr Test0Band kSubTest0[] = {{730.0, kInf, 861.0}, {372.0, 730.0, 430.5}, {300.0, 372.0, 322.875}};
// A row holds the tab, a rate limit, the TEST2/TEST1 pair below the limit and the pair from it on.
// No rate is below -kInf, so tabs 1 and 3 have one pair at any rate: at 38.4 kBaud tab 0 gets
// 0x81/0x35 and tab 1 gets 0x88/0x31.
constexpr TabTestValues kSubTestByTab[] = {
    {0, 50.0, 0x81, 0x35, 0x88, 0x31},
    {1, -kInf, 0x88, 0x31, 0x88, 0x31},
    {2, 50.0, 0x81, 0x35, 0x88, 0x31},
    {3, -kInf, 0x88, 0x31, 0x88, 0x31},
};
// Sorted by frequency limit, then by rate limit within it, so the first row that covers both is
// the tightest. 433 MHz at 38.4 kBaud gives 74; 868.3 MHz at 500 kBaud gives 77.
constexpr RssiRule kSubRssi[] = {
    {372, 20, false, 74},  {372, 100, false, 73},  {372, kInf, false, 74},
    {730, 20, false, 75},  {730, 100, false, 74},  {730, kInf, false, 73},
    {kInf, 20, false, 73}, {kInf, 100, false, 73}, {kInf, kInf, false, 77},
};
// Rows 4 and 5 read 20 kHz and enter 21 kHz.
constexpr PresetRow kSubPresets[] = {
    {"1.2  kBaud\t5.2  kHz\tGFSK\t58 kHz\tSensitivity", 1.2, 5.2, 1, 58.0},
    {"1.2  kBaud\t5.2  kHz\tGFSK\t58 kHz\tCurrent", 1.2, 5.2, 1, 58.0},
    {"2.4  kBaud\t5.2  kHz\tGFSK\t58 kHz\tSensitivity", 2.4, 5.2, 1, 58.0},
    {"2.4  kBaud\t5.2  kHz\tGFSK\t58 kHz\tCurrent", 2.4, 5.2, 1, 58.0},
    {"38.4 kBaud\t20   kHz\tGFSK\t100 kHz\tSensitivity", 38.4, 21.0, 1, 100.0},
    {"38.4 kBaud\t20   kHz\tGFSK\t100 kHz\tCurrent", 38.4, 21.0, 1, 100.0},
    {"250 kBaud\t127  kHz\tGFSK\t540 kHz\t-", 250.0, 127.0, 1, 540.0},
    {"500 kBaud\t0  kHz\tMSK\t812 kHz\t-", 500.0, 0.0, 7, 812.0},
};
constexpr int kSubSensitivity[] = {0, 2, 4, 6, 7};
constexpr const char* kSubRevisions[] = {"A (VERSION = 0x00)", "B (VERSION = 0x01)", "C (VERSION = 0x02)",
                                         "D (VERSION = 0x03)"};

// The two 2.4 GHz chips differ only in id, crystal and presets. The defaults repeat the numbers of
// preset row 0. The spans and the table pointer refer to static data in this file, so a profile
// can be copied freely.
constexpr RfChipProfile Make24(std::uint32_t chipId, double xtal, std::span<const PresetRow> presets)
{
    return {
        .chipId = chipId,
        .rfMin = 2300.0,
        .rfMax = 2800.0,
        .defaults = {2433.0, 38.0, 2.4, 203.0, 0, 0, xtal, 1},
        .blockAddress = kBlockAddress,
        .power = &kPowerTable,
        .listBand = CSocPaRampTable::k24GHzBand,
        .powerBands = k24PowerBands,
        .paPowerFromRamp = false,
        .checkPaRampingLimit = false,
        .paRampingLimitDbm = 0,
        .optimised = k24Optimised,
        .frequencyRules = {},
        .rssi = k24Rssi,
        .rssiDefault = 74,
        .presets = presets,
        .presetModulationByFrequency = false,
        .presetGfskFrom = 0.0,
        .sensitivityRows = k24Sensitivity,
        .revisions = k24Revisions,
        .versionOffset = 0,
        .revisionWithoutDevice = 4,
        .revisionFromHwVersion = false,
        .exactRevisions = true,
        .testTabMerge = kTestTabMerge,
        .mergeIndexes = kMergeIndexes,
        .noPaRamping = true,
        .clampPowerToList = true,
        .initialTest0 = 0x0B,
        .revisionBase = 0,
        .revisionListClamped = false,
    };
}

// Members not named here keep the defaults of their type. Unlike Make24 this sets testByTab and
// the frequency rules, and takes the PA_POWER index from the ramp.
constexpr RfChipProfile MakeSub(std::uint32_t chipId, double xtal)
{
    return {
        .chipId = chipId,
        .rfMin = 300.0,
        .rfMax = 928.0,
        .defaults = {868.3, 5.2, 1.2, 58.0, 0, 0, xtal, 1},
        .blockAddress = kBlockAddress,
        .power = &kPowerTable,
        .listBand = CSocPaRampTable::kSubGhzListBand,
        .powerBands = kSubPowerBands,
        .paPowerFromRamp = true,
        .checkPaRampingLimit = true,
        .paRampingLimitDbm = -1,
        .optimised = kSubOptimised,
        .frequencyRules = {.test0MinRevision = 2,
                           .test0Bands = kSubTest0,
                           .fixedFscal2 = 0x2A,
                           .fixedFscal2MinRevision = 2},
        .rssi = kSubRssi,
        .rssiDefault = 74,
        .presets = kSubPresets,
        .presetModulationByFrequency = false,
        .presetGfskFrom = 0.0,
        .sensitivityRows = kSubSensitivity,
        .revisions = kSubRevisions,
        .versionOffset = 0,
        .revisionWithoutDevice = 3,
        .revisionFromHwVersion = false,
        .exactRevisions = true,
        .testTabMerge = kTestTabMerge,
        .mergeIndexes = kMergeIndexes,
        .testByTab = kSubTestByTab,
        .clampPowerToList = true,
        .initialTest0 = 0x0B,
        .revisionBase = 0,
        .revisionListClamped = false,
    };
}

constexpr RfChipProfile kQX7318 = Make24(0x7318, 26.0, kQX7318Presets);
constexpr RfChipProfile kQX7319 = Make24(0x7319, 24.0, kQX7319Presets);
constexpr RfChipProfile kQX8238 = MakeSub(0x8238, 26.0);
constexpr RfChipProfile kQX8241 = MakeSub(0x8241, 24.0);

} // namespace

// Must name the same chips that are given a 24.0 MHz crystal above; the shown crystal is then 2 x
// 24 = 48 MHz.
bool HasUsb(std::uint32_t chipId)
{
    return chipId == 0x7319 || chipId == 0x8241;
}

// Returns a reference to static data, so callers may keep it for the whole run.
const RfChipProfile& GetSocProfile(std::uint32_t chipId)
{
    switch (chipId) {
    case 0x7319: return kQX7319;
    case 0x8238: return kQX8238;
    case 0x8241: return kQX8241;
    // Also the normal path for 0x7318, which has no case of its own.
    default: return kQX7318;
    }
}

} // namespace vnt::radiosoc
