// The transmitters' profiles: optimised register values per revision, frequency rules, output-power
// bands, preferred settings and revision lists, as data over the reference calculation.
#include "plugins/transmitter/core/profile/txprofiles.h"

#include <algorithm>

#include "plugins/transmitter/core/power/txpatables.h"
#include "plugins/transmitter/core/regtable/regtable.h"

namespace vnt::transmitter {
namespace {

using namespace vnt::rf;

// All three profiles point at this one object and tell their chips apart by band number. The
// profiles are compile-time constants but this table has an ordinary constructor, so static
// initialisers in other source files must not read power levels through a profile: the table may
// not be built yet.
const CPaRampTable kPowerTable;

// Register block in the reference block order; the transmitters lack the receiver registers.
// clang-format off
constexpr std::uint8_t kBlockAddress[reg::kCount] = {
    0x0D, 0x0E, 0x0F, kNoRegister, 0x0C, 0x10, 0x11, 0x12, 0x13, 0x14, 0x0A, 0x15, kNoRegister, 0x22, 0x18,
    kNoRegister, kNoRegister, kNoRegister, kNoRegister, kNoRegister, 0x23, 0x24, 0x25, 0x26, 0x29, 0x2C, 0x2D,
    0x2E, 0x03,
};

constexpr PanelMerge kTestTabMerge[] = {PanelMerge::SimpleTx, PanelMerge::Packet};

// --- QX7372 -------------------------------------------------------------------------------------

constexpr OptimisedRateRow kQX7372Rev1[] = {
    {101, {.fscal3 = 0xA9, .test2 = 0x86, .test1 = 0x3D}},
    {kInf, {.fscal3 = 0xEA, .test2 = 0x8E, .test1 = 0x31}},
};
// Only FSCAL3 depends on the data rate here; TEST2 and TEST1 are fixed in the sets of revisions 2
// and 3. In revision 1 they vary with the rate and so stand in its rows.
constexpr OptimisedRateRow kQX7372Rev2[] = {
    {101, {.fscal3 = 0xA9}},
    {kInf, {.fscal3 = 0xEA}},
};
// Each set joins a revision number, the values common to all rates and the rows that vary with the
// rate. Revision 3 differs from revision 2 only in also giving FSCAL1, and shares its rows.
constexpr OptimisedSet kQX7372Optimised[] = {
    {1, {.mcsm0 = 0x18, .fscal2 = 0x0A, .fscal0 = 0x11, .fstest = 0x59, .test0 = 0x09, .fifothr = 0x07}, kQX7372Rev1},
    {2, {.mcsm0 = 0x18, .fscal2 = 0x0A, .fscal0 = 0x0D, .fstest = 0x57, .test2 = 0x00, .test1 = 0x21, .test0 = 0x0B,
         .fifothr = 0x07}, kQX7372Rev2},
    {3, {.mcsm0 = 0x18, .fscal2 = 0x0A, .fscal1 = 0x00, .fscal0 = 0x0D, .fstest = 0x57, .test2 = 0x00, .test1 = 0x21,
         .test0 = 0x0B, .fifothr = 0x07}, kQX7372Rev2},
};
// A single bound of -kInf covers every frequency, so this chip has just the one band.
constexpr PowerBandRule kQX7372PowerBands[] = {{-kInf, CPaRampTable::kQX7372Band}};

// Each row holds the label, data rate in kBaud, deviation in kHz and modulation. The MSK rows
// enter modulation 7 and no deviation; the phase of 1 in their labels agrees with presetMskPhase
// in the profile.
constexpr PresetRow kQX7372Presets[] = {
    {"2.4 kBaud\t38 kHz\t2-FSK", 2.4, 38.0, 0, 0.0},
    {" 10 kBaud\t38 kHz\t2-FSK", 10.0, 38.0, 0, 0.0},
    {"250 kBaud\t1\tMSK", 250.0, 0.0, 7, 0.0},
    {"500 kBaud\t1\tMSK", 500.0, 0.0, 7, 0.0},
};
constexpr const char* kQX7372Revisions[] = {"C (VERSION = 0x01)", "D (VERSION = 0x02)"};

// --- QX8255 -------------------------------------------------------------------------------------

constexpr OptimisedValues kQX8255Rev12Common = {.mcsm0 = 0x18, .fscal2 = 0x2A, .fscal0 = 0x0D, .fstest = 0x59,
                                                .test0 = 0x09, .fifothr = 0x07};
// Shared by revisions 1 and 2, which also have their common values in one constant, so an edit to
// either changes both revisions.
constexpr OptimisedRateRow kQX8255Rev12[] = {
    {50, {.fscal3 = 0xA9, .test2 = 0x86, .test1 = 0x3D}},
    {kInf, {.fscal3 = 0xEA, .test2 = 0x8E, .test1 = 0x31}},
};
// FSCAL0 is given per row because it changes with the rate, from 0x11 to 0x19 in the last row. It
// is therefore left out of the common values of revision 3.
constexpr OptimisedRateRow kQX8255Rev3[] = {
    {50, {.fscal3 = 0xA9, .fscal0 = 0x11, .test2 = 0x81, .test1 = 0x35}},
    {260, {.fscal3 = 0xEA, .fscal0 = 0x11, .test2 = 0x88, .test1 = 0x31}},
    {kInf, {.fscal3 = 0xEA, .fscal0 = 0x19, .test2 = 0x88, .test1 = 0x31}},
};
// Unlike revision 3, FSCAL0 is the same at all rates here and stands in the common values as 0x1F.
constexpr OptimisedRateRow kQX8255Rev4[] = {
    {50, {.fscal3 = 0xE9, .test2 = 0x81, .test1 = 0x35}},
    {kInf, {.fscal3 = 0xEA, .test2 = 0x88, .test1 = 0x31}},
};
// Revisions 3 and 4 give no TEST0 in either their common values or their rows, because it depends
// on the frequency and comes from kQX8255Test0. Revisions 1 and 2 keep a fixed 0x09.
constexpr OptimisedSet kQX8255Optimised[] = {
    {1, kQX8255Rev12Common, kQX8255Rev12},
    {2, kQX8255Rev12Common, kQX8255Rev12},
    {3, {.mcsm0 = 0x18, .fscal2 = 0x2A, .fscal1 = 0x00, .fstest = 0x59, .fifothr = 0x07}, kQX8255Rev3},
    {4, {.mcsm0 = 0x18, .fscal2 = 0x2A, .fscal1 = 0x00, .fscal0 = 0x1F, .fstest = 0x59, .fifothr = 0x07}, kQX8255Rev4},
};
// Lower bounds in MHz, highest first, with -kInf taking what is left. The default 868.3 MHz lies
// below 900 and above 750, which gives band 1, the same as the profile's listBand.
constexpr PowerBandRule kQX8255PowerBands[] = {{900, 0}, {750, 1}, {400, 2}, {-kInf, 3}};
// From revision E on TEST0 is 9 from the threshold of each range on, 11 below it.
constexpr Test0Band kQX8255Test0[] = {{800.0, kInf, 861.0}, {400.0, 800.0, 430.5}, {300.0, 400.0, 322.875}};
constexpr const char* kQX8255Revisions[] = {"C (VERSION = 0x01)", "D (VERSION = 0x02)", "E (VERSION = 0x03)",
                                            "F (VERSION = 0x04)"};

// --- QX8257 -------------------------------------------------------------------------------------

constexpr OptimisedRateRow kQX8257Rev0[] = {
    {50, {.fscal3 = 0xE9}},
    {kInf, {.fscal3 = 0xEA}},
};
// FSCAL2 and TEST1 are absent here because kQX8257ByFrequency supplies them. The set is keyed by
// revision 0, the number this chip's version yields.
constexpr OptimisedSet kQX8257Optimised[] = {
    {0, {.mcsm0 = 0x18, .fscal1 = 0x00, .fscal0 = 0x1F, .fstest = 0x59, .test2 = 0x88, .test0 = 0x09, .fifothr = 0x07},
     kQX8257Rev0},
};
// The default 315 MHz lies below the three finite bounds and falls to band 7, which is also the
// profile's listBand. The numbers continue after the QX8255's bands in the shared power table.
constexpr PowerBandRule kQX8257PowerBands[] = {{410, 4}, {380, 5}, {348, 6}, {-kInf, 7}};
// FSCAL2 and TEST1 by frequency, whatever the revision.
constexpr FrequencyValues kQX8257ByFrequency[] = {
    {380.0, {.fscal2 = 0x0A, .test1 = 0x31}},
    {348.0, {.fscal2 = 0x2A, .test1 = 0x33}},
    {330.0, {.fscal2 = 0x2A, .test1 = 0x31}},
    {-kInf, {.fscal2 = 0x0A, .test1 = 0x31}},
};
// RevisionFromVersion keeps the low five bits, so 0x40 becomes revision 0. That is why this
// profile sets revisionBase to 0, while the lists of the other two chips begin with revision 1.
constexpr const char* kQX8257Revisions[] = {"A (VERSION = 0x40)"};

// --- sub-GHz preferred settings ------------------------------------------------------------------

// Row 4 reads 20 kHz but enters 21 kHz, which a 26 MHz crystal turns into about 20.6 kHz.
constexpr PresetRow kSubGhzPresets[] = {
    {"1.2  kBaud\t5.2  kHz\t2-FSK", 1.2, 5.2, 0, 0.0},
    {"2.4  kBaud\t5.2  kHz\t2-FSK", 2.4, 5.2, 0, 0.0},
    {"4.8  kBaud\t25.4 kHz\t2-FSK", 4.8, 25.4, 0, 0.0},
    {"10   kBaud\t19   kHz\t2-FSK", 10.0, 19.0, 0, 0.0},
    {"38.4 kBaud\t20   kHz\t2-FSK", 38.4, 21.0, 0, 0.0},
    {"76.8 kBaud\t32   kHz\t2-FSK", 76.8, 32.0, 0, 0.0},
    {"100  kBaud\t47   kHz\t2-FSK", 100.0, 47.0, 0, 0.0},
    {"250  kBaud\t0\tMSK", 250.0, 0.0, 7, 0.0},
    {"500  kBaud\t0\tMSK", 500.0, 0.0, 7, 0.0},
};

// The frequency limits appear again as literals in CheckTxSettings, so a new range must be entered
// in both places. Without a device the chip counts as revision 2, the D entry of its list. PA
// ramping is switched off throughout, and the ramping limit is not checked.
constexpr RfChipProfile kQX7372 = {
    .chipId = 0x7372,
    .rfMin = 2112.0,
    .rfMax = 2500.0,
    .defaults = {2433.0, 38.0, 2.4, 0.0, 0, 0},
    .blockAddress = kBlockAddress,
    .power = &kPowerTable,
    .listBand = CPaRampTable::kQX7372Band,
    .powerBands = kQX7372PowerBands,
    .paPowerFromRamp = false,
    .checkPaRampingLimit = false,
    .paRampingLimitDbm = 0,
    .optimised = kQX7372Optimised,
    .frequencyRules = {},
    .rssi = {},
    .rssiDefault = 0,
    .presets = kQX7372Presets,
    .presetModulationByFrequency = false,
    .presetGfskFrom = 0.0,
    .sensitivityRows = {},
    .revisions = kQX7372Revisions,
    .versionOffset = 0,
    .revisionWithoutDevice = 2,
    .revisionFromHwVersion = false,
    .rxFilterBandwidth = false,
    .dcFilterBit = false,
    .exactRevisions = true,
    .presetMskPhase = 1,
    .testTabMerge = kTestTabMerge,
    .noPaRamping = true,
    .revisionListClamped = false,
};

// Without a device revision 4 is assumed, the last in the list. The value of test0MinRevision must
// agree with the optimised sets: from revision 3 on they leave TEST0 to the frequency bands.
constexpr RfChipProfile kQX8255 = {
    .chipId = 0x8255,
    .rfMin = 300.0,
    .rfMax = 1000.0,
    .defaults = {868.3, 5.2, 1.2, 0.0, 0, 0},
    .blockAddress = kBlockAddress,
    .power = &kPowerTable,
    .listBand = 1,
    .powerBands = kQX8255PowerBands,
    .paPowerFromRamp = true,
    .checkPaRampingLimit = true,
    .paRampingLimitDbm = -1,
    .optimised = kQX8255Optimised,
    .frequencyRules = {.test0MinRevision = 3, .test0Bands = kQX8255Test0},
    .rssi = {},
    .rssiDefault = 0,
    .presets = kSubGhzPresets,
    .presetModulationByFrequency = false,
    .presetGfskFrom = 0.0,
    .sensitivityRows = {},
    .revisions = kQX8255Revisions,
    .versionOffset = 0,
    .revisionWithoutDevice = 4,
    .revisionFromHwVersion = false,
    .rxFilterBandwidth = false,
    .dcFilterBit = false,
    .exactRevisions = true,
    .presetMskPhase = 0,
    .testTabMerge = kTestTabMerge,
    .revisionListClamped = false,
};

// Frequency decides FSCAL2 and TEST1 here through valuesByFrequency, where the QX8255 uses TEST0
// bands instead. The presets are the same table as the QX8255's, so changing a row affects both
// chips.
constexpr RfChipProfile kQX8257 = {
    .chipId = 0x8257,
    .rfMin = 291.0,
    .rfMax = 428.0,
    .defaults = {315.0, 5.2, 1.2, 0.0, 0, 0},
    .blockAddress = kBlockAddress,
    .power = &kPowerTable,
    .listBand = 7,
    .powerBands = kQX8257PowerBands,
    .paPowerFromRamp = true,
    .checkPaRampingLimit = true,
    .paRampingLimitDbm = -1,
    .optimised = kQX8257Optimised,
    .frequencyRules = {.valuesByFrequency = kQX8257ByFrequency},
    .rssi = {},
    .rssiDefault = 0,
    .presets = kSubGhzPresets,
    .presetModulationByFrequency = false,
    .presetGfskFrom = 0.0,
    .sensitivityRows = {},
    .revisions = kQX8257Revisions,
    .versionOffset = 0,
    .revisionWithoutDevice = 0,
    .revisionFromHwVersion = false,
    .rxFilterBandwidth = false,
    .dcFilterBit = false,
    .exactRevisions = true,
    .presetMskPhase = 0,
    .testTabMerge = kTestTabMerge,
    .revisionBase = 0,
    .revisionListClamped = false,
};
// clang-format on

} // namespace

// Returns a pointer to static data that the caller must not free, or null for an unknown chip.
// Callers have to test for null before use.
const RfChipProfile* GetTransmitterProfile(std::uint32_t chipId)
{
    switch (chipId) {
    case 0x7372: return &kQX7372;
    case 0x8255: return &kQX8255;
    case 0x8257: return &kQX8257;
    default: return nullptr;
    }
}

// Fills the block with the reset values from the register table. Position i of the block belongs
// to position i of the profile's address list: position 0 receives the reset value of address
// 0x0D.
vnt::rf::RegisterBlock MakeInitialRegisterBlock(const RfChipProfile& profile)
{
    vnt::rf::RegisterBlock b;
    for (std::size_t i = 0; i < profile.blockAddress.size(); ++i) {
        const std::uint8_t a = profile.blockAddress[i];
        // Marks a position whose register these chips lack. It is no real address to look up, so
        // the entry keeps what the block was constructed with, and the later positions do not
        // shift.
        if (a != kNoRegister) {
            b.value[i] = static_cast<std::uint8_t>(GetResetValue(kRegisterTable, a));
        }
    }
    return b;
}

// Decided by exclusion, so an unknown chip also counts as sub-GHz.
bool IsSubGhz(std::uint32_t chipId)
{
    return chipId != 0x7372;
}

// Only the low five bits count: 0x04 gives revision 4 and 0x40 gives revision 0.
int RevisionFromVersion(std::uint32_t version)
{
    return static_cast<int>(version & 0x1F);
}

// An unknown chip yields 0, which is also the QX8257's genuine revision, so the result alone does
// not show that the chip was recognised.
int RevisionWithoutDevice(std::uint32_t chipId)
{
    const RfChipProfile* p = GetTransmitterProfile(chipId);
    return p != nullptr ? p->revisionWithoutDevice : 0;
}

} // namespace vnt::transmitter
