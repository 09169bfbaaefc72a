#pragma once
// Debug interface tests: a first-generation debug interface with a chosen flash geometry on a
// simulated board that carries a simulated 8051 system-on-chip.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "boards/debug/koraldebugifv1.h"
#include "boards/koraleb.h"
#include "boards/koralebinfo.h"
#include "sim/simboard.h"
#include "sim/soc/simsoc.h"
#include "tests/boards/simfixture.h"
#include "tests/support/testenv.h"

namespace vnt::test {

using Bytes = std::vector<std::uint8_t>;

// The chip-class part the debug interface leaves open: owner board, geometry, flash timing.
class TestDebugIf : public CKoralDebugIfV1 {
public:
    TestDebugIf(CKoralEb* eb, int pageShift, int pageCount, int wordSize)
        : eb_(eb), shift_(pageShift), pages_(pageCount), word_(wordSize)
    {
    }
    CKoralEb* GetEb() override { return eb_; }
    int GetHwBrkPointCount() override { return 4; }
    int GetFlashPageShift() override { return shift_; }
    int GetFlashPageCount() override { return pages_; }
    int GetFlashWordSize() override { return word_; }
    BOOL GetFlashWriteTiming(std::uint8_t clock, std::uint8_t* pTiming) override
    {
        static const std::uint8_t kTiming[6] = {0x23, 0x15, 0x0B, 0x06, 0x03, 0x02};
        asked.push_back(clock);
        if ((clock & 7) > 5)
            return 0;
        *pTiming = kTiming[clock & 7];
        return 1;
    }
    std::vector<std::uint8_t> asked; // clock settings the timing was asked for

private:
    CKoralEb* eb_;
    int shift_, pages_, word_;
};

// Geometries of the two first-generation chip families.
struct Geometry {
    int pageShift, pageCount, wordSize;
};
inline constexpr Geometry k32K{10, 32, 2};
inline constexpr Geometry k128K{11, 64, 4};

class DebugTest : public SimBoardsTest {
protected:
    void SetUp() override { SimBoardsTest::SetUp(); }
    void TearDown() override
    {
        dbg.reset();
        board.reset();
        SimBoardsTest::TearDown();
    }

    // A board with the chip, opened, and a debug interface reset into debug mode.
    void Start(Geometry g = k32K, bool reset = true)
    {
        sim = AddBoard(KORAL_EBTYPE_VANTREL04EB, 0x7318, 1);
        sim::SimSocConfig c;
        c.pageShift = g.pageShift;
        c.pageCount = g.pageCount;
        c.wordSize = g.wordSize;
        auto model = std::make_unique<sim::SimSoc>(c);
        soc = model.get();
        sim->AttachSpiDevice(std::move(model));
        CKoralEbInfo infos[16];
        int count = 16;
        KoralEnumEbs(infos, &count, KORAL_EBTYPE_VANTREL04EB);
        ASSERT_EQ(count, 1);
        board.reset(KoralOpenEb(&infos[0], 0));
        ASSERT_NE(board, nullptr);
        dbg = std::make_unique<TestDebugIf>(board.get(), g.pageShift, g.pageCount, g.wordSize);
        if (reset) {
            ASSERT_TRUE(dbg->Reset(1));
        }
        sim->ClearLog();
    }

    // Batches sent on the bulk OUT pipe since the last ClearLog, and the sizes of the replies read.
    std::vector<Bytes> Batches() const
    {
        std::vector<Bytes> out;
        for (const auto& b : sim->BulkLog())
            if (!(b.endpoint & 0x80))
                out.push_back(b.data);
        return out;
    }
    std::vector<std::size_t> ReplySizes() const
    {
        std::vector<std::size_t> out;
        for (const auto& b : sim->BulkLog())
            if ((b.endpoint & 0x80) && b.result == 0)
                out.push_back(b.data.size());
        return out;
    }

    static std::string TracePath(const char* name) { return (FreshDir(name) / "VantrelStudio.log").string(); }
    static std::vector<std::string> TraceLines(const std::string& path)
    {
        std::vector<std::string> lines;
        std::ifstream in(path);
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }

    std::shared_ptr<sim::SimBoard> sim;
    sim::SimSoc* soc = nullptr;
    std::unique_ptr<CKoralEb> board;
    std::unique_ptr<TestDebugIf> dbg;
};

} // namespace vnt::test
