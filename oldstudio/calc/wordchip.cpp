/*
 * Turns one set of radio settings into register words by passing a single result through a chain
 * of steps that fill it in. CalcWordChip fixes the order: the receiver chain sets the IF frequency
 * that the synthesizer subtracts from the carrier, and the synthesizer sets the comparison
 * frequency that the loop filter divides by. A failed receiver or amplifier check adds its message
 * and ends the run with ok still false, while a synthesizer message lets it go on.
 * WordChipRegisterText repeats the whole run for the five modes and prints the words.
 */
#include "oldstudio/calc/wordchip.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "oldstudio/calc/snap.h"
#include "platform/fileio.h"

namespace vnt::old {

namespace {

// The values index CTmpReg::words, and WordChipRegisterText turns the same numbers into the
// printed letter and the address bits, so the order must stay.
enum Frame { A = 0, B, C, D, E, F, G, H };
enum Mode { RX = 0, TX, PD_ON, PD_OFF, RX_PRECHARGE };

constexpr std::uint32_t Bit(int n)
{
    return 1u << n;
}
constexpr std::uint32_t Bits(int hi, int lo)
{
    // Both ends count: Bits(12, 11) is 3 << 11 = 0x1800.
    return ((1u << (hi - lo + 1)) - 1) << lo;
}

double RoundHalfAway(double v)
{
    // Negative values are mirrored first, so -2.5 becomes -3, where a plain floor(v + 0.5) would
    // give -2.
    return v < 0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5);
}

// --- Receiver chain ---------------------------------------------------------------------------

bool Window1(double t, double lo, double hi)
{
    // The three windows ask whether the passband lies strictly inside one band half a clock wide.
    // With f = 1 / t this one covers f to 1.5 f, Window2 covers f / 2 to f and Window3 covers 0 to
    // f / 2.
    return 1 / t < lo && 3 / (2 * t) > hi;
}
bool Window2(double t, double lo, double hi)
{
    return 1 / (2 * t) < lo && 1 / t > hi;
}
bool Window3(double t, double lo, double hi)
{
    return 0 < lo && 1 / (2 * t) > hi;
}

bool IfFilterClock(const WordChipInput& in, WordChipResult& r)
{
    static constexpr int kIf[4] = {60000, 200000, 455000, 455000};
    r.ifFrequencyHz = kIf[std::clamp(in.ifStage, 0, 3)];
    const double u = 2 * in.rfHz * in.accuracy;
    const double s = in.separationHz / 2;
    // At 433.92 MHz, 50 ppm and 10 kHz separation, u is 43392 and s is 5000, so a 200 kHz IF gives
    // a passband of 151608 to 248392 Hz.
    const double lo = r.ifFrequencyHz - u - s;
    const double hi = r.ifFrequencyHz + u + s;
    r.passbandLowHz = lo;
    r.passbandHighHz = hi;
    if (in.ifStage >= 2) {
        const double t = (in.qx691 ? 1452 : 726) / in.rfHz;
        if (Window1(t, lo, hi) || Window2(t, lo, hi) || 1 / (2 * t) > hi) {
            r.reg.SetField(F, Bits(12, 11), 2);
            return true;
        }
    } else {
        const std::array<double, 3> t = FilterClockPeriods(in);
        static constexpr double kTargets[2][3] = {{2.08e-5, 1.25e-5, 4.17e-6}, {6.25e-6, 3.75e-6, 1.25e-6}};
        bool (*const windows[3])(double, double, double) = {Window1, Window2, Window3};
        for (int w = 0; w < 3; ++w) {
            // Each window tries the candidate nearest to its own target, and the first fit wins.
            // For a QX847 with a 12 MHz crystal and the passband above, the candidates are about
            // 4.08, 3.80 and 3.73 us. Window1 fails on 4.08; then 3.73 is nearest to 3.75 and
            // Window2 passes, since 134.2 < 151.6 and 268.3 > 248.4 kHz.
            const double target = kTargets[in.ifStage == 0 ? 0 : 1][w];
            int best = 0;
            for (int c = 1; c < 3; ++c)
                if (std::fabs(t[c] - target) < std::fabs(t[best] - target))
                    best = c;
            if (windows[w](t[best], lo, hi)) {
                // The register counts the candidates from 1, so the order in FilterClockPeriods is
                // part of the encoding.
                r.reg.SetField(F, Bits(12, 11), static_cast<std::uint32_t>(best + 1));
                return true;
            }
        }
    }
    r.messages.emplace_back(kMsgIfUncertainty);
    return false;
}

std::uint32_t DemodulatorCode(const WordChipInput& in, bool& set)
{
    set = true;
    if (in.qx691)
        return in.rateBps <= 2400 ? 0 : in.rateBps <= 7000 ? 1 : 3;
    const double x = 1.3 * in.rateBps;
    // A rate of zero or less reports no code through set, and ReceiverChain then leaves the field
    // as it was.
    if (x <= 0) {
        set = false;
        return 0;
    }
    static constexpr double kLimits[7] = {2900, 4550, 6700, 9500, 12700, 19400, 37300};
    std::uint32_t code = 0;
    // The code is the number of limits below x: 4800 bps gives 6240, which passes 2900 and 4550,
    // so the code is 2.
    while (code < 7 && x > kLimits[code])
        ++code;
    return code;
}

std::uint32_t SlicerCode(const WordChipInput& in)
{
    if (in.qx691)
        return in.rateBps <= 1000 ? 0 : 3;
    const double y = in.rateBps / 31.4;
    return y <= 42 ? 0 : y <= 85 ? 1 : y <= 170 ? 2 : 3;
}

bool ReceiverChain(const WordChipInput& in, WordChipResult& r)
{
    CTmpReg& t = r.reg;
    t.SetField(F, Bits(10, 9), in.ifStage == 0 ? 0 : in.ifStage == 1 ? 1 : 2);
    if (!IfFilterClock(in, r))
        return false;
    t.SetBits(H, Bit(1), in.qx691 && in.ifStage != 3);
    t.SetBits(H, Bit(3), in.mode == RX_PRECHARGE);
    t.SetBits(H, Bit(7), 0);
    t.SetBits(H, Bit(6), 1);
    t.SetBits(H, Bit(8), !in.qx691 && in.ifStage >= 2);
    t.SetBits(H, Bit(9), in.mode == RX_PRECHARGE);
    bool set = false;
    const std::uint32_t demod = DemodulatorCode(in, set);
    if (set)
        t.SetField(H, Bits(12, 10), demod);
    t.SetField(H, Bits(5, 4), SlicerCode(in));

    const double limit = in.ifStage == 0 ? 80000 : in.ifStage == 1 ? 300000 : 0;
    // The data rate is added to the upper passband edge. The 455 kHz stages have limit 0 and skip
    // this check.
    if (limit > 0 && in.rateBps + r.passbandHighHz > limit) {
        r.messages.emplace_back(kMsgIfBandwidth);
        return false;
    }
    if (in.ifStage == 3) {
        char text[256];
        std::snprintf(text, sizeof text,
                      "The If filter you are using should have a bandwidth > %1.2f kHz.\n\nThis bandwidth take "
                      "frequency offset, datarate \nand separation into account.",
                      (r.passbandHighHz - r.passbandLowHz + 2 * in.rateBps) / 1000);
        r.messages.emplace_back(text);
    }
    static constexpr std::uint32_t kG[4] = {0x124C, 0x0B6C, 0x0DFC, 0x0DF8};
    t.words[G] = kG[std::clamp(in.ifStage, 0, 3)];
    return true;
}

// --- Synthesizer ------------------------------------------------------------------------------

struct Divider {
    // Apart from the rounding of f, n = 16 m + a + 35 + f / 2048, where n is the target over fref,
    // halved for the QX691.
    double fref = 0;
    double m = 0, a = 0, f = 0;
};

Divider TryDivider(const WordChipInput& in, int k, double target)
{
    Divider d;
    d.fref = in.crystalHz / (2 * k + 4);
    double n = target / d.fref;
    if (in.qx691)
        n /= 2;
    // With a 12 MHz crystal, k = 1 and a target of 433.72 MHz, fref is 2 MHz and n is 216.86. That
    // rounds to 217, so m = trunc(182 / 16) = 11, a = 6 and f = -0.14 * 2048, rounded to -287.
    const double nint = RoundHalfAway(n);
    d.m = std::trunc((nint - 35) / 16);
    d.a = nint - 35 - 16 * d.m;
    d.f = RoundHalfAway((n - nint) * 2048);
    return d;
}

bool CounterRule(const Divider& d)
{
    return d.m < 14 ? d.a <= d.m - 2 : d.a <= d.m;
}

int StartIndex(double crystalHz)
{
    // The first divider tried is 4, 6 or 8, which keeps the comparison frequency at 2 MHz or less
    // for crystals up to 16 MHz.
    if (crystalHz >= 4e6 && crystalHz <= 8e6)
        return 0;
    if (crystalHz > 8e6 && crystalHz <= 12e6)
        return 1;
    return 2;
}

void Synthesizer(const WordChipInput& in, WordChipResult& r)
{
    CTmpReg& t = r.reg;
    const double receiveLo = in.rfHz - r.ifFrequencyHz;
    // Transmit aims at the lower of the two tones, and dev adds the separation on top. The other
    // modes aim at the receive oscillator, one IF below the carrier.
    const double target = in.mode == TX ? in.rfHz - in.separationHz / 2 : receiveLo;
    const int k0 = StartIndex(in.crystalHz);
    double dev = 0, f = 0;
    // k stops at 15, a divider of 34, and so fits its four bits. The registers are written on each
    // try, so afterwards they hold the accepted setting or, if none passed, the last one.
    for (int k = k0; 2 * k + 4 < 36; ++k) {
        t.SetField(C, Bits(3, 0), static_cast<std::uint32_t>(k));
        const Divider d = TryDivider(in, k, target);
        r.comparisonFrequencyHz = d.fref;
        t.SetField(B, Bits(6, 0), static_cast<std::uint32_t>(static_cast<int>(d.m)));
        t.SetField(B, Bits(10, 7), static_cast<std::uint32_t>(static_cast<int>(d.a)));
        f = d.f;
        t.SetBits(D, Bit(10), f < 0);
        // Together with the sign bit this forms an 11-bit two's complement number: f = -287 is
        // stored as 1 and 737.
        t.SetField(D, Bits(9, 0), static_cast<std::uint32_t>(static_cast<int>(f < 0 ? 1024 + f : f)));
        dev = 0;
        if (in.mode == TX) {
            // One step of dev is fref / 2048, so 10 kHz at 2 MHz gives 10.24 and dev = 10. The
            // QX691 halves the separation because its n is halved too.
            const double s = in.qx691 ? in.separationHz / 2 : in.separationHz;
            dev = std::trunc(s * 2048 / d.fref + 0.5);
        }
        t.SetField(E, Bits(7, 0), static_cast<std::uint32_t>(static_cast<int>(dev)));
        // dev has to fit eight bits, dev + f (the upper tone) has to stay in the range of the
        // fraction, and f has to keep 24 steps away from zero.
        if (dev <= 255 && std::fabs(dev + f) <= 1024 && std::fabs(f) >= 24 && CounterRule(d))
            break;
    }
    if (dev > 255 || std::fabs(dev + f) > 1024)
        r.messages.emplace_back(kMsgNoSynthSetting);

    // The loop filter is designed for the receive LO's comparison frequency.
    for (int k = k0; 2 * k + 4 < 36; ++k) {
        // No register is touched in this search, so a transmit setting keeps its dividers while
        // comparisonFrequencyHz is replaced for LoopFilter.
        const Divider d = TryDivider(in, k, receiveLo);
        r.comparisonFrequencyHz = d.fref;
        if (std::fabs(d.f) <= 1024 && CounterRule(d))
            break;
    }
}

// --- Power amplifier and current --------------------------------------------------------------

struct PaRow {
    // The power of the first entry. codes and currentMa go up from it in 1 dBm steps and must stay
    // equally long, as one index serves both.
    int fromDbm;
    std::vector<std::pair<int, int>> codes; // c, b per dBm step
    std::vector<int> currentMa;
};

const PaRow& Row(bool qx691, int paClass)
{
    static const PaRow kRows[2][4] = {
        {
            {-5, {{11, 0}, {13, 0}, {17, 0}, {19, 1}, {27, 1}, {31, 1}}, {33, 36, 42, 47, 59, 64}},
            {-4,
             {{4, 0}, {5, 1}, {6, 1}, {7, 1}, {8, 1}, {9, 1}, {11, 1}, {13, 2}, {17, 2}, {22, 2}, {31, 2}},
             {22, 26, 28, 29, 31, 33, 36, 39, 46, 52, 64}},
            {0,
             {{3, 2},
              {4, 2},
              {5, 2},
              {6, 2},
              {7, 2},
              {8, 2},
              {9, 2},
              {10, 2},
              {11, 3},
              {13, 3},
              {16, 3},
              {19, 3},
              {24, 3}},
             {29, 31, 32, 34, 35, 37, 39, 40, 45, 48, 51, 57, 63}},
            {0,
             {{3, 2},
              {4, 2},
              {4, 2},
              {5, 3},
              {5, 3},
              {6, 3},
              {7, 3},
              {8, 3},
              {9, 3},
              {10, 3},
              {12, 3},
              {15, 3},
              {17, 3},
              {21, 3},
              {27, 3}},
             {30, 32, 32, 37, 37, 39, 41, 43, 44, 46, 49, 54, 57, 62, 69}},
        },
        {
            {-20,
             {{2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}, {8, 0}, {10, 0}, {16, 0}, {25, 1}},
             {27, 29, 31, 32, 34, 37, 40, 50, 67}},
            {-15,
             {{2, 0}, {2, 0}, {2, 0}, {3, 0}, {4, 0}, {4, 0}, {5, 1}, {7, 1}, {9, 1}, {12, 1}, {19, 2}},
             {28, 28, 28, 30, 31, 31, 37, 40, 43, 47, 65}},
            {-8,
             {{2, 2}, {2, 2}, {3, 2}, {3, 2}, {4, 2}, {5, 2}, {7, 2}, {9, 2}, {13, 3}, {24, 3}},
             {41, 41, 43, 43, 44, 46, 49, 53, 65, 83}},
            {-8,
             {{1, 2}, {1, 2}, {2, 2}, {2, 2}, {3, 2}, {3, 2}, {4, 2}, {5, 3}, {6, 3}, {7, 3}, {9, 3}, {14, 3}, {29, 3}},
             {40, 40, 42, 42, 44, 44, 46, 53, 54, 56, 59, 67, 91}},
        }};
    return kRows[qx691 ? 1 : 0][std::clamp(paClass, 0, 3)];
}

// The step of the truncated output power in the class's row, or -1 outside it.
int PowerStep(const WordChipInput& in)
{
    if (in.paClass < 0 || in.paClass > 3)
        return -1;
    const PaRow& row = Row(in.qx691, in.paClass);
    const double p = std::trunc(in.outputDbm);
    const double step = p - row.fromDbm;
    // Written as a negated range test so that a NaN power is refused as well.
    if (!(step >= 0 && step < static_cast<double>(row.codes.size())))
        return -1;
    return static_cast<int>(step);
}

bool PowerAmplifier(const WordChipInput& in, WordChipResult& r)
{
    CTmpReg& t = r.reg;
    t.SetField(E, Bits(9, 8), static_cast<std::uint32_t>(std::clamp(in.paClass, 0, 3)));
    const int step = PowerStep(in);
    if (step < 0) {
        r.messages.emplace_back(kMsgIllegalPower);
        return false;
    }
    const auto [c, b] = Row(in.qx691, in.paClass).codes[static_cast<std::size_t>(step)];
    const auto code = static_cast<std::uint32_t>(c);
    // The five-bit code is spread over three registers: 27 = 11011b puts 3 in D, 2 in A and 1 in
    // C.
    t.SetField(D, Bits(12, 11), code & 3);
    t.SetField(A, Bits(7, 6), (code >> 2) & 3);
    t.SetField(C, Bit(8), (code >> 4) & 1);
    t.SetField(F, Bits(1, 0), static_cast<std::uint32_t>(b));
    return true;
}

void LoopFilter(const WordChipInput& in, WordChipResult& r)
{
    const double kv = in.qx691 ? 25e6 : 20e6;
    // Rates under 1800 bps are designed as 1800. With n = 216.96 on a QX847, wn is then 19226, res
    // about 5214 ohm and cap about 31.9 nF.
    const double wn = 6.283 * 1.7 * std::max(in.rateBps, 1800.0);
    const double n = in.rfHz / r.comparisonFrequencyHz;
    const double res = n * wn / (kv * 4e-5);
    const double cap = 3.2 / (res * wn);
    r.r121 = vnt::io::CFormat("%2.1f", SnapToSeries(kSeriesR121, res) / 1e3);
    r.r122 = vnt::io::CFormat("%3.0f", SnapToSeries(kSeriesR122, 5 * res) / 1e3);
    r.c121 = vnt::io::CFormat("%2.2f", SnapToSeries(kSeriesC121, cap) * 1e9);
    r.c122 = vnt::io::CFormat("%3.0f", SnapToSeries(kSeriesC122, 0.05 * cap) * 1e12);
    r.c123 = vnt::io::CFormat("%3.1f", SnapToSeries(kSeriesC123, 0.01 * cap) * 1e12);
    r.r123 = vnt::io::CFormat("%3.0f", 22.0);
}

void MatchComponents(const WordChipInput& in, WordChipResult& r)
{
    const double w = 6.283 * in.rfHz;
    r.c51 = "220";
    r.reg.SetBits(F, Bit(2), 0);
    if (in.qx691) {
        const double l = in.rfHz >= 900e6 && in.rfHz <= 930e6 ? 10e-9 : 12e-9;
        r.l51 = in.rfHz >= 850e6 && in.rfHz <= 930e6 ? vnt::io::CFormat("%3.0f", l * 1e9) : "TBD";
        r.l61 = "100.0";
        r.c61 = "N.A.";
        r.reg.SetField(F, Bits(5, 3), 0);
        return;
    }
    const bool sensitivity = in.receiverMode == 0;
    const double cp = sensitivity ? 4.9e-12 : 4e-12;
    const double rp = sensitivity ? 39.9 : 39.0;
    const double ce = 1 / (1 / cp + 1 / 220e-12);
    const double q = std::sqrt(50 / rp - 1);
    // From here on the snapped values are used, so c61 allows for the rounding of l51, and the
    // code for that of c61.
    const double l51 = SnapToSeries(kSeriesL51, q * rp / w + 1 / (w * w * ce));
    const double lp = 1 / (1 / (l51 - 1 / (w * w * 220e-12)) + 1 / 8.2e-9);
    const double c61 = SnapToSeries(kSeriesC61, 1 / (w * w * lp) - 3e-12);
    const double ct = 1 / (w * w * 8.2e-9) + q * w / 50 - c61 - 3e-12;
    // One code step is 1.25 pF, so 5 pF gives 4. Clamping before the cast keeps a negative or
    // large remainder inside three bits.
    const double code = std::clamp(std::trunc(ct * 8e11 + 0.5), 0.0, 7.0);
    r.reg.SetField(F, Bits(5, 3), static_cast<std::uint32_t>(code));
    r.l51 = vnt::io::CFormat("%3.0f", l51 * 1e9);
    r.c61 = vnt::io::CFormat("%3.0f", c61 * 1e12);
    r.l61 = "8.2";
}

double Current(const WordChipInput& in)
{
    switch (in.mode) {
    case RX:
    case RX_PRECHARGE: return in.qx691 ? 23.0 : 18.0;
    case PD_ON: return 0.03;
    case PD_OFF: return 0.0002;
    default: {
        const int step = PowerStep(in);
        return step < 0 ? 0 : Row(in.qx691, in.paClass).currentMa[static_cast<std::size_t>(step)];
    }
    }
}

} // namespace

