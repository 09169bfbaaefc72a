// The radio attachment point of the simulated SoC, seen through the QX7318 chip class: what reaches
// a plugged-in radio (its SFRs, its XDATA window, resets) and the radio-triggered DMA with its
// variable length.
#include <gtest/gtest.h>

#include <deque>
#include <vector>

#include "boards/soc/socv1chips.h"
#include "sim/soc/simsoc.h"
#include "tests/boards/chips/chipfixture.h"

namespace vnt::test {
namespace {

// Owns the strobe SFR, the data SFR and XDATA 0xDF00-0xDF3D; counts resets.
class FakeRadio : public sim::SimSocRadio {
public:
    void Attached(sim::SimSocRadioHost& host) override { host_ = &host; }
    std::recursive_mutex& Lock() override { return lock_; }
    bool ReadSfr(std::uint8_t address, std::uint8_t& value) override
    {
        if (address != 0xD9)
            return false;
        value = rx.empty() ? 0 : rx.front();
        if (!rx.empty())
            rx.pop_front();
        return true;
    }
    bool WriteSfr(std::uint8_t address, std::uint8_t value) override
    {
        if (address == 0xE1)
            strobes.push_back(value);
        else if (address == 0xD9)
            tx.push_back(value);
        else
            return false;
        return true;
    }
    bool ReadXdata(std::uint16_t address, std::uint8_t& value) override
    {
        if (address < 0xDF00 || address > 0xDF3D)
            return false;
        value = static_cast<std::uint8_t>(address - 0xDF00 + 0x40);
        return true;
    }
    bool WriteXdata(std::uint16_t address, std::uint8_t value) override
    {
        if (address < 0xDF00 || address > 0xDF3D)
            return false;
        written.emplace_back(address, value);
        return true;
    }
    void ChipReset() override { ++resets; }
    void Trigger() { host_->TriggerDma(0x13); }

    std::vector<std::uint8_t> strobes, tx;
    std::deque<std::uint8_t> rx;
    std::vector<std::pair<std::uint16_t, std::uint8_t>> written;
    int resets = 0;

private:
    sim::SimSocRadioHost* host_ = nullptr;
    std::recursive_mutex lock_;
};

class SocRadioPortTest : public ChipBoardsTest {
protected:
    void SetUp() override
    {
        ChipBoardsTest::SetUp();
        opened_ = Open(0x7318);
        auto* soc = dynamic_cast<sim::SimSoc*>(opened_.sim->SpiDevice());
        ASSERT_NE(soc, nullptr);
        auto fake = std::make_unique<FakeRadio>();
        radio_ = fake.get();
        soc->AttachRadio(std::move(fake));
        soc_ = soc;
        chip_ = opened_.chip;
        dbg_ = dynamic_cast<CKoralDebugIf*>(chip_);
        ASSERT_NE(dbg_, nullptr);
        ASSERT_EQ(dbg_->Reset(1), 1);
    }
    void TearDown() override
    {
        opened_ = {};
        ChipBoardsTest::TearDown();
    }

    OpenedBoard opened_;
    sim::SimSoc* soc_ = nullptr;
    FakeRadio* radio_ = nullptr;
    CKoralChip* chip_ = nullptr;
    CKoralDebugIf* dbg_ = nullptr;
};

TEST_F(SocRadioPortTest, RegistersStrobesAndResetsReachTheRadio)
{
    const int resetsBefore = radio_->resets;
    chip_->Strobe(2);
    EXPECT_EQ(radio_->strobes, std::vector<std::uint8_t>{2});
    EXPECT_EQ(chip_->ReadRegister(0xDF37), 0x77u);
    chip_->WriteRegister(0x09, 0x5E);
    ASSERT_EQ(radio_->written.size(), 1u);
    EXPECT_EQ(radio_->written[0], std::make_pair(std::uint16_t{0xDF09}, std::uint8_t{0x5E}));
    // Outside its window the SoC answers as before.
    chip_->WriteRegister(0xDF50, 0x12);
    EXPECT_EQ(chip_->ReadRegister(0xDF50), 0x12u);
    EXPECT_EQ(radio_->written.size(), 1u);
    dbg_->Reset(1);
    EXPECT_EQ(radio_->resets, resetsBefore + 1);
}

TEST_F(SocRadioPortTest, RadioTriggerMovesAVariableLengthPacketAndDisarms)
{
    std::uint32_t length = 0;
    chip_->ReadRxFifo(nullptr, &length);
    // Length byte 3: the transfer stops after 3 + 3 bytes, the rest stays with the radio.
    radio_->rx = {3, 0x11, 0x22, 0x33, 0x30, 0xAD, 0x99};
    radio_->Trigger();
    EXPECT_EQ(radio_->rx, std::deque<std::uint8_t>{0x99});
    EXPECT_EQ(soc_->Sfr(0xD6) & 1, 0);
    std::uint8_t rx[258] = {};
    length = sizeof rx;
    EXPECT_EQ(chip_->ReadRxFifo(rx, &length), 6);
    EXPECT_EQ(std::vector<std::uint8_t>(rx, rx + 6), (std::vector<std::uint8_t>{3, 0x11, 0x22, 0x33, 0x30, 0xAD}));
    // Disarmed: a second trigger moves nothing.
    radio_->Trigger();
    EXPECT_EQ(radio_->rx.size(), 1u);
}

TEST_F(SocRadioPortTest, RadioTriggerSendsTheArmedTransmitBuffer)
{
    const std::uint8_t bytes[4] = {3, 1, 2, 3};
    std::uint32_t length = 4;
    ASSERT_EQ(chip_->WriteTxFifo(bytes, &length), 3);
    EXPECT_TRUE(radio_->tx.empty()); // nothing moves before the radio asks
    radio_->Trigger();
    EXPECT_EQ(radio_->tx, (std::vector<std::uint8_t>{3, 1, 2, 3}));
    // Another trigger finds the channel disarmed.
    radio_->Trigger();
    EXPECT_EQ(radio_->tx.size(), 4u);
}

} // namespace
} // namespace vnt::test
