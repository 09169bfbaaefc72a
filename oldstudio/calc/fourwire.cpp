/*
 * Turns one set of radio settings into register values, warnings, part values and a current
 * estimate. CalcFourWire works on a copy of the settings and passes it through the helpers in a
 * fixed order: CalcChannel replaces the data rate with the one the crystal makes, Deviation rounds
 * the separation, and later steps read these corrected figures. CheckUncertainty changes settings
 * for the form only after the registers are written, and Components works from that result. Band,
 * chip and spacing choose the rows of the tables.
 */
#include "oldstudio/calc/fourwire.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "oldstudio/calc/snap.h"

namespace vnt::old {

// Must stay ascending: CrystalClass returns a position in this list, counted from 1, and Nominal
// indexes it with that.
const std::array<double, 7> kPreferredCrystals = {4.9152, 7.3728, 9.8304, 12.288, 14.7456, 17.2032, 19.6608};

namespace {

// Each bound is the midpoint of two neighbouring preferred crystals, for example (4.9152 + 7.3728)
// / 2 = 6.144.
constexpr std::array<double, 6> kClassBounds = {6.144, 8.6016, 11.0592, 13.5168, 15.9744, 18.432};
constexpr std::array<int, 8> kDividerBase = {20, 24, 32, 60, 100, 320, 384, 512};

constexpr double kCapacitors[] = {0.1, 0.22, 0.47, 0.75, 1,    1.2,  1.5,  1.8,  2.2,  2.7,  3.3,  3.9,  4.7,
                                  5.6, 6.8,  8.2,  10,   12,   15,   18,   22,   27,   33,   39,   47,   56,
                                  68,  82,   100,  120,  150,  180,  220,  270,  330,  390,  470,  560,  680,
                                  820, 1000, 1200, 1500, 1800, 2200, 2700, 3300, 3900, 4700, 5600, 6800, 8200};
constexpr double kResistors[] = {0.1,  0.12, 0.15, 0.18, 0.22, 0.27, 0.33, 0.39, 0.47, 0.56, 0.68, 0.82,
                                 1,    1.2,  1.5,  1.8,  2.2,  2.7,  3.3,  3.9,  4.7,  5.6,  6.8,  8.2,
                                 10,   12,   15,   18,   22,   27,   33,   39,   47,   56,   68,   82,
                                 100,  120,  150,  180,  220,  270,  330,  390,  470,  560,  680,  820,
                                 1000, 1200, 1500, 1800, 2200, 2700, 3300, 3900, 4700, 5600, 6800, 8200};

// Per channel-spacing index 0..7; the wideband chip's bandwidth index b reads entry b + 4.
struct BandRow {
    // In the paired fields Low serves an active carrier below 500 MHz and High one from 500 MHz
    // up.
    std::uint32_t filterLow, filterHigh, vga3Low, vga3High;
    // Vga4 truncates two thirds of the carrier sense offset plus K, then adds A.
    int vga4KLow, vga4ALow, vga4KHigh, vga4AHigh;
    // In order: the reach of SpuriousCheck on each side of the carrier, the limit in
    // CheckUncertainty, and the figures FourWireDiagnose subtracts from the RSSI.
    double spurHalfWidthHz, uncertaintyBwHz, rssiKLow, rssiKHigh;
};
constexpr BandRow kSpacingRows[8] = {
    {0x58, 0x38, 0x2B, 0x2F, 6, 2, 8, 2, 6250, 12288, 137, 140.5},
    {0x3F, 0x38, 0x31, 0x2F, 6, 2, 8, 2, 6250, 9600, 154, 140.5},
    {0x2F, 0x2F, 0x2F, 0x2E, 11, 2, 9, 2, 12500, 19200, 146, 140.5},
    {0x2B, 0x2B, 0x2E, 0x2D, 7, 2, 6, 2, 25000, 25600, 137.5, 133},
    {0x25, 0x25, 0x2D, 0x2D, 7, 2, 7, 2, 50000, 51200, 136, 133},
    {0x22, 0x22, 0x2F, 0x2E, 13, 2, 12, 2, 75000, 102400, 142, 137.5},
    {0x01, 0x01, 0x32, 0x30, 23, 1, 20, 1, 100000, 153600, 143, 145},
    {0x00, 0x00, 0x33, 0x34, 27, 2, 26, 4, 250000, 307200, 145, 153},
};

// OOK/ASK values by data rate below 3.6 / 7.2 / 14.4 / 28.8 / 57.6 / 115.2 / from 115.2 up.
constexpr std::array<double, 6> kOokRateSteps = {3.6, 7.2, 14.4, 28.8, 57.6, 115.2};
constexpr std::uint32_t kOokVga3High[7] = {0x15, 0x14, 0x13, 0x12, 0x16, 0x18, 0x12};
constexpr std::uint32_t kOokVga3Low[7] = {0x15, 0x14, 0x13, 0x12, 0x11, 0x17, 0x11};
constexpr std::uint32_t kOokVga4High[7] = {0x18, 0x18, 0x18, 0x18, 0x18, 0x1D, 0x18};
constexpr std::uint32_t kOokVga4Low[7] = {0x17, 0x17, 0x17, 0x18, 0x18, 0x1D, 0x17};

// Counts the steps at or below the rate, so the result is 0..6 and fits the seven-entry OOK
// tables. A rate of 4.8 gives 1, and so does exactly 3.6.
int OokRateStep(double rate)
{
    int i = 0;
    while (i < 6 && rate >= kOokRateSteps[static_cast<std::size_t>(i)])
        ++i;
    return i;
}

// Output power -20..10 dBm: register and current by band.
struct PowerRow {
    // A row's index is the whole dBm value plus 20, so 5 dBm is row 25.
    std::uint32_t paLow, paHigh;
    double maLow, maHigh;
};
constexpr PowerRow kQX9356Power[31] = {
    {0x02, 0x02, 12.3, 14.5}, {0x02, 0x02, 12.3, 14.5}, {0x02, 0x02, 12.3, 14.5}, {0x02, 0x03, 12.3, 14.8},
    {0x03, 0x03, 12.6, 14.8}, {0x03, 0x04, 12.6, 15.1}, {0x03, 0x04, 12.6, 15.1}, {0x04, 0x05, 12.9, 15.4},
    {0x04, 0x05, 12.9, 15.4}, {0x05, 0x06, 13.2, 15.7}, {0x05, 0x06, 13.2, 15.7}, {0x05, 0x07, 13.2, 15.9},
    {0x06, 0x08, 13.5, 16.2}, {0x07, 0x09, 13.8, 16.5}, {0x08, 0x0A, 14.1, 16.7}, {0x09, 0x0B, 14.4, 17},
    {0x0A, 0x0D, 14.7, 17.6}, {0x0B, 0x0E, 15, 17.9},   {0x0C, 0x0F, 15.3, 18.1}, {0x0E, 0x50, 15.9, 19.6},
    {0x0F, 0x60, 16.2, 20.5}, {0x50, 0x70, 17.4, 21.5}, {0x60, 0x80, 18.5, 22.3}, {0x60, 0x90, 18.5, 23.2},
    {0x70, 0xA0, 19.5, 24.2}, {0x80, 0xB0, 20.5, 25.1}, {0x90, 0xF0, 21.5, 25.1}, {0xA0, 0xF0, 22.6, 25.1},
    {0xB0, 0xF0, 23.5, 25.1}, {0xD0, 0xF0, 25.4, 25.1}, {0xF0, 0xF0, 27.1, 25.1},
};
constexpr PowerRow kQX9383Power[31] = {
    {0x02, 0x02, 12.7, 13.5}, {0x02, 0x03, 12.7, 13.8}, {0x02, 0x03, 12.7, 13.8}, {0x03, 0x03, 13, 13.8},
    {0x03, 0x04, 13, 14},     {0x03, 0x04, 13, 14},     {0x04, 0x05, 13.3, 14.3}, {0x04, 0x05, 13.3, 14.3},
    {0x04, 0x06, 13.3, 14.5}, {0x05, 0x07, 13.6, 14.8}, {0x05, 0x08, 13.6, 15},   {0x06, 0x09, 13.9, 15.3},
    {0x07, 0x0A, 14.2, 15.6}, {0x07, 0x0B, 14.2, 15.8}, {0x08, 0x0C, 14.4, 16.1}, {0x09, 0x0D, 14.7, 16.3},
    {0x0A, 0x0E, 15, 16.6},   {0x0C, 0x0F, 15.6, 16.8}, {0x0D, 0x50, 18.5, 16.9}, {0x0E, 0x60, 16.2, 19.4},
    {0x0F, 0x70, 16.4, 20.4}, {0x50, 0x80, 18.1, 21.3}, {0x60, 0x80, 19.2, 21.3}, {0x60, 0x90, 19.2, 22.2},
    {0x70, 0xB0, 20.3, 24.1}, {0x80, 0xC0, 21.2, 25},   {0x90, 0xD0, 22.2, 26},   {0xB0, 0xF0, 24.3, 27.8},
    {0xFF, 0xF0, 25.2, 32.6}, {0xE0, 0xFF, 27, 32.6},   {0xFF, 0xFF, 31.1, 32.6},
};

struct ChipData {
    const PowerRow* power;
    int maxHighPowerDbm; // above it in the high band the warning comes first
    const char* maxPowerMessage;
    double xoscCoreMa;
};
// QX9356 and QX9361 share the transceiver entry; only QX9383 has its own power table and limit.
const ChipData& Data(FourWireChip chip)
{
    static const ChipData transceiver{kQX9356Power, 5, kMsgMaxPower5, 0.077};
    static const ChipData transmitter{kQX9383Power, 8, kMsgMaxPower8, 0.18};
    return chip == FourWireChip::QX9383 ? transmitter : transceiver;
}

double ActiveRf(const FourWireSettings& s)
{
    return s.rfSelect == 1 ? s.rfBMHz : s.rfAMHz;
}
bool HighBand(const FourWireSettings& s)
{
    return ActiveRf(s) >= 500;
}
double HalfFrequency(const FourWireSettings& s)
{
    return s.xtalMHz * 1000000 * 0.5;
}
// The wideband chip's 0..3 become rows 4..7. The clamp keeps a combo value outside the range, such
// as -1, from reading past the table.
int TableIndex(const FourWireSettings& s)
{
    const int i = s.chip == FourWireChip::QX9361 ? s.spacing + 4 : s.spacing;
    return std::clamp(i, 0, 7);
}
bool ExactlyPreferred(double x)
{
    return std::find(kPreferredCrystals.begin(), kPreferredCrystals.end(), x) != kPreferredCrystals.end();
}
// The preferred crystal nearest the actual one: 14.7 MHz is class 5 and gives 14.7456.
double Nominal(double x)
{
    return kPreferredCrystals[static_cast<std::size_t>(CrystalClass(x) - 1)];
}
int FormatCode(int format)
{
    return format == 2 ? 3 : (format == 1 ? 1 : 0);
}
bool TxMode(int mode)
{
    return mode == kFwTx || mode == kFwTxPn9;
}

std::string Format31(double v)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%3.1f", v);
    return buf;
}

// The rate the divider search finds: the index whose nominal rate equals the entry, and the rate
// the actual crystal makes with it.
int FindDivider(double xtal, double rate)
{
    // The exact comparison works because a rate taken unchanged from DataRateTable(nominal) came
    // from the same DividerRate call. A rate that matches none falls back to index 0.
    const double nominal = Nominal(xtal);
    for (int i = 0; i < 32; ++i)
        if (DividerRate(nominal, i) == rate)
            return i;
    return 0;
}

void SpuriousCheck(const FourWireSettings& s, double rfMHz, FourWireOutcome& out)
{
    const double w = kSpacingRows[TableIndex(s)].spurHalfWidthHz;
    const double f0 = rfMHz * 1000000;
    const double h = HalfFrequency(s);
    // With a zero step the loop below would never pass the carrier. The negated comparisons also
    // turn away NaN.
    if (!(f0 + w > 0) || !(h > 0))
        return;
    for (double k = 0;; ++k) {
        const double x = k * h;
        if (!(x < f0 + w))
            return;
        if (f0 - w < x) {
            out.messages.emplace_back(kMsgFourWireSpurious);
            return;
        }
    }
}

// Cuts the power to whole dBm, so 5.9 counts as 5. For the QX9356 at 868 MHz, 5 dBm gives 0xB0
// without a message, while 6 dBm gives 0xF0 and the warning. The low band has no such limit.
std::uint32_t PowerRegister(const FourWireSettings& s, std::uint32_t kept, FourWireOutcome& out)
{
    const double p = std::trunc(s.outputPowerDbm);
    // Guards the index below, which must be 0..30. Outside the table, or for NaN, the register
    // keeps its former value.
    if (!(p >= -20 && p <= 10))
        return kept;
    const ChipData& d = Data(s.chip);
    const PowerRow& row = d.power[static_cast<int>(p) + 20];
    if (!HighBand(s))
        return row.paLow;
    if (p > d.maxHighPowerDbm)
        out.messages.emplace_back(d.maxPowerMessage);
    return row.paHigh;
}

// Transmit modes read the same table row as PowerRegister, so register and estimate agree; the
// other modes have fixed figures. A power outside the table returns the caller's former estimate.
double Current(const FourWireSettings& s, double kept)
{
    switch (s.mode) {
    case kFwRx:
    case kFwRxPn9: return 19.9;
    case kFwPowerDown: return 0.0002;
    // The core figure holds for crystals of 10 to 15 MHz only; others show 0.
    case kFwXoscCore: return s.xtalMHz >= 10 && s.xtalMHz <= 15 ? Data(s.chip).xoscCoreMa : 0;
    case kFwXoscBias: return 0.5;
    case kFwXoscSynth: return 7.5;
    case kFwAutoPowerUp: return 0;
    default: {
        const double p = std::trunc(s.outputPowerDbm);
        if (!(p >= -20 && p <= 10))
            return kept;
        const PowerRow& row = Data(s.chip).power[static_cast<int>(p) + 20];
        return HighBand(s) ? row.maHigh : row.maLow;
    }
    }
}

// Fills the statics with matching parts, chosen by chip and band, and then with the loop filter.
// It runs after CheckUncertainty, so it sees the corrected spacing: OOK on a QX9356 has already
// moved it to 7 and gets the wide set below.
void Components(const FourWireSettings& s, FourWireOutcome& out)
{
    const bool high = HighBand(s);
    auto add = [&](int id, double v) { out.components.push_back({id, Format31(v)}); };
    if (s.chip == FourWireChip::QX9383) {
        add(1071, high ? 1.5 : 2.2);
        add(1070, high ? 10.0 : 5.6);
        add(1309, high ? 6.8 : 22.0);
        add(1073, high ? 3.3 : 4.7);
        add(1447, high ? 12.0 : 47.0);
        add(1310, high ? 12.0 : 47.0);
    } else {
        const bool from900 = high && ActiveRf(s) >= 900;
        add(1072, high ? 47.0 : 10.0);
        add(1449, from900 ? 0.0 : 82.0);
        add(1070, high ? 10.0 : 5.6);
        add(1308, high ? 82.0 : 33.0);
        add(1309, high ? 3.6 : 22.0);
        if (high)
            add(1073, 8.2);
        else
            out.components.push_back({1073, "DNM"});
        add(1074, high ? 8.2 : 4.7);
        add(1450, high ? 5.1 : 47.0);
        add(1310, high ? 0.0 : 39.0);
        // This static gets a unit text instead of a value, since it changes with the band.
        out.components.push_back({1451, high ? "Ohm" : "nH"});
    }

    // PLL loop filter.
    const double h = HalfFrequency(s);
    // A third of the data rate, but not less than a floor set by the crystal. At 14.7456 MHz the
    // floor is about 1645 Hz, which takes over below about 4.9 kBaud.
    const double fc = std::max(s.dataRateKBaud * 1000 / 3, std::sqrt(0.36704545454545456 * h));
    double c6, c7, c8, r2, r3;
    // Fixed sets replace the formulas for exactly this crystal at low rates; a crystal of 14.7 MHz
    // always takes the formulas.
    if (s.xtalMHz == 14.7456 && s.dataRateKBaud <= 4.8) {
        bool narrow = false; // the set for narrow channels (transmitter: the low band)
        if (s.chip == FourWireChip::QX9356)
            narrow = s.spacing == 0 || s.spacing == 1;
        else if (s.chip == FourWireChip::QX9383)
            narrow = !high;
        if (narrow) {
            c6 = 220, c7 = 8200, c8 = 2200, r2 = 1.5, r3 = 4.7;
        } else {
            c6 = 100, c7 = 3900, c8 = 1000, r2 = 2.2, r3 = 6.8;
        }
    } else {
        // Capacitors fall with the square of fc and resistors rise with it. At 14.7456 MHz and 9.6
        // kBaud fc is 3200, which gives c6 = 58.14, c7 = 2179.64, c8 = 598.08, r2 = 3.09 and r3 =
        // 9.47 before the snap to the series.
        const double fc2 = fc * fc;
        c6 = 80.75 * h / fc2;
        c7 = 3037 * h / fc2 - 7;
        c8 = 839 * h / fc2 - 6;
        r2 = 7126 * fc / h;
        r3 = 21823 * fc / h;
    }
    add(1067, SnapToSeries(kFourWireCapacitors, c6));
    add(1066, SnapToSeries(kFourWireCapacitors, c7));
    add(1065, SnapToSeries(kFourWireCapacitors, c8));
    add(1410, SnapToSeries(kFourWireResistors, r2));
    add(1411, SnapToSeries(kFourWireResistors, r3));
}

// One channel's frequency registers (base 0x04 for A, 0x08 for B). The first pass snaps the data
// rate and picks its divider (`divider` negative); the second takes the same divider, since the rate
// the first pass leaves is the actual crystal's, which a second snap would move to another divider.
void CalcChannel(FourWireSettings& s, FourWireRegs& regs, FourWireOutcome& out, bool channelB, int& divider)
{
    if (divider < 0) {
        s.dataRateKBaud = SnapFourWireDataRate(s.xtalMHz, s.dataRateKBaud);
        divider = FindDivider(s.xtalMHz, s.dataRateKBaud);
    }
    const double rf = channelB ? s.rfBMHz : s.rfAMHz;
    const bool tx = s.chip == FourWireChip::QX9383 || (channelB ? s.rfBTx : s.rfATx) != 0;
    // The receive offset depends on the crystal class: 14.7456 MHz is class 5, so it is 14.7456 /
    // 48 = 0.3072 MHz.
    const double ifMHz = tx ? 0 : s.xtalMHz / (8 + 8 * CrystalClass(s.xtalMHz));
    const std::uint32_t w = FourWireFreqWord(rf, ifMHz, s.xtalMHz, s.dithering);
    const int i = divider;
    s.dataRateKBaud = DividerRate(s.xtalMHz, i);
    if (s.chip != FourWireChip::QX9383)
        SpuriousCheck(s, rf, out);
    const std::size_t base = channelB ? 0x08 : 0x04;
    // The 23-bit word is split 8 + 8 + 7, with dithering in the lowest bit of the third register.
    // The word 1904312 with dithering on gives 0x3A, 0x1D and 0x71.
    regs[base] = (w >> 15) & 0xFF;
    regs[base + 1] = (w >> 7) & 0xFF;
    regs[base + 2] = (w & 0x7F) * 2 + static_cast<std::uint32_t>(s.dithering != 0);
    // Position in the divider list and shift count go into separate fields: index 22 is position
    // 6, shift 2, and gives 0x20 + 24 + 2 = 0x3A.
    regs[base + 3] = 0x20 + 4 * static_cast<std::uint32_t>(i % 8) + static_cast<std::uint32_t>(i / 8);
}

// Codes the separation as a 3-bit exponent and a 4-bit mantissa, and writes the rounded value back
// to the settings. AfcControl and CheckUncertainty use that value, so this must run before them.
// At 868 MHz with 14.7456 MHz, 5 kHz has exponent 0 and a unit of 450 Hz; the mantissa is 11, the
// separation becomes 4.95 kHz and the register 0x0B, or 0x8B for GFSK.
std::uint32_t Deviation(FourWireSettings& s)
{
    const double rf = s.rfATx ? s.rfAMHz : s.rfBMHz;
    const double h = HalfFrequency(s);
    const int k = rf > 500 ? 2 : 1;
    const double b = k * h / 7372800;
    constexpr double steps[7] = {3.4, 6.8, 13.5, 27, 54, 108, 204};
    // Finds the first range whose scaled limit lies above the separation; past the last limit the
    // exponent stays at 7.
    int x = 0;
    while (x < 7 && !(s.freqSepKHz < steps[x] * b))
        ++x;
    const int e = k == 1 ? x - 15 : x - 14;
    const double unit = std::ldexp(h, e);
    // Rounds to the nearest unit and stops at 15, so the mantissa cannot spill into the exponent
    // bits.
    const double m = std::min(std::trunc(s.freqSepKHz * 1000 / unit + 0.5), 15.0);
    s.freqSepKHz = m * unit / 1000;
    if (s.modulation == kFwOok)
        return 0;
    return 16 * static_cast<std::uint32_t>(x) + static_cast<std::uint32_t>(m) + (s.modulation == kFwGfsk ? 0x80u : 0u);
}

// Codes the ratio of separation to data rate as exponent y and mantissa z under the settling bits.
// For FSK with 4.95 kHz at 4.8 kBaud the ratio is 1.547, so y = 0 and z = 12, and without
// `accurate` the result is 64 + 12 = 0x4C.
std::uint32_t AfcControl(const FourWireSettings& s)
{
    if (s.modulation == kFwOok)
        return s.dataRateKBaud < 14.4 ? 0x3B : 0x2B;
    const std::uint32_t settle = s.accurate ? 3 : 1;
    const double q = s.modulation == kFwGfsk && s.dataRateKBaud < 100 ? 0.75 : 1.5;
    const double ratio = q * s.freqSepKHz / s.dataRateKBaud;
    // No separation: no pull-in range to set (log2 of 0 has no integer value).
    int y = 0, z = 0;
    if (ratio > 0) {
        // Ratios below 1 have a negative logarithm and are held at exponent 0; from 16 up both
        // fields take their largest values.
        y = std::max(0, static_cast<int>(std::trunc(std::log2(ratio))));
        if (y > 3) {
            y = 3, z = 15;
        } else {
            z = static_cast<int>(std::min(std::trunc(ratio / std::ldexp(1.0, y - 3)), 15.0));
        }
    }
    return 64 * settle + 16 * static_cast<std::uint32_t>(y) + static_cast<std::uint32_t>(z);
}

// Outside OOK the value comes from the spacing row, and 0x80 is added for fast rates or for a
// crystal outside all the windows. With spacing 0 at 868 MHz and 4.8 kBaud, 14.7456 MHz gives 0x38
// and 14.0 MHz gives 0xB8.
std::uint32_t Filter(const FourWireSettings& s)
{
    const double r = s.dataRateKBaud;
    if (s.modulation == kFwOok) {
        constexpr std::uint32_t ook[7] = {0x3F, 0x2F, 0x27, 0x27, 0x83, 0x81, 0x80};
        return ook[OokRateStep(r)];
    }
    const BandRow& row = kSpacingRows[TableIndex(s)];
    std::uint32_t v = HighBand(s) ? row.filterHigh : row.filterLow;
    bool wide = r >= 76.8;
    if (!ExactlyPreferred(s.xtalMHz)) {
        constexpr double windows[7][2] = {{4.8, 5.12},   {7.2, 7.68},   {9.6, 10.24}, {12.0, 12.8},
                                          {14.4, 15.36}, {16.8, 17.92}, {19.2, 20.48}};
        bool inside = false;
        for (const auto& wnd : windows)
            inside = inside || (s.xtalMHz >= wnd[0] && s.xtalMHz <= wnd[1]);
        wide = wide || !inside;
    }
    return v | (wide ? 0x80u : 0u);
}

// For spacing 0 in the high band an offset of 0 gives 8 + 2 = 10 and the register 0x2A. An offset
// of 35 gives 31 + 2 = 33, which no longer fits five bits: the message is added and the low bits
// leave 1, so 0x21.
std::uint32_t Vga4(const FourWireSettings& s, FourWireOutcome& out)
{
    const bool high = HighBand(s);
    if (s.modulation == kFwOok)
        return (high ? kOokVga4High : kOokVga4Low)[OokRateStep(s.dataRateKBaud)];
    const BandRow& row = kSpacingRows[TableIndex(s)];
    const double kk = high ? row.vga4KHigh : row.vga4KLow;
    const int a = high ? row.vga4AHigh : row.vga4ALow;
    const double sum = s.carrierSenseOffsetDb * 0.6666666666666666 + kk;
    int v = static_cast<int>(std::trunc(sum)) + a;
    if (v > 31) {
        out.messages.emplace_back(kMsgCarrierSense);
        v &= 31;
    }
    // Only this combination leaves out the 0x20 bit.
    if (s.chip == FourWireChip::QX9356 && !high && s.spacing == 0)
        return static_cast<std::uint32_t>(v);
    return 0x20 + static_cast<std::uint32_t>(v);
}

// Grows by 16 for each doubling of the crystal frequency. At 14.7456 MHz the logarithmic term is
// 0.79, so the QX9383 gets 146 (0x92) and a transceiver 174 (0xAE), except for the QX9356 at
// spacing 0, which has a fixed value.
std::uint32_t PllBw(const FourWireSettings& s)
{
    const double l = 16 * std::log2(HalfFrequency(s) / 7126000);
    if (s.chip == FourWireChip::QX9383)
        return static_cast<std::uint32_t>(std::trunc(l + 154 - 8));
    if (s.chip == FourWireChip::QX9356 && s.spacing == 0)
        return 0x9E;
    return static_cast<std::uint32_t>(std::trunc(l + 154) + 20);
}

// The closing check: uncertainty warning, then the corrections the form shows at once and the
// registers take at the next calculation.
void CheckUncertainty(FourWireSettings& s, FourWireOutcome& out)
{
    const bool ook = s.modulation == kFwOok;
    if (s.chip == FourWireChip::QX9383) {
        if (ook)
            s.freqSepKHz = 0, s.dataFormat = 1;
        out.enable = {{kIdDataFormatCombo, !ook}, {kIdSeparationEdit, !ook}};
        return;
    }
    // MHz times ppm is Hz, so all three terms are in Hz. At 868 MHz with 10 ppm, 4.95 kHz and 4.8
    // kBaud the sum is 17360 + 4950 + 4800 = 27110, above the 12288 of spacing 0, so the warning
    // is added.
    const double u = 2 * ActiveRf(s) * s.xtalPpm + s.freqSepKHz * 1000 + s.dataRateKBaud * 1000;
    if (u > kSpacingRows[TableIndex(s)].uncertaintyBwHz)
        out.messages.emplace_back(kMsgFourWireUncertainty);
    if (s.chip == FourWireChip::QX9361) {
        // Bandwidth index 3 is table row 7, the same row that spacing 7 gives the QX9356 below.
        if (ook)
            s.freqSepKHz = 0, s.spacing = 3, s.dataFormat = 1;
        out.enable = {{kIdBandwidthCombo, !ook}, {kIdDataFormatCombo, !ook}, {kIdSeparationEdit, !ook}};
    } else {
        if (ook)
            s.freqSepKHz = 0, s.spacing = 7;
        out.enable = {{kIdSpacingCombo, !ook}, {kIdSeparationEdit, !ook}};
    }
    const bool tx = TxMode(s.mode);
    // INTERFACE uses the squelch only in the receive modes, so transmitting clears the setting and
    // disables its check box.
    if (tx)
        s.dclkSquelch = 0;
    out.enable.emplace_back(kIdDclkCheck, !tx);
    if (s.chip == FourWireChip::QX9356 && ActiveRf(s) > 500 && s.spacing == 0)
        s.spacing = 1;
}

} // namespace

