/*
 * Picks the payload bytes of a test packet and wraps them into the frame for the TX FIFO.
 * SelectPayload returns a view into the caller's buffers, which must outlive it; BuildTxFrame
 * copies the bytes.
 */
#include "plugins/ieee802154/core/txframe.h"

#include <algorithm>

#include "platform/fileio.h"

namespace vnt::ieee802154 {

std::span<const std::uint8_t> SelectPayload(int source, int size, std::span<const std::uint8_t> random,
                                            std::string_view text, std::span<const std::uint8_t> hex)
{
    // A negative size becomes 0 here; cast directly, it would turn into a huge count.
    const auto n = static_cast<std::size_t>(std::max(size, 0));
    switch (static_cast<PayloadSource>(source)) {
    case PayloadSource::Random: return random.first(std::min(n, random.size()));
    case PayloadSource::Text: return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
    case PayloadSource::Hex: return hex.first(std::min(n, hex.size()));
    }
    return {};
}

int FrameLength(std::size_t payloadSize, bool compliant)
{
    return static_cast<int>(payloadSize) + (compliant ? 2 : 4);
}

std::vector<std::uint8_t> BuildTxFrame(std::span<const std::uint8_t> payload, bool compliant,
                                       std::uint16_t packetNumber)
{
    // FrameLength(0) is the overhead alone, which leaves room for 125 payload bytes in the
    // compliant format and 123 otherwise.
    const std::size_t room = static_cast<std::size_t>(kMaxFrameLength - FrameLength(0, compliant));
    payload = payload.first(std::min(payload.size(), room));
    std::vector<std::uint8_t> frame;
    frame.reserve(payload.size() + 3);
    // Five payload bytes in the other format give L = 9 and 8 bytes in the vector: length, payload
    // and packet number.
    frame.push_back(static_cast<std::uint8_t>(FrameLength(payload.size(), compliant)));
    frame.insert(frame.end(), payload.begin(), payload.end());
    if (!compliant) {
        frame.push_back(static_cast<std::uint8_t>(packetNumber >> 8));
        frame.push_back(static_cast<std::uint8_t>(packetNumber & 0xFF));
    }
    return frame;
}

std::string TxProgressText(int sent, int count)
{
    return io::CFormat("Transmitted %05d of %05d packets", sent, count);
}

} // namespace vnt::ieee802154
