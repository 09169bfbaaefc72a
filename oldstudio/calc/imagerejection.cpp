/*
 * Tunes two signed 8-bit compensation registers so that the received strength of an
 * image-frequency tone becomes as low as possible. CalibrateImageRejection halves the step from 64
 * to 1 and searches phase, then gain, at each step. Search takes five averaged readings and
 * ImageRejectionStep turns them into the next candidate. Probing overwrites the register under
 * search, so the chosen value has to be written back before the other register is measured.
 */
#include "oldstudio/calc/imagerejection.h"

#include <algorithm>
#include <cstdio>

namespace vnt::old {

const char kImageRejectionCaption[] = "Calibrate image frequency rejection";
const char kImageRejectionIntro[] =
    "This routine is used to find PHASE_COMP and GAIN_COMP values that\nmaximize image rejection. It is assumed "
    "that the chip has been reset\nand updated in RX mode. A RF generator is assumed to produce a tone\nat the "
    "image frequency (RF frequency - 614.4kHz) at a power level\n55 dB stronger than the sensitivity level.\n\n"
    "Click OK to begin.";

namespace {

int Signed8(int v)
{
    return static_cast<std::int8_t>(static_cast<std::uint8_t>(v & 0xFF));
}

// The average of ten RSS readings 1 ms apart, taken 10 ms after the value is written.
double Measure(const ImageRejectionIo& io, std::uint32_t address, int value)
{
    io.write(address, static_cast<std::uint32_t>(value) & 0xFFu);
    io.sleepMs(10);
    double sum = 0;
    for (int i = 0; i < 10; ++i) {
        sum += io.readRss();
        io.sleepMs(1);
    }
    return sum * 0.1;
}

int Search(const ImageRejectionIo& io, std::uint32_t address, int x, int step)
{
    // Only the +2 step probe is limited: every other probe stays within -128..127.
    const double a = Measure(io, address, std::min(x + 2 * step, 127));
    const double b = Measure(io, address, x + step);
    const double c = Measure(io, address, x);
    const double d = Measure(io, address, x - step);
    const double e = Measure(io, address, x - 2 * step);
    return ImageRejectionStep(x, step, a, b, c, d, e);
}

} // namespace

int ImageRejectionStep(int x, int step, double a, double b, double c, double d, double e)
{
    // 14 times the second-order coefficient of the least-squares parabola through the five points.
    const double k = 2 * (a + e) - (b + d) - 2 * c;
    int correction;
    // A positive k means the parabola has a minimum, and its vertex gives the move: readings 2.25,
    // 0.25, 0.25, 2.25, 6.25 at step 64 give k = 14 and a move of 32. Otherwise the move is a full
    // step toward the weaker side, downward on a tie.
    if (k > 0)
        correction = static_cast<int>((2 * (e - a) + d - b) * 7 * step / (10 * k) + 0.5);
    else
        correction = a + b < d + e ? step : -step;
    // Limiting the move to one step keeps a run in range: 64 + 32 + 16 + 8 + 4 + 2 + 1 = 127, so
    // the candidate does not wrap in Signed8.
    correction = std::clamp(correction, -step, step);
    return Signed8(x + correction);
}

ImageRejectionResult CalibrateImageRejection(const ImageRejectionIo& io)
{
    int phase = 0, gain = 0;
    for (int step = 64; step >= 1; step /= 2) {
        // The previous gain search left its last probe, two steps below the old candidate, in the
        // chip.
        io.write(kGainCompAddress, static_cast<std::uint32_t>(gain) & 0xFFu);
        phase = Search(io, kPhaseCompAddress, phase, step);
        io.write(kPhaseCompAddress, static_cast<std::uint32_t>(phase) & 0xFFu);
        gain = Search(io, kGainCompAddress, gain, step);
    }
    io.write(kPhaseCompAddress, static_cast<std::uint32_t>(phase) & 0xFFu);
    io.write(kGainCompAddress, static_cast<std::uint32_t>(gain) & 0xFFu);
    return {phase, gain};
}

std::string ImageRejectionResultText(const ImageRejectionResult& r)
{
    // The hex column shows the byte as written to the chip: -5 prints as FB.
    char buf[160];
    std::snprintf(buf, sizeof buf,
                  "Maximum image rejection when:\n\n PHASE_COMP\t= %i = %02X (hex)\n GAIN_COM\t= %i = %02X (hex)",
                  r.phase, static_cast<unsigned>(r.phase) & 0xFFu, r.gain, static_cast<unsigned>(r.gain) & 0xFFu);
    return buf;
}

} // namespace vnt::old