const std::span<const double> kFourWireCapacitors{kCapacitors};
const std::span<const double> kFourWireResistors{kResistors};

// Indexes 0..5 become modes 2..7, from transmit to the synthesizer mode. Receive and automatic
// power-up cannot result, and an index outside the range takes the nearest end.
int QX9383ModeToFourWire(int comboIndex)
{
    return std::clamp(comboIndex, 0, 5) + kFwTx;
}

// The transmitter's list has no carrier sense or data output entry, so the numbering jumps from 1
// to 4.
int QX9383LockToFourWire(int comboIndex)
{
    constexpr int map[4] = {kFwLockContinuous, kFwLockInstant, kFwLockDisabledHigh, kFwLockDisabledLow};
    return map[std::clamp(comboIndex, 0, 3)];
}

// Counts the bounds at or below the frequency, so the class is 1..7 for any input, and a crystal
// exactly on a bound goes to the upper class.
int CrystalClass(double xtalMHz)
{
    int c = 1;
    for (double b : kClassBounds)
        c += xtalMHz >= b ? 1 : 0;
    return c;
}

// The index must be 0..31: the remainder picks the base divider and the quotient shifts it by 0 to
// 3. Index 22 gives 384 << 2 = 1536, which at 14.7456 MHz makes 4.8 kBaud.
int DataRateDivider(int index)
{
    return kDividerBase[static_cast<std::size_t>(index % 8)] << (index / 8);
}

