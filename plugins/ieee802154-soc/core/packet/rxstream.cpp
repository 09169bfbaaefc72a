/*
 * Collects RX FIFO bytes in one buffer, cuts whole frames off its front and turns them into
 * statistics and display text. Bytes enter through Append, or through Tail followed by Commit;
 * TakeFrame is then called until it gives none, as one read may complete several frames.
 */
#include "plugins/ieee802154-soc/core/packet/rxstream.h"

#include <algorithm>
#include <cstring>

#include "platform/fileio.h"

namespace vnt::ieee802154soc {

std::optional<RxFrame> RxStreamSplitter::TakeFrame()
{
    if (fill_ == 0)
        return std::nullopt;
    const int length = buffer_[0];
    // Checked before waiting for more bytes, so a bad length is never waited on; the upper bound
    // also keeps the copy inside RxFrame's 128 bytes.
    if (length < 2 || length > kMaxRxFrameLength) {
        Clear();
        return std::nullopt;
    }
    // Length 5 means 6 bytes in all: RSSI at index 4, status at index 5.
    const auto whole = static_cast<std::size_t>(length) + 1;
    if (fill_ < whole)
        return std::nullopt;
    RxFrame frame;
    frame.length = length;
    std::copy_n(buffer_.begin(), whole, frame.bytes.begin());
    frame.crcOk = (buffer_[whole - 1] & 0x80) != 0;
    frame.rssi = static_cast<std::int8_t>(buffer_[whole - 2]);
    // The ranges may overlap, hence memmove.
    std::memmove(buffer_.data(), buffer_.data() + whole, fill_ - whole);
    fill_ -= whole;
    return frame;
}

std::size_t RxStreamSplitter::Append(std::span<const std::uint8_t> bytes)
{
    // Bytes beyond Room() are not taken, so the caller must look at the result.
    const std::size_t n = std::min(bytes.size(), Room());
    std::copy_n(bytes.begin(), n, Tail());
    fill_ += n;
    return n;
}

void RxStreamSplitter::Commit(std::size_t n)
{
    fill_ += std::min(n, Room());
}

void RxStreamSplitter::Clear()
{
    fill_ = 0;
    buffer_[0] = 0;
}

void RxStatistics::Count(const RxFrame& frame, std::uint32_t expected, int rssiOffset)
{
    if (frame.crcOk) {
        ++good;
        rssiInstant = frame.rssi + rssiOffset;
        rssiSum += rssiInstant;
    } else {
        ++crcErrors;
    }
    // Summed in 64 bits so it cannot wrap. With 100 expected, 90 good and 4 CRC errors, 6 are lost
    // and the error rate is 10 %.
    const std::uint64_t received = static_cast<std::uint64_t>(good) + crcErrors;
    lost = expected > received ? static_cast<std::uint32_t>(expected - received) : 0;
}

double RxStatistics::PacketErrorRate(std::uint32_t expected) const
{
    const double base = expected > 0 ? expected : 1;
    return (static_cast<double>(crcErrors) + lost) * 100.0 / base;
}

double RxStatistics::RssiAverage() const
{
    return good > 0 ? rssiSum / good : 0.0;
}

std::string RxStatisticsText(const RxStatistics& s, std::uint32_t expected)
{
    std::string text = io::CFormat("Received %u packets\r\nLost %u packets\r\nCRC errors: %u\r\nPacket error rate: "
                                   "%.2f %%\r\nRSSI instant: %.2f dBm\r\nRSSI average: %.2f dBm",
                                   s.good + s.crcErrors, s.lost, s.crcErrors, s.PacketErrorRate(expected),
                                   s.rssiInstant, s.RssiAverage());
    if (s.overflow)
        text += "\r\n\r\nRXFIFO OVERFLOW!";
    return text;
}

std::string PacketViewText(const RxFrame& frame, int format, int trailer)
{
    // Length 10 with trailer 4 shows bytes 1 to 6; a trailer longer than the frame shows nothing.
    const int payload = std::max(0, frame.length - trailer);
    std::string text;
    if (format == 0) {
        for (int i = 1; i <= payload && frame.bytes[static_cast<std::size_t>(i)] != 0; ++i)
            text += static_cast<char>(frame.bytes[static_cast<std::size_t>(i)]);
    } else if (format == 1) {
        for (int i = 1; i <= payload; ++i)
            text += io::CFormat("%02X ", frame.bytes[static_cast<std::size_t>(i)]);
    }
    return text;
}

} // namespace vnt::ieee802154soc
