#pragma once
// The image-rejection calibration of the four-wire receivers: a search for the PHASE_COMP and
// GAIN_COMP values that minimise the received strength of a tone at the image frequency. Seven
// passes with a halving step; each pass fits a parabola through five averaged RSS readings around
// the phase candidate, then around the gain candidate. The chip is reached through callbacks, so
// the arithmetic runs over any reader.
#include <cstdint>
#include <functional>
#include <string>

namespace vnt::old {

inline constexpr std::uint32_t kPhaseCompAddress = 0x1E;
inline constexpr std::uint32_t kGainCompAddress = 0x1F;
inline constexpr std::uint32_t kRssAddress = 0x42;

struct ImageRejectionIo {
    std::function<void(std::uint32_t address, std::uint32_t value)> write;
    std::function<std::uint8_t()> readRss;
    std::function<void(std::uint32_t ms)> sleepMs;
};

struct ImageRejectionResult {
    int phase = 0; // signed, -128..127
    int gain = 0;
};

// The whole run: the seven passes, then PHASE_COMP and GAIN_COMP written with the result.
ImageRejectionResult CalibrateImageRejection(const ImageRejectionIo& io);
// One search step around candidate x with the readings at +2, +1, 0, -1, -2 steps: the new candidate.
int ImageRejectionStep(int x, int step, double a, double b, double c, double d, double e);

extern const char kImageRejectionCaption[];
extern const char kImageRejectionIntro[];
std::string ImageRejectionResultText(const ImageRejectionResult& r);

} // namespace vnt::old
