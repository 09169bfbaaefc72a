// The chip and board adapters: what each board kind does with an operation, and the bounds of the
// probe board's packet frames.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "boards/probe/toraleb.h"
#include "boards/probe/toralradio.h"
#include "plugins/kit/shell/hostaccess.h"
#include "tests/plugins/reference/shell/fakeradio.h"

namespace {

using vnt::test::FakeRadio;

// Each test gets a fresh board whose radio is a fake, so a test can set the next frame and then
// read back from the call log what an adapter asked of the radio.
class ProbeAccess : public ::testing::Test {
protected:
    ProbeAccess() : board(CToralEbInfo())
    {
        radio = new FakeRadio; // the board deletes its radio
        board.radio = radio;
    }

    // A frame [length][payload][RSSI][status] with `payload` bytes 1, 2, 3, ...
    void SetFrame(int payload, std::uint8_t rssi, std::uint8_t status)
    {
        radio->frame.assign(256, 0);
        radio->frame[0] = static_cast<std::uint8_t>(payload);
        for (int i = 0; i < payload && i < 254; ++i)
            radio->frame[static_cast<std::size_t>(1 + i)] = static_cast<std::uint8_t>(i + 1);
        // The trailer fits only up to 253 payload bytes: RSSI then lands at index 254 and status
        // at 255. With 254 the status would need index 256, so the frame keeps its length byte and
        // payload but gets no trailer.
        if (payload + 2 < 256) {
            radio->frame[static_cast<std::size_t>(payload + 1)] = rssi;
            radio->frame[static_cast<std::size_t>(payload + 2)] = status;
        }
        radio->frameLength = payload;
    }

