#pragma once
// A packet TX run's start on a simulated sub-GHz radio board, with "Manual init" checked and not:
// what reaches the chip's registers, and what the frames handed to the board's packet engine carry.
#include <cstddef>
#include <cstdint>
#include <gtest/gtest.h>
#include <optional>
#include <span>
#include <vector>

#include "sim/chips/chipmodels.h"
#include "sim/simboard.h"

namespace vnt::test {

// A register write of the start's set-up.
struct SetUpWrite {
    std::uint8_t address;
    std::uint8_t value;
    std::uint8_t mask; // the bits the test's settings fix
};

struct RegisterValue {
    std::uint8_t address;
    std::uint8_t value;
};

// What a family's start sends at the test's settings.
struct PacketTxStartFigures {
    std::span<const SetUpWrite> setUp;   // written after SRES, in this order
    std::span<const RegisterValue> user; // what the user left in the registers before the start
    std::uint8_t channel;                // the Normal View's, which each frame carries
    std::optional<std::uint8_t> power;   // the PATABLE's first byte, where the settings fix it
};

inline sim::SimPacketRadio& PacketRadioOf(const sim::SimBoard& board)
{
    return dynamic_cast<sim::SimPacketRadioModel&>(*board.SpiDevice()).Radio();
}

// Leaves the user's values in the chip's registers, as before a start.
inline void SetUserRegisters(const sim::SimBoard& board, const PacketTxStartFigures& figures)
{
    for (const RegisterValue& r : figures.user)
        PacketRadioOf(board).SetRegister(r.address, r.value);
}

// What the board took since its log was cleared, for a run of `frames` packets. Both starts run the
// board's packet engine. Without manual init the chip is reset (SRES), given the set-up in its order
// and then the PATABLE, and a frame's first byte flags a channel byte (0x30), which follows it. With
// it nothing but the stop's SIDLE reaches the chip, the user's registers stay, and the frames carry
// no channel.
inline void ExpectPacketTxStart(const sim::SimBoard& board, bool manualInit, const PacketTxStartFigures& figures,
                                std::size_t frames)
{
    std::vector<std::vector<std::uint8_t>> spi;
    bool engine = false;
    for (const auto& r : board.Requests()) {
        if (r.request == 0xCA && r.dir == usb::Direction::Out)
            spi.push_back(r.data);
        engine = engine || r.request == 0xCC;
    }
    EXPECT_TRUE(engine);
    if (manualInit) {
        for (const auto& bytes : spi)
            EXPECT_EQ(bytes, std::vector<std::uint8_t>{0x36}) << "only the stop's SIDLE";
        for (const RegisterValue& r : figures.user)
            EXPECT_EQ(PacketRadioOf(board).Register(r.address), r.value) << std::hex << int{r.address};
    } else {
        const std::span<const SetUpWrite> setUp = figures.setUp;
        ASSERT_GE(spi.size(), 2 + setUp.size());
        EXPECT_EQ(spi[0], std::vector<std::uint8_t>{0x30}); // SRES
        for (std::size_t i = 0; i < setUp.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "write " << i);
            ASSERT_EQ(spi[1 + i].size(), 2u);
            EXPECT_EQ(spi[1 + i][0], setUp[i].address);
            EXPECT_EQ(spi[1 + i][1] & setUp[i].mask, setUp[i].value);
        }
        const auto& pa = spi[1 + setUp.size()];
        ASSERT_EQ(pa.size(), 9u);
        EXPECT_EQ(pa[0], 0x7E);
        if (figures.power) {
            EXPECT_EQ(pa[1], *figures.power);
        }
    }
    std::size_t sent = 0;
    for (const auto& b : board.BulkLog()) {
        if (b.endpoint != 0x02)
            continue;
        ++sent;
        ASSERT_GE(b.data.size(), 2u);
        EXPECT_EQ(b.data[0] & 0x30, manualInit ? 0x00 : 0x30);
        if (!manualInit) {
            EXPECT_EQ(b.data[1], figures.channel);
        }
    }
    EXPECT_EQ(sent, frames);
}

} // namespace vnt::test
