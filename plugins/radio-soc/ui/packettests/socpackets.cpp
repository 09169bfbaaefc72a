/*
 * Computes what the packet tests send, write, show and receive, without touching a board. The
 * register functions share one layout of six values: places 0 and 1 are MDMCFG2 and MDMCFG1, 3 and
 * 5 are PKTCTRL0 and PKTLEN, and 4 is ADDR for RX but IOCFG0 for TX. SocTxPacket and DecodeRxFrame
 * are the two ends of a frame: one puts the length byte in front, the other drops it along with
 * the status bytes.
 */
#include "plugins/radio-soc/ui/packettests/socpackets.h"

#include <algorithm>

#include "platform/fileio.h"

namespace vnt::radiosoc {

using io::CFormat;

namespace {

// Radio offsets of the registers the packet tests set.
constexpr std::uint8_t PKTLEN = 0x02, PKTCTRL1 = 0x03, PKTCTRL0 = 0x04, ADDR = 0x05, IOCFG0 = 0x31;

} // namespace

CPacketTxSettings SocPacketTxSettings()
{
    CPacketTxSettings s;
    s.textLimit = kTxTextLimit;
    return s;
}

std::vector<std::uint8_t> SocTxPacket(const CPacketTxSettings& s, const std::array<std::uint8_t, 256>& random,
                                      const std::vector<std::uint8_t>& hex)
{
    std::vector<std::uint8_t> packet = pkt::BuildTxPacket(s, random, hex);
    // An empty result means there is no packet and must stay empty, or a lone length byte would be
    // handed on. A packet length of 16 puts 0x10 in front.
    if (!packet.empty())
        packet.insert(packet.begin(), static_cast<std::uint8_t>(s.packetLength & 0xFF));
    return packet;
}

int SocTxPauseMs(double dataRateKBaud, int packetLength)
{
    // The paced rule of the shared calculation (the one for a receiver module).
    return pkt::TxPauseMs(0, dataRateKBaud, packetLength, 1);
}

pkt::RegisterWrites PacketRxOwnWrites(const std::array<std::uint8_t, 6>& v)
{
    // v[0] and v[1] are left out because SetupOf hands them to PacketTestSetup separately.
    return {{PKTCTRL1, v[2]}, {PKTCTRL0, v[3]}, {ADDR, v[4]}, {PKTLEN, v[5]}};
}

pkt::RegisterWrites PacketTxOwnWrites(const std::array<std::uint8_t, 6>& v)
{
    // v[2] has no register in this test, so it is left out besides v[0] and v[1].
    return {{PKTCTRL0, v[3]}, {IOCFG0, v[4]}, {PKTLEN, v[5]}};
}

namespace {

const char* const kMdmcfg2Text = "MDMCFG2 = 0x%02X\r\n   Sync mode -> SYNC_MODE[2:0]\r\n";
const char* const kPktctrl0Text = "PKTCTRL0 = 0x%02X\r\n   Packetformat -> PKT_FORMAT[1:0]\r\n   CRC operation -> "
                                  "CRC_EN\r\n   Packet config. -> LENGTH_CONFIG[1:0]\r\n";
const char* const kPktlenText = "PKTLEN = 0x%02X\r\n   Packetlength -> PACKET_LENGTH[7:0]\r\n";

} // namespace

std::string PacketRxPreview(const std::array<std::uint8_t, 6>& v)
{
    return CFormat("MDMCFG1 = 0x%02X\r\n   Forward Error Correction -> FEC_EN\r\n", v[1]) +
           CFormat(kMdmcfg2Text, v[0]) + CFormat(kPktctrl0Text, v[3]) +
           CFormat("PKTCTRL1 = 0x%02X\r\n   Address check -> ADR_CHK[1:0]\r\n   FIFO autoflush -> CRC_AUTOFLUSH\r\n   "
                   "Append status -> APPEND_STATUS\r\n",
                   v[2]) +
           CFormat("ADDR = 0x%02X\r\n   Device address -> DEVICE_ADDR[7:0]\r\n", v[4]) + CFormat(kPktlenText, v[5]);
}

std::string PacketTxPreview(const std::array<std::uint8_t, 6>& v)
{
    return CFormat("MDMCFG1 = 0x%02X\r\n   Preamble count -> NUM_PREAMBLE[2:0]\r\n   Forward Error Correction -> "
                   "FEC_EN\r\n",
                   v[1]) +
           CFormat(kMdmcfg2Text, v[0]) + CFormat(kPktctrl0Text, v[3]) +
           CFormat("IOCFG0 = 0x%02X\r\n   GDO0 signal selection -> GDO0_CFG[5:0]\r\n", v[4]) +
           CFormat(kPktlenText, v[5]);
}

RxFrame DecodeRxFrame(const std::uint8_t* buffer, int n)
{
    RxFrame f;
    if (!buffer || n < 1)
        return f;
    // Below three bytes there is no room for a length byte and two status bytes, so the CRC counts
    // as failed.
    if (n >= 3) {
        f.crcOk = (buffer[n - 1] & 0x80) != 0;
        f.rssi = buffer[n - 2];
    }
    // The frame ends before its status bytes: a zero-length frame has no address or payload byte.
    const int end = std::max(n - 2, 1);
    // With n = 6 the end is 4 and bytes 1 to 3 are copied; with n = 3 the end is 1 and the body is
    // empty. Without the lower bound of 1, n = 1 would give a range running backwards. The size
    // comes from n, not from the length byte.
    f.body.assign(buffer + 1, buffer + end);
    return f;
}

} // namespace vnt::radiosoc
