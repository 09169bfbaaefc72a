#pragma once
// Tests of the QX7306 chip class against a simulated board carrying the simulated chip: the batches
// the board received, the chip's state, and the trace file.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "boards/cmdset/qx7306chip.h"
#include "sim/cmdset/qx7306sim.h"
#include "tests/boards/chips/chipfixture.h"
#include "tests/support/testenv.h"

namespace vnt::test {

using Bytes = std::vector<std::uint8_t>;

class CmdSetTest : public ChipBoardsTest {
protected:
    void SetUp() override
    {
        ChipBoardsTest::SetUp();
        b = Open(0x7306);
        chip = dynamic_cast<CQx7306Chip*>(b.chip);
        ASSERT_NE(chip, nullptr);
        model = dynamic_cast<sim::SimQx7306*>(b.sim->SpiDevice());
        ASSERT_NE(model, nullptr);
        b.board->SetSpiSpeed(KORAL_SPI_FAST);
    }

    // Resets the chip (taking the board's pipes), then forgets the traffic.
    void ResetChip(int enterLoader = 0)
    {
        ASSERT_EQ(chip->Reset(1, enterLoader), 1);
        b.ClearLog();
    }

    // The batches sent on the bulk OUT pipe since the last ClearLog.
    std::vector<Bytes> Batches() const
    {
        std::vector<Bytes> out;
        for (const auto& e : b.sim->BulkLog())
            if ((e.endpoint & 0x80) == 0)
                out.push_back(e.data);
        return out;
    }
    int Reads() const
    {
        int n = 0;
        for (const auto& e : b.sim->BulkLog())
            n += (e.endpoint & 0x80) != 0 ? 1 : 0;
        return n;
    }

    std::string TracePath() { return (FreshDir("cmdset_trace") / "trace.log").string(); }
    static std::string ReadText(const std::string& path)
    {
        std::ifstream in(path);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    OpenedBoard b;
    CQx7306Chip* chip = nullptr;
    sim::SimQx7306* model = nullptr;
};

} // namespace vnt::test
