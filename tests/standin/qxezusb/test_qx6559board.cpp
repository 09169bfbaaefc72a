// The QX6559 on its simulated board through the EZ-USB board library: registers, strobes by
// address, FIFO words, pins in the memory map, RAM, chip reset and held pins, whole-image
// transfers that leave the strobe and FIFO addresses alone, and the board's capture records.
#include <gtest/gtest.h>

#include <vector>

#include "sim/chips/chipmodels.h"
#include "sim/ezusb/ezusbboard.h"
#include "standin/qxezusb/qxezusb.h"

namespace {

using vnt::sim::SimEzUsbBus;
using Bytes = std::vector<std::uint8_t>;

constexpr std::uint8_t SXOSCON = 0x01, SRXON = 0x03, STXON = 0x04;
constexpr std::uint8_t MAIN = 0x10, MDMCTRL0 = 0x11, RSSI = 0x13, FSCTRL = 0x18, MANFIDL = 0x1E, FSMSTATE = 0x2C;

class Qx6559BoardTest : public ::testing::Test {
protected:
    void SetUp() override { SimEzUsbBus::Instance().Clear(); }
    void TearDown() override { SimEzUsbBus::Instance().Clear(); }

    static std::shared_ptr<vnt::sim::SimEzUsbBoard> Add(int number)
    {
        return SimEzUsbBus::Instance().Add({number, 0x6559, vnt::sim::EzUsbStage::Ready});
    }
    static std::uint16_t Read(int board, std::uint8_t address)
    {
        std::uint16_t v = 0xDEAD;
        EXPECT_EQ(QX6559RegAccess(&v, address, 1, board), 1);
        return v;
    }
    static void Write(int board, std::uint8_t address, std::uint16_t value)
    {
        EXPECT_EQ(QX6559RegAccess(&value, address, 0, board), 1);
    }
    // The bytes as the plug-in writes them: words of two, an odd last byte as 0x3E00 | byte to 0x00.
    static void WriteTxFifo(int board, const Bytes& bytes)
    {
        for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
            Write(board, 0x3E, static_cast<std::uint16_t>(bytes[i] << 8 | bytes[i + 1]));
        if (bytes.size() % 2)
            Write(board, 0x00, static_cast<std::uint16_t>(0x3E00 | bytes.back()));
    }
    static Bytes ReadRxFifo(int board, std::size_t words)
    {
        Bytes out;
        for (std::size_t i = 0; i < words; ++i) {
            const std::uint16_t w = Read(board, 0x3F);
            out.push_back(static_cast<std::uint8_t>(w >> 8));
            out.push_back(static_cast<std::uint8_t>(w));
        }
        return out;
    }
    static std::uint8_t Pins(int board)
    {
        std::uint8_t b = 0;
        EXPECT_EQ(QX6559ReadMemMap(&b, 0x300D, 1, board), 1);
        return b;
    }
    // Frames for any address: address decoding off, as the packet RX test sets it.
    static void Listen(int board)
    {
        Write(board, SXOSCON, 0);
        Write(board, MDMCTRL0, 0x02E2);
        Write(board, SRXON, 0);
    }
    static int Level() { return vnt::sim::DefaultAir().LevelDbm(); }
};

TEST_F(Qx6559BoardTest, RegistersStrobesFifosAndPins)
{
    Add(1);
    Add(2);
    EXPECT_EQ(Read(1, MAIN), 0xF800);
    EXPECT_EQ(Read(1, MANFIDL), 0x2033);
    EXPECT_EQ(Read(1, 0x1F), 0x0000);
    EXPECT_EQ(Read(1, FSMSTATE), 0); // PD until SXOSCON
    EXPECT_EQ(Read(1, RSSI), 0xE080);
    Write(1, SXOSCON, 0);
    EXPECT_EQ(Read(1, FSMSTATE), 1);
    Listen(2);
    EXPECT_EQ(Read(2, FSMSTATE), 6);
    EXPECT_EQ(Read(2, RSSI), 0xE000 | static_cast<std::uint8_t>(-110 + 45));
    EXPECT_EQ(Read(2, FSCTRL), 0x4565); // LOCK_STATUS
    EXPECT_EQ(Pins(2), 0x20);           // CCA

    // An odd frame goes as a word and a lone byte; the TX FIFO sits at RAM 0x000.
    WriteTxFifo(1, {4, 0x41, 0x88});
    std::uint8_t ram[QX6559_RAM_SIZE] = {};
    ASSERT_EQ(QX6559ReadRam(ram, 1), 1);
    EXPECT_EQ((Bytes{ram[0], ram[1], ram[2]}), (Bytes{4, 0x41, 0x88}));
    Write(1, STXON, 0);
    EXPECT_EQ(Pins(2), 0x2C); // CCA, FIFO, FIFOP (a whole frame)
    ASSERT_EQ(QX6559ReadRam(ram, 2), 1);
    EXPECT_EQ(ram[0x80], 4); // the RX FIFO at RAM 0x080
    const auto rssi = static_cast<std::uint8_t>(Level() + 45);
    EXPECT_EQ(ReadRxFifo(2, 3), (Bytes{4, 0x41, 0x88, rssi, 0x80 | 0x6C, 0}));
    EXPECT_EQ(Pins(2), 0x20);
}

TEST_F(Qx6559BoardTest, ImageTransfersLeaveStrobesAndFifosAlone)
{
    Add(1);
    Add(2);
    Write(1, SXOSCON, 0);
    Listen(2);
    WriteTxFifo(1, {5, 1, 2, 3});
    Write(1, STXON, 0);
    WriteTxFifo(2, {3, 9});
    // A refresh pops no RX FIFO byte.
    std::uint16_t words[256] = {};
    ASSERT_EQ(QX6559ReadAllRegs(words, 2), 1);
    EXPECT_EQ(words[0x3F], 0);
    EXPECT_EQ(words[MANFIDL], 0x2033);
    EXPECT_EQ(words[FSMSTATE], 6);
    // Write All (or Load State) fires no strobe: the radio stays in RX with both FIFOs kept.
    for (int a = 0; a < 0x10; ++a)
        words[a] = 0;
    words[FSCTRL] = 0x416A;
    ASSERT_EQ(QX6559WriteAllRegs(words, 2), 1);
    EXPECT_EQ(Read(2, FSMSTATE), 6);
    EXPECT_EQ(Read(2, FSCTRL) & 0x3FF, 0x16A);
    std::uint8_t ram[QX6559_RAM_SIZE] = {};
    ASSERT_EQ(QX6559ReadRam(ram, 2), 1);
    EXPECT_EQ((Bytes{ram[0], ram[1]}), (Bytes{3, 9}));
    EXPECT_EQ(ReadRxFifo(2, 1), (Bytes{5, 1}));
}

TEST_F(Qx6559BoardTest, ChipResetAndHeldPins)
{
    auto b = Add(3);
    EXPECT_EQ(b->Memory(0x300E), 0xC4);
    Write(3, SXOSCON, 0);
    Write(3, FSCTRL, 0x4170);
    Write(3, MAIN, 0x0000); // RESETn clear
    EXPECT_EQ(Read(3, FSCTRL), 0x4165);
    EXPECT_EQ(Read(3, FSMSTATE), 0);
    Write(3, MAIN, 0xF800);
    Write(3, SXOSCON, 0);
    // RESET_N low, then VREG_EN low, hold the chip; both high, it starts from reset.
    for (std::uint8_t drive : {0x84, 0x44}) {
        Write(3, FSCTRL, 0x4170);
        ASSERT_EQ(QX6559WriteMemMap(&drive, 0x300E, 1, 3), 1);
        EXPECT_EQ(Read(3, MANFIDL), 0);
        const std::uint8_t up = 0xC4;
        ASSERT_EQ(QX6559WriteMemMap(&up, 0x300E, 1, 3), 1);
        EXPECT_EQ(Read(3, MANFIDL), 0x2033);
        EXPECT_EQ(Read(3, FSCTRL), 0x4165);
        Write(3, SXOSCON, 0);
    }
}

TEST_F(Qx6559BoardTest, CaptureTurnsFramesIntoThreeRecords)
{
    auto rx = Add(4);
    Add(5);
    Listen(4);
    Write(5, SXOSCON, 0);
    // The channel byte is logged; the chip stays on its own frequency (2405 MHz).
    std::uint8_t channel[2] = {26, 0};
    ASSERT_EQ(Execute(0xCB, false, channel, 0, 0, 2, 4), 1);
    auto send = [](const Bytes& frame) {
        WriteTxFifo(5, frame);
        Write(5, STXON, 0);
    };
    auto record = [](Bytes* out) {
        out->assign(64, 0xEE);
        out->resize(ReadBulk(4, out->data(), 45, 4, 0));
    };
    send({6, 0xA1, 0xA2, 0xA3, 0xA4});
    Bytes r0, r1, r2;
    record(&r0);
    record(&r1);
    record(&r2);
    ASSERT_EQ(r0.size(), 45u);
    ASSERT_EQ(r2.size(), 45u);
    EXPECT_EQ((Bytes{r0[44], r1[44], r2[44]}), (Bytes{0, 1, 2}));
    const auto rssi = static_cast<std::uint8_t>(Level() + 45);
    EXPECT_EQ(Bytes(r0.begin(), r0.begin() + 11), (Bytes{0, 0, 0, 0, 6, 0xA1, 0xA2, 0xA3, 0xA4, rssi, 0x80 | 0x6C}));
    EXPECT_EQ(Pins(4), 0x20); // nothing went to the RX FIFO

    // Faults of the next frame: a wrong sequence byte, then a cut record.
    rx->SetCaptureFault(vnt::sim::CaptureFault::WrongSequence);
    send({4, 1, 2});
    record(&r0);
    record(&r1);
    record(&r2);
    EXPECT_EQ(r2[44], 1);
    rx->SetCaptureFault(vnt::sim::CaptureFault::Cut);
    send({4, 1, 2});
    record(&r0);
    record(&r1);
    record(&r2);
    EXPECT_EQ(r1.size(), 20u);
    EXPECT_EQ(r2[44], 2);

    // Stopped, frames go to the RX FIFO again.
    ASSERT_EQ(Execute(0xCC, false, nullptr, 0, 0, 0, 4), 1);
    send({4, 1, 2});
    EXPECT_EQ(Pins(4), 0x2C);
}

} // namespace