double DividerRate(double xtalMHz, int index)
{
    return xtalMHz * 1000000 / (DataRateDivider(index) * 2000.0);
}

// Keeps only rates in the range: at 14.7456 MHz divider 20 would make 368.64 kBaud and is dropped.
// Sorting is needed because rates do not follow the index: divider 512 at index 7 is followed by
// 40 at index 8.
std::vector<double> DataRateTable(double xtalMHz)
{
    std::vector<double> rates;
    for (int i = 0; i < 32; ++i) {
        const double r = DividerRate(xtalMHz, i);
        if (r >= 1.8 && r <= 153.6)
            rates.push_back(r);
    }
    std::sort(rates.begin(), rates.end());
    return rates;
}

// Works on the nominal crystal of the class, so the result is a rate of that crystal; CalcChannel
// scales it to the actual one. With 14.7 MHz an entry of 5 becomes 4.8, and divider 1536 then
// makes 4.785 kBaud.
double SnapFourWireDataRate(double xtalMHz, double rate)
{
    // The limits below are the ends of each crystal's own rate table: 17.2032 MHz runs from 2.1
    // (divider 4096) to 143.36 (divider 60).
    const double n = Nominal(xtalMHz);
    if (n == 17.2032 && rate < 2.1)
        rate = 2.1;
    else if (n == 12.288 && rate < 2.0)
        rate = 2.0;
    else if (n == 9.8304 && rate < 1.92)
        rate = 1.92;
    else if (n == 19.6608 && rate < 2.4)
        rate = 2.4;
    if (n == 17.2032 && rate > 143.36)
        rate = 143.36;
    // Other crystals are first moved to a standard rate, or above the last step to a rate found in
    // the table of their nominal crystal.
    if (!ExactlyPreferred(xtalMHz)) {
        constexpr double below[6] = {3.6, 7.2, 14.4, 28.8, 57.6, 115.2};
        constexpr double standard[6] = {2.4, 4.8, 9.6, 19.2, 38.4, 76.8};
        int i = 0;
        while (i < 6 && !(rate < below[i]))
            ++i;
        if (i < 6)
            rate = standard[i];
        else if (n == 4.9152)
            rate = 76.8;
        else if (n == 7.3728)
            rate = 115.2;
        else if (n == 12.288)
            rate = 128;
        else if (n == 17.2032)
            rate = 143.36;
        else
            rate = 122.88;
    }
    const std::vector<double> table = DataRateTable(n);
    return SnapToSeries(table, rate);
}

