#pragma once
// The frames the packet TX tests of the 802.15.4 plug-ins send: a length byte L (the PHY length,
// counting the two check bytes the radio appends), the payload and, outside the IEEE 802.15.4
// compliant format, a 16-bit packet number high byte first. What goes into the TX FIFO is the
// first L - 1 bytes: everything but the check bytes.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vnt::ieee802154 {

// Payload sources of the packet TX panels.
enum class PayloadSource { Random = 0, Text = 1, Hex = 2 };

inline constexpr std::size_t kRandomDataSize = 128;
inline constexpr std::size_t kHexDataSize = 252;
// The largest PHY length.
inline constexpr int kMaxFrameLength = 127;

// The payload of a frame: the first `size` random bytes, the text, or the first `size` hex bytes
// (each cut to what its buffer holds); empty for any other source value.
std::span<const std::uint8_t> SelectPayload(int source, int size, std::span<const std::uint8_t> random,
                                            std::string_view text, std::span<const std::uint8_t> hex);

// The length byte of a frame with `payloadSize` payload bytes: 2 + size in the compliant format,
// else 4 + size.
int FrameLength(std::size_t payloadSize, bool compliant);

// The bytes that go into the TX FIFO (L - 1 of them). A payload too long for a PHY frame is cut
// so that L stays at most 127.
std::vector<std::uint8_t> BuildTxFrame(std::span<const std::uint8_t> payload, bool compliant,
                                       std::uint16_t packetNumber);

// "Transmitted %05d of %05d packets"
std::string TxProgressText(int sent, int count);

} // namespace vnt::ieee802154
