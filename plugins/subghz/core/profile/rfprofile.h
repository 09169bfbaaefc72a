#pragma once
// A chip profile: everything the RF calculations, preferred settings and output-power choice need
// to know about one chip, as data. The engine (calc/, presets/) is written once over profiles; a
// chip family brings its own profiles and tables.
#include <cstdint>
#include <limits>
#include <span>

class COutputPowerTable;

namespace vnt::rf {

inline constexpr double kInf = std::numeric_limits<double>::infinity();

// The register block the Normal View computes, in the order it is written to the chip.
namespace reg {
// clang-format off
enum : int {
    FREQ2, FREQ1, FREQ0, FSCTRL1, FSCTRL0, MDMCFG4, MDMCFG3, MDMCFG2, MDMCFG1, MDMCFG0,
    CHANNR, DEVIATN, FREND1, FREND0, MCSM0, FOCCFG, BSCFG, AGCCTRL2, AGCCTRL1, AGCCTRL0,
    FSCAL3, FSCAL2, FSCAL1, FSCAL0, FSTEST, TEST2, TEST1, TEST0, FIFOTHR,
    kCount
};
// clang-format on
} // namespace reg

inline constexpr int kKeep = -1; // "leave the register as it is" in the tables below

// A block entry the chip does not have: the calculation may still fill its slot, but it has no
// address, is never written and is no register of the block.
inline constexpr std::uint8_t kNoRegister = 0xFF;

// Register values the optimisation sets; kKeep leaves a register alone. FSCTRL1 takes the
// sensitivity value instead when the preset is a sensitivity row and one is given; AGCCTRL0 takes
// the ASK/OOK value for modulation 3 when one is given.
struct OptimisedValues {
    std::int16_t fsctrl1 = kKeep;
    std::int16_t fsctrl1Sensitivity = kKeep;
    std::int16_t frend1 = kKeep;
    std::int16_t mcsm0 = kKeep;
    std::int16_t foccfg = kKeep;
    std::int16_t bscfg = kKeep;
    std::int16_t agcctrl2 = kKeep;
    std::int16_t agcctrl1 = kKeep;
    std::int16_t agcctrl0 = kKeep;
    std::int16_t agcctrl0Ook = kKeep;
    std::int16_t fscal3 = kKeep;
    std::int16_t fscal2 = kKeep;
    std::int16_t fscal1 = kKeep;
    std::int16_t fscal0 = kKeep;
    std::int16_t fstest = kKeep;
    std::int16_t test2 = kKeep;
    std::int16_t test1 = kKeep;
    std::int16_t test0 = kKeep;
    std::int16_t fifothr = kKeep;
};

// A row applies when the entered data rate is below rateBelow and not below the previous row's.
// From the entered RF frequency rfFrom on, the fromRf values are applied over the row's values.
struct OptimisedRateRow {
    double rateBelow;
    OptimisedValues values;
    double rfFrom = kInf;
    OptimisedValues fromRf = {};
};

// lastRevision of a set that names one revision only.
inline constexpr int kOnlyRevision = std::numeric_limits<int>::min();

// The optimised values of one chip revision (revision 0: every revision no other set names), or,
// with exact revisions, of the revisions revision..lastRevision.
// The common values are applied first, then the row of the data rate.
struct OptimisedSet {
    int revision;
    OptimisedValues common;
    std::span<const OptimisedRateRow> rows;
    int lastRevision = kOnlyRevision;
};

// The output-power band for an actual RF frequency f: the first rule with f > above; the last
// rule's band when none matches.
struct PowerBandRule {
    double above;
    int band;
};

// TEST0 for f in [from, to): the "below" value under the threshold, the "from" value from it on.
struct Test0Band {
    double from;
    double to;
    double threshold;
};

// Values set by actual RF frequency: the first entry with f > above applies.
struct FrequencyValues {
    double above;
    OptimisedValues values;
};

// Frequency- and rate-dependent calibration values applied after every calculation.
struct FrequencyRules {
    // The TEST0 bands apply from this revision on; by default whatever the revision (a revision
    // derived from a chip's VERSION register or read from a file may be 0 or negative).
    int test0MinRevision = std::numeric_limits<int>::min();
    std::span<const Test0Band> test0Bands = {};
    std::uint8_t test0Below = 0x0B;
    std::uint8_t test0From = 0x09;
    int fixedTest0 = kKeep;
    int fixedFscal2 = kKeep;
    // The fixed FSCAL2 applies from this revision on (by default whatever the revision).
    int fixedFscal2MinRevision = std::numeric_limits<int>::min();
    // FSCAL2 by frequency: fscal2Low up to the limit of f's side of the split, else fscal2High.
    bool fscal2ByFrequency = false;
    double fscal2SplitAt = 0.0;
    double fscal2LimitBelowSplit = 0.0;
    double fscal2LimitFromSplit = 0.0;
    std::uint8_t fscal2Low = 0x0A;
    std::uint8_t fscal2High = 0x2A;
    // FSCAL3 by the entered data rate and a fixed FSCAL0; from fscalFixedFrom MHz on, fixed values.
    bool fscal3ByRate = false;
    double fscal3RateFrom = 50.0;
    std::uint8_t fscal3Fast = 0xEA;
    std::uint8_t fscal3Slow = 0xE9;
    std::uint8_t fscal0ByRate = 0x1F;
    double fscalFixedFrom = kInf;
    std::uint8_t fscal3Fixed = 0xAA;
    std::uint8_t fscal0Fixed = 0x07;
    // Registers set by frequency range (several registers that change together).
    std::span<const FrequencyValues> valuesByFrequency = {};
};

// What a test tab's register list changes in the block: nothing, the sync-mode bits (simple RX),
// the sync-mode bits or the unmodulated carrier (simple TX), or preamble, FEC and sync bits
// (the packet tests).
enum class PanelMerge : std::uint8_t { None, SimpleRx, SimpleTx, Packet };

// Where the simple tests' register lists carry the bytes the merge takes.
struct PanelMergeIndexes {
    std::uint8_t simpleRxSync = 3;
    std::uint8_t simpleTxSync = 3;
    std::uint8_t simpleTxDeviation = 4;
};

// TEST2/TEST1 set after the test panel's merge by the selected test tab (whether or not the panel
// has a register list): the "from" pair from the entered data rate rateFrom on, else the "below" pair.
struct TabTestValues {
    int testTab;
    double rateFrom;
    std::uint8_t test2Below;
    std::uint8_t test1Below;
    std::uint8_t test2From;
    std::uint8_t test1From;
};

// RSSI offset: the first rule with f < rfBelow (kInf: any frequency, not a number included) and
// the rate below (or up to) rateLimit.
struct RssiRule {
    double rfBelow;
    double rateLimit;
    bool rateInclusive;
    int offset;
};

// One preferred-settings row. modulation kModulationByFrequency: 2-FSK below the profile's
// GFSK frequency, GFSK from it on. MSK rows (7) set the profile's presetMskPhase and keep the deviation.
inline constexpr int kModulationByFrequency = -1;
struct PresetRow {
    const char* text; // the list row, cells separated by TAB
    double dataRate;
    double deviation;
    int modulation;
    double rxFilterBandwidth;
};

struct NormalViewDefaults {
    double rfFrequency;
    double deviation;
    double dataRate;
    double rxFilterBandwidth;
    int modulation;
    int preset;
    double xtalFrequency = 26.0;
    std::int32_t mskPhase = 0;
};

struct RfChipProfile {
    std::uint32_t chipId;
    double rfMin; // range the RF frequency of a loaded record is clamped to
    double rfMax;
    NormalViewDefaults defaults;