// Scales the frequency to half the crystal, with another offset and factor for each band. For 868
// MHz, no offset frequency and 14.7456 MHz the scaled value is 1904312.89; with dithering the word
// is 1904312, without it 1904313.
std::uint32_t FourWireFreqWord(double rfMHz, double ifMHz, double xtalMHz, int dithering)
{
    const double fs = rfMHz * 1000000 - ifMHz * 1000000;
    const double h = xtalMHz * 1000000 * 0.5;
    const double n = fs * 1000 / h;
    // With dithering this half cancels the one added for rounding, so the word is cut down instead
    // of rounded.
    const double d = 0.5 * (dithering != 0 ? 1 : 0);
    const double freq = rfMHz >= 500 ? (n - 1500) * 16.384 - d : (n - 750) * 32.768 - d;
    const double w = std::trunc(freq + 0.5);
    // Zero, negative and NaN results give 0, and the mask keeps the 23 bits CalcChannel splits
    // into registers.
    return w > 0 ? static_cast<std::uint32_t>(w) & 0x7FFFFF : 0;
}

// Receive and transmit values combine 0x80 for transmitting with 0x40 for channel B, so
// transmitting on B gives 0xC1. The power-saving modes replace the whole value and ignore the
// channel.
std::uint32_t FourWireMain(FourWireChip chip, int mode, int rfSelect)
{
    std::uint32_t v = TxMode(mode) ? 0x81 : 0x01;
    if (rfSelect == 1)
        v += 0x40;
    switch (mode) {
    case kFwAutoPowerUp: return chip == FourWireChip::QX9383 ? v : 0x33;
    case kFwPowerDown: return 0x1F;
    case kFwXoscCore: return 0x1B;
    case kFwXoscBias: return 0x19;
    case kFwXoscSynth: return 0x11;
    default: return v;
    }
}

