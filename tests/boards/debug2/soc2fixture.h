#pragma once
// Tests against a simulated second-generation system-on-chip on a Vantrel05EB, opened through the
// board access library, so that the chip object is the one the chip factory makes.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "boards/koralchip.h"
#include "boards/koraleb.h"
#include "boards/koralebinfo.h"
#include "boards/soc/socv2chips.h"
#include "sim/simboard.h"
#include "sim/soc2/simsoc2.h"
#include "tests/boards/simfixture.h"

namespace vnt::test {

struct Soc2Board {
    std::shared_ptr<sim::SimBoard> sim;
    sim::SimSoc2* soc = nullptr;
    std::unique_ptr<CKoralEb> board;
    CQx6593Chip* chip = nullptr;

    // The bulk OUT transfers since the last ClearLog.
    std::vector<std::vector<std::uint8_t>> Batches() const
    {
        std::vector<std::vector<std::uint8_t>> out;
        for (const auto& b : sim->BulkLog())
            if (!(b.endpoint & 0x80))
                out.push_back(b.data);
        return out;
    }
    // The sizes of the bulk IN transfers since the last ClearLog.
    std::vector<std::size_t> Replies() const
    {
        std::vector<std::size_t> out;
        for (const auto& b : sim->BulkLog())
            if (b.endpoint & 0x80)
                out.push_back(b.data.size());
        return out;
    }
};

class Soc2Test : public SimBoardsTest {
protected:
    // A 256 KB chip with 8 KB of SRAM unless the caller says otherwise.
    static Soc2Board Open(std::uint16_t chipId = 0x6593, sim::Soc2Config soc2 = {}, int pageShift = 11)
    {
        Soc2Board b;
        // Each board of a test has a device id of its own.
        static std::uint16_t nextId = 1;
        const std::uint16_t deviceId = nextId++;
        b.sim = AddBoard(KORAL_EBTYPE_VANTREL05EB, chipId, deviceId);
        sim::SimSocConfig c;
        c.chipId = chipId;
        c.idByte = static_cast<std::uint8_t>(chipId >> 8);
        c.pageShift = pageShift;
        c.pageCount = static_cast<int>(soc2.flashBytes >> pageShift);
        c.wordSize = 4;
        auto soc = std::make_unique<sim::SimSoc2>(c, soc2);
        b.soc = soc.get();
        b.sim->AttachSpiDevice(std::move(soc));
        CKoralEbInfo infos[16];
        int count = 16;
        KoralEnumEbs(infos, &count, KORAL_EBTYPE_VANTREL05EB);
        for (int i = 0; i < count; ++i)
            if (infos[i].deviceId == deviceId)
                b.board.reset(KoralOpenEb(&infos[i], 0));
        EXPECT_NE(b.board, nullptr);
        if (b.board)
            b.chip = dynamic_cast<CQx6593Chip*>(b.board->GetChip());
        EXPECT_NE(b.chip, nullptr);
        b.sim->ClearLog();
        return b;
    }
    // Opened and reset into debug mode.
    static Soc2Board OpenDebug(std::uint16_t chipId = 0x6593, sim::Soc2Config soc2 = {}, int pageShift = 11)
    {
        Soc2Board b = Open(chipId, soc2, pageShift);
        if (b.chip) {
            EXPECT_EQ(b.chip->Reset(1), 1);
        }
        b.sim->ClearLog();
        return b;
    }
};

} // namespace vnt::test