    std::span<const std::uint8_t, reg::kCount> blockAddress;

    const COutputPowerTable* power;
    int listBand; // the band whose labels fill the output-power list
    std::span<const PowerBandRule> powerBands;
    bool paPowerFromRamp;     // PA_POWER = the entry's final index when ramping, else always 0
    bool checkPaRampingLimit; // ramping is limited to paRampingLimitDbm and the user is asked
    int paRampingLimitDbm;

    std::span<const OptimisedSet> optimised;
    FrequencyRules frequencyRules;

    std::span<const RssiRule> rssi;
    int rssiDefault;

    std::span<const PresetRow> presets;
    bool presetModulationByFrequency; // applying a preset sets 2-FSK/GFSK by frequency first
    double presetGfskFrom;
    std::span<const int> sensitivityRows;

    std::span<const char* const> revisions;
    int versionOffset;          // revision = VERSION register - versionOffset
    int revisionWithoutDevice;  // when the VERSION register cannot be read
    bool revisionFromHwVersion; // revision 1 when the hardware version's low byte is 0x10, else 0

    // --- what transmitter-only and other chips set differently (defaults: the reference chips) ---
    // MDMCFG4 bits 7:4 come from the RX filter bandwidth; without a receiver they are kept.
    bool rxFilterBandwidth = true;
    // MDMCFG2 bit 7 is the DC-blocking filter's off bit; without one the bit is kept.
    bool dcFilterBit = true;
    // Optimised sets match their revision exactly; otherwise the revision-0 set stands for every
    // revision no other set names.
    bool exactRevisions = false;
    // The MSK phase an MSK preset row sets.
    std::int32_t presetMskPhase = 0;
    // The merge of each test tab's register list; empty: the reference tabs (simple RX, simple TX,
    // packet RX, packet TX, PER).
    std::span<const PanelMerge> testTabMerge = {};
    PanelMergeIndexes mergeIndexes = {};
    std::span<const TabTestValues> testByTab = {};
    // PA ramping cannot be switched on: a loaded record's ramping flag is cleared.
    bool noPaRamping = false;
    // A loaded output-power index is clamped to the list band's entries (else to 0..18).
    bool clampPowerToList = false;
    // TEST0 of the block a Normal View starts from (kKeep: 0).
    int initialTest0 = kKeep;
    // The revision of the revision list's first entry; a clamped list shows the nearest entry for a
    // revision outside it, an unclamped one none.
    int revisionBase = 1;
    bool revisionListClamped = true;
};

// The reference plug-in's chips: 0x7302, 0x8203, 0x8214, 0x8209 and 0x8217; nullptr for others.
const RfChipProfile* GetReferenceProfile(std::uint32_t chipId);

} // namespace vnt::rf