// UART format and the lock choice tested with it share the 0x40 bit, so it is added once even if
// both apply: a QX9356 with its own crystal then gives 0x4F.
std::uint32_t FourWireInterface(const FourWireSettings& s)
{
    if (s.chip == FourWireChip::QX9383) {
        std::uint32_t v = s.xtalExternal ? 0x8A : 0x0A;
        if (s.dataFormat == 2 || s.lockIndicator == kFwLockDisabledLow)
            v += 0x40;
        return v;
    }
    std::uint32_t v = s.xtalExternal ? 0x8F : 0x0F;
    if (s.dataFormat == 2 || s.lockIndicator == kFwLockDataOutput)
        v += 0x40;
    if (s.dclkSquelch && (s.mode == kFwRx || s.mode == kFwRxPn9))
        v += 0x10;
    return v;
}

// The steps change `s` as they go, so their order matters: the channels settle the data rate and
// Deviation settles the separation before the registers that depend on them. Messages follow the
// same order, channel B's before channel A's. For the QX9383, registers 0x03, 0x0F to 0x14, 0x16
// and 0x1D to 0x1F keep the caller's values.
FourWireOutcome CalcFourWire(const FourWireSettings& in, FourWireRegs& regs, double currentMa)
{
    FourWireOutcome out;
    FourWireSettings s = in;
    const bool tx383 = s.chip == FourWireChip::QX9383;
    const bool high = HighBand(s);
    const bool ook = s.modulation == kFwOok;

    regs[0x00] = FourWireMain(s.chip, s.mode, s.rfSelect);
    regs[0x01] = FourWireInterface(s);
    if (tx383) {
        regs[0x02] = 0x2D;
    } else {
        regs[0x02] = 0xFF;
        regs[0x03] = 0x8F;
    }
    // Negative means not chosen yet: the call for channel B picks the divider and the call for
    // channel A reuses it, so both make the same rate.
    int divider = -1;
    CalcChannel(s, regs, out, true, divider);
    CalcChannel(s, regs, out, false, divider);
    regs[0x0C] = 0x44;
    const std::uint32_t pn9 = s.mode == kFwRxPn9 || s.mode == kFwTxPn9 ? 4 : 0;
    const std::uint32_t fmt = static_cast<std::uint32_t>(FormatCode(s.dataFormat));
    // The class sits in the upper half: 14.7456 MHz with Manchester format and PN9 gives 0x50 + 4
    // + 1 = 0x55. The transmitter has no class field here.
    regs[0x0D] = tx383 ? fmt + pn9 : 16 * static_cast<std::uint32_t>(CrystalClass(s.xtalMHz)) + pn9 + fmt;
    regs[0x0E] = Deviation(s);
    if (!tx383) {
        const int ti = TableIndex(s);
        const BandRow& row = kSpacingRows[ti];
        regs[0x0F] = AfcControl(s);
        regs[0x10] = Filter(s);
        regs[0x11] = 0x61;
        regs[0x12] = 0x55;
        regs[0x13] = ook ? (high ? kOokVga3High : kOokVga3Low)[OokRateStep(s.dataRateKBaud)]
                         : (high ? row.vga3High : row.vga3Low);
        regs[0x14] = Vga4(s, out);
    }
    // Continuous lock and data output share 0x20 here; what tells them apart is the 0x40 bit in
    // INTERFACE.
    constexpr std::uint32_t lock[6] = {0x20, 0x30, 0x40, 0x20, 0x10, 0x00};
    regs[0x15] = lock[std::clamp(s.lockIndicator, 0, 5)];
    if (tx383) {
        regs[0x17] = high ? 0x87 : 0x07;
        regs[0x18] = high ? 0x00 : 0x04;
        regs[0x19] = high ? 0x04 : 0x02;
    } else {
        regs[0x16] = high ? 0x76 : (s.spacing == 1 ? 0xB0 : 0x78);
        regs[0x17] = high ? 0x87 : 0x47;
        regs[0x18] = high ? 0x10 : 0x14;
        regs[0x19] = high ? 0x25 : 0x22;
    }
    regs[0x1A] = PllBw(s);
    regs[0x1B] = tx383 ? 0x3C : 0x34;
    regs[0x1C] = PowerRegister(s, regs[0x1C], out);
    if (!tx383) {
        regs[0x1D] = high ? 0xF0 : 0x00;
        regs[0x1E] = 0;
        regs[0x1F] = 0;
    }
    regs[0x20] = 0;

    // Must follow the register steps, which still use the spacing and format as entered.
    CheckUncertainty(s, out);
    Components(s, out);
    out.currentMa = Current(s, currentMa);
    out.settings = s;
    return out;
}

