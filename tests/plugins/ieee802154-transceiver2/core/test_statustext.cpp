/*
 * Checks how raw status bytes become the FSM state text, the signed RSSI text and the lock flag.
 */
#include <gtest/gtest.h>

#include "plugins/ieee802154-transceiver2/core/regtable/qx6592regtable.h"
#include "plugins/ieee802154-transceiver2/core/status/statustext.h"

using namespace vnt::qx6592;

TEST(Qx6592StatusText, FsmStateFromTheTableOrNotAnswering)
{
    EXPECT_EQ(FsmStateText(kRegisterTable, 0x06), "FSM state:\n( 6) RX_W_SFD");
    EXPECT_EQ(FsmStateText(kRegisterTable, 0xC0), "FSM state:\n( 0) IDLE"); // CAL bits are not the state
    EXPECT_EQ(FsmStateText(kRegisterTable, 0x3F), "FSM state:\n(63) TX_INF");
    // 0xFF has to be recognised before masking, since its low six bits alone would read as 63,
    // TX_INF.
    EXPECT_EQ(FsmStateText(kRegisterTable, 0xFF), "FSM state:\nNA");
}

TEST(Qx6592StatusText, RssiSignedWithOrWithoutTheOffset)
{
    // 0xC4 is -60 as a signed byte, and the dBm form takes off 70 more; with bit 0 of stat clear,
    // as in 0xFE, the text is NV.
    struct Case {
        std::uint8_t stat, rssi;
        bool dBm;
        const char* text;
    } cases[] = {
        {0x01, 0xC4, true, "RSSI: -130 dBm"}, {0x01, 0xC4, false, "RSSI: -60"}, {0x01, 0x10, true, "RSSI: -54 dBm"},
        {0x00, 0xC4, true, "RSSI: NV"},       {0xFE, 0xC4, false, "RSSI: NV"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RssiText(c.stat, c.rssi, c.dBm), c.text);
    EXPECT_TRUE(LockStatus(0x04));
    EXPECT_FALSE(LockStatus(0xFB));
}
