#pragma once
// Chip tests run against simulated boards: a board opened through the board access library on a
// simulated board carrying the chip's model, and the board's request log in comparable form.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <ostream>
#include <vector>

#include "boards/koralchip.h"
#include "boards/koraleb.h"
#include "boards/koralebinfo.h"
#include "sim/chips/chipmodels.h"
#include "sim/simboard.h"
#include "tests/boards/simfixture.h"

namespace vnt::test {

// One vendor request as the board saw it. IN requests compare by the length asked for, OUT
// requests by the bytes sent.
struct Wire {
    bool in = false;
    std::uint8_t request = 0;
    std::uint16_t value = 0;
    std::uint16_t index = 0;
    std::uint32_t length = 0;
    std::vector<std::uint8_t> data;
    bool operator==(const Wire&) const = default;
};

inline Wire Out(std::uint8_t request, std::uint16_t value, std::uint16_t index, std::vector<std::uint8_t> data = {})
{
    const auto n = static_cast<std::uint32_t>(data.size());
    return Wire{false, request, value, index, n, std::move(data)};
}

inline Wire In(std::uint8_t request, std::uint16_t value, std::uint16_t index, std::uint32_t length)
{
    return Wire{true, request, value, index, length, {}};
}

inline std::ostream& operator<<(std::ostream& os, const Wire& w)
{
    os << (w.in ? "IN " : "OUT ") << std::hex << "0x" << int(w.request) << " value 0x" << w.value << " index 0x"
       << w.index << " length " << std::dec << w.length;
    if (!w.in) {
        os << " {" << std::hex;
        for (auto b : w.data)
            os << " " << int(b);
        os << " }" << std::dec;
    }
    return os;
}

struct OpenedBoard {
    std::shared_ptr<sim::SimBoard> sim;
    std::unique_ptr<CKoralEb> board;
    CKoralChip* chip = nullptr;

    // The requests since the last ClearLog, without display writes (they follow every mode change)
    // and board information requests (pipe lookups make them on a handle of their own).
    std::vector<Wire> Requests() const
    {
        std::vector<Wire> out;
        for (const auto& r : sim->Requests()) {
            const bool in = r.dir == usb::Direction::In;
            if ((!in && r.request == 0xC8 && r.index == 1) || r.request == 0xC0)
                continue;
            out.push_back(Wire{in, r.request, r.value, r.index, r.length, in ? std::vector<std::uint8_t>{} : r.data});
        }
        return out;
    }
    void ClearLog() const { sim->ClearLog(); }
    sim::SimPacketRadioModel& PacketModel() const { return *dynamic_cast<sim::SimPacketRadioModel*>(sim->SpiDevice()); }
};

class ChipBoardsTest : public SimBoardsTest {
protected:
    // Adds a simulated board with the chip and opens it.
    static OpenedBoard Open(std::uint16_t chipId, std::uint16_t deviceId = 1,
                            std::uint16_t boardType = KORAL_EBTYPE_VANTREL04EB)
    {
        OpenedBoard b;
        b.sim = AddBoard(boardType, chipId, deviceId);
        CKoralEbInfo infos[16];
        int count = 16;
        KoralEnumEbs(infos, &count, boardType);
        for (int i = 0; i < count; ++i) {
            if (infos[i].deviceId == deviceId)
                b.board.reset(KoralOpenEb(&infos[i], 0));
        }
        EXPECT_NE(b.board, nullptr);
        if (b.board)
            b.chip = b.board->GetChip();
        b.sim->ClearLog();
        return b;
    }
};

} // namespace vnt::test
