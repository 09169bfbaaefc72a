/*
 * Turns the user's radio settings into a register image, component values, a current estimate and
 * messages, and formats that image for the device and for a C source file. CalcQX9345 does the
 * main work on a private copy of the settings: frequencies come first, because a moved frequency
 * and the resulting reference divider feed the later steps, and the modem rate is settled before
 * the delay that depends on it. A step that finds its input out of range leaves the old register
 * entry in place, so the image passed in must already hold usable values. QX9345Writes and
 * QX9345RegisterText then read the finished image. The small bit builders are separate functions
 * so that the text output can show both RX and TX words whatever mode is selected.
 */
#include "oldstudio/calc/qx9345.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <optional>

#include "oldstudio/core/config.h"

namespace vnt::old {

namespace {

// The mode numbers are copied unchanged from and to CConfig, so renumbering them would change the
// meaning of stored settings.
enum { RX = 0, TX = 1, PD = 2, XoscCore = 3, XoscBias = 4, XoscSynth = 5 };
enum { RssiEnabled = 0, ExternalIf = 1 };

// Power and TX current by truncated output power from -20 to 10 dBm.
constexpr std::uint8_t kPaLow[31] = {0x02, 0x02, 0x02, 0x02, 0x02, 0x02, 0x03, 0x03, 0x04, 0x04, 0x05,
                                     0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0D, 0x0E, 0x40, 0x50,
                                     0x60, 0x60, 0x70, 0x80, 0x90, 0xB0, 0xC0, 0xE0, 0xFF};
// Index 20 is 0 dBm. This table reaches 0xFF at index 24, which is 4 dBm, and stays there; the
// power message in CalcQX9345 starts one entry later.
constexpr std::uint8_t kPaHigh[31] = {0x02, 0x02, 0x03, 0x03, 0x04, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09,
                                      0x0A, 0x0B, 0x0C, 0x0E, 0x0F, 0x50, 0x60, 0x70, 0x80, 0xA0, 0xC0,
                                      0xE0, 0xF0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
constexpr double kMaLow[31] = {21.7, 21.7, 21.7, 21.7, 21.7, 21.7, 21.9, 21.9, 22.2, 22.2, 22.4,
                               22.4, 22.7, 22.9, 23.2, 23.5, 23.8, 24.0, 24.5, 24.9, 26.0, 27.0,
                               28.0, 28.0, 28.9, 30.0, 31.0, 33.2, 34.3, 36.7, 42.8};
constexpr double kMaHigh[31] = {24.2, 24.2, 24.4, 24.8, 24.6, 24.6, 24.8, 25.0, 25.2, 25.4, 25.7,
                                25.9, 26.0, 26.2, 26.6, 26.8, 29.3, 29.9, 30.5, 31.0, 32.1, 33.1,
                                34.2, 34.7, 38.5, 38.5, 38.5, 38.5, 38.5, 38.5, 38.5};

// Truncation goes toward zero, so 3.7 dBm gives index 23 and -20.9 dBm still gives index 0. The
// negated range test also sends NaN to -1, which callers take as "keep the old value".
int PowerIndex(double dbm)
{
    const double p = std::trunc(dbm);
    if (!(p >= -20 && p <= 10))
        return -1;
    return static_cast<int>(p) + 20;
}

// Rounds half up, for values that are not negative: the result is unsigned.
std::uint32_t Rounded(double v)
{
    return static_cast<std::uint32_t>(std::trunc(v + 0.5));
}

// The modem clock (MHz) for a crystal and data rate; empty between the accepted crystal ranges.
std::optional<double> ModemClock(double x, double r)
{
    // Between 12 and 16 MHz the divider falls as the rate rises. A 14.7456 MHz crystal gives
    // 3.6864 MHz at 9.6 kBaud, 7.3728 MHz at 38.4 kBaud and the full clock at 76.8 kBaud.
    const bool mid = r >= 24 && r < 57.6, fast = r >= 57.6;
    if (x <= 4)
        return x;
    if (x >= 6 && x <= 8)
        return mid ? x : x / 2;
    if (x >= 9 && x <= 12)
        return x / 3;
    if (x > 12 && x <= 16)
        return fast ? x : mid ? x / 2 : x / 4;
    if (x > 16 && x <= 20)
        return x * 0.2;
    if (x > 20)
        return mid ? x / 3 : x / 6;
    return std::nullopt;
}

// The code plus one is the crystal divider, and ModemRate uses it that way. Within the ranges
// accepted here it matches the division in ModemClock, for example code 4 for x * 0.2 and code 5
// for x / 6, so a change to one function needs the same change in the other.
std::optional<int> CrystalClass(double x, double r)
{
    const bool mid = r >= 24 && r < 57.6, fast = r >= 57.6;
    if (x >= 3 && x <= 4)
        return 0;
    if (x >= 6 && x <= 8)
        return mid ? 0 : 1;
    if (x >= 9 && x <= 12)
        return 2;
    if (x > 12 && x <= 16)
        return fast ? 0 : mid ? 1 : 3;
    if (x > 16 && x <= 20)
        return 4;
    if (x > 20)
        return mid ? 2 : 5;
    return std::nullopt;
}

// Stores the least significant byte at the lowest index, the reverse of the helper with the same
// name in threewire.cpp.
void SetWord24(QX9345Regs& regs, int low, std::uint32_t word)
{
    regs[low] = word & 0xFF;
    regs[low + 1] = (word >> 8) & 0xFF;
    regs[low + 2] = (word >> 16) & 0xFF;
}

// The attribute makes the compiler check the arguments against the format. One call adds at most
// 159 characters; anything longer is cut.
__attribute__((format(printf, 2, 3))) void Append(std::string& o, const char* fmt, ...)
{
    char buf[160];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(buf, sizeof buf, fmt, args);
    va_end(args);
    o += buf;
}

} // namespace

// The BER enable, window and signal type have no counterpart in CConfig here, so they come back as
// zero and the caller has to fill them in. StoreQX9345Settings leaves them out as well.
QX9345Settings QX9345SettingsOf(const CConfig& c)
{
    QX9345Settings s;
    s.crystalMHz = c.qx9345XtalMHz;
    s.ppm = c.qx9345XtalPpm;
    s.rfAMHz = c.qx9345RfAMHz;
    s.rfBMHz = c.qx9345RfBMHz;
    s.sepKHz = c.qx9345FreqSepKHz;
    s.rateKBaud = c.qx9345DataRateKBaud;
    s.dataFormat = c.qx9345DataFormat;
    s.outputPowerDbm = c.qx9345OutputPowerDbm;
    s.modulationShape = c.qx9345ModulationShape;
    s.lock = c.qx9345LockIndicator;
    s.ifRssi = c.qx9345IfRssi;
    s.mode = c.qx9345OperatorMode;
    s.xtalExternal = c.qx9345XtalExternal;
    s.rfSelect = c.qx9345RfSelect;
    s.aTx = c.qx9345RfATx;
    s.bTx = c.qx9345RfBTx;
    s.accurate = c.qx9345Accurate;
    s.optimal = c.qx9345OptimalFreq;
    s.lowLo = c.qx9345LowSideLo;
    s.lowCurrent = c.qx9345LowCurrent;
    return s;
}

void StoreQX9345Settings(const QX9345Settings& s, CConfig& c)
{
    c.qx9345XtalMHz = s.crystalMHz;
    c.qx9345XtalPpm = s.ppm;
    c.qx9345RfAMHz = s.rfAMHz;
    c.qx9345RfBMHz = s.rfBMHz;
    c.qx9345FreqSepKHz = s.sepKHz;
    c.qx9345DataRateKBaud = s.rateKBaud;
    c.qx9345DataFormat = s.dataFormat;
    c.qx9345OutputPowerDbm = s.outputPowerDbm;
    c.qx9345ModulationShape = s.modulationShape;
    c.qx9345LockIndicator = s.lock;
    c.qx9345IfRssi = s.ifRssi;
    c.qx9345OperatorMode = s.mode;
    c.qx9345XtalExternal = s.xtalExternal;
    c.qx9345RfSelect = s.rfSelect;
    c.qx9345RfATx = s.aTx;
    c.qx9345RfBTx = s.bTx;
    c.qx9345Accurate = s.accurate;
    c.qx9345OptimalFreq = s.optimal;
    c.qx9345LowSideLo = s.lowLo;
    c.qx9345LowCurrent = s.lowCurrent;
}

// Builds the word bit by bit from the mode. With frequency A selected, modes 0 to 5 give 0x10,
// 0xA0, 0x3E, 0x3A, 0x38 and 0x30; selecting B adds 0x40.
std::uint32_t QX9345Main(int mode, int rfSelect)
{
    std::uint32_t v = 0;
    if (mode == TX)
        v |= 0x80;
    if (rfSelect == 1)
        v |= 0x40;
    if (mode != RX)
        v |= 0x20;
    if (mode != TX)
        v |= 0x10;
    if (mode == PD || mode == XoscCore || mode == XoscBias)
        v |= 0x08;
    if (mode == PD)
        v |= 0x04;
    if (mode == PD || mode == XoscCore)
        v |= 0x02;
    return v;
}

// 500 MHz itself counts as the lower band here. Every mode other than TX shares the receive value.
std::uint32_t QX9345Current(int mode, double activeRfMHz)
{
    if (activeRfMHz <= 500)
        return mode == TX ? 0x81 : 0x44;
    return mode == TX ? 0xF3 : 0x6C;
}

std::uint32_t QX9345Pll(int mode, double refDivRx, double refDivTx)
{
    return PllValue(mode == TX ? refDivTx : refDivRx, kQX9345Synth);
}

// Packs enable into bit 4, the window into bits 3..2 and the signal type into bits 1..0: enable 1,
// window 2, type 3 gives 0x1B. The masks keep a large window from spilling into the enable bit.
std::uint32_t QX9345SigBer(int enable, int window, int sigType)
{
    return static_cast<std::uint32_t>(16 * (enable != 0) + 4 * (window & 3) + (sigType & 3));
}

void QX9345Tests(int mode, QX9345Regs& regs)
{
    regs[kQX9345Test4] = 0x25;
    regs[kQX9345Test6] = mode == TX ? 0x3B : 0x1B;
}

std::vector<std::string> QX9345Checks(const QX9345Settings& s)
{
    std::vector<std::string> out;
    if (s.ifRssi == ExternalIf)
        return out;
    // MHz times ppm is the crystal error in Hz. The limits allow 2 * u up to 45000 Hz: 868 MHz at
    // 20 ppm gives 34720 and passes, at 30 ppm it gives 52080 and is reported.
    const double u = s.ActiveRfMHz() * s.ppm;
    if (150000 - 2 * u < 105000 || 150000 + 2 * u > 195000)
        out.emplace_back(kMsgUncertainty);
    else if (s.mode == RX && s.rateKBaud > 4.8 && s.berEnable)
        out.emplace_back(kMsgQX9345BerRate);
    return out;
}

// Works through the image in an order that matters, because later steps read the frequencies,
// dividers and rate that earlier ones put into the local copy. The outcome returns the frequencies
// and rate actually used, which can differ from those entered.
ThreeWireOutcome CalcQX9345(const QX9345Settings& in, QX9345Regs& regs, double currentMa)
{
    QX9345Settings s = in;
    ThreeWireOutcome out;
    out.messages = QX9345Checks(s);
    regs[0] = QX9345Main(s.mode, s.rfSelect);

    // Frequencies A and B, FSEP; the IF follows RF A's band even while B is active.
    const double ifHz = s.rfAMHz > 500 ? 130000 : 150000;
    ThreeWireFreqInput fi;
    fi.crystalHz = s.crystalMHz * 1e6;
    fi.rfAHz = s.rfAMHz * 1e6;
    fi.rfBHz = s.rfBMHz * 1e6;
    fi.separationHz = s.sepKHz * 1000;
    fi.aTx = s.aTx != 0;
    fi.bTx = s.bTx != 0;
    fi.receiveIfHz = s.ifRssi == ExternalIf ? 10.7e6 : ifHz;
    fi.lowLo = s.lowLo != 0;
    fi.optimal = s.optimal != 0;
    fi.optimalIfHz = ifHz;
    const ThreeWireFreqResult f = CalcThreeWireFrequencies(fi, kQX9345Synth);
    out.messages.insert(out.messages.end(), f.messages.begin(), f.messages.end());
    // An empty word means the frequency was refused; the three old bytes stay and the message list
    // tells the user.
    if (f.freqA)
        SetWord24(regs, 1, *f.freqA);
    if (f.freqB)
        SetWord24(regs, 4, *f.freqB);
    regs[18] = f.fsep & 0xFF;
    regs[19] = (f.fsep >> 8) & 0xFF;
    out.referenceDivider = f.referenceDivider;
    out.txReferenceDivider = f.txReferenceDivider;
    // The optimal search gives one RF frequency for both A and B. The band choices, current and
    // component values below must follow it, so the copy is updated before they are made.
    if (f.moved)
        s.rfAMHz = s.rfBMHz = f.rfHz / 1e6;
    const double active = s.ActiveRfMHz();
    const bool high = active >= 500;

    regs[11] = QX9345Current(s.mode, active);
    if (const int i = PowerIndex(s.outputPowerDbm); i >= 0) {
        regs[12] = high ? kPaHigh[i] : kPaLow[i];
        // The power was truncated first, so 4.9 dBm counts as 4 and gives no message.
        if (high && i - 20 >= 5)
            out.messages.emplace_back(kMsgQX9345MaxPower);
    }
    regs[13] = QX9345Pll(s.mode, f.referenceDivider, f.txReferenceDivider);
    regs[14] = 0;
    regs[kQX9345Cal] = 0x26;

    // MODEM2: the IF window shrinks by the crystal's uncertainty; with no window left (a large RF
    // times ppm) there is no level to set and the register keeps its value.
    const double x = s.crystalMHz;
    // In kHz: at 433 MHz and 20 ppm, 2 * 20 * 433 = 17320 Hz comes off 150000 Hz, leaving 132.68.
    const double window = ((s.rfAMHz <= 500 ? 150000 : 130000) - 2 * s.ppm * s.rfAMHz) / 1000;
    if (const auto clock = ModemClock(x, s.rateKBaud); clock && window > 0 && window + s.sepKHz / 2 > 0) {
        const double c = 1000 * *clock;
        // With that window, a 3.6864 MHz crystal and 64 kHz separation, the terms are 27.78 and
        // 13.99, and their difference rounds to 14.
        regs[7] = Rounded(c / window - 0.625 * c / (s.sepKHz / 2 + window));
    }
    regs[8] = s.accurate ? 0x2F : 0x23;
    const int rateClass = BaudCode(s.rateKBaud, 5);
    if (const auto xc = CrystalClass(x, s.rateKBaud)) {
        // The rate class sits in bits 7..5, the data format from bit 3 and the crystal code in the
        // low bits. 9.6 kBaud is class 4, so Manchester with a 3.6864 MHz crystal gives 0x88.
        regs[9] = static_cast<std::uint32_t>(rateClass * 32 + s.dataFormat * 8 + *xc);
        // For NRZ and Manchester the entered rate is replaced by the one the crystal and codes
        // really produce. The lookups above need the entered rate, so this comes after them.
        if (s.dataFormat == 0 || s.dataFormat == 1)
            s.rateKBaud = ModemRate(rateClass, x, *xc);
    } else {
        out.messages.emplace_back(kMsgQX9345XtalRange);
    }
    regs[10] = s.rfAMHz >= 500 && s.rfBMHz >= 500 ? 0x00 : 0xC0;

    std::uint32_t fsctrl = 0x01;
    if (s.modulationShape == 2 || s.modulationShape == 3)
        fsctrl += 0x0C;
    if (s.modulationShape == 1 || s.modulationShape == 3)
        fsctrl += 0x02;
    regs[20] = fsctrl;

    const double compareRx = x * 1e6 / f.referenceDivider;
    // The separation in units of the receive compare frequency divided by 16384, the same scale as
    // the synthesizer words.
    double shape = s.sepKHz * 16384000 / compareRx;
    if (shape > 63) {
        shape = 63;
        // The cap applies in any case, but the user hears of it only when some shaping is switched
        // on.
        if (s.modulationShape != 0)
            out.messages.emplace_back(kMsgQX9345ShapeSeparation);
    } else {
        shape = Rounded(shape);
    }
    // Samples the rising part of a raised cosine in steps of pi/15, filling entries 28 down to 22.
    // With shape at 63, i = 1 stores 1 in entry 28 and i = 7 stores 28 in entry 22.
    for (int i = 1; i <= 7; ++i)
        regs[29 - i] = Rounded((1 - std::cos(i * 0.20943951023931956)) * 0.5 * shape);
    // Uses the corrected rate: a compare frequency of 1228800 Hz at 9.6 kBaud gives 8 - 1 = 7.
    regs[17] = Rounded(compareRx / (s.rateKBaud * 16000) - 1);

    std::uint32_t frend = active <= 500 ? 0x08 : 0x30;
    if (s.ifRssi == RssiEnabled)
        frend += 0x02;
    if (s.ifRssi == ExternalIf)
        frend += 0x04;
    if (s.xtalExternal == 1)
        frend += 0x01;
    regs[21] = frend;
    regs[16] = 0;
    QX9345Tests(s.mode, regs);
    regs[kQX9345SigBer] = QX9345SigBer(s.berEnable, s.berWindow, s.sigType);

    struct Row {
        double parts[6];
    };
    static constexpr const char* kNames[6] = {"L101", "L32", "L41", "C31", "C41", "C42"};
    // Stays empty when the active frequency is in neither band, and the six parts then read "TBD".
    // A negative entry in a row marks a part that is not fitted.
    std::optional<Row> row;
    if (active >= 868 && active <= 928)
        row = Row{{3.3, 12.0, 2.5, 8.2, -1, 10.0}};
    else if (active > 433 && active <= 435)
        row = Row{{27.0, 68.0, 6.2, 10.0, 6.8, 8.2}};
    for (int i = 0; i < 6; ++i) {
        std::string v;
        if (!row)
            v = "TBD";
        else if (row->parts[i] < 0)
            v = "N.A";
        else
            Append(v, "%3.1f", row->parts[i]);
        out.components.push_back({kNames[i], std::move(v), i < 3 ? "nH" : "pF"});
    }

    // The TX table holds the current for crystals from 8 to 16 MHz. Smaller crystals take 5 mA off
    // and larger ones add 5: 0 dBm in the low band is 26.0 mA, or 21.0 with a 3.6864 MHz crystal.
    const double crystalShift = x < 8 ? -5.0 : 0.0;
    const double fastCrystal = x > 16 ? 5.0 : 0.0;
    switch (s.mode) {
    case RX: currentMa = (x < 8 ? 22.0 : 27.0) + fastCrystal; break;
    case TX:
        // With the power out of range, or an unknown mode, the estimate handed in by the caller
        // goes out unchanged.
        if (const int i = PowerIndex(s.outputPowerDbm); i >= 0)
            currentMa = (high ? kMaHigh[i] : kMaLow[i]) + crystalShift + fastCrystal;
        break;
    case PD: currentMa = 0.0004; break;
    case XoscCore: currentMa = x <= 8 ? 0.03 : x <= 14 ? 0.08 : 0.105; break;
    case XoscBias: currentMa = (x < 8 ? 10.9 : 15.9) + fastCrystal; break;
    case XoscSynth: currentMa = (x < 8 ? 14.2 : 19.2) + fastCrystal; break;
    default: break;
    }
    out.currentMa = currentMa;
    out.rfAMHz = s.rfAMHz;
    out.rfBMHz = s.rfBMHz;
    out.rateKBaud = s.rateKBaud;
    return out;
}

std::vector<std::pair<std::uint8_t, std::uint8_t>> QX9345Writes(int mode, const QX9345Regs& regs)
{
    std::vector<std::pair<std::uint8_t, std::uint8_t>> w;
    auto put = [&w](unsigned sfr, std::uint32_t v) {
        w.emplace_back(static_cast<std::uint8_t>(sfr), static_cast<std::uint8_t>(v));
    };
    // Starts from 0x30, the word QX9345Main gives for mode 5 on frequency A, and writes the
    // requested mode last, after the other registers are loaded.
    put(kSfrRfMain, 0x30);
    put(kSfrMainShadow, 0x30);
    // The image index maps to the SFR by a fixed offset per block: 1..6 go to 0xCA..0xCF, 7..10 to
    // 0xD9..0xDC and 11..15 to 0xE1..0xE5.
    for (int i = 1; i <= 6; ++i)
        put(0xC9 + static_cast<unsigned>(i), regs[i]);
    for (int i = 7; i <= 10; ++i)
        put(0xD2 + static_cast<unsigned>(i), regs[i]);
    for (int i = 11; i <= 15; ++i)
        put(0xD6 + static_cast<unsigned>(i), regs[i]);
    put(0xE6, 0);
    put(0xEA, regs[18]);
    put(0xEB, regs[19]);
    put(0xEC, regs[20]);
    put(0xEE, regs[21]);
    put(0xF9, 0);
    put(0xFA, 0);
    put(0xFB, 0);
    put(0xFC, 4);
    put(0xFD, regs[kQX9345Test4]);
    put(0xFE, 8);
    put(0xFF, regs[kQX9345Test6]);
    put(kSfrSigBer, regs[kQX9345SigBer]);
    if (mode != PD)
        put(kSfrRfMain, regs[0]);
    // The shadow receives the requested word even in PD, where RFMAIN itself is left at 0x30.
    put(kSfrMainShadow, regs[0]);
    return w;
}

std::string QX9345RegisterText(const QX9345Settings& s, const QX9345Regs& regs, double refDivRx, double refDivTx)
{
    std::string o;
    Append(o, "\n// X-tal frequency: %.6f MHz\n", s.crystalMHz);
    Append(o, "// RF frequency A: %3.6f MHz\t", s.rfAMHz);
    o += s.aTx ? "Tx\n" : "Rx\n";
    Append(o, "// RF frequency B: %3.6f MHz\t", s.rfBMHz);
    o += s.bTx ? "Tx\n" : "Rx\n";
    o += s.lowLo ? "// RX Mode: Low side LO\n" : "// RX Mode: High side LO\n";
    Append(o, "// Frequency separation: %2.0f kHz\n", s.sepKHz);
    Append(o, "// Data rate: %1.1f kBaud\n", s.rateKBaud);
    static constexpr const char* kFormats[4] = {"NRZ", "Manchester", "Transparent", "UART"};
    if (s.dataFormat >= 0 && s.dataFormat < 4)
        Append(o, "// Data Format: %s\n", kFormats[s.dataFormat]);
    Append(o, "// RF output power: %.0f dBm\n", s.outputPowerDbm);
    static constexpr const char* kIf[3] = {"RSSI Enabled", "External 10,7 MHz IF", "Disabled"};
    if (s.ifRssi >= 0 && s.ifRssi < 3)
        Append(o, "// IF/RSSI: %s\n\n", kIf[s.ifRssi]);
    // The values form a positional initializer, so their order is part of the format. Multi-byte
    // words are printed high byte first, hence the descending indices.
    o += "RF_RXTXPAIR_SETTINGS code RF_SETTINGS = {\n";
    Append(o, "    0x%02X, 0x%02X, 0x%02X,    // Modem 0, 1 and 2\n", regs[9], regs[8], regs[7]);
    Append(o, "    0x%02X, 0x%02X, 0x%02X,    // Freq A\n", regs[3], regs[2], regs[1]);
    Append(o, "    0x%02X, 0x%02X, 0x%02X,    // Freq B\n", regs[6], regs[5], regs[4]);
    Append(o, "    0x%02X, 0x%02X,          // FSEP 1 and 0\n", regs[19], regs[18]);
    // The PLL and current pairs are computed afresh for both modes, since the image holds just the
    // word of the selected mode.
    Append(o, "    0x%02X,                // PLL_RX\n", QX9345Pll(RX, refDivRx, refDivTx));
    Append(o, "    0x%02X,                // PLL_TX\n", QX9345Pll(TX, refDivRx, refDivTx));
    const double active = s.ActiveRfMHz();
    Append(o, "    0x%02X,                // CURRENT_RX\n", QX9345Current(RX, active));
    Append(o, "    0x%02X,                // CURRENT_TX\n", QX9345Current(TX, active));
    Append(o, "    0x%02X,                // FREND\n", regs[21]);
    Append(o, "    0x%02X,                // PA_POW\n", regs[12]);
    Append(o, "    0x%02X,                // MATCH\n", regs[10]);
    o += "    0x00,                // PRESCALER\n    };";
    return o;
}

std::pair<std::string, std::string> QX9345BerTexts(unsigned count, int window)
{
    // This count is a marker and not a number of errors, so it is caught before the division.
    if (count == 0x8000)
        return {"no signal", ""};
    const double n = count;
    std::pair<std::string, std::string> t;
    // The error percentage over 100 * 4^window bits: 40 errors with window 2 are 40 of 1600, shown
    // as 2.50.
    Append(t.first, "%5.2f", n * 100 / (std::pow(2.0, 2 * window) * 100));
    Append(t.second, "%5.0f", n);
    return t;
}

} // namespace vnt::old
