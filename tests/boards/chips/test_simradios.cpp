// The simulated radios as the chip classes see them: register files and reset values, status
// registers, strobes and the radio state, and the QX6546 and QX6592 models.
#include "boards/chips/qx6592chip.h"
#include "boards/chips/qx7302chip.h"
#include "sim/chips/packetradiodata.h"
#include "tests/boards/chips/chipfixture.h"

namespace vnt::test {
namespace {

using sim::radio::State;

class SimRadioTest : public ChipBoardsTest {};

TEST_F(SimRadioTest, FullRefreshShowsResetValuesAndStatus)
{
    auto b = Open(0x8214);
    std::uint32_t v[0x3C] = {};
    b.chip->ReadRegisterRange(0x00, 0x3B, v);
    for (std::uint32_t a = 0; a < sim::radio::kConfigCount; ++a)
        EXPECT_EQ(v[a], sim::radio::kResetValues[a]) << a;
    EXPECT_EQ(v[0x2F], 0u);
    EXPECT_EQ(v[0x31], 4u); // VERSION of the QX8214
    EXPECT_EQ(v[0x35], 1u); // MARCSTATE: IDLE
    EXPECT_EQ(v[0x3A], 0u); // TXBYTES
    EXPECT_EQ(v[0x3B], 0u); // RXBYTES
    EXPECT_EQ(b.Requests(), (std::vector<Wire>{In(0xCB, 1, 0xC0, 0x30), In(0xCB, 5, 0xF0, 12)}));
}

TEST_F(SimRadioTest, StrobesMoveTheRadioState)
{
    auto b = Open(0x7302);
    auto& radio = b.PacketModel().Radio();
    struct Step {
        std::uint8_t strobe;
        State state;
    };
    const Step steps[] = {{0x34, State::Rx},   {0x36, State::Idle}, {0x31, State::FsTxOn},      {0x34, State::Rx},
                          {0x3A, State::Rx},   {0x36, State::Idle}, {0x35, State::TxUnderflow}, {0x3B, State::Idle},
                          {0x3D, State::Idle}, {0x32, State::Xoff}};
    for (const auto& s : steps) {
        b.chip->Strobe(s.strobe);
        EXPECT_EQ(radio.MarcState(), s.state) << std::hex << int(s.strobe);
    }
    // Any SPI access restarts the crystal, so reading MARCSTATE after SXOFF finds the radio idle.
    EXPECT_EQ(b.chip->ReadRegister(0x35), 1u);
    // SPWD powers down when the strobe's chip select ends.
    b.chip->Strobe(0x39);
    EXPECT_EQ(radio.MarcState(), State::Sleep);
}

TEST_F(SimRadioTest, ResetStrobeRestoresRegistersTableAndFifos)
{
    auto b = Open(0x7302);
    auto& chip = dynamic_cast<CQx7302Chip&>(*b.chip);
    const std::uint8_t pa[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    chip.WritePaTable(pa);
    std::uint8_t back[8] = {};
    chip.ReadPaTable(back);
    EXPECT_EQ(std::vector<std::uint8_t>(back, back + 8), std::vector<std::uint8_t>(pa, pa + 8));
    chip.WriteRegister(0x06, 0x3D);
    EXPECT_EQ(chip.ReadRegister(0x06), 0x3Du);
    std::uint32_t n = 3;
    chip.WriteTxFifo(pa, &n);

    chip.Reset();
    EXPECT_EQ(chip.ReadRegister(0x06), 0xFFu);
    EXPECT_EQ(chip.ReadRegister(0x3A), 0u);
    chip.ReadPaTable(back);
    EXPECT_EQ(std::vector<std::uint8_t>(back, back + 8),
              std::vector<std::uint8_t>(sim::radio::kPaTableReset.begin(), sim::radio::kPaTableReset.end()));
}

TEST_F(SimRadioTest, TransmittersDoNotReceive)
{
    auto tx = Open(0x7302, 1);
    auto rx = Open(0x8255, 2);
    rx.chip->Strobe(0x34);
    EXPECT_EQ(rx.PacketModel().Radio().MarcState(), State::Idle);
    std::uint8_t d[4] = {1, 2, 3, 4};
    std::uint32_t n = 4;
    tx.chip->TransmitPacket(d, &n, -1, 0, 0);
    EXPECT_EQ(rx.chip->ReadRegister(0x3B), 0u);
    n = 4;
    EXPECT_EQ(rx.chip->ReadRxFifo(d, &n), 0);
    EXPECT_EQ(n, 0u);
}

TEST_F(SimRadioTest, FaultInjectionStuckBitsAndLostPackets)
{
    auto tx = Open(0x7302, 1);
    auto rx = Open(0x7302, 2);
    rx.PacketModel().Radio().SetStuckReadBits(0x80);
    EXPECT_EQ(rx.chip->ReadRegister(0x35), 0x81u); // IDLE with bit 7 stuck high
    rx.PacketModel().Radio().SetStuckReadBits(0);

    rx.chip->StartPacketRx(-1, 0xFFFF);
    rx.PacketModel().Radio().Air().DropNext(1);
    std::uint8_t d[2] = {1, 2};
    for (int i = 0; i < 2; ++i) {
        std::uint32_t n = 2;
        tx.chip->TransmitPacket(d, &n, -1, 0, 0);
    }
    std::uint8_t buffer[16];
    std::uint32_t length = sizeof buffer;
    EXPECT_EQ(rx.chip->ReceivePacket(buffer, &length, 10, nullptr), 3);
    length = sizeof buffer;
    EXPECT_EQ(rx.chip->ReceivePacket(buffer, &length, 10, nullptr), 0); // the first one was lost
}

TEST_F(SimRadioTest, Qx6546RegisterFile)
{
    auto b = Open(0x6546);
    std::uint32_t v[2] = {};
    b.chip->ReadRegisterRange(0x00, 0x01, v);
    EXPECT_EQ(v[0], 0x8000u);
    EXPECT_EQ(v[1], 0x0010u);
    EXPECT_EQ(b.chip->ReadRegister(0x2D), 0xD391u);

    b.chip->WriteRegister(0x03, 0x1234);
    EXPECT_EQ(b.chip->ReadRegister(0x03), 0x1234u);
    b.chip->WriteRegister(0x1E, 0x0000); // status register: not writable
    EXPECT_EQ(b.chip->ReadRegister(0x1E), 0x6033u);

    const std::uint32_t two[2] = {0xAAAA, 0x5555};
    b.chip->WriteRegisterRange(0x10, 0x11, two);
    b.chip->ReadRegisterRange(0x10, 0x11, v);
    EXPECT_EQ(v[0], 0xAAAAu);
    EXPECT_EQ(v[1], 0x5555u);

    b.chip->Strobe(0x93);
    EXPECT_EQ(dynamic_cast<sim::SimQx6546Model&>(*b.sim->SpiDevice()).Radio().Strobes(),
              (std::vector<std::uint8_t>{0x13}));

    // Reset: RESET_N low puts every register back, then IOCFG is set.
    b.chip->Reset();
    EXPECT_EQ(b.chip->ReadRegister(0x03), 0x0040u);
    EXPECT_EQ(b.chip->ReadRegister(0x00), 0x8000u);
    EXPECT_EQ(b.chip->ReadRegister(0x08), 0x7FF8u);
}

TEST_F(SimRadioTest, Qx6592MemoryBuffersAndInstructions)
{
    auto b = Open(0x6592);
    auto& chip = dynamic_cast<CQx6592Chip&>(*b.chip);
    auto& radio = dynamic_cast<sim::SimQx6592Model&>(*b.sim->SpiDevice()).Radio();

    chip.WriteRegister(0x185, 0x5A);
    EXPECT_EQ(chip.ReadRegister(0x185), 0x5Au);
    const std::uint8_t data[3] = {7, 8, 9};
    chip.WriteMemory(0x0FFE, 3, data); // wraps at the end of the 12-bit space
    std::uint8_t back[3] = {};
    chip.ReadMemory(0x0FFE, 3, back);
    EXPECT_EQ(std::vector<std::uint8_t>(back, back + 3), (std::vector<std::uint8_t>{7, 8, 9}));
    EXPECT_EQ(radio.Memory(0x000), 9);

    std::uint32_t n = 3;
    chip.WriteTxFifo(data, &n);
    EXPECT_EQ(radio.TxBuffer(), (std::vector<std::uint8_t>{7, 8, 9}));
    radio.LoadRxBuffer({0x11, 0x22});
    n = 2;
    EXPECT_EQ(chip.ReadRxFifo(back, &n), 0);
    EXPECT_EQ(back[0], 0x11);
    EXPECT_EQ(back[1], 0x22);

    chip.Strobe(0x42);
    chip.Strobe(0x45);
    EXPECT_EQ(radio.Strobes(), (std::vector<std::uint8_t>{0x42, 0x45}));
    chip.Reset();
    EXPECT_EQ(radio.ResetCount(), 1u);
    EXPECT_EQ(chip.ReadRegister(0x185), 0u);

    chip.WriteRequestD4(0x3C);
    EXPECT_EQ(chip.ReadRequestD3(), 0x3C);
}

} // namespace
} // namespace vnt::test
