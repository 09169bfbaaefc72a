// The TX test modes panel's values and previews.
#include <gtest/gtest.h>

#include "plugins/ieee802154-soc/core/calc/txtestmode.h"

namespace vnt::ieee802154soc {
namespace {

TEST(SocTxTestMode, ValuesAndPreview)
{
    // Five distinct non-zero values, so a field carried over from the input can't be mistaken for
    // one the mode writes.
    const TxTestValues before{1, 2, 3, 4, 5};
    EXPECT_EQ(TxTestModeValues(0, before), (TxTestValues{0x00, 0x0C, 0x18, 0x00, 0x29}));
    EXPECT_EQ(TxTestModeValues(1, before), (TxTestValues{0x00, 0x0C, 0x00, 0x00, 0x29}));
    // With -1 the first four values pass through, but the last still becomes 0x29, not 5.
    EXPECT_EQ(TxTestModeValues(-1, before), (TxTestValues{1, 2, 3, 4, 0x29}));
    // 0x18 splits into DAC_SRC = 1 (bits 6:4) and the upper DAC_I_O bits = 8 (bits 3:0).
    EXPECT_EQ(TxTestPreview(0, TxTestModeValues(0, before)),
              "MDMCTRL1L = 0x0C\r\n   TX mode -> TX_MODE[1:0] = 3\r\n"
              "DACTSTH = 0x18\r\n   Unmodulated carrier -> DAC_SRC[2:0] = 1\r\n"
              "   I-branch DAC override -> DAC_I_O[5:2] = 8\r\n"
              "DACTSTL = 0x00\r\n   I-branch DAC override -> DAC_I_O[1:0] = 0\r\n"
              "                      -> DAC_Q_O = 0\r\n");
    EXPECT_EQ(TxTestPreview(1, TxTestModeValues(1, before)),
              "MDMCTRL1L = 0x0C\r\n   TX mode -> TX_MODE[1:0] = 3\r\n"
              "DACTSTH = 0x00\r\n   Unmodulated carrier -> DAC_SRC[2:0] = 0\r\n");
    // 0x02 has bits 3:2 clear, hence TX_MODE 0; no DACTST lines follow.
    EXPECT_EQ(TxTestPreview(-1, before), "MDMCTRL1L = 0x02\r\n   TX mode -> TX_MODE[1:0] = 0\r\n");
}

} // namespace
} // namespace vnt::ieee802154soc
