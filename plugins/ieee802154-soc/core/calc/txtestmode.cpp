/*
 * Gives the register addresses, values and explanatory text of the TX test modes, all tied
 * together by one fixed order of five registers.
 */
#include "plugins/ieee802154-soc/core/calc/txtestmode.h"

#include "platform/fileio.h"

namespace vnt::ieee802154soc {

std::array<std::uint16_t, 5> TxTestRegisters(const SocRadio& r)
{
    return {r.mdmctrl1h, r.mdmctrl1l, r.dacth, r.dactl, r.fsmtc1};
}

TxTestValues TxTestModeValues(int mode, TxTestValues v)
{
    // TX_MODE 3 sends random data endlessly; DAC_SRC 1 with I = 32 turns it into a carrier.
    if (mode == 0)
        v = {0x00, 0x0C, 0x18, 0x00, 0x29};
    else if (mode == 1)
        v = {0x00, 0x0C, 0x00, 0x00, 0x29};
    else
        v[4] = 0x29;
    return v;
}

std::string TxTestPreview(int mode, const TxTestValues& v)
{
    // TX_MODE sits in bits 3:2, so 0x0C shows as 3.
    std::string s = io::CFormat("MDMCTRL1L = 0x%02X\r\n   TX mode -> TX_MODE[1:0] = %d\r\n", v[1], (v[1] >> 2) & 3);
    if (mode == 0 || mode == 1)
        s += io::CFormat("DACTSTH = 0x%02X\r\n   Unmodulated carrier -> DAC_SRC[2:0] = %d\r\n", v[2], (v[2] >> 4) & 7);
    if (mode == 0) {
        s += io::CFormat("   I-branch DAC override -> DAC_I_O[5:2] = %d\r\n", v[2] & 15);
        s +=
            io::CFormat("DACTSTL = 0x%02X\r\n   I-branch DAC override -> DAC_I_O[1:0] = %d\r\n", v[3], (v[3] >> 6) & 3);
        s += io::CFormat("                      -> DAC_Q_O = %d\r\n", v[3] & 63);
    }
    return s;
}

} // namespace vnt::ieee802154soc
