#pragma once
// The receive side of the packet RX test as pure code: the stream of RX FIFO bytes split into
// frames, the run's statistics and their text, and the packet view's text.
//
// A frame in the RX FIFO is a length byte L followed by L bytes, the last two the RSSI (a signed
// byte) and a status byte whose bit 7 is CRC OK. A length byte that cannot start such a frame
// (below 2, or 128 and above) drops everything buffered: the stream starts again at the next byte
// the FIFO gives.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace vnt::ieee802154soc {

inline constexpr std::size_t kRxStreamSize = 260;
inline constexpr int kMaxRxFrameLength = 127;

struct RxFrame {
    // The length byte and the L bytes after it.
    std::array<std::uint8_t, kMaxRxFrameLength + 1> bytes{};
    int length = 0;
    bool crcOk = false;
    std::int8_t rssi = 0; // the raw RSSI byte
};

class RxStreamSplitter {
public:
    // The first whole frame, removed from the stream; none while no frame is whole. A length byte
    // that cannot start a frame empties the stream first.
    std::optional<RxFrame> TakeFrame();
    // Room for more FIFO bytes.
    std::size_t Room() const { return kRxStreamSize - fill_; }
    std::size_t Fill() const { return fill_; }
    // Appends at most Room() bytes; returns how many were taken.
    std::size_t Append(std::span<const std::uint8_t> bytes);
    // Where a FIFO read may put up to Room() bytes, then Commit(n) takes them.
    std::uint8_t* Tail() { return buffer_.data() + fill_; }
    void Commit(std::size_t n);
    void Clear();

private:
    std::array<std::uint8_t, kRxStreamSize> buffer_{};
    std::size_t fill_ = 0;
};

struct RxStatistics {
    std::uint32_t good = 0;
    std::uint32_t crcErrors = 0;
    std::uint32_t lost = 0;
    double rssiSum = 0.0;
    double rssiInstant = 0.0;
    bool overflow = false;

    // Counts a frame against the expected count; rssiOffset turns its RSSI byte into dBm.
    void Count(const RxFrame& frame, std::uint32_t expected, int rssiOffset);
    // (CRC errors + lost) x 100 / expected (expected taken as 1 when it is 0).
    double PacketErrorRate(std::uint32_t expected) const;
    // 0 before the first good frame.
    double RssiAverage() const;
};

// "Received %d packets\r\nLost %d packets\r\nCRC errors: %d\r\nPacket error rate: %.2f %%\r\n
// RSSI instant: %.2f dBm\r\nRSSI average: %.2f dBm", and "\r\n\r\nRXFIFO OVERFLOW!" once an
// overflow was seen.
std::string RxStatisticsText(const RxStatistics& s, std::uint32_t expected);

inline constexpr char kRxWaitingText[] = "Waiting...";
inline constexpr char kRxStreamOverflowText[] = "Packet Buffer Overflow!";

// The last good frame in the packet view: format 0 the payload as text up to its first zero byte,
// format 1 "%02X " for each payload byte; the payload is the frame without its length byte and
// the `trailer` bytes at its end. Any other format: empty.
std::string PacketViewText(const RxFrame& frame, int format, int trailer);

} // namespace vnt::ieee802154soc