// Averages the five samples in whole numbers, dropping the fraction. In the high band with spacing
// 0, RSS samples of 60 give 1.5 * 60 - 140.5 = -50.5 dBm.
DiagnoseReading FourWireDiagnose(const FourWireSettings& s, std::span<const std::uint8_t, 5> rss,
                                 std::span<const std::uint8_t, 5> afc, std::span<const std::uint8_t, 5> gauss)
{
    int rssSum = 0, afcSum = 0, gaussSum = 0;
    for (std::size_t i = 0; i < 5; ++i) {
        rssSum += rss[i];
        // AFC and GAUSS_FILTER are signed bytes: 0xF0 is -16, which at 4.8 kBaud is -4.8 kHz of
        // AFC or -9.6 kHz of IF offset. Without the cast it would count as 240.
        afcSum += static_cast<std::int8_t>(afc[i]);
        gaussSum += static_cast<std::int8_t>(gauss[i]);
    }
    const BandRow& row = kSpacingRows[TableIndex(s)];
    const double k = HighBand(s) ? row.rssiKHigh : row.rssiKLow;
    return {1.5 * (rssSum / 5) - k, (afcSum / 5) * s.dataRateKBaud * 0.0625, (gaussSum / 5) * s.dataRateKBaud * 0.125};
}

} // namespace vnt::old
