/*
 * Turns the choices of the two test panels into five-byte register arrays, then derives from each
 * array both the preview text and the address and value pairs to write. The arrays are addressed
 * by position, so the builders, previews, write lists and the address constants in the header must
 * change together. CalibrationAtStart stands apart and depends only on chip, revision and test.
 */
#include "plugins/transmitter/core/panels/txpanelregisters.h"

#include "platform/fileio.h"

namespace vnt::transmitter {

using vnt::io::CFormat;

// The format goes into bits 5:4 above the fixed length setting: format 1 gives 0x10 + 2 = 0x12 and
// format 3 gives 0x32. An unmodulated carrier sets bits in MOD_FORMAT and drops the deviation to
// 0; otherwise the block's DEVIATN is passed on.
std::array<std::uint8_t, 5> SimpleTxRegisters(int dataFormat, bool unmodulated, std::uint8_t blockDeviatn)
{
    // LENGTH_CONFIG 2 (infinite), PKT_FORMAT the data format; GDO0 the serial data in, GDO1 the clock.
    return {static_cast<std::uint8_t>(((dataFormat & 3) << 4) + 2), 0x2E, 0x0B,
            static_cast<std::uint8_t>(unmodulated ? 0x30 : 0x00),
            static_cast<std::uint8_t>(unmodulated ? 0x00 : blockDeviatn)};
}

std::string SimpleTxPreview(const std::array<std::uint8_t, 5>& v, int dataFormat, bool unmodulated,
                            std::uint32_t chipId)
{
    std::string text;
    if (dataFormat == 1 || dataFormat == 3)
        text +=
            CFormat("[QX%x.GDO0] = [Vantrel04EB.DTEST0] = Data from function generator into QX%x\r\n", chipId, chipId);
    // Only the synchronous format has a clock to watch on GDO1; format 3 shows the data line
    // alone.
    if (dataFormat == 1)
        text +=
            CFormat("[QX%x.GDO1] = [Vantrel04EB.P16] = Serial clock from QX%x to external scope.\r\n", chipId, chipId);
    text += "\r\n";
    text += CFormat("MDMCFG2 = 0x%02X\r\n   Sync mode -> SYNC_MODE[2:0]%s\r\n", v[3],
                    unmodulated ? "\r\n   Modulation -> MOD_FORMAT[2:0]" : "");
    text += CFormat("PKTCTRL0 = 0x%02X\r\n   Format of RX/TX data -> PKT_FORMAT[1:0]\r\n   CRC operation -> CRC_EN\r\n"
                    "   Length configuration -> LENGTH_CONFIG\r\n",
                    v[0]);
    text += CFormat("IOCFG1 = 0x%02X\r\n   GDO1 signal selection -> GDO1_CFG[5:0]\r\n", v[2]);
    // Shown only for the plain carrier, where the panel replaces the block's deviation with its
    // own.
    if (unmodulated)
        text += CFormat("DEVIATN = 0x%02X\r\n   Frequency dev. (exponent) -> DEVIATN_E\r\n"
                        "   Frequency dev. (mantissa) -> DEVIATN_M\r\n",
                        v[4]);
    return text;
}

// Bytes 3 and 4, the MDMCFG2 bits and DEVIATN, are not part of these writes.
RegisterWrites SimpleTxOwnRegisters(const std::array<std::uint8_t, 5>& v)
{
    return {{0x08, v[0]}, {0x02, v[1]}, {0x01, v[2]}};
}

// Sync index 0 gives mode 2 and index 5 gives mode 7, the top of the three-bit field. Preamble
// index 2 with FEC on gives 0x20 + 0x80 = 0xA0, and length index 1 with CRC on gives 0x05.
std::array<std::uint8_t, 5> PacketTxRegisters(int preambleIndex, int syncWordIndex, int lengthConfigIndex, int fec,
                                              int crc)
{
    // The board's packet engine forces IOCFG0 to 6 (sync sent) and sends variable-length packets.
    return {static_cast<std::uint8_t>((syncWordIndex & 7) + 2),
            static_cast<std::uint8_t>(((preambleIndex & 7) << 4) + ((fec & 1) << 7)),
            static_cast<std::uint8_t>((lengthConfigIndex & 3) | ((crc & 1) << 2)), 0x06, 0xFF};
}

std::string PacketTxPreview(const std::array<std::uint8_t, 5>& v)
{
    return CFormat("MDMCFG1 = 0x%02X\r\n   Preamble count -> NUM_PREAMBLE[2:0]\r\n   Forward Error Correction -> "
                   "FEC_EN\r\n",
                   v[1]) +
           CFormat("MDMCFG2 = 0x%02X\r\n   Sync mode -> SYNC_MODE[2:0]\r\n", v[0]) +
           CFormat(
               "PKTCTRL0 = 0x%02X\r\n   Packetformat -> PKT_FORMAT[1:0]\r\n   CRC operation -> CRC_EN\r\n"
               "       Forced to 1 by FW.\r\n   Packet config. -> LENGTH_CONFIG[1:0]\r\n       Forced to 1 by FW.\r\n",
               v[2]) +
           CFormat("IOCFG0 = 0x%02X\r\n   GDO0 signal selection -> GDO0_CFG[5:0]\r\n       Forced to 6 by FW.\r\n",
                   v[3]);
}

// Bytes 0 and 1 hold only part of MDMCFG2 and MDMCFG1, and they are not written here.
RegisterWrites PacketTxOwnRegisters(const std::array<std::uint8_t, 5>& v)
{
    return {{0x08, v[2]}, {0x02, v[3]}, {0x06, v[4]}};
}

// The revision must be exactly 1 for the QX8255. The QX7372 is calibrated for the simple test
// only, whatever its revision, and the QX8257 gets None.
StartCalibration CalibrationAtStart(std::uint32_t chipId, int revision, bool simpleTest)
{
    if (chipId == 0x8255 && revision == 1)
        return StartCalibration::Synthesizer;
    if (chipId == 0x7372 && simpleTest)
        return StartCalibration::ScalTwice;
    return StartCalibration::None;
}

} // namespace vnt::transmitter
