/*
 * Calculates the frequency words of a shared synthesizer and, on top of them, the register images
 * of two chips, with their power, modem, component and current values. CalcThreeWireFrequencies
 * picks a reference divider, derives the words for frequencies A and B and the separation, and
 * reports what it refused through empty optionals and messages. The chip calculations work on a
 * copy of the settings, write the words into the caller's image through Frequencies, and keep old
 * entries where an input has no valid code. The register texts and the write orders then map image
 * indices to chip addresses; these two mappings must agree with each other.
 */
#include "oldstudio/calc/threewire.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "oldstudio/calc/snap.h"
#include "oldstudio/core/config.h"

namespace vnt::old {

// --- Synthesizer ------------------------------------------------------------------------------

namespace {

// The chips differ on whether a word exactly at the lower limit is acceptable, so the comparison
// is chosen by the constants.
bool AboveWordLow(double word, const ThreeWireSynthConstants& c)
{
    return c.wordLowInclusive ? word >= kThreeWireWordLow : word > kThreeWireWordLow;
}

// A divider search that never ends (a target at or below zero) stops here.
constexpr int kLastDividerTried = 1 << 16;

} // namespace

// Solves target = compare * (word + 8192) / 16384 for the word. At a compare frequency of 1228800
// Hz one unit is 75 Hz, so 433.92 MHz gives 5785600 - 8192 = 5777408.
double ThreeWireWord(double targetHz, double compareHz)
{
    return targetHz * 16384 / compareHz - 8192;
}

// Rounds half up and expects a word that is not negative, because the result is unsigned.
std::uint32_t RoundWord(double word)
{
    return static_cast<std::uint32_t>(std::trunc(word + 0.5));
}

// Returns the smallest divider, starting at 2, whose compare frequency is low enough and whose
// word is above the lower limit. Raising the divider lowers the compare frequency and, for a
// positive target, raises the word, so both conditions are approached from the same side. If
// neither is reached, the last divider tried is returned with its word.
PlainDivider FindPlainDivider(double crystalHz, double targetHz, const ThreeWireSynthConstants& c)
{
    PlainDivider d{1, 0};
    double fref = 0;
    do {
        ++d.divider;
        fref = crystalHz / d.divider;
        d.word = ThreeWireWord(targetHz, fref);
    } while (!(fref <= kThreeWireCompareLimitHz && AboveWordLow(d.word, c)) && d.divider < kLastDividerTried);
    return d;
}

// Looks for a divider that puts the local oscillator on a whole or half multiple of the compare
// frequency close to the wanted one. A first pass finds the smallest error and a second returns
// the first divider that reaches it, so the smallest divider wins a tie. The second pass has its
// own divider range and word limit; if nothing passes there, the default result comes back and its
// usable flag tells the caller.
OptimalFrequency FindOptimalFrequency(double crystalHz, double rfHz, double offsetHz, double targetHz,
                                      const ThreeWireSynthConstants& c)
{
    const double lo = rfHz + offsetHz;
    auto candidate = [&](int k) {
        OptimalFrequency o;
        o.divider = k;
        o.compareHz = crystalHz / k;
        // Rounds the ratio to the nearest half: 10.3 becomes floor(21.1) / 2 = 10.5, and 10.2
        // becomes floor(20.9) / 2 = 10.
        const double n = std::floor(2 * (lo / o.compareHz + 0.25)) / 2;
        o.word = targetHz * 16384 * n / lo - 8192;
        // Takes the offset off again, turning the oscillator frequency back into an RF frequency.
        o.frequencyHz = n * o.compareHz - offsetHz;
        // Whole Hz make near-equal candidates tie.
        o.error = std::fabs(std::trunc((rfHz - 250) - o.frequencyHz));
        const bool inWindow = o.compareHz > kOptimalCompareLowHz && o.compareHz < kOptimalCompareHighHz;
        if (!inWindow || o.word < kThreeWireWordLow || o.word > kThreeWireWordHighOptimal)
            o.error = kOptimalUnusableError;
        return o;
    };
    double best = kOptimalUnusableError;
    for (int k = 1; k <= c.optimalLastK; ++k)
        best = std::min(best, candidate(k).error);
    // Without a usable candidate there is nothing to move to: the caller keeps the entered
    // frequency rather than a divider outside the windows.
    if (best >= kOptimalUnusableError)
        return {};
    for (int k = 2; k <= c.optimalLastDivider; ++k) {
        OptimalFrequency o = candidate(k);
        // The exact comparison of doubles works because candidate repeats the same calculation for
        // the same k.
        if (o.compareHz < kOptimalCompareHighHz && AboveWordLow(o.word, c) && o.error == best) {
            o.usable = true;
            return o;
        }
    }
    return {};
}

// Drops the fraction, keeps the divider bits the chip has and moves them above the three low bits:
// divider 12 gives 0x60.
std::uint32_t PllValue(double divider, const ThreeWireSynthConstants& c)
{
    return (static_cast<std::uint32_t>(std::trunc(divider)) & c.pllDividerMask) * 8;
}

ThreeWireFreqResult CalcThreeWireFrequencies(const ThreeWireFreqInput& in, const ThreeWireSynthConstants& c)
{
    ThreeWireFreqResult r;
    // The receive oscillator sits one IF below or above the wanted signal, depending on the side
    // chosen.
    auto receiveLo = [&](double rf) { return in.lowLo ? rf - in.receiveIfHz : rf + in.receiveIfHz; };
    // The transmit word stands for the lower of the two tones: 433.92 MHz with 64 kHz separation
    // gives 433.888 MHz.
    auto transmitLo = [&](double rf) { return rf - in.separationHz / 2; };

    const double loA = in.aTx ? transmitLo(in.rfAHz) : receiveLo(in.rfAHz);
    const PlainDivider plain = FindPlainDivider(in.crystalHz, loA, c);
    // Both directions start on the plain divider. The optimal search below replaces the receive
    // one and leaves the transmit one alone.
    r.referenceDivider = r.txReferenceDivider = plain.divider;
    r.freqA = RoundWord(plain.word);

    double rfB = in.rfBHz;
    if (in.optimal) {
        const double offset = in.lowLo ? -in.optimalIfHz : in.optimalIfHz;
        const OptimalFrequency o = FindOptimalFrequency(in.crystalHz, in.rfAHz, offset, loA, c);
        // Without a usable result the plain divider and word for A remain in force, and the user
        // gets a message.
        if (!o.usable) {
            r.messages.emplace_back(kMsgOptimalUnable);
        } else {
            r.referenceDivider = o.divider;
            r.moved = true;
            // B moves to the same RF frequency as A, so the word for B below is calculated from
            // the new value.
            r.rfHz = rfB = o.frequencyHz;
            // A transmitting A keeps its plain word, which belongs to the transmit divider.
            if (!in.aTx)
                r.freqA = RoundWord(o.word);
        }
    }

    const double loB = in.bTx ? transmitLo(rfB) : receiveLo(rfB);
    // B has to be calculated with the divider of its own direction; with the other one the word
    // would stand for a different frequency.
    const double wordB = ThreeWireWord(loB, in.crystalHz / (in.bTx ? r.txReferenceDivider : r.referenceDivider));
    // Outside the limits freqB stays empty, and callers use that to leave the old bytes alone.
    if (wordB >= kThreeWireWordLow && wordB <= kThreeWireWordHighB)
        r.freqB = RoundWord(wordB);
    else
        r.messages.emplace_back(kMsgFreqBOutOfLimit);

    // Same scale as the words, on the transmit divider: 64 kHz at a compare frequency of 1228800
    // Hz is 853.3 units before the cap.
    double sep = in.separationHz * 16384 / (in.crystalHz / r.txReferenceDivider);
    if (sep > kThreeWireSeparationMax) {
        r.messages.emplace_back(kMsgSeparationTooLarge);
        // The largest value is still stored after the message, so fsep is filled in either way.
        sep = kThreeWireSeparationMax;
    }
    r.fsep = RoundWord(sep);
    return r;
}

// --- Modem rate rule ----------------------------------------------------------------------------

int BaudCode(double rateKBaud, int maxCode)
{
    // Counts the thresholds 0.9, 1.8, 3.6, 7.2 and so on that the rate reaches. 9.6 kBaud passes
    // four and gives code 4; a maxCode of 5 stops the count at 14.4 kBaud and above.
    int code = 0;
    for (double limit = 0.9; code < maxCode && rateKBaud >= limit; limit *= 2)
        ++code;
    return code;
}

// The code plus one is the divider ModemRate applies. 12 MHz itself still belongs to code 2, and
// crystals between the ranges or above 16 MHz have no code.
std::optional<int> CrystalCode(double x)
{
    if (x >= 3 && x <= 4)
        return 0;
    if (x >= 6 && x <= 8)
        return 1;
    if (x >= 9 && x <= 12)
        return 2;
    if (x > 12 && x <= 16)
        return 3;
    return std::nullopt;
}

double ModemRate(int baudCode, double crystalMHz, int crystalCode)
{
    // Scales from 0.6 kBaud at a 3.6864 MHz crystal. Baud code 4 gives 9.6 there, and also with
    // 14.7456 MHz and crystal code 3, where the factor 4 and the divider 4 cancel.
    const double r = 0.6 * std::pow(2.0, baudCode) * (crystalMHz / 3.6864) / (crystalCode + 1);
    return std::clamp(r, 0.6, 76.8);
}

// --- Settings -----------------------------------------------------------------------------------

ThreeWireSettings QX9372Settings(const CConfig& c)
{
    ThreeWireSettings s;
    s.crystalMHz = c.qx9372XtalMHz;
    s.rfAMHz = c.qx9372RfAMHz;
    s.rfBMHz = c.qx9372RfBMHz;
    s.sepKHz = c.qx9372FreqSepKHz;
    s.rateKBaud = c.qx9372DataRateKBaud;
    s.dataFormat = c.qx9372DataFormat;
    s.outputPowerDbm = c.qx9372OutputPowerDbm;
    s.modulationShape = c.qx9372ModulationShape;
    s.lock = c.qx9372LockIndicator;
    s.mode = c.qx9372Mode;
    s.xtalExternal = c.qx9372XtalExternal;
    s.rfSelect = c.qx9372RfSelect;
    // Both frequencies are marked as transmit here instead of being read from the configuration.
    // The store function accordingly writes no direction back.
    s.aTx = s.bTx = 1;
    return s;
}

// Mirror of QX9372Settings: a field added to one has to be added to the other, or a load and store
// would lose it.
void StoreQX9372Settings(const ThreeWireSettings& s, CConfig& c)
{
    c.qx9372XtalMHz = s.crystalMHz;
    c.qx9372RfAMHz = s.rfAMHz;
    c.qx9372RfBMHz = s.rfBMHz;
    c.qx9372FreqSepKHz = s.sepKHz;
    c.qx9372DataRateKBaud = s.rateKBaud;
    c.qx9372DataFormat = s.dataFormat;
    c.qx9372OutputPowerDbm = s.outputPowerDbm;
    c.qx9372ModulationShape = s.modulationShape;
    c.qx9372LockIndicator = s.lock;
    c.qx9372Mode = s.mode;
    c.qx9372XtalExternal = s.xtalExternal;
    c.qx9372RfSelect = s.rfSelect;
}

ThreeWireSettings QX9327Settings(const CConfig& c)
{
    ThreeWireSettings s;
    s.crystalMHz = c.qx9327XtalMHz;
    s.ppm = c.qx9327XtalPpm;
    s.rfAMHz = c.qx9327RfAMHz;
    s.rfBMHz = c.qx9327RfBMHz;
    s.sepKHz = c.qx9327FreqSepKHz;
    s.rateKBaud = c.qx9327DataRateKBaud;
    s.dataFormat = c.qx9327DataFormat;
    s.outputPowerDbm = c.qx9327OutputPowerDbm;
    s.modulationShape = c.qx9327ModulationShape;
    s.lock = c.qx9327LockIndicator;
    s.ifRssi = c.qx9327IfRssi;
    s.mode = c.qx9327OperatorMode;
    s.xtalExternal = c.qx9327XtalExternal;
    s.rfSelect = c.qx9327RfSelect;
    s.aTx = c.qx9327RfATx;
    s.bTx = c.qx9327RfBTx;
    s.accurate = c.qx9327Accurate;
    s.optimal = c.qx9327OptimalFreq;
    s.lowLo = c.qx9327LowSideLo;
    s.lowCurrent = c.qx9327LowCurrent;
    return s;
}

// Mirror of QX9327Settings, including the two direction flags that the QX9372 pair does not keep.
void StoreQX9327Settings(const ThreeWireSettings& s, CConfig& c)
{
    c.qx9327XtalMHz = s.crystalMHz;
    c.qx9327XtalPpm = s.ppm;
    c.qx9327RfAMHz = s.rfAMHz;
    c.qx9327RfBMHz = s.rfBMHz;
    c.qx9327FreqSepKHz = s.sepKHz;
    c.qx9327DataRateKBaud = s.rateKBaud;
    c.qx9327DataFormat = s.dataFormat;
    c.qx9327OutputPowerDbm = s.outputPowerDbm;
    c.qx9327ModulationShape = s.modulationShape;
    c.qx9327LockIndicator = s.lock;
    c.qx9327IfRssi = s.ifRssi;
    c.qx9327OperatorMode = s.mode;
    c.qx9327XtalExternal = s.xtalExternal;
    c.qx9327RfSelect = s.rfSelect;
    c.qx9327RfATx = s.aTx;
    c.qx9327RfBTx = s.bTx;
    c.qx9327Accurate = s.accurate;
    c.qx9327OptimalFreq = s.optimal;
    c.qx9327LowSideLo = s.lowLo;
    c.qx9327LowCurrent = s.lowCurrent;
}

// --- Tables -------------------------------------------------------------------------------------

namespace {

// Power and current tables by truncated output power, from -20 dBm up.
constexpr std::uint8_t kQX9372PaLow[33] = {0x01, 0x01, 0x01, 0x02, 0x02, 0x02, 0x02, 0x03, 0x03, 0x04, 0x04,
                                           0x05, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0C, 0x0D, 0x0F, 0x40,
                                           0x50, 0x50, 0x60, 0x70, 0x80, 0x90, 0xA0, 0xC0, 0xE0, 0xF0, 0xFF};
// Reaches 0xFF at index 28, which is 8 dBm; the entries above repeat it, and CalcQX9372 warns from
// 9 dBm on.
constexpr std::uint8_t kQX9372PaHigh[33] = {0x02, 0x02, 0x02, 0x03, 0x03, 0x04, 0x04, 0x05, 0x05, 0x06, 0x06,
                                            0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0D, 0x0E, 0x0F, 0x40, 0x50, 0x60,
                                            0x70, 0x80, 0x90, 0xA0, 0xC0, 0xE0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
constexpr double kQX9372MaLow[33] = {5.5,  5.5,  5.5,  5.7,  5.7,  5.7,  5.7,  6.0,  6.0,  6.2,  6.2,
                                     6.5,  6.5,  6.8,  7.0,  7.3,  7.5,  7.8,  8.3,  8.5,  9.1,  10.5,
                                     11.5, 11.5, 12.4, 13.3, 14.2, 15.1, 15.9, 17.6, 19.2, 20.0, 23.3};
constexpr double kQX9372MaHigh[33] = {8.0,  8.0,  8.0,  8.3,  8.3,  8.5,  8.5,  8.7,  8.7,  8.9,  8.9,
                                      9.1,  9.4,  9.6,  9.8,  10.0, 10.4, 10.6, 10.9, 13.4, 14.2, 15.0,
                                      15.7, 16.3, 17.0, 17.7, 19.1, 20.0, 24.9, 24.9, 24.9, 24.9, 24.9};

constexpr std::uint8_t kQX9327PaLow[31] = {0x01, 0x01, 0x02, 0x02, 0x02, 0x03, 0x03, 0x03, 0x04, 0x04, 0x05,
                                           0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0E, 0x0F, 0x40,
                                           0x50, 0x50, 0x60, 0x70, 0x80, 0x90, 0xC0, 0xE0, 0xFF};
// Full scale starts at index 25, which is 5 dBm, one entry before the warning in CalcQX9327.
constexpr std::uint8_t kQX9327PaHigh[31] = {0x02, 0x02, 0x03, 0x03, 0x04, 0x05, 0x05, 0x06, 0x07, 0x08, 0x09,
                                            0x0B, 0x0C, 0x0D, 0x0F, 0x40, 0x50, 0x50, 0x60, 0x70, 0x80, 0x90,
                                            0xB0, 0xC0, 0xF0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
constexpr double kQX9327MaLow[31] = {6.9,  6.9,  7.1,  7.1,  7.1,  7.4,  7.4,  7.4,  7.6,  7.6,  7.9,
                                     7.9,  8.2,  8.4,  8.7,  8.9,  9.2,  9.4,  9.7,  10.2, 10.4, 11.8,
                                     12.8, 12.8, 13.8, 14.8, 15.8, 16.8, 20.0, 22.1, 26.7};
constexpr double kQX9327MaHigh[31] = {8.6,  8.6,  9.0,  9.0,  9.1,  9.3,  9.3,  9.5,  9.7,  9.9,  10.1,
                                      10.4, 10.6, 10.8, 11.1, 13.8, 14.5, 14.5, 15.1, 15.8, 16.5, 17.2,
                                      18.5, 19.2, 21.3, 25.4, 25.4, 25.4, 25.4, 25.4, 25.4};

// Index of the truncated power in a table from -20 dBm to `maxDbm`, or -1 outside it.
int PowerIndex(double dbm, int maxDbm)
{
    // The upper limit must match the table: 12 for the 33-entry tables and 10 for the 31-entry
    // ones. A larger limit would read past the end. NaN fails the test and gives -1.
    const double p = std::trunc(dbm);
    if (!(p >= -20 && p <= maxDbm))
        return -1;
    return static_cast<int>(p) + 20;
}

double CrystalCoreCurrent(double crystalMHz)
{
    return crystalMHz <= 8 ? 0.03 : crystalMHz <= 14 ? 0.08 : 0.105;
}

// "%2.1f" and "%3.1f" give the same text for every value in the tables.
std::string Format(double v)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%3.1f", v);
    return buf;
}

// Markers in the component tables for the texts shown instead of a value.
constexpr double kTbd = -1, kNotApplicable = -2;

std::string PartText(double v)
{
    // The markers are stored constants and not computed results, so comparing them exactly is
    // fine.
    if (v == kTbd)
        return "TBD";
    if (v == kNotApplicable)
        return "N.A";
    return Format(v);
}

// Puts the most significant byte first, which matches the order of the register addresses.
void SetWord24(std::uint32_t* regs, int first, std::uint32_t word)
{
    regs[first] = (word >> 16) & 0xFF;
    regs[first + 1] = (word >> 8) & 0xFF;
    regs[first + 2] = word & 0xFF;
}

// Converts the settings from MHz and kHz to Hz, runs the shared calculation and spreads the words
// over the image from the three given indices. The bytes of B stay as they were when its word was
// refused, while the separation is written in any case.
ThreeWireFreqResult Frequencies(const ThreeWireSettings& s, double receiveIfHz, const ThreeWireSynthConstants& c,
                                std::uint32_t* regs, int freqA, int freqB, int fsep)
{
    ThreeWireFreqInput in;
    in.crystalHz = s.crystalMHz * 1e6;
    in.rfAHz = s.rfAMHz * 1e6;
    in.rfBHz = s.rfBMHz * 1e6;
    in.separationHz = s.sepKHz * 1000;
    in.aTx = s.aTx != 0;
    in.bTx = s.bTx != 0;
    in.receiveIfHz = receiveIfHz;
    in.lowLo = s.lowLo != 0;
    in.optimal = s.optimal != 0;
    ThreeWireFreqResult r = CalcThreeWireFrequencies(in, c);
    if (r.freqA)
        SetWord24(regs, freqA, *r.freqA);
    if (r.freqB)
        SetWord24(regs, freqB, *r.freqB);
    regs[fsep] = (r.fsep >> 8) & 0xFF;
    regs[fsep + 1] = r.fsep & 0xFF;
    return r;
}

void AppendAll(std::vector<std::string>& to, const std::vector<std::string>& from)
{
    to.insert(to.end(), from.begin(), from.end());
}

} // namespace

// --- QX9372 -------------------------------------------------------------------------------------

std::uint32_t QX9372Main(int mode, int rfSelect)
{
    // With frequency A selected, modes 0 to 4 give 0x01, 0x1F, 0x1B, 0x19 and 0x11; selecting B
    // adds 0x40.
    std::uint32_t v = 0x01;
    if (mode != 0)
        v |= 0x10;
    if (rfSelect == 1)
        v |= 0x40;
    if (mode >= 1 && mode <= 3)
        v |= 0x08;
    if (mode == 1)
        v |= 0x04;
    if (mode == 1 || mode == 2)
        v |= 0x02;
    return v;
}

// Fills the image entry by entry, with `currentMa` going back unchanged for an unknown mode or for
// a transmit power outside the table.
ThreeWireOutcome CalcQX9372(const ThreeWireSettings& in, QX9372Regs& regs, double currentMa)
{
    ThreeWireSettings s = in;
    ThreeWireOutcome out;
    const double active = s.ActiveRfMHz();
    const bool high = active >= 500;

    regs[0] = QX9372Main(s.mode, s.rfSelect);
    // Both frequencies are transmit frequencies on the one divider of A.
    s.aTx = s.bTx = 1;
    // With the search off the frequencies cannot move, so the active frequency and band taken at
    // the top stay valid. As both directions are transmit, the receive IF passed below has no
    // effect.
    s.optimal = 0;
    const ThreeWireFreqResult f = Frequencies(s, 150000, kQX9372Synth, regs.data(), 1, 4, 7);
    AppendAll(out.messages, f.messages);
    out.referenceDivider = out.txReferenceDivider = f.txReferenceDivider;

    regs[9] = active <= 500 ? 0x81 : 0xF3;
    regs[10] = s.xtalExternal == 1 ? 1 : 0;
    if (const int i = PowerIndex(s.outputPowerDbm, 12); i >= 0) {
        regs[11] = high ? kQX9372PaHigh[i] : kQX9372PaLow[i];
        if (high && i - 20 >= 9)
            out.messages.emplace_back("Max output power is 8 dBm for this frequency choice");
    }
    regs[12] = PllValue(f.txReferenceDivider, kQX9372Synth);
    static constexpr std::uint32_t kLock[4] = {0x10, 0x20, 0x80, 0x00};
    // A lock choice outside the table leaves the old entry.
    if (s.lock >= 0 && s.lock < 4)
        regs[13] = kLock[s.lock];
    regs[14] = 0x26;

    const int baud = BaudCode(s.rateKBaud, 7);
    if (const auto xc = CrystalCode(s.crystalMHz)) {
        // The crystal code takes bits 1..0, the data format starts at bit 2 and the baud code at
        // bit 4. 9.6 kBaud, format 1 and 14.7456 MHz give 3 | 4 | 0x40 = 0x47.
        regs[15] = static_cast<std::uint32_t>(*xc | s.dataFormat << 2 | baud << 4);
        // Format 2 keeps the entered rate; the others take the rate the codes produce.
        if (s.dataFormat != 2)
            s.rateKBaud = ModemRate(baud, s.crystalMHz, *xc);
    } else {
        out.messages.emplace_back(kMsgXtalRange);
    }
    std::uint32_t fsctrl = 0x01;
    if (s.modulationShape == 1 || s.modulationShape == 3)
        fsctrl |= 0x02;
    if (s.modulationShape == 2 || s.modulationShape == 3)
        fsctrl |= 0x0C;
    regs[16] = fsctrl;
    // Judged on the corrected rate, so it has to follow the modem step.
    const bool slow = s.rateKBaud <= 19.2;
    regs[25] = slow ? 0x40 : 0x44;
    regs[28] = slow ? 0x25 : 0x3F;

    // Match and VCO parts of the evaluation board for the active band.
    static constexpr double kParts[3][4] = {{5.6, 2.5, 4.7, 5.6}, {33.0, 6.2, 12.0, 6.8}, {56.0, 20.0, 5.6, 8.2}};
    // Frequencies outside the three bands leave the pointer null, and the four parts then read
    // "TBD".
    const double* row = active >= 860 && active <= 930   ? kParts[0]
                        : active >= 390 && active <= 440 ? kParts[1]
                        : active >= 300 && active <= 330 ? kParts[2]
                                                         : nullptr;
    static constexpr const char* kNames[4] = {"L1", "L2", "C1", "C2"};
    for (int i = 0; i < 4; ++i)
        out.components.push_back({kNames[i], PartText(row ? row[i] : kTbd), i < 2 ? "nH" : "pF"});

    // Mode 0 is transmit on this chip, so it is the one that uses the power table.
    switch (s.mode) {
    case 0:
        if (const int i = PowerIndex(s.outputPowerDbm, 12); i >= 0)
            currentMa = high ? kQX9372MaHigh[i] : kQX9372MaLow[i];
        break;
    case 1: currentMa = 0.0002; break;
    case 2: currentMa = CrystalCoreCurrent(s.crystalMHz); break;
    case 3: currentMa = 0.4; break;
    case 4: currentMa = active < 500 ? 4.0 : 5.0; break;
    default: break;
    }
    out.currentMa = currentMa;
    out.rfAMHz = s.rfAMHz;
    out.rfBMHz = s.rfBMHz;
    out.rateKBaud = s.rateKBaud;
    return out;
}

// --- QX9327 -------------------------------------------------------------------------------------

std::uint32_t QX9327Main(int mode, int rfSelect)
{
    // With frequency A selected, modes 0 to 5 give 0x11, 0xA1, 0x3F, 0x3B, 0x39 and 0x31;
    // selecting B adds 0x40.
    std::uint32_t v = 0x01;
    if (mode == 1)
        v |= 0x80;
    if (rfSelect == 1)
        v |= 0x40;
    if (mode != 0)
        v |= 0x20;
    if (mode != 1)
        v |= 0x10;
    if (mode >= 2 && mode <= 4)
        v |= 0x08;
    if (mode == 2)
        v |= 0x04;
    if (mode == 2 || mode == 3)
        v |= 0x02;
    return v;
}

std::uint32_t QX9327Current(int mode, double activeRfMHz, bool lowCurrent)
{
    // The low-current choice affects the other modes only; transmit has one value per band.
    const bool tx = mode == 1;
    if (activeRfMHz <= 320)
        return tx ? 0x91 : lowCurrent ? 0x80 : 0x84;
    if (activeRfMHz <= 500)
        return tx ? 0x81 : lowCurrent ? 0x40 : 0x44;
    return tx ? 0xF3 : lowCurrent ? 0x88 : 0x8C;
}

// Mode 1 is transmit. The dividers differ after a successful optimal search, so the word has to
// follow the direction.
std::uint32_t QX9327Pll(int mode, double referenceDivider, double txReferenceDivider)
{
    return PllValue(mode == 1 ? txReferenceDivider : referenceDivider, kQX9327Synth);
}

ThreeWireOutcome CalcQX9327(const ThreeWireSettings& in, QX9327Regs& regs, double currentMa)
{
    ThreeWireSettings s = in;
    ThreeWireOutcome out;
    const bool externalIf = s.ifRssi == 1;

    // With an external IF the check on the 150 kHz stage does not apply. Otherwise twice the error
    // may reach 45000 Hz: 900 MHz at 25 ppm is exactly at the limit and passes.
    if (!externalIf) {
        const double u = s.ActiveRfMHz() * s.ppm;
        if (!(150000 - 2 * u >= 105000 && 150000 + 2 * u <= 195000))
            out.messages.emplace_back(kMsgUncertainty);
    }
    regs[0] = QX9327Main(s.mode, s.rfSelect);

    const ThreeWireFreqResult f = Frequencies(s, externalIf ? 10.7e6 : 150000, kQX9327Synth, regs.data(), 1, 4, 7);
    AppendAll(out.messages, f.messages);
    out.referenceDivider = f.referenceDivider;
    out.txReferenceDivider = f.txReferenceDivider;
    // From here on both frequencies are the one the search found, and the band, current and
    // component choices use it.
    if (f.moved)
        s.rfAMHz = s.rfBMHz = f.rfHz / 1e6;
    const double active = s.ActiveRfMHz();
    const bool high = active >= 500;

    regs[9] = QX9327Current(s.mode, active, s.lowCurrent != 0);
    if (const int i = PowerIndex(s.outputPowerDbm, 10); i >= 0) {
        regs[10] = high ? kQX9327PaHigh[i] : kQX9327PaLow[i];
        if (high && i - 20 >= 6)
            out.messages.emplace_back("Max output power is 5 dBm for this frequency choice");
    }
    regs[11] = QX9327Pll(s.mode, f.referenceDivider, f.txReferenceDivider);
    static constexpr std::uint32_t kLock[5] = {0x10, 0x20, 0x80, 0xA0, 0x00};
    if (s.lock >= 0 && s.lock < 5)
        regs[12] = kLock[s.lock];
    regs[13] = 0x26;

    // MODEM2: the peak level offset from the modem clock (kHz) and the IF uncertainty window. A
    // window of zero or less width (a large RF times ppm) has no offset: the register keeps its value.
    const double x = s.crystalMHz;
    // Stays empty for crystals between 4 and 6 or between 8 and 9 MHz, and entry 14 then keeps its
    // value.
    std::optional<double> clockMHz;
    if (x <= 4)
        clockMHz = x;
    else if (x >= 6 && x <= 8)
        clockMHz = x / 2;
    else if (x >= 9 && x <= 12)
        clockMHz = x / 3;
    else if (x > 12)
        clockMHz = s.rateKBaud < 24 ? x / 4 : s.rateKBaud < 57.6 ? x / 2 : x;
    // The window in kHz, reduced on both sides by the crystal error: 433 MHz at 20 ppm leaves
    // 132.68.
    const double l = (150000 - 2 * s.rfAMHz * s.ppm) / 1000;
    if (clockMHz && l > 0 && l + s.sepKHz / 2 > 0) {
        const double fk = 1000 * *clockMHz;
        // With that window, a 3.6864 MHz crystal and 64 kHz separation the offset is 27.78 -
        // 13.99, rounded to 14, so the entry becomes 0x8E.
        regs[14] = 0x80 + static_cast<std::uint32_t>(std::trunc(fk / l - 0.625 * fk / (l + s.sepKHz / 2) + 0.5));
    }
    regs[15] = s.accurate ? 0x6F : 0x69;

    const int baud = BaudCode(s.rateKBaud, 5);
    if (auto xc = CrystalCode(x)) {
        // The baud code stops at 5, so higher rates come from a smaller crystal divider. With
        // 14.7456 MHz, code 5 gives 38.4 kBaud with crystal code 1 and 76.8 kBaud with crystal
        // code 0.
        if (x >= 12 && s.rateKBaud >= 57.6)
            xc = 0;
        else if (x >= 12 && s.rateKBaud >= 24)
            xc = 1;
        regs[16] = static_cast<std::uint32_t>(*xc | s.dataFormat << 2 | baud << 4);
        if (s.dataFormat != 2)
            s.rateKBaud = ModemRate(baud, x, *xc);
    } else {
        out.messages.emplace_back(kMsgXtalRange);
    }
    regs[17] = s.rfAMHz >= 500 && s.rfBMHz >= 500 ? 0x10 : 0x70;
    regs[18] = 0x01;
    // Low current clears the band-dependent bits; the IF, RSSI and crystal bits are added on top
    // in either case.
    std::uint32_t frontEnd = s.lowCurrent ? 0x00 : active <= 500 ? 0x10 : 0x30;
    if (s.ifRssi == 0)
        frontEnd |= 0x02;
    if (externalIf)
        frontEnd |= 0x04;
    if (s.xtalExternal == 1)
        frontEnd |= 0x01;
    regs[34] = frontEnd;
    regs[35] = 0x00;
    // Uses the rate after the modem step has corrected it.
    regs[29] = s.rateKBaud <= 4.8 ? 0x25 : 0x3F;

    // Component values.
    static constexpr double kVcoSeries[] = {3.3, 4.7, 5.6, 6.8, 8.2, 10, 12, 15, 18, 22, 27, 33, 39, 47, 56, 68};
    double l101;
    if (active >= 300 && active <= 330)
        l101 = 56.0;
    else if (active >= 410 && active <= 450)
        l101 = 33.0;
    else if (active > 450 && active <= 500)
        l101 = 27.0;
    else if (active > 500 && active <= 550)
        l101 = 22.0;
    else if (active > 868)
        l101 = 4.7;
    else
        l101 = SnapToSeries(kVcoSeries, 16, 195.021225 * std::exp(-0.0042 * active));
    static constexpr double kParts[3][5] = {
        {120.0, 2.5, 10.0, kNotApplicable, 4.7}, {68.0, 6.2, 15.0, 8.2, 5.6}, {39.0, 20.0, 8.2, 2.2, 5.6}};
    // These bands are separate from those of L101, so a frequency can have a value for L101 while
    // the other five parts read "TBD".
    const double* row = active > 795 && active <= 1000   ? kParts[0]
                        : active > 390 && active <= 490  ? kParts[1]
                        : active >= 300 && active <= 340 ? kParts[2]
                                                         : nullptr;
    out.components.push_back({"L101", PartText(l101), "nH"});
    static constexpr const char* kNames[5] = {"L32", "L41", "C31", "C41", "C42"};
    for (int i = 0; i < 5; ++i)
        out.components.push_back({kNames[i], PartText(row ? row[i] : kTbd), i < 2 ? "nH" : "pF"});

    switch (s.mode) {
    case 0: currentMa = active < 500 ? (s.lowCurrent ? 7.7 : 9.5) : (s.lowCurrent ? 9.9 : 12.0); break;
    case 1:
        // A power outside the table leaves the caller's estimate in place.
        if (const int i = PowerIndex(s.outputPowerDbm, 10); i >= 0)
            currentMa = high ? kQX9327MaHigh[i] : kQX9327MaLow[i];
        break;
    case 2: currentMa = 0.0002; break;
    case 3: currentMa = CrystalCoreCurrent(x); break;
    case 4: currentMa = 0.86; break;
    case 5: currentMa = active < 500 ? 5.0 : 6.0; break;
    default: break;
    }
    out.currentMa = currentMa;
    out.rfAMHz = s.rfAMHz;
    out.rfBMHz = s.rfBMHz;
    out.rateKBaud = s.rateKBaud;
    return out;
}

namespace {

// The mode column is added only when a text is given, for registers whose value depends on the
// mode.
std::string Line(unsigned address, unsigned value, const char* mode = nullptr)
{
    char buf[64];
    if (mode)
        std::snprintf(buf, sizeof buf, "%02X\t\t%02X\t%s\n", address, value, mode);
    else
        std::snprintf(buf, sizeof buf, "%02X\t\t%02X\n", address, value);
    return buf;
}

constexpr const char* kRegisterHeader = "\nRegister:\tData:\tmode:\n";

} // namespace

std::string QX9372RegisterText(const ThreeWireSettings& s, const QX9372Regs& regs)
{
    static constexpr const char* kModes[5] = {"TX", "PD", "XOSC Core Only", "XOSC Core & Bias",
                                              "XOSC Core, Bias & Synth"};
    std::string out = kRegisterHeader;
    // The first register is listed once per mode and computed afresh, because entry 0 holds just
    // the selected mode.
    for (int m = 0; m < 5; ++m)
        out += Line(0x00, QX9372Main(m, s.rfSelect), kModes[m]);
    for (int i = 1; i <= 14; ++i)
        out += Line(static_cast<unsigned>(i), regs[i]);
    // From here index and address part ways. The pairs must match the last four entries of
    // kQX9372WriteOrder.
    out += Line(0x11, regs[15]);
    out += Line(0x13, regs[16]);
    out += Line(0x1C, regs[25]);
    out += Line(0x42, regs[28]);
    return out;
}

std::string QX9327RegisterText(const ThreeWireSettings& s, const QX9327Regs& regs, double referenceDivider,
                               double txReferenceDivider)
{
    enum { RX = 0, TX = 1 };
    // Maps a selection number to its frequency, 1 being B.
    auto active = [&s](int select) { return select == 1 ? s.rfBMHz : s.rfAMHz; };
    std::string out = kRegisterHeader;
    // Receive on the frequency marked receive, transmit on the other; the selection of the
    // transmit line stays for the idle modes and CURRENT.
    const int rxSelect = s.aTx == 0 ? 0 : 1;
    // If A receives, B is listed as the transmit frequency, and the other way round, whatever
    // direction flag B has.
    const int txSelect = 1 - rxSelect;
    out += Line(0x00, QX9327Main(RX, rxSelect), "RX");
    out += Line(0x00, QX9327Main(TX, txSelect), "TX");
    static constexpr const char* kIdle[4] = {"PD", "XOSC Core Only", "XOSC Core & Bias", "XOSC Core, Bias & Synth"};
    for (int m = 2; m < 6; ++m)
        out += Line(0x00, QX9327Main(m, txSelect), kIdle[m - 2]);
    for (int i = 1; i <= 8; ++i)
        out += Line(static_cast<unsigned>(i), regs[i]);
    out += Line(0x09, QX9327Current(TX, active(txSelect), s.lowCurrent != 0), "TX");
    // The "else" line covers the modes other than TX, yet it takes its band from the same
    // frequency as the line above.
    out += Line(0x09, QX9327Current(RX, active(txSelect), s.lowCurrent != 0), "else");
    // Address 0x0A is held in entry 34, so the entries from 10 up are shifted by one address.
    out += Line(0x0A, regs[34]);
    out += Line(0x0B, regs[10]);
    out += Line(0x0C, QX9327Pll(TX, referenceDivider, txReferenceDivider), "TX");
    out += Line(0x0C, QX9327Pll(RX, referenceDivider, txReferenceDivider), "else");
    // Entries 12 to 18 go to addresses 0x0D to 0x13.
    for (int i = 12; i <= 18; ++i)
        out += Line(static_cast<unsigned>(i + 1), regs[i]);
    out += Line(0x1C, regs[35]);
    out += Line(0x42, regs[29]);
    return out;
}

// Pairs of image index and chip address, in the order of writing. The first 15 are equal on both
// sides, and four scattered ones make up the 19.
const std::array<RegWrite, 19> kQX9372WriteOrder = [] {
    std::array<RegWrite, 19> w{};
    for (int i = 0; i <= 14; ++i)
        w[i] = {i, static_cast<std::uint8_t>(i)};
    w[15] = {15, 0x11};
    w[16] = {16, 0x13};
    w[17] = {25, 0x1C};
    w[18] = {28, 0x42};
    return w;
}();

// The counter makes 10 + 1 + 10 + 2 = 23 pairs, which has to equal the array size. A pair added
// without enlarging the array would be written past its end.
const std::array<RegWrite, 23> kQX9327WriteOrder = [] {
    std::array<RegWrite, 23> w{};
    int n = 0;
    for (int i = 0; i <= 9; ++i)
        w[n++] = {i, static_cast<std::uint8_t>(i)};
    w[n++] = {34, 0x0A};
    // The address is one above the index, because entry 34 took 0x0A.
    for (int i = 10; i <= 19; ++i)
        w[n++] = {i, static_cast<std::uint8_t>(i + 1)};
    w[n++] = {35, 0x1C};
    w[n++] = {29, 0x42};
    return w;
}();

} // namespace vnt::old
