#pragma once
// The FIFO and strobe panel's byte handling: what "Write TX FIFO" sends for a text, the byte count
// the length field shows while typing, and how many bytes "Read RX FIFO" takes.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vnt::ieee802154soc {

// The FIFO holds 128 bytes; a write of more is refused.
inline constexpr int kFifoSize = 128;

// Only the text's first line counts (a line end at position 0 does not end it).
std::string_view FirstLine(std::string_view text);
// The number of hex bytes of the first line, 0 when a token is bad.
int TxFifoByteCount(std::string_view text);
// The bytes written for the text: with insertLength a length byte n + lengthExtra before the n data
// bytes (lengthExtra: the bytes the radio appends that the length counts). None
// (a beep, nothing written) for no bytes, a bad token, or more than the FIFO takes with the length
// byte counted (127 data bytes are written, 128 are refused, with or without the length byte).
std::optional<std::vector<std::uint8_t>> TxFifoBytes(std::string_view text, bool insertLength, int lengthExtra = 0);
// "Written to TX FIFO:..." information tip for the bytes written.
std::string TxFifoWrittenTip(const std::vector<std::uint8_t>& bytes);
// Bytes to read for the chip's RXFIFOCNT.
int RxFifoReadCount(std::uint32_t rxfifocnt);
// The length field is shown in the rejected colours for 0 and above 128.
bool LengthTextRejected(std::string_view text);

} // namespace vnt::ieee802154soc
