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

TEST_F(SimRadioTest, Qx6592InstructionsReachTheRadioCore)
{
    auto b = Open(0x6592, 1, KORAL_EBTYPE_VANTREL05EB);
    auto& chip = dynamic_cast<CQx6592Chip&>(*b.chip);
    auto& radio = dynamic_cast<sim::SimQx6592Model&>(*b.sim->SpiDevice()).Radio();

    // Registers by MEMRD/MEMWR (the chip class's register access) and by REGRD/REGWR.
    EXPECT_EQ(chip.ReadRegister(0x40), 0x84u); // CHIPID
    EXPECT_EQ(chip.ReadRegister(0x2E), 0x0Bu); // FREQCTRL: channel 11
    chip.WriteRegister(0x2E, 0x10);
    EXPECT_EQ(radio.Core().FrequencyMhz(), 2410);
    const std::uint8_t regwr[3] = {0xC0 | 0x2E, 0x0B, 0x06}; // FREQCTRL, FREQTUNE
    chip.WriteInstruction(regwr, 3, 0);
    std::uint8_t reply[2] = {};
    const std::uint8_t regrd = 0x80 | 0x2E;
    chip.ReadInstruction(&regrd, 2, 1, reply);
    EXPECT_EQ(reply[0], 0x0B);
    EXPECT_EQ(reply[1], 0x06);
    chip.WriteRegister(0x3E, 9); // RXFIFOCNT is the chip's to set
    EXPECT_EQ(chip.ReadRegister(0x3E), 0u);

    // The TX FIFO by TXBUF, seen in RAM at 0x100; the space past the RAM is plain memory.
    const std::uint8_t frame[4] = {5, 0x41, 0x88, 0x07};
    std::uint32_t n = 4;
    chip.WriteTxFifo(frame, &n);
    EXPECT_EQ(chip.ReadRegister(0x3F), 4u); // TXFIFOCNT
    std::uint8_t ram[4] = {};
    chip.ReadMemory(0x100, 4, ram);
    EXPECT_EQ(std::vector<std::uint8_t>(ram, ram + 4), std::vector<std::uint8_t>(frame, frame + 4));
    const std::uint8_t data[3] = {7, 8, 9};
    chip.WriteMemory(0x0FFE, 3, data); // wraps at the end of the 12-bit space, into FRMFILT0
    EXPECT_EQ(radio.Memory(0x0FFF), 8);
    EXPECT_EQ(radio.Memory(0x000), 9);

    // A frame from another QX6592 on the air: RXFIFOCNT, RXBUF, the strobes that got it there.
    auto other = Open(0x6592, 2, KORAL_EBTYPE_VANTREL05EB);
    other.chip->WriteRegister(0x00, 0x0C); // FRMFILT0: no frame filtering, as the packet RX test sets it
    other.chip->Strobe(0x42);              // SRXON
    chip.WriteRegister(0x2E, 0x0B);
    chip.Strobe(0x43); // STXON
    EXPECT_EQ(radio.Strobes(), (std::vector<std::uint8_t>{0x43}));
    EXPECT_EQ(other.chip->ReadRegister(0x32), 6u); // FSMSTAT0: RX_W_SFD
    ASSERT_EQ(other.chip->ReadRegister(0x3E), 6u);
    std::uint8_t got[6] = {};
    n = 6;
    other.chip->ReadRxFifo(got, &n);
    EXPECT_EQ(std::vector<std::uint8_t>(got, got + 4), std::vector<std::uint8_t>(frame, frame + 4));
    EXPECT_EQ(static_cast<std::int8_t>(got[4]), sim::DefaultAir().LevelDbm() + 70);
    EXPECT_EQ(got[5] & 0x80, 0x80);

    // An RX overflow shows in EXCFLAG0 bit 6 until SFLUSHRX.
    dynamic_cast<sim::SimQx6592Model&>(*other.sim->SpiDevice()).Radio().Core().OverflowNext();
    n = 4;
    chip.WriteTxFifo(frame, &n);
    chip.Strobe(0x43);
    EXPECT_EQ(other.chip->ReadRegister(0x10) & 0x40u, 0x40u);
    EXPECT_EQ(other.chip->ReadRegister(0x33) & 0xC0u, 0x40u); // FSMSTAT1: FIFOP without FIFO
    other.chip->Strobe(0x47);
    EXPECT_EQ(other.chip->ReadRegister(0x10) & 0x40u, 0u);

    // SRES and the power-up sequence on the pins start the chip from reset.
    chip.Reset();
    EXPECT_EQ(radio.ResetCount(), 1u);
    EXPECT_EQ(chip.ReadRegister(0x000), 0x0Du);
    chip.WriteRegister(0x2E, 0x20);
    b.board->SetResetPin(0);
    EXPECT_EQ(chip.ReadRegister(0x40), 0u); // held
    b.board->SetVregEnPin(1);
    b.board->SetResetPin(1);
    EXPECT_EQ(chip.ReadRegister(0x2E), 0x0Bu);

    chip.WriteRequestD4(0x3C);
    EXPECT_EQ(chip.ReadRequestD3(), 0x3C);
}

// Each board wires RESET_N and VREG_EN to its own port bits; either pin low holds the chip.
TEST_F(SimRadioTest, Qx6592HeldByThePinsOfEitherBoard)
{
    for (const std::uint16_t type : {KORAL_EBTYPE_VANTREL04EB, KORAL_EBTYPE_VANTREL05EB}) {
        SCOPED_TRACE(type);
        auto b = Open(0x6592, type == KORAL_EBTYPE_VANTREL04EB ? 3 : 4, type);
        b.board->SetResetPin(0);
        b.board->SetVregEnPin(1);
        b.board->SetResetPin(1);
        EXPECT_EQ(b.chip->ReadRegister(0x40), 0x84u); // running
        b.board->SetVregEnPin(0);
        EXPECT_EQ(b.chip->ReadRegister(0x40), 0u);
        b.board->SetVregEnPin(1);
        EXPECT_EQ(b.chip->ReadRegister(0x40), 0x84u);
        b.board->SetResetPin(0);
        EXPECT_EQ(b.chip->ReadRegister(0x40), 0u);
        b.board->SetResetPin(1);
        EXPECT_EQ(b.chip->ReadRegister(0x40), 0x84u);
    }
}

} // namespace
} // namespace vnt::test
