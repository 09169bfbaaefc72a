// The reference plug-in's five chips as profiles: optimised register values, frequency rules,
// output-power bands, RSSI offsets and defaults. Preferred settings and revision lists are in
// presets/referencepresets.cpp, the output-power bands in power/referencepatables.cpp.
#include <array>

#include "plugins/subghz/core/power/outputpowertable.h"
#include "plugins/subghz/core/presets/referencepresets.h"
#include "plugins/subghz/core/profile/rfprofile.h"

namespace vnt::rf {
namespace {

// One table serves the five profiles, which differ only in the band numbers they use. The profiles
// can be constexpr because they hold just its address. Its constructor is not constexpr and may
// run at start-up, so the table must not be read through a profile during another file's static
// initialisation.
const CPaRampTable kPowerTable;

// Register addresses of the register block, in block order.
// Tables keep one row per line, as in the chips' documentation.
// clang-format off
constexpr std::uint8_t kBlockAddress[reg::kCount] = {
    0x0D, 0x0E, 0x0F, 0x0B, 0x0C, 0x10, 0x11, 0x12, 0x13, 0x14, 0x0A, 0x15, 0x21, 0x22, 0x18,
    0x19, 0x1A, 0x1B, 0x1C, 0x1D, 0x23, 0x24, 0x25, 0x26, 0x29, 0x2C, 0x2D, 0x2E, 0x03,
};

// --- QX7302 -------------------------------------------------------------------------------------

constexpr OptimisedRateRow kQX7302RevC[] = {
    {101, {.fsctrl1 = 0x0C, .agcctrl2 = 0x03, .fscal3 = 0xA9, .test2 = 0x86, .test1 = 0x3D}},
    {260, {.fsctrl1 = 0x12, .agcctrl2 = 0xC3, .fscal3 = 0xEA, .test2 = 0x8E, .test1 = 0x31}},
    {kInf, {.fsctrl1 = 0x17, .agcctrl2 = 0xC3, .fscal3 = 0xEA, .test2 = 0x8E, .test1 = 0x31}},
};
// The first value of a row is its upper data-rate limit in kBaud, in rising order, and the kInf
// row takes whatever is left: 2.4 kBaud uses the first row, 250 the third and 500 the last. The
// first two rows differ only in AGCCTRL2 (0x03 and 0x43).
constexpr OptimisedRateRow kQX7302RevD[] = {
    {6, {.fsctrl1 = 0x0A, .frend1 = 0x56, .foccfg = 0x16, .bscfg = 0x6C, .agcctrl2 = 0x03, .agcctrl0 = 0x91,
         .fscal3 = 0xA9, .fscal0 = 0x11, .test2 = 0x88, .test1 = 0x31}},
    {101, {.fsctrl1 = 0x0A, .frend1 = 0x56, .foccfg = 0x16, .bscfg = 0x6C, .agcctrl2 = 0x43, .agcctrl0 = 0x91,
           .fscal3 = 0xA9, .fscal0 = 0x11, .test2 = 0x88, .test1 = 0x31}},
    {260, {.fsctrl1 = 0x0C, .frend1 = 0x56, .foccfg = 0x15, .bscfg = 0x6C, .agcctrl2 = 0xC3, .agcctrl0 = 0x91,
           .fscal3 = 0xEA, .fscal0 = 0x11, .test2 = 0x8F, .test1 = 0x21}},
    {kInf, {.fsctrl1 = 0x0C, .frend1 = 0xB6, .foccfg = 0x1E, .bscfg = 0x1C, .agcctrl2 = 0xC7, .agcctrl0 = 0xB2,
            .fscal3 = 0xEA, .fscal0 = 0x19, .test2 = 0x8F, .test1 = 0x21}},
};
// Unlike Rev D, the three lower rows carry a second FSCTRL1 value for the sensitivity presets. At
// 10 kBaud the pair is 0x06 for sensitivity and 0x0B otherwise. The fastest row has one value for
// both.
constexpr OptimisedRateRow kQX7302RevE[] = {
    {6, {.fsctrl1 = 0x0B, .fsctrl1Sensitivity = 0x08, .frend1 = 0x56, .foccfg = 0x16, .bscfg = 0x6C,
         .agcctrl2 = 0x03, .agcctrl1 = 0x40, .agcctrl0 = 0x91, .fscal3 = 0xA9, .fscal0 = 0x11, .test2 = 0x88,
         .test1 = 0x31}},
    {101, {.fsctrl1 = 0x0B, .fsctrl1Sensitivity = 0x06, .frend1 = 0x56, .foccfg = 0x16, .bscfg = 0x6C,
           .agcctrl2 = 0x43, .agcctrl1 = 0x40, .agcctrl0 = 0x91, .fscal3 = 0xA9, .fscal0 = 0x11, .test2 = 0x88,
           .test1 = 0x31}},
    {260, {.fsctrl1 = 0x12, .fsctrl1Sensitivity = 0x0A, .frend1 = 0xB6, .foccfg = 0x1D, .bscfg = 0x1C,
           .agcctrl2 = 0xC7, .agcctrl1 = 0x00, .agcctrl0 = 0xB0, .fscal3 = 0xEA, .fscal0 = 0x11, .test2 = 0x88,
           .test1 = 0x31}},
    {kInf, {.fsctrl1 = 0x10, .frend1 = 0xB6, .foccfg = 0x1D, .bscfg = 0x1C, .agcctrl2 = 0xC7, .agcctrl1 = 0x40,
            .agcctrl0 = 0xB0, .fscal3 = 0xEA, .fscal0 = 0x19, .test2 = 0x88, .test1 = 0x31}},
};
// Each set has a revision key, the values that don't depend on data rate, and the rate rows.
// Revision 3 has no key of its own; the Rev E rows stand under key 0. For Rev C, registers such as
// FREND1 and FOCCFG are in the common part, while for D and E they vary by rate and so are in the
// rows.
constexpr OptimisedSet kQX7302Optimised[] = {
    {1,
     {.frend1 = 0x56, .mcsm0 = 0x18, .foccfg = 0x15, .bscfg = 0x6C, .agcctrl0 = 0x91, .fscal2 = 0x0A, .fscal0 = 0x11,
      .fstest = 0x59, .test0 = 0x09, .fifothr = 0x07},
     kQX7302RevC},
    {2, {.mcsm0 = 0x18, .fscal2 = 0x0A, .fstest = 0x59, .test0 = 0x0B, .fifothr = 0x07}, kQX7302RevD},
    {0, {.mcsm0 = 0x18, .fscal2 = 0x0A, .fscal1 = 0x00, .fstest = 0x59, .test0 = 0x0B, .fifothr = 0x07},
     kQX7302RevE},
};

// A single rule with no lower limit: the whole 2.4 GHz range uses band 13, which is also the
// profile's listBand.
constexpr PowerBandRule kQX7302PowerBands[] = {{-kInf, 13}};

// The offset doesn't rise steadily with the rate: 71 for the 2.4 kBaud limit, 69 for 10 and 72
// beyond. The last value equals the profile's rssiDefault.
constexpr RssiRule kQX7302Rssi[] = {
    {kInf, 2.4, true, 71},
    {kInf, 10.0, true, 69},
    {kInf, kInf, true, 72},
};

// --- QX8203 -------------------------------------------------------------------------------------

constexpr OptimisedRateRow kQX8203RevC[] = {
    {3, {.fsctrl1 = 0x0C, .agcctrl2 = 0x03, .fscal3 = 0xA9, .test2 = 0x86, .test1 = 0x3D}},
    {50, {.fsctrl1 = 0x0C, .agcctrl2 = 0x83, .fscal3 = 0xA9, .test2 = 0x86, .test1 = 0x3D}},
    {kInf, {.fsctrl1 = 0x12, .agcctrl2 = 0x83, .fscal3 = 0xEA, .test2 = 0x8E, .test1 = 0x31}},
};
// The rows up to 85 and up to 150 kBaud differ only in FSCTRL1 (0x06 and 0x08), so the 76.8 and
// 100 kBaud presets get different values. Only the row up to 260 has a separate sensitivity value.
// TEST2 and TEST1 change together above 150 kBaud, from 0x81/0x35 to 0x88/0x31.
constexpr OptimisedRateRow kQX8203RevE[] = {
    {3, {.fsctrl1 = 0x08, .frend1 = 0x56, .foccfg = 0x16, .bscfg = 0x6C, .agcctrl2 = 0x03, .agcctrl1 = 0x40,
         .agcctrl0 = 0x91, .fscal3 = 0xA9, .fscal0 = 0x11, .test2 = 0x81, .test1 = 0x35}},
    {50, {.fsctrl1 = 0x06, .frend1 = 0x56, .foccfg = 0x16, .bscfg = 0x6C, .agcctrl2 = 0x43, .agcctrl1 = 0x40,
          .agcctrl0 = 0x91, .fscal3 = 0xA9, .fscal0 = 0x11, .test2 = 0x81, .test1 = 0x35}},
    {85, {.fsctrl1 = 0x06, .frend1 = 0xB6, .foccfg = 0x1D, .bscfg = 0x1C, .agcctrl2 = 0xC7, .agcctrl1 = 0x00,
          .agcctrl0 = 0xB2, .fscal3 = 0xEA, .fscal0 = 0x11, .test2 = 0x81, .test1 = 0x35}},
    {150, {.fsctrl1 = 0x08, .frend1 = 0xB6, .foccfg = 0x1D, .bscfg = 0x1C, .agcctrl2 = 0xC7, .agcctrl1 = 0x00,
           .agcctrl0 = 0xB2, .fscal3 = 0xEA, .fscal0 = 0x11, .test2 = 0x81, .test1 = 0x35}},
    {260, {.fsctrl1 = 0x10, .fsctrl1Sensitivity = 0x0B, .frend1 = 0xB6, .foccfg = 0x1D, .bscfg = 0x1C,
           .agcctrl2 = 0xC7, .agcctrl1 = 0x00, .agcctrl0 = 0xB2, .fscal3 = 0xEA, .fscal0 = 0x11, .test2 = 0x88,
           .test1 = 0x31}},
    {kInf, {.fsctrl1 = 0x0C, .frend1 = 0xB6, .foccfg = 0x1D, .bscfg = 0x1C, .agcctrl2 = 0xC7, .agcctrl1 = 0x40,
            .agcctrl0 = 0xB2, .fscal3 = 0xEA, .fscal0 = 0x19, .test2 = 0x88, .test1 = 0x31}},
};
// Here 76.8 and 100 kBaud share the row up to 150. FSCAL0 is 0x1F throughout, and the three middle
// rows have a separate FSCTRL1 value for sensitivity.
constexpr OptimisedRateRow kQX8203RevF[] = {
    {3, {.fsctrl1 = 0x06, .frend1 = 0x56, .foccfg = 0x16, .bscfg = 0x6C, .agcctrl2 = 0x03, .agcctrl1 = 0x40,
         .agcctrl0 = 0x91, .fscal3 = 0xE9, .fscal0 = 0x1F, .test2 = 0x81, .test1 = 0x35}},
    {50, {.fsctrl1 = 0x08, .fsctrl1Sensitivity = 0x06, .frend1 = 0x56, .foccfg = 0x16, .bscfg = 0x6C,
          .agcctrl2 = 0x43, .agcctrl1 = 0x40, .agcctrl0 = 0x91, .fscal3 = 0xE9, .fscal0 = 0x1F, .test2 = 0x81,
          .test1 = 0x35}},
    {150, {.fsctrl1 = 0x0B, .fsctrl1Sensitivity = 0x08, .frend1 = 0xB6, .foccfg = 0x1D, .bscfg = 0x1C,
           .agcctrl2 = 0xC7, .agcctrl1 = 0x00, .agcctrl0 = 0xB2, .fscal3 = 0xEA, .fscal0 = 0x1F, .test2 = 0x81,
           .test1 = 0x35}},
    {260, {.fsctrl1 = 0x12, .fsctrl1Sensitivity = 0x0A, .frend1 = 0xB6, .foccfg = 0x1D, .bscfg = 0x1C,
           .agcctrl2 = 0xC7, .agcctrl1 = 0x00, .agcctrl0 = 0xB0, .fscal3 = 0xEA, .fscal0 = 0x1F, .test2 = 0x88,
           .test1 = 0x31}},
    {kInf, {.fsctrl1 = 0x0D, .frend1 = 0xB6, .foccfg = 0x1D, .bscfg = 0x1C, .agcctrl2 = 0xC7, .agcctrl1 = 0x00,
            .agcctrl0 = 0xB0, .fscal3 = 0xEA, .fscal0 = 0x1F, .test2 = 0x88, .test1 = 0x31}},
};
// Only the Rev C set gives TEST0 a fixed value. For the later revisions it is left out because the
// profile's TEST0 bands apply from revision 2.
constexpr OptimisedSet kQX8203Optimised[] = {
    {1,
     {.frend1 = 0x56, .mcsm0 = 0x18, .foccfg = 0x15, .bscfg = 0x6C, .agcctrl0 = 0x91, .fscal2 = 0x2A, .fscal0 = 0x0D,
      .fstest = 0x59, .test0 = 0x09, .fifothr = 0x07},
     kQX8203RevC},
    {2, {.mcsm0 = 0x18, .fscal2 = 0x2A, .fscal1 = 0x00, .fstest = 0x59, .fifothr = 0x07}, kQX8203RevE},
    {0, {.mcsm0 = 0x18, .fscal2 = 0x2A, .fscal1 = 0x00, .fstest = 0x59, .fifothr = 0x07}, kQX8203RevF},
};

// Sub-GHz chips: the band by actual RF frequency, from the highest range down.
constexpr PowerBandRule kQX8203PowerBands[] = {{900, 0}, {750, 1}, {400, 4}, {-kInf, 5}};
// The first value is the lower limit in MHz, so the order must stay descending: 868.3 fails 900,
// passes 750 and gets band 7.
constexpr PowerBandRule kQX8214PowerBands[] = {{900, 6}, {750, 7}, {400, 8}, {-kInf, 9}};
// Shares band 6 with the QX8214 at the top of the range but has its own bands 10 to 12 below it.
constexpr PowerBandRule kQX583PowerBands[] = {{900, 6}, {750, 10}, {400, 11}, {-kInf, 12}};
// One split at 750 MHz is enough for this chip; its default of 480 MHz falls to band 3, the
// profile's listBand.
constexpr PowerBandRule kQX8203EPowerBands[] = {{750, 2}, {-kInf, 3}};

// Each row is a frequency range and a threshold within it. The thresholds are one value scaled to
// the range: 861.0 / 2 = 430.5 and 861.0 * 3 / 8 = 322.875. If one changes, the others should
// follow.
constexpr Test0Band kQX8203Test0[] = {{300, 400, 322.875}, {400, 800, 430.5}, {800, kInf, 861.0}};

// The rows limited to 750 MHz must come before the kInf ones, which would match those frequencies
// too. At 100 kBaud, 433 MHz gives 76 and 868 MHz gives 75. Within each group the rate limits
// rise.
constexpr RssiRule kQX8203Rssi[] = {
    {750, 65, false, 75},   {750, 115, false, 76},  {750, 165, false, 77}, {750, 215, false, 78},
    {750, kInf, true, 79},  {kInf, 65, false, 74},  {kInf, 115, false, 75}, {kInf, 165, false, 76},
    {kInf, 215, false, 77}, {kInf, 375, false, 78}, {kInf, kInf, true, 77},
};

// --- QX8214, QX8203E and the QX583 parts: one optimised set, no revision dependence --------------

constexpr OptimisedValues kSubGhzCommon = {.mcsm0 = 0x18, .fscal1 = 0x00, .fstest = 0x59, .fifothr = 0x47};

// A std::array so that the QX583 table can start as a copy. The first two rows differ only in the
// extra AGCCTRL0 value for OOK, 0x92, which the 1.2 kBaud ASK preset needs. FIFOTHR is 0x47 up to
// 150 kBaud and 0x07 above, unlike the common set. FSCAL3 is absent because the profiles derive it
// by rate.
constexpr std::array<OptimisedRateRow, 7> kSubGhzRows = {{
    {1.5, {.fsctrl1 = 0x06, .frend1 = 0x56, .foccfg = 0x16, .bscfg = 0x6C, .agcctrl2 = 0x03, .agcctrl1 = 0x40,
           .agcctrl0 = 0x91, .agcctrl0Ook = 0x92, .test2 = 0x81, .test1 = 0x35, .fifothr = 0x47}},
    {3, {.fsctrl1 = 0x06, .frend1 = 0x56, .foccfg = 0x16, .bscfg = 0x6C, .agcctrl2 = 0x03, .agcctrl1 = 0x40,
         .agcctrl0 = 0x91, .test2 = 0x81, .test1 = 0x35, .fifothr = 0x47}},
    {50, {.fsctrl1 = 0x08, .fsctrl1Sensitivity = 0x06, .frend1 = 0x56, .foccfg = 0x16, .bscfg = 0x6C,
          .agcctrl2 = 0x43, .agcctrl1 = 0x40, .agcctrl0 = 0x91, .test2 = 0x81, .test1 = 0x35, .fifothr = 0x47}},
    {85, {.fsctrl1 = 0x0B, .fsctrl1Sensitivity = 0x08, .frend1 = 0xB6, .foccfg = 0x1D, .bscfg = 0x1C,
          .agcctrl2 = 0xC7, .agcctrl1 = 0x00, .agcctrl0 = 0xB2, .test2 = 0x81, .test1 = 0x35, .fifothr = 0x47}},
    {150, {.fsctrl1 = 0x0C, .fsctrl1Sensitivity = 0x08, .frend1 = 0xB6, .foccfg = 0x1D, .bscfg = 0x1C,
           .agcctrl2 = 0xC7, .agcctrl1 = 0x00, .agcctrl0 = 0xB2, .test2 = 0x81, .test1 = 0x35, .fifothr = 0x47}},
    {260, {.fsctrl1 = 0x12, .fsctrl1Sensitivity = 0x0C, .frend1 = 0xB6, .foccfg = 0x1D, .bscfg = 0x1C,
           .agcctrl2 = 0xC7, .agcctrl1 = 0x00, .agcctrl0 = 0xB0, .test2 = 0x88, .test1 = 0x31, .fifothr = 0x07}},
    {kInf, {.fsctrl1 = 0x0E, .frend1 = 0xB6, .foccfg = 0x1D, .bscfg = 0x1C, .agcctrl2 = 0xC7, .agcctrl1 = 0x00,
            .agcctrl0 = 0xB0, .test2 = 0x88, .test1 = 0x31, .fifothr = 0x07}},
}};
// The QX583 parts take one FSCTRL1 value from 150 to 260 kBaud, whatever the preset.
constexpr std::array<OptimisedRateRow, 7> kQX583Rows = [] {
    auto rows = kSubGhzRows;
    // Index 5 is the row with limit 260, which covers the 175 and 250 kBaud presets. A row
    // inserted before it would make this change hit the wrong rates.
    rows[5].values.fsctrl1 = 0x0C;
    // Removes the separate sensitivity value, so that the FSCTRL1 value above holds for both kinds
    // of preset.
    rows[5].values.fsctrl1Sensitivity = kKeep;
    return rows;
}();
// Used by both the QX8214 and the QX8203E; their differences are in the frequency rules of their
// profiles.
constexpr OptimisedSet kSubGhzOptimised[] = {{0, kSubGhzCommon, kSubGhzRows}};
constexpr OptimisedSet kQX583Optimised[] = {{0, kSubGhzCommon, kQX583Rows}};

// The lower split is at 372 MHz, not 400 as on the QX8203; the same limit decides between 2-FSK
// and GFSK for the presets.
constexpr Test0Band kQX8214Test0[] = {{300, 372, 322.875}, {372, 730, 430.5}, {730, kInf, 861.0}};
// Same ranges as the QX8214, with thresholds scaled from 863.0 instead: 431.5 is half of it and
// 323.625 three eighths.
constexpr Test0Band kQX583Test0[] = {{300, 372, 323.625}, {372, 730, 431.5}, {730, kInf, 863.0}};

// The default rate of 38.4 kBaud falls under the limit of 65 and gives 75; faster rates give 79,
// the same as rssiDefault.
constexpr RssiRule kQX8203ERssi[] = {{kInf, 65, false, 75}, {kInf, kInf, true, 79}};

// --- the profiles ---------------------------------------------------------------------------------

constexpr RfChipProfile kQX7302 = {
    .chipId = 0x7302,
    .rfMin = 2400.0,
    .rfMax = 2483.5,
    .defaults = {2433.0, 38.0, 2.4, 203.0, 0, 0},
    .blockAddress = kBlockAddress,
    .power = &kPowerTable,
    .listBand = 13,
    .powerBands = kQX7302PowerBands,
    .paPowerFromRamp = false,
    .checkPaRampingLimit = false,
    .paRampingLimitDbm = 0,
    .optimised = kQX7302Optimised,
    .frequencyRules = {},
    .rssi = kQX7302Rssi,
    .rssiDefault = 72,
    .presets = kQX7302Presets,
    .presetModulationByFrequency = false,
    .presetGfskFrom = 0.0,
    .sensitivityRows = kQX7302SensitivityRows,
    .revisions = kQX7302Revisions,
    .versionOffset = 0,
    .revisionWithoutDevice = 3,
    .revisionFromHwVersion = false,
};

// The defaults are frequency, deviation, data rate, filter bandwidth, modulation and preset row,
// and must agree with that row: 5.2, 1.2, 58.0 and 2-FSK are row 0. listBand 1 is the band of
// 868.3 MHz. This is the only profile of the five that turns on the PA ramping limit check, with
// -1 dBm.
constexpr RfChipProfile kQX8203 = {
    .chipId = 0x8203,
    .rfMin = 300.0,
    .rfMax = 928.0,
    .defaults = {868.3, 5.2, 1.2, 58.0, 0, 0},
    .blockAddress = kBlockAddress,
    .power = &kPowerTable,
    .listBand = 1,
    .powerBands = kQX8203PowerBands,
    .paPowerFromRamp = true,
    .checkPaRampingLimit = true,
    .paRampingLimitDbm = -1,
    .optimised = kQX8203Optimised,
    .frequencyRules = {.test0MinRevision = 2, .test0Bands = kQX8203Test0},
    .rssi = kQX8203Rssi,
    .rssiDefault = 77,
    .presets = kQX8203Presets,
    .presetModulationByFrequency = false,
    .presetGfskFrom = 0.0,
    .sensitivityRows = kQX8203SensitivityRows,
    .revisions = kQX8203Revisions,
    .versionOffset = 0,
    .revisionWithoutDevice = 3,
    .revisionFromHwVersion = false,
};

// Modulation 1 in the defaults matches the frequency rule, as 868.3 MHz is above 372. There are no
// RSSI rows, only the default of 74. FSCAL2 is fixed while TEST0 goes by frequency; the QX8203E
// does it the other way round.
constexpr RfChipProfile kQX8214 = {
    .chipId = 0x8214,
    .rfMin = 300.0,
    .rfMax = 928.0,
    .defaults = {868.3, 5.2, 1.2, 58.0, 1, 0},
    .blockAddress = kBlockAddress,
    .power = &kPowerTable,
    .listBand = 7,
    .powerBands = kQX8214PowerBands,
    .paPowerFromRamp = true,
    .checkPaRampingLimit = false,
    .paRampingLimitDbm = 0,
    .optimised = kSubGhzOptimised,
    .frequencyRules = {.test0Bands = kQX8214Test0, .fixedFscal2 = 0x2A, .fscal3ByRate = true},
    .rssi = {},
    .rssiDefault = 74,
    .presets = kQX8214Presets,
    .presetModulationByFrequency = true,
    .presetGfskFrom = 372.0,
    .sensitivityRows = kQX8214SensitivityRows,
    .revisions = kQX8214Revisions,
    .versionOffset = 3,
    .revisionWithoutDevice = 1,
    .revisionFromHwVersion = false,
};

// The last default is preset row 9 of the shared QX8214 list: 38.4 kBaud, 20 kHz, 100 kHz. Since
// rfMin is above 372, a frequency within the range selects GFSK. TEST0 is fixed, and the FSCAL2
// limit depends on the side of 700 MHz: the default 480 MHz is compared with 482.5, not 861.0.
constexpr RfChipProfile kQX8203E = {
    .chipId = 0x8209,
    .rfMin = 464.9,
    .rfMax = 960.0,
    .defaults = {480.0, 20.0, 38.4, 100.0, 1, 9},
    .blockAddress = kBlockAddress,
    .power = &kPowerTable,
    .listBand = 3,
    .powerBands = kQX8203EPowerBands,
    .paPowerFromRamp = true,
    .checkPaRampingLimit = false,
    .paRampingLimitDbm = 0,
    .optimised = kSubGhzOptimised,
    .frequencyRules = {.fixedTest0 = 0x09,
                       .fscal2ByFrequency = true,
                       .fscal2SplitAt = 700.0,
                       .fscal2LimitBelowSplit = 482.5,
                       .fscal2LimitFromSplit = 861.0,
                       .fscal3ByRate = true,
                       .fscalFixedFrom = 700.0},
    .rssi = kQX8203ERssi,
    .rssiDefault = 79,
    .presets = kQX8214Presets,
    .presetModulationByFrequency = true,
    .presetGfskFrom = 372.0,
    .sensitivityRows = kQX8214SensitivityRows,
    .revisions = kQX8203ERevisions,
    .versionOffset = 4,
    .revisionWithoutDevice = 1,
    .revisionFromHwVersion = false,
};

// versionOffset has no effect here, because revisionFromHwVersion makes RevisionFromChip return
// before using it.
constexpr RfChipProfile kQX583 = {
    .chipId = 0x8217,
    .rfMin = 300.0,
    .rfMax = 928.0,
    .defaults = {868.3, 5.2, 1.2, 58.0, 1, 0},
    .blockAddress = kBlockAddress,
    .power = &kPowerTable,
    .listBand = 10,
    .powerBands = kQX583PowerBands,
    .paPowerFromRamp = true,
    .checkPaRampingLimit = false,
    .paRampingLimitDbm = 0,
    .optimised = kQX583Optimised,
    .frequencyRules = {.test0Bands = kQX583Test0, .fixedFscal2 = 0x2A, .fscal3ByRate = true},
    .rssi = {},
    .rssiDefault = 74,
    .presets = kQX583Presets,
    .presetModulationByFrequency = true,
    .presetGfskFrom = 372.0,
    .sensitivityRows = kQX583SensitivityRows,
    .revisions = kQX583Revisions,
    .versionOffset = 0,
    .revisionWithoutDevice = 1,
    .revisionFromHwVersion = true,
};

// clang-format on

} // namespace

// Returns a pointer to a constant with static lifetime, so the caller never frees it, but must
// handle nullptr for an unknown chip. A new profile is reachable only once it has a case here,
// with the same number as its chipId.
const RfChipProfile* GetReferenceProfile(std::uint32_t chipId)
{
    switch (chipId) {
    case 0x7302: return &kQX7302;
    case 0x8203: return &kQX8203;
    case 0x8214: return &kQX8214;
    // The QX8203E's id is 0x8209, so it can't be confused with the QX8203 case above.
    case 0x8209: return &kQX8203E;
    case 0x8217: return &kQX583;
    default: return nullptr;
    }
}

} // namespace vnt::rf
