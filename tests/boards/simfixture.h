#pragma once
// A fixture for tests against simulated boards: the simulator as the USB backend, an empty bus,
// virtual time; boards added by the test.
#include <gtest/gtest.h>

#include <memory>

#include "platform/clock.h"
#include "sim/simbus.h"

namespace vnt::test {

class SimBoardsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        sim::clock::UseVirtualTime(true);
        sim::SimBus::Instance().Clear();
        sim::UseSimulator(true);
    }
    void TearDown() override
    {
        sim::SimBus::Instance().Clear();
        sim::UseSimulator(false);
        sim::clock::UseVirtualTime(false);
    }

    static std::shared_ptr<sim::SimBoard> AddBoard(std::uint16_t type, std::uint16_t chip, std::uint16_t deviceId,
                                                   std::uint16_t fwId = 0x0400, std::uint16_t fwRev = 1)
    {
        sim::SimBoardConfig c;
        c.boardType = type;
        c.chipId = chip;
        c.deviceId = deviceId;
        c.fwId = fwId;
        c.fwRev = fwRev;
        auto board = sim::SimBus::Instance().Add(c);
        board->SetLogging(true);
        return board;
    }
};

} // namespace vnt::test