    CToralEb board;
    // Not owned: it is valid only as long as the board above, which deletes it.
    FakeRadio* radio;
};

TEST_F(ProbeAccess, RegisterRangesGoThroughOneRadioCall)
{
    CProbeChipAccess chip(&board);
    std::uint32_t values[256] = {};
    chip.ReadRegisterRange(0x00, 0x3B, values);
    ASSERT_EQ(radio->calls, std::vector<std::string>{"ReadRegisterRange 0..59"});
    EXPECT_EQ(values[0], 0x80u);
    EXPECT_EQ(values[59], 0x80u + 59);
    // Both bounds are inclusive, so 0x00 to 0x3B fills 60 values, and the zero after them shows
    // that nothing was written past the end.
    EXPECT_EQ(values[60], 0u);

    radio->calls.clear();
    // A range whose first and last address are equal makes no radio call, in either direction.
    chip.ReadRegisterRange(0x10, 0x10, values);
    chip.WriteRegisterRange(0x10, 0x10, values);
    chip.ReadRegisterRange(0x00, 0x100, values); // longer than the frame buffer
    EXPECT_TRUE(radio->calls.empty());

    const std::uint32_t out[3] = {0x1AB, 0x02, 0xFF03};
    chip.WriteRegisterRange(0x05, 0x07, out);
    EXPECT_EQ(radio->written, (std::vector<std::uint8_t>{0xAB, 0x02, 0x03})) << "low bytes only";
}

TEST_F(ProbeAccess, PacketFramesGiveThePayload)
{
    CProbeChipAccess chip(&board);
    std::uint8_t buffer[256] = {};
    std::uint8_t rssi = 0;

    struct Case {
        int payload;
        std::uint8_t status;
        int result;
        int length;
    };
    // Good packet: its length; CRC error: 2; nothing or a frame too long for the buffer: 0.
    for (const Case& c : {Case{10, 0x80, 10, 10}, Case{10, 0x00, 2, 10}, Case{0, 0x80, 0, 0}, Case{253, 0x80, 253, 253},
                          Case{254, 0x80, 0, 0}}) {
        SetFrame(c.payload, 0x42, c.status);
        // The length goes in as the buffer's capacity and comes back as the received count, so it
        // has to be set again before the second call.
        int length = 256;
        EXPECT_EQ(chip.ReceivePacketDirect(3, buffer, &length, &rssi), c.result) << c.payload;
        EXPECT_EQ(length, c.length) << c.payload;
        length = 256;
        EXPECT_EQ(chip.ReceivePacket(buffer, &length, 100, &rssi), c.result) << c.payload;
        // The CRC error case comes in here too: it returns 2, yet its 10 payload bytes and RSSI
        // are still delivered. Empty and oversized frames stay out, which also keeps the index
        // below from becoming -1.
        if (c.result > 0) {
            EXPECT_EQ(buffer[0], 1);
            EXPECT_EQ(buffer[c.payload - 1], static_cast<std::uint8_t>(c.payload));
            EXPECT_EQ(rssi, 0x42);
        }
    }

    // More than a frame asked for: nothing is received.
    radio->calls.clear();
    int length = 300;
    EXPECT_EQ(chip.ReceivePacketDirect(3, buffer, &length, &rssi), 0);
    EXPECT_EQ(length, 0);
    EXPECT_TRUE(radio->calls.empty());

    // A radio that fails gives no packet.
    SetFrame(10, 0, 0x80);
    // The frame itself is a good one of 10 bytes, so only the radio's own result can cause the 0.
    radio->packetResult = 0;
    length = 256;
    EXPECT_EQ(chip.ReceivePacketDirect(3, buffer, &length, &rssi), 0);
    EXPECT_EQ(length, 0);
}

TEST_F(ProbeAccess, OperationsTheProbeBoardLacksReturnFixedValues)
{
    CProbeChipAccess chip(&board);
    CProbeBoardAccess access(&board);
    const std::uint8_t settings[34] = {};
    PER_TEST_STATUS* none = nullptr;
    EXPECT_EQ(chip.StartPerTest(0, 1, settings), 0);
    EXPECT_EQ(chip.ConfigPerTest(0, 1, 1, 0, 10, 3), 1);
    EXPECT_EQ(chip.GetPerTestStatus(none), 1);
    EXPECT_EQ(access.VendorRequest(0xCC, 0, 0, 0, nullptr), 0);
    access.SetBoardMode(3);
    access.SetDisplayText("x");
    access.SetSpiSpeed(0x100);
    // The return values above differ from call to call, and a 1 does not mean that the board did
    // anything: the log is still empty.
    EXPECT_TRUE(radio->calls.empty());

    access.SetBoardMode(1);
    access.SetBoardMode(10);
    EXPECT_EQ(chip.GetCpuState(), 7);
    EXPECT_EQ(chip.SetUnbufferedTx(3), 1);
    chip.SetUnbufferedTx(0);
    chip.SetUnbufferedRx(1);
    chip.SetUnbufferedRx(2);
    std::uint32_t len = 12;
    std::uint8_t data[12] = {};
    chip.TransmitPacket(data, &len, 4, 1, 2);
    chip.StartPacketRx(5, 100);
    // Comparing the whole log checks the order of the calls and that no others were made.
    EXPECT_EQ(radio->calls,
              (std::vector<std::string>{"PreparePacketMode", "HaltCpu", "HaltCpu", "SetTxPinsA", "SetTxPinsB",
                                        "SetRxPinsA", "SetRxPinsB", "TransmitPacket 12 4", "StartPacketRx 5"}));
    std::uint8_t hw = 0;
    EXPECT_TRUE(chip.GetHwVersion(&hw));
    EXPECT_EQ(hw, 0x10);
}

TEST(UsbAccess, WithoutChipOrProbeFeaturesReturnsFixedValues)
{
    // There is no chip behind this adapter, so every call below has to cope with a null pointer.
    CUsbChipAccess chip(nullptr);
    std::uint8_t buffer[8] = {};
    int length = 8;
    EXPECT_EQ(chip.ReceivePacketDirect(0, buffer, &length, buffer), 0);
    // The probe adapter sets the length to 0 when it refuses a request; this one leaves the
    // caller's value as it was.
    EXPECT_EQ(length, 8) << "nothing touched";
    EXPECT_EQ(chip.GetCpuState(), -1);
    EXPECT_EQ(chip.SetUnbufferedTx(3), 0);
    EXPECT_EQ(chip.SetUnbufferedRx(1), 0);
    EXPECT_FALSE(chip.GetHwVersion(buffer));
    // Without a chip a read gives 0, which a caller cannot tell from a register that holds 0.
    EXPECT_EQ(chip.ReadRegister(0x35), 0u);
}

} // namespace
