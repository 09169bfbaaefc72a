/*
 * Computes the registers a simple test sets itself, explains them as text, and expands a test's
 * choices into the full ordered list of chip writes. The functions keep no state: a panel passes
 * the value array from one of the register value functions to the matching preview, and its
 * elements into a StandardSetup for StandardSetupWrites. The array positions are therefore a
 * contract shared by the value functions, the previews, the address tables and the panels.
 */
#include "plugins/subghz/ui/simpletests/simpletestregisters.h"

#include "platform/fileio.h"
#include "plugins/subghz/core/profile/rfprofile.h"

namespace vnt::simpletest {

using vnt::io::CFormat;

// Format 0 is the synchronous mode; any other number gives the asynchronous one. The first bytes,
// 0x12 and 0x32, match what the TX formula yields for its formats 1 and 3.
std::array<std::uint8_t, 4> SimpleRxRegisterValues(int dataFormat)
{
    if (dataFormat == 0)
        return {0x12, 0x0B, 0x0C, 0x00};
    return {0x32, 0x0D, 0x0D, 0x00};
}

std::string SimpleRxPreview(const std::array<std::uint8_t, 4>& values, int dataFormat, std::uint32_t chipId,
                            const std::string& chipName)
{
    const char* n = chipName.c_str();
    std::string text;
    const bool probe = chipId == kChipProbePart;
    // Synchronous mode needs two pins, data on GDO0 and clock on GDO2. Asynchronous mode has no
    // clock, so a single data pin is named.
    if (dataFormat == 0) {
        text += CFormat(probe ? "[%s.GDO0] = [External port 2.6] = Data from %s to external oscilloscope.\r\n"
                              : "[%s.GDO0] = [Vantrel04EB.DTEST0] = Data from %s to external oscilloscope.\r\n",
                        n, n);
        text +=
            CFormat(probe ? "[%s.GDO2] = [External port 2.7] = Serial clock from %s to external oscilloscope.\r\n\r\n"
                          : "[%s.GDO2] = [Vantrel04EB.DTEST1] = Serial clock from %s to external oscilloscope.\r\n\r\n",
                    n, n);
    } else if (probe) {
        // Both pins carry the same setting, 0x0D, in asynchronous mode; the text names the one to
        // be used with the board at hand.
        text += CFormat("[%s.GDO0] = [External port 2.6] = Data from %s to external oscilloscope.\r\n", n, n);
    } else {
        text += CFormat("[%s.GDO2] = [Vantrel04EB.DTEST1] = Data from %s to external oscilloscope.\r\n\r\n", n, n);
    }
    text += CFormat("MDMCFG2 = 0x%02X\r\n   Sync mode -> SYNC_MODE[2:0]\r\n", values[3]);
    text += CFormat("PKTCTRL0 = 0x%02X\r\n   Format of RX/TX data -> PKT_FORMAT[1:0]\r\n   CRC operation -> CRC_EN\r\n"
                    "   Length configuration -> LENGTH_CONFIG[1:0]\r\n",
                    values[0]);
    text += CFormat("IOCFG0 = 0x%02X\r\n   GDO0 signal selection -> GDO0_CFG[5:0]\r\n", values[2]);
    text += CFormat("IOCFG2 = 0x%02X\r\n   GDO2 signal selection -> GDO2_CFG[5:0]\r\n", values[1]);
    return text;
}

std::array<std::uint8_t, 5> SimpleTxRegisterValues(const CSimpleTxSettings& settings, std::uint32_t chipId,
                                                   std::uint8_t blockDeviatn)
{
    std::array<std::uint8_t, 5> v{};
    // The format lands in bits 5:4 above a fixed 0x02: 1 gives 0x12, 2 gives 0x22 and 3 gives
    // 0x32. The mask stops a larger number from spilling into higher bits, so 4 would give 0x02.
    v[0] = static_cast<std::uint8_t>(((settings.pktFormat & 3) << 4) | 0x02);
    v[1] = 0x0B;
    v[2] = chipId == kChipProbePart ? 0x2D : 0x0C;
    // A plain carrier: MOD_FORMAT bits 5:4 set and no deviation.
    v[3] = settings.unmodulated != 0 ? 0x30 : 0x00;
    v[4] = settings.unmodulated != 0 ? 0x00 : blockDeviatn;
    return v;
}

std::string SimpleTxPreview(const std::array<std::uint8_t, 5>& values, const CSimpleTxSettings& settings,
                            std::uint32_t chipId, const std::string& chipName)
{
    const char* n = chipName.c_str();
    const bool probe = chipId == kChipProbePart;
    std::string text;
    // Random mode (2) names no pins because the chip generates the data itself. Asynchronous mode
    // (3) needs the data input only, and synchronous mode (1) also gets the clock line below.
    if (settings.pktFormat == 1 || settings.pktFormat == 3)
        text += CFormat(probe ? "[%s.GDO0] = [External port 2.6] = Data from function generator into %s\r\n"
                              : "[%s.GDO0] = [Vantrel04EB.DTEST0] = Data from function generator into %s\r\n",
                        n, n);
    if (settings.pktFormat == 1)
        text += CFormat(probe ? "[%s.GDO2] = [External port 2.7] = Serial clock from %s to external scope.\r\n"
                              : "[%s.GDO2] = [Vantrel04EB.DTEST1] = Serial clock from %s to external scope.\r\n",
                        n, n);
    text += "\r\n";
    text += CFormat("MDMCFG2 = 0x%02X\r\n   Sync mode -> SYNC_MODE[2:0]%s\r\n", values[3],
                    settings.unmodulated != 0 ? "\r\n   Modulation -> MOD_FORMAT[2:0]" : "");
    text += CFormat("PKTCTRL0 = 0x%02X\r\n   Format of RX/TX data -> PKT_FORMAT[1:0]\r\n   CRC operation -> CRC_EN\r\n"
                    "   Length configuration -> LENGTH_CONFIG\r\n",
                    values[0]);
    text += CFormat("IOCFG0 = 0x%02X\r\n   GDO0 signal selection -> GDO0_CFG[5:0]\r\n", values[2]);
    text += CFormat("IOCFG2 = 0x%02X\r\n   GDO2 signal selection -> GDO2_CFG[5:0]\r\n", values[1]);
    // DEVIATN is listed only when the test forces it to 0; otherwise it is just the Normal View's
    // value passed through.
    if (settings.unmodulated != 0)
        text += CFormat("DEVIATN = 0x%02X\r\n   Frequency dev. (exponent) -> DEVIATN_E\r\n"
                        "   Frequency dev. (mantissa) -> DEVIATN_M\r\n",
                        values[4]);
    return text;
}

bool SimpleTestWritesFifothr(std::uint32_t chipId)
{
    return chipId == kChipQx8214 || chipId == kChipQx8203E || chipId == kChipProbePart;
}

// Builds the list without touching the chip, copying each value so later edits of the block do not
// affect it. With every register present and both options on, it holds the 29 block registers plus
// the test's own; three of those make 32 writes, or 31 without FSCAL1.
RegisterWrites StandardSetupWrites(const std::uint8_t* block, const std::uint8_t* blockAddress,
                                   const StandardSetup& setup)
{
    RegisterWrites w;
    // A register the chip does not have (a transmitter's receiver registers) is not written.
    auto given = [&](int index, std::uint8_t value) {
        // The index is a position in the block, not a chip address; blockAddress translates it,
        // and the same table marks registers the chip lacks.
        if (blockAddress[index] != vnt::rf::kNoRegister)
            w.emplace_back(blockAddress[index], value);
    };
    auto fromBlock = [&](int index) { given(index, block[index]); };
    using namespace vnt::rf::reg;
    fromBlock(FSCTRL1);
    fromBlock(FSCTRL0);
    fromBlock(FREQ2);
    fromBlock(FREQ1);
    fromBlock(FREQ0);
    fromBlock(MDMCFG4);
    fromBlock(MDMCFG3);
    // These two and DEVIATN come from the setup, so the block's own values for them are ignored
    // here. A caller wanting to keep one must copy it into the setup.
    given(MDMCFG2, setup.mdmcfg2);
    given(MDMCFG1, setup.mdmcfg1);
    fromBlock(MDMCFG0);
    fromBlock(CHANNR);
    given(DEVIATN, setup.deviatn);
    fromBlock(FREND1);
    fromBlock(FREND0);
    // These pairs already hold chip addresses, so they skip the lookup and the kNoRegister test
    // and are written as given.
    for (const auto& r : setup.ownRegisters)
        w.push_back(r);
    for (int i : {MCSM0, FOCCFG, BSCFG, AGCCTRL2, AGCCTRL1, AGCCTRL0, FSCAL3, FSCAL2})
        fromBlock(i);
    if (setup.fscal1)
        fromBlock(FSCAL1);
    for (int i : {FSCAL0, FSTEST, TEST2, TEST1, TEST0})
        fromBlock(i);
    if (setup.fifothr)
        fromBlock(FIFOTHR);
    return w;
}

} // namespace vnt::simpletest
