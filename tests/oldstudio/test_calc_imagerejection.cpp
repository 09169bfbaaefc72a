// The image-rejection search over scripted RSS readings: the write order of a run, the step when
// the readings show no minimum, the vertex of the fitted parabola and its limit, the result text.
#include <gtest/gtest.h>

#include <vector>

#include "oldstudio/calc/imagerejection.h"

using namespace vnt::old;

namespace {

struct Recorder {
    std::vector<std::pair<std::uint32_t, std::uint32_t>> writes;
    int reads = 0;
    std::uint32_t sleptMs = 0;
    ImageRejectionIo Io(std::function<std::uint8_t()> rss)
    {
        ImageRejectionIo io;
        io.write = [this](std::uint32_t a, std::uint32_t v) { writes.emplace_back(a, v); };
        io.readRss = [this, rss] {
            ++reads;
            return rss();
        };
        io.sleepMs = [this](std::uint32_t ms) { sleptMs += ms; };
        return io;
    }
};

} // namespace

TEST(OldStudioImageRejection, ConstantReadingsStepDownEveryPass)
{
    Recorder r;
    const ImageRejectionResult result = CalibrateImageRejection(r.Io([] { return std::uint8_t{40}; }));
    EXPECT_EQ(result.phase, -127);
    EXPECT_EQ(result.gain, -127);
    // Seven passes of ten measurements, ten readings each, 20 ms a measurement.
    EXPECT_EQ(r.reads, 700);
    EXPECT_EQ(r.sleptMs, 1400u);
    ASSERT_EQ(r.writes.size(), 7u * 12 + 2);
    // The run starts with GAIN_COMP 0 and probes the phase at +2 steps, limited to 127.
    const std::vector<std::pair<std::uint32_t, std::uint32_t>> first(r.writes.begin(), r.writes.begin() + 7);
    EXPECT_EQ(first,
              (std::vector<std::pair<std::uint32_t, std::uint32_t>>{
                  {0x1F, 0x00}, {0x1E, 0x7F}, {0x1E, 0x40}, {0x1E, 0x00}, {0x1E, 0xC0}, {0x1E, 0x80}, {0x1E, 0xC0}}));
    EXPECT_EQ(r.writes[r.writes.size() - 2], std::make_pair(0x1Eu, 0x81u));
    EXPECT_EQ(r.writes.back(), std::make_pair(0x1Fu, 0x81u));
    EXPECT_EQ(ImageRejectionResultText(result), "Maximum image rejection when:\n\n PHASE_COMP\t= -127 = 81 (hex)\n "
                                                "GAIN_COM\t= -127 = 81 (hex)");
}

TEST(OldStudioImageRejection, ParabolaVertexLimitedToTheStep)
{
    struct Case {
        int x, step;
        double a, b, c, d, e;
        int expect;
    };
    const Case cases[] = {
        {0, 8, 4, 1, 0, 1, 4, 0},       // a symmetric bowl: stays
        {0, 8, 9, 4, 1, 0, 1, -7},      // vertex -7.5 register units, +0.5 and truncated toward zero
        {0, 8, 0, 1, 2, 3, 4.1, 8},     // a vertex far beyond the probes: exactly one step
        {0, 8, 0, 1, 2, 3, 4, 8},       // no curvature, falling towards +: one step up
        {0, 8, 4, 3, 2, 1, 0, -8},      // falling towards -: one step down
        {120, 16, 1, 1, 1, 1, 0, 104},  // a cap (K < 0): towards the lower side
        {120, 16, 0, 1, 2, 3, 4, -120}, // 8-bit signed arithmetic: 120 + 16 wraps
    };
    for (const Case& c : cases)
        EXPECT_EQ(ImageRejectionStep(c.x, c.step, c.a, c.b, c.c, c.d, c.e), c.expect)
            << c.x << " " << c.step << " " << c.a;
}

TEST(OldStudioImageRejection, NegativeResultShownBesideItsByte)
{
    EXPECT_EQ(ImageRejectionResultText({-3, 5}),
              "Maximum image rejection when:\n\n PHASE_COMP\t= -3 = FD (hex)\n GAIN_COM\t= 5 = 05 (hex)");
}
