/*
 * Converts entered radio settings into a register block and PATABLE bytes, and works back from the
 * registers to the values they really give. CalculateRegisters does this in layers:
 * crystal-derived fields, optimised values, the test panel's bytes, per-tab test values and last
 * the frequency rules. Later layers overwrite earlier ones, so their order decides the result.
 * RfCalcState carries the block between calls, and many writes replace one bit field while keeping
 * its neighbours.
 */
#include "plugins/subghz/core/calc/rfcalc.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "framework/regdesc/regdesc.h"
#include "plugins/subghz/core/power/outputpowertable.h"
#include "plugins/subghz/core/presets/presets.h"

namespace vnt::rf {
namespace {

struct MantExp {
    int m;
    int e;
};

// The mantissa/exponent search for a truncated target; a negative target finds nothing, as a
// target that no candidate comes closer to than 0.
MantExp Search(double target, int maxMant, int maxExp, int offset)
{
    // The target is cut to a whole number before the search, so 2016.49 is searched as 2016. The
    // callers read the result as (offset + m) * 2^e.
    const std::int32_t t = TruncToInt32(target);
    std::uint16_t m = 0;
    std::uint16_t e = 0;
    FindMantissaExponent(m, e, static_cast<std::uint16_t>(maxMant), static_cast<std::uint16_t>(maxExp),
                         t > 0 ? static_cast<std::uint32_t>(t) : 0u, static_cast<std::uint16_t>(offset));
    return {m, e};
}

void Set(std::uint8_t& r, int value)
{
    if (value != kKeep) {
        r = static_cast<std::uint8_t>(value);
    }
}

void ApplyOptimised(RegisterBlock& b, const OptimisedValues& v, bool sensitivity, bool ook)
{
    std::uint8_t* r = b.value;
    // A sensitivity value wins where this layer has one, otherwise the layer's general value
    // applies. The choice is made per layer, so a row's general FSCTRL1 replaces a sensitivity
    // value written by the common layer.
    Set(r[reg::FSCTRL1], sensitivity && v.fsctrl1Sensitivity != kKeep ? v.fsctrl1Sensitivity : v.fsctrl1);
    Set(r[reg::FREND1], v.frend1);
    Set(r[reg::MCSM0], v.mcsm0);
    Set(r[reg::FOCCFG], v.foccfg);
    Set(r[reg::BSCFG], v.bscfg);
    Set(r[reg::AGCCTRL2], v.agcctrl2);
    Set(r[reg::AGCCTRL1], v.agcctrl1);
    Set(r[reg::AGCCTRL0], ook && v.agcctrl0Ook != kKeep ? v.agcctrl0Ook : v.agcctrl0);
    Set(r[reg::FSCAL3], v.fscal3);
    Set(r[reg::FSCAL2], v.fscal2);
    Set(r[reg::FSCAL1], v.fscal1);
    Set(r[reg::FSCAL0], v.fscal0);
    Set(r[reg::FSTEST], v.fstest);
    Set(r[reg::TEST2], v.test2);
    Set(r[reg::TEST1], v.test1);
    Set(r[reg::TEST0], v.test0);
    Set(r[reg::FIFOTHR], v.fifothr);
}

// With exactRevisions a set covers a closed range and an uncovered revision gets null. Otherwise
// an equal nonzero revision returns at once, while a set with revision 0 is kept as the fallback
// until the list ends.
const OptimisedSet* FindOptimisedSet(const RfChipProfile& profile, int revision)
{
    const OptimisedSet* fallback = nullptr;
    for (const OptimisedSet& set : profile.optimised) {
        if (profile.exactRevisions) {
            const int last = set.lastRevision == kOnlyRevision ? set.revision : set.lastRevision;
            if (revision >= set.revision && revision <= last) {
                return &set;
            }
            continue;
        }
        if (set.revision == revision && revision != 0) {
            return &set;
        }
        if (set.revision == 0) {
            fallback = &set;
        }
    }
    return fallback;
}

void Optimise(RegisterBlock& b, const CNormalViewSettings& s, const RfChipProfile& profile)
{
    const OptimisedSet* set = FindOptimisedSet(profile, s.revision);
    if (set == nullptr) {
        return;
    }
    const bool sensitivity = IsSensitivityPreset(s, profile);
    const bool ook = s.modulation == 3;
    ApplyOptimised(b, set->common, sensitivity, ook);
    for (const OptimisedRateRow& row : set->rows) {
        // The first row whose limit lies above the rate ends the search, so the limits must
        // ascend. With limits 100 and 300, a rate of 100 takes the second row, while 300 takes
        // neither and keeps the common values.
        if (s.dataRate < row.rateBelow) {
            ApplyOptimised(b, row.values, sensitivity, ook);
            if (s.rfFrequency >= row.rfFrom) {
                ApplyOptimised(b, row.fromRf, sensitivity, ook);
            }
            break;
        }
    }
}

// Uses the actual frequency of the entered channel, but the entered data rate. Later rules
// overwrite earlier ones: fixedTest0 replaces the band's TEST0, and fscal2ByFrequency replaces
// fixedFscal2.
void ApplyFrequencyRules(RegisterBlock& b, const CNormalViewSettings& s, const FrequencyRules& rules, double f)
{
    std::uint8_t* r = b.value;
    if (s.revision >= rules.test0MinRevision) {
        for (const Test0Band& band : rules.test0Bands) {
            if (f >= band.from && f < band.to) {
                r[reg::TEST0] = f < band.threshold ? rules.test0Below : rules.test0From;
                break;
            }
        }
    }
    Set(r[reg::TEST0], rules.fixedTest0);
    if (s.revision >= rules.fixedFscal2MinRevision) {
        Set(r[reg::FSCAL2], rules.fixedFscal2);
    }
    if (rules.fscal2ByFrequency) {
        const double limit = f < rules.fscal2SplitAt ? rules.fscal2LimitBelowSplit : rules.fscal2LimitFromSplit;
        r[reg::FSCAL2] = f <= limit ? rules.fscal2Low : rules.fscal2High;
    }
    if (rules.fscal3ByRate) {
        if (f >= rules.fscalFixedFrom) {
            r[reg::FSCAL3] = rules.fscal3Fixed;
            r[reg::FSCAL0] = rules.fscal0Fixed;
        } else {
            r[reg::FSCAL3] = s.dataRate >= rules.fscal3RateFrom ? rules.fscal3Fast : rules.fscal3Slow;
            r[reg::FSCAL0] = rules.fscal0ByRate;
        }
    }
    for (const FrequencyValues& v : rules.valuesByFrequency) {
        if (f > v.above) {
            // Both flags are false, so the general FSCTRL1 and AGCCTRL0 apply even for a
            // sensitivity preset or on-off keying.
            ApplyOptimised(b, v.values, false, false);
            break;
        }
    }
}

bool HasRegister(const RfChipProfile& profile, int i)
{
    return profile.blockAddress[static_cast<std::size_t>(i)] != kNoRegister;
}

} // namespace

RegisterBlock MakeInitialRegisterBlock(const RfChipProfile& profile,
                                       const std::function<std::uint8_t(std::uint8_t)>& resetValue)
{
    RegisterBlock b;
    for (int i : {reg::FSCTRL1, reg::FSCTRL0, reg::MDMCFG4, reg::MDMCFG3, reg::MDMCFG2, reg::MDMCFG1, reg::MDMCFG0,
                  reg::DEVIATN, reg::FREND0}) {
        if (HasRegister(profile, i)) {
            b.value[i] = resetValue(profile.blockAddress[static_cast<std::size_t>(i)]);
        }
    }
    Set(b.value[reg::TEST0], profile.initialTest0);
    return b;
}

void DefaultPaTable(const RfChipProfile& profile, std::uint8_t out[8])
{
    std::fill(out, out + 8, std::uint8_t{0});
    if (profile.power != nullptr)
        profile.power->GetPaTable(profile.power->GetDefault(profile.listBand), profile.listBand, true, out);
}

bool IsOutsideRegisterBlock(const RfChipProfile& profile, std::uint8_t address)
{
    for (std::uint8_t a : profile.blockAddress) {
        if (a == address && a != kNoRegister) {
            return false;
        }
    }
    return true;
}

int SelectPowerBand(const RfChipProfile& profile, double actualRfMHz)
{
    for (const PowerBandRule& rule : profile.powerBands) {
        // The first rule that the frequency exceeds wins, so higher thresholds must precede lower
        // ones. A frequency equal to a threshold moves on to the next rule, and one above none of
        // them takes the last rule's band.
        if (actualRfMHz > rule.above) {
            return rule.band;
        }
    }
    return profile.powerBands.empty() ? -1 : profile.powerBands.back().band;
}

// profile.power must be set, since it is used without a null test. The block must hold the chip's
// initial values before the first call, because the masked writes keep the bits around their
// fields.
bool CalculateRegisters(const CNormalViewSettings& s, const RfChipProfile& profile, bool optimize, RfCalcState& state,
                        const TestPanelRegisters* panel)
{
    std::uint8_t* r = state.block.value;
    CNormalViewSettings& actual = state.actual;

    // Every division below is by the crystal frequency (or by the bandwidth): an unusable crystal
    // leaves all crystal-derived targets 0 and all actual values 0.
    const bool crystalOk = std::isfinite(s.xtalFrequency) && s.xtalFrequency > 0.0;
    const double xosc = crystalOk ? s.xtalFrequency * 1e6 : 0.0;
    auto perCrystal = [&](double numerator) { return crystalOk ? numerator / xosc : 0.0; };

    // Channel spacing.
    const MantExp sp = Search(perCrystal(s.channelSpacing * 1000.0 * 262144.0 * 1.0), 255, 3, 256);
    // At 26 MHz, 200 kHz gives the target 2016 = (256 + 248) * 2^2. The exponent 2 goes into the
    // low two bits of MDMCFG1, 248 into MDMCFG0, and the actual spacing is 199.951 kHz.
    r[reg::MDMCFG1] = static_cast<std::uint8_t>((r[reg::MDMCFG1] & 0xFC) | sp.e);
    r[reg::MDMCFG0] = static_cast<std::uint8_t>(sp.m);
    actual.channelSpacing = std::ldexp(256.0 + sp.m, sp.e) * (xosc / 262144.0) / 1000.0;

    r[reg::CHANNR] = static_cast<std::uint8_t>(s.channelNumber & 0xFF);

    // Frequency word of channel 0; the actual frequency is that of the entered channel.
    const std::int32_t freq = TruncToInt32(perCrystal(s.rfFrequency * 1e6 * 65536.0));
    // At 26 MHz, 868 MHz gives 2187894 or 0x216276, split into the bytes 0x21, 0x62 and 0x76.
    const auto word = static_cast<std::uint32_t>(freq);
    r[reg::FREQ2] = static_cast<std::uint8_t>(word >> 16);
    r[reg::FREQ1] = static_cast<std::uint8_t>(word >> 8);
    r[reg::FREQ0] = static_cast<std::uint8_t>(word);
    // Spacing counts in 1/262144 of the crystal and the frequency word in 1/65536, hence the
    // exponent less 2. The 200 kHz spacing is 2016 / 4 = 504 word steps per channel.
    const double channelStep = std::ldexp(256.0 + sp.m, sp.e - 2);
    const double f = (channelStep * s.channelNumber + freq) * (xosc / 65536.0) / 1e6;
    actual.rfFrequency = f;

    r[reg::FSCTRL0] = 0;

    // Output power: band by actual frequency, PA_POWER from the ramp when ramping.
    std::memset(state.paTable, 0, sizeof state.paTable);
    const int band = SelectPowerBand(profile, f);
    state.powerBand = band;
    int paPower = 0;
    if (profile.paPowerFromRamp && s.paRamping != 0) {
        paPower = profile.power->GetFinalIndex(s.outputPower, band);
    }
    profile.power->GetPaTable(s.outputPower, band, s.paRamping != 0, state.paTable);
    // On-off keying without ramping alternates between PATABLE entry 0 (off) and entry 1.
    if (s.paRamping == 0 && s.modulation == 3) {
        // The single power byte moves from entry 0 to entry 1, and paPower rises from 0 to 1 so
        // that FREND0 selects it there.
        state.paTable[1] = state.paTable[0];
        state.paTable[0] = 0;
        ++paPower;
    }
    r[reg::FREND0] = static_cast<std::uint8_t>((r[reg::FREND0] & 0xF8) | (paPower & 0x07));

    // Data rate.
    const MantExp dr = Search(perCrystal(s.dataRate * 1000.0 * 268435456.0), 255, 15, 256);
    // At 26 MHz, 250 kBaud gives the target 2581110. The closest candidate is (256 + 59) * 2^13 =
    // 2580480, so the mantissa is 59, the exponent 13 and the actual rate 249.939 kBaud.
    r[reg::MDMCFG3] = static_cast<std::uint8_t>(dr.m);
    r[reg::MDMCFG4] = static_cast<std::uint8_t>((r[reg::MDMCFG4] & 0xF0) | (dr.e & 0x0F));
    actual.dataRate = std::ldexp(256.0 + dr.m, dr.e) * (xosc / 268435456.0) / 1000.0;

    // RX filter bandwidth; the bandwidth divides, so a non-positive one gives target 0.
    if (profile.rxFilterBandwidth) {
        const bool bandwidthOk = std::isfinite(s.rxFilterBandwidth) && s.rxFilterBandwidth > 0.0;
        const MantExp bw = Search(bandwidthOk ? xosc / (s.rxFilterBandwidth * 1000.0 * 8.0) : 0.0, 3, 3, 4);
        // At 26 MHz, 100 kHz gives 32.5, searched as 32 = (4 + 0) * 2^3, so the high nibble is
        // 0xC0 and the filter 101.5625 kHz wide. The low nibble already holds the data rate
        // exponent.
        r[reg::MDMCFG4] = static_cast<std::uint8_t>((r[reg::MDMCFG4] & 0x0F) | (bw.e << 6) | (bw.m << 4));
        actual.rxFilterBandwidth = xosc / (std::ldexp(1.0, bw.e) * (bw.m + 4) * 8.0) / 1000.0;
    }

    // Modulation, Manchester, DC filter (off saves current outside the sensitivity presets).
    const int dcFilterOff =
        profile.dcFilterBit ? (IsSensitivityPreset(s, profile) ? 0 : 0x80) : (r[reg::MDMCFG2] & 0x80);
    // Bit 7 switches the DC filter off, bits 6 to 4 hold the modulation and bit 3 Manchester; the
    // low three are left for the panel merge. Filter off, modulation 1, no Manchester and low bits
    // 3 give 0x93.
    r[reg::MDMCFG2] = static_cast<std::uint8_t>(dcFilterOff | ((s.modulation & 0x07) << 4) |
                                                ((s.manchester != 0 ? 1 : 0) << 3) | (r[reg::MDMCFG2] & 0x07));

    // Deviation, or the MSK phase.
    if (s.modulation >= 0 && s.modulation <= 6) {
        const MantExp dv = Search(perCrystal(s.deviation * 1000.0 * 131072.0), 7, 7, 8);
        // A target of 240 is (8 + 7) * 2^4, so the fields read 0x47, which at 26 MHz means 47.607
        // kHz. Mask 0x88 keeps the two bits outside both fields.
        r[reg::DEVIATN] = static_cast<std::uint8_t>((r[reg::DEVIATN] & 0x88) | (dv.e << 4) | dv.m);
        actual.deviation = std::ldexp(8.0 + dv.m, dv.e) * (xosc / 131072.0) / 1000.0;
    } else if (s.modulation == 7) {
        r[reg::DEVIATN] = static_cast<std::uint8_t>(s.mskPhase & 0xFF);
        actual.mskPhase = s.mskPhase;
    }

    if (optimize) {
        Optimise(state.block, s, profile);
    }
    // Done after Optimise, which may write FOCCFG and would otherwise bring the two low bits back.
    if (s.modulation == 3 && HasRegister(profile, reg::FOCCFG)) {
        r[reg::FOCCFG] &= 0xFC;
    }

    // Taken after Optimise, which may replace FSCTRL1. With 6 in the low five bits and a 26 MHz
    // crystal the result is 152.34 kHz.
    actual.ifFrequency = (r[reg::FSCTRL1] & 0x1F) * (xosc / 1024.0) / 1000.0;

    // Comes after the modulation and deviation fields, which the panel may replace; the actual
    // values stay those of the entered settings.
    if (panel != nullptr) {
        MergeTestPanelRegisters(state.block, *panel, profile);
    }
    for (const TabTestValues& t : profile.testByTab) {
        if (t.testTab == s.testTab) {
            const bool from = s.dataRate >= t.rateFrom;
            r[reg::TEST2] = from ? t.test2From : t.test2Below;
            r[reg::TEST1] = from ? t.test1From : t.test1Below;
            break;
        }
    }

    ApplyFrequencyRules(state.block, s, profile.frequencyRules, f);
    return true;
}

PanelMerge TestTabMerge(const RfChipProfile* profile, int testTab)
{
    // A profile with its own tab table replaces the reference order altogether, so tabs beyond its
    // end merge nothing.
    if (profile != nullptr && !profile->testTabMerge.empty()) {
        if (testTab < 0 || static_cast<std::size_t>(testTab) >= profile->testTabMerge.size()) {
            return PanelMerge::None;
        }
        return profile->testTabMerge[static_cast<std::size_t>(testTab)];
    }
    switch (testTab) {
    case 0: return PanelMerge::SimpleRx;
    case 1: return PanelMerge::SimpleTx;
    case 2:
    case 3:
    case 4: return PanelMerge::Packet;
    default: return PanelMerge::None;
    }
}

namespace {

void Merge(RegisterBlock& block, const TestPanelRegisters& panel, PanelMerge merge, const PanelMergeIndexes& at)
{
    std::uint8_t* r = block.value;
    const std::uint8_t* b = panel.list;
    if (b == nullptr) {
        return;
    }
    switch (merge) {
    case PanelMerge::SimpleRx:
        if (panel.size > at.simpleRxSync) {
            r[reg::MDMCFG2] = static_cast<std::uint8_t>((r[reg::MDMCFG2] & 0xF8) | (b[at.simpleRxSync] & 0x07));
        }
        break;
    case PanelMerge::SimpleTx:
        // Unmodulated needs both bytes, so a list too short for either leaves the block unchanged.
        // Mask 0x88 keeps the DC filter and Manchester bits, and the panel's byte supplies
        // modulation and sync.
        if (panel.unmodulated && panel.size > std::max(at.simpleTxSync, at.simpleTxDeviation)) {
            r[reg::MDMCFG2] = static_cast<std::uint8_t>((r[reg::MDMCFG2] & 0x88) | b[at.simpleTxSync]);
            r[reg::DEVIATN] = b[at.simpleTxDeviation];
        } else if (!panel.unmodulated && panel.size > at.simpleTxSync) {
            r[reg::MDMCFG2] = static_cast<std::uint8_t>((r[reg::MDMCFG2] & 0xF8) | (b[at.simpleTxSync] & 0x07));
        }
        break;
    case PanelMerge::Packet:
        if (panel.size >= 2) {
            // The panel bytes are not masked, so b[1] must stay within the high nibble and b[0]
            // within the low three bits. The channel spacing exponent survives in the low nibble
            // of MDMCFG1.
            r[reg::MDMCFG1] = static_cast<std::uint8_t>((r[reg::MDMCFG1] & 0x0F) | b[1]);
            r[reg::MDMCFG2] = static_cast<std::uint8_t>((r[reg::MDMCFG2] & 0xF8) | b[0]);
        }
        break;
    case PanelMerge::None: break;
    }
}

} // namespace

void MergeTestPanelRegisters(RegisterBlock& block, const TestPanelRegisters& panel)
{
    Merge(block, panel, TestTabMerge(nullptr, panel.testTab), PanelMergeIndexes{});
}

void MergeTestPanelRegisters(RegisterBlock& block, const TestPanelRegisters& panel, const RfChipProfile& profile)
{
    Merge(block, panel, TestTabMerge(&profile, panel.testTab), profile.mergeIndexes);
}

int GetRssiOffset(const CNormalViewSettings& entered, const RfChipProfile& profile)
{
    const double f = entered.rfFrequency;
    const double rate = entered.dataRate;
    for (const RssiRule& rule : profile.rssi) {
        // The test against kInf lets such a rule match a frequency that is infinite or not a
        // number, for which the comparison is false.
        const bool rfMatches = rule.rfBelow == kInf || f < rule.rfBelow;
        if (rfMatches && (rule.rateInclusive ? rate <= rule.rateLimit : rate < rule.rateLimit)) {
            return rule.offset;
        }
    }
    return profile.rssiDefault;
}

bool NeedsPaRampingLimitCheck(const CNormalViewSettings& entered, const RfChipProfile& profile)
{
    return profile.checkPaRampingLimit && entered.paRamping != 0;
}

PaRampingLimitDecision CheckPaRampingLimit(const RfChipProfile& profile, int selected, int limitDbm)
{
    return CheckPaRampingLimit(profile, selected, limitDbm, profile.listBand);
}

PaRampingLimitDecision CheckPaRampingLimit(const RfChipProfile& profile, int selected, int limitDbm, int band)
{
    const COutputPowerTable& power = *profile.power;
    const int count = power.GetCount(band);
    auto label = [&](int i) {
        const PA_TABLE_ENTRY* e = power.GetEntry(i, band);
        return e != nullptr ? e->dBm : "";
    };
    PaRampingLimitDecision d;
    // atoi reads the leading whole number and gives 0 for an empty label. A power equal to the
    // limit needs no question.
    if (std::atoi(label(selected)) <= limitDbm) {
        return d;
    }
    d.ask = true;
    // The list's exact search starts after entry 0 and wraps round to it.
    auto find = [&](const char* text) {
        for (int k = 1; k <= count; ++k) {
            const int i = k % count;
            if (std::strcmp(label(i), text) == 0) {
                return i;
            }
        }
        return -1;
    };
    // Steps down in whole dBm until a label has exactly that text. With limit 7 and labels 10, 5
    // and 0, the texts 7 and 6 miss and 5 is chosen; a label such as 6.5 is passed over.
    for (int v = limitDbm; v >= -99; --v) {
        char text[16];
        std::snprintf(text, sizeof text, "%d", v);
        if (const int i = find(text); i >= 0) {
            d.indexOnYes = i;
            return d;
        }
    }
    // Matters for negative limits, since the loop has already tried 0 for the others. Without a 0
    // label, entry 0 is the last resort.
    const int zero = find("0");
    d.indexOnYes = zero >= 0 ? zero : 0;
    return d;
}

} // namespace vnt::rf
