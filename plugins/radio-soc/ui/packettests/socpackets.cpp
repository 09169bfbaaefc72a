#include "plugins/radio-soc/ui/packettests/socpackets.h"

#include <algorithm>

namespace vnt::radiosoc {

CPacketTxSettings SocPacketTxSettings()
{
    CPacketTxSettings s;
    s.textLimit = kTxTextLimit;
    return s;
}

bool LoadPacketTxRecord(std::span<const std::uint8_t> record, CPacketTxSettings& out)
{
    CPacketTxSettings s = SocPacketTxSettings();
    if (!s.FromBytes(record.data(), record.size()))
        return false;
    s.payloadText[kTxLoadedTextEnd] = 0;
    out = s;
    return true;
}

std::vector<std::uint8_t> SocTxPacket(const CPacketTxSettings& s, const std::array<std::uint8_t, 256>& random,
                                      const std::vector<std::uint8_t>& hex)
{
    std::vector<std::uint8_t> packet = pkt::BuildTxPacket(s, random, hex);
    if (!packet.empty())
        packet.insert(packet.begin(), static_cast<std::uint8_t>(s.packetLength & 0xFF));
    return packet;
}

int SocTxPauseMs(double dataRateKBaud, int packetLength)
{
    // The paced rule of the shared calculation (the one for a receiver module).
    return pkt::TxPauseMs(0, dataRateKBaud, packetLength, 1);
}

std::int32_t RunTxSeries(std::int32_t count, const std::function<bool()>& stopped, const std::function<bool()>& place,
                         const std::function<void(std::int32_t)>& placed)
{
    std::int32_t sent = 0;
    while (sent < count && !stopped()) {
        if (!place())
            break;
        ++sent;
        placed(sent);
    }
    return sent;
}

RxFrame DecodeRxFrame(const std::uint8_t* buffer, int n, int addressConfig, int rssiOffsetDb)
{
    RxFrame f;
    if (!buffer || n < 1)
        return f;
    const int frameLength = std::max(n - 2, 1); // length byte, address byte, payload
    if (n >= 3) {
        f.crcOk = (buffer[n - 1] & 0x80) != 0;
        if (f.crcOk)
            f.rssiDbm = pkt::RssiDbm(buffer[n - 2], rssiOffsetDb);
    }
    const int start = addressConfig != 0 ? 2 : 1;
    for (int i = start; i < frameLength; ++i)
        f.payload.push_back(buffer[i]);
    return f;
}

std::string FormatRxFrame(const RxFrame& frame, int viewFormat)
{
    return pkt::FormatPacketLine(frame.payload.data(), static_cast<int>(frame.payload.size()), viewFormat, 0);
}

} // namespace vnt::radiosoc