std::array<double, 3> FilterClockPeriods(const WordChipInput& in)
{
    const double k1 = in.qx691 ? 1.0 / 33 : 2.0 / 33;
    const double k2 = in.qx691 ? 1.0 / 66 : 1.0 / 33;
    if (in.ifStage == 0)
        return {161 / in.crystalHz, 110 / (in.rfHz * k1), 161 / (in.rfHz * k2)};
    return {49 / in.crystalHz, 100 / (in.rfHz * k1), 49 / (in.rfHz * k2)};
}

WordChipResult CalcWordChip(const WordChipInput& in)
{
    WordChipResult r;
    CTmpReg& t = r.reg;
    t.SetBits(A, Bit(12), in.mode == PD_ON || in.mode == PD_OFF);
    t.SetBits(A, Bit(11), in.mode == TX || in.mode == PD_ON || in.mode == PD_OFF);
    t.SetBits(C, Bit(4), in.mode == PD_OFF);
    if (in.receiverMode == 0 || in.receiverMode == 1) {
        t.SetBits(A, Bit(5) | Bit(3), in.receiverMode == 0);
        t.SetBits(A, Bit(4) | Bit(2), 0);
    }
    if (!ReceiverChain(in, r))
        return r;
    Synthesizer(in, r);
    if (!PowerAmplifier(in, r))
        return r;
    static constexpr std::uint32_t kLock[3] = {2, 0, 3};
    t.SetField(E, Bits(11, 10), in.lock >= 0 && in.lock < 3 ? kLock[in.lock] : 0);
    t.SetField(C, Bits(11, 9), static_cast<std::uint32_t>(in.vcoCurrent));
    LoopFilter(in, r);
    MatchComponents(in, r);
    r.currentMa = Current(in);
    t.SetField(B, Bits(12, 11), in.qx691 ? 1 : 2);
    r.ok = true;
    return r;
}

std::string WordChipRegisterText(WordChipInput in, std::vector<std::string>& messages)
{
    static constexpr const char* kTitles[5] = {"RX mode:\n", "TX mode:\n", "PD osc. on mode:\n", "PD osc. off mode:\n",
                                               "RX Precharge mode:\n"};
    std::string out;
    for (int mode = 0; mode < 5; ++mode) {
        in.mode = mode;
        const WordChipResult r = CalcWordChip(in);
        // Messages are taken before the ok test, so the one explaining a failure gets out too.
        messages.insert(messages.end(), r.messages.begin(), r.messages.end());
        if (!r.ok)
            break;
        out += kTitles[mode];
        out += "Frame\tAddr/Data\n";
        for (int i = 0; i < 8; ++i) {
            char line[32];
            // The address sits in the top three bits above a 13-bit word: G holding 0x0B6C prints
            // as CB6C.
            std::snprintf(line, sizeof line, "%c\t%04X\n", 'A' + i, static_cast<unsigned>((i << 13) + r.reg.words[i]));
            out += line;
        }
        out += "\n";
    }
    return out;
}

} // namespace vnt::old
