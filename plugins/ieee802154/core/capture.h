#pragma once
// The QX6559 board's packet capture: the board streams every received frame over bulk pipe 4 as
// three 45-byte records (44 data bytes, then a sequence byte 0, 1, 2). Their data bytes, joined,
// form a 132-byte block: bytes 0-3 the board's own, byte 4 the PHY length L (low 7 bits), then the
// frame, whose last byte (block byte 4 + L) has bit 7 set when the CRC was correct and whose byte
// before it is the RSSI as a signed byte.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace vnt::ieee802154 {

inline constexpr std::size_t kCaptureRecordSize = 45;
inline constexpr std::size_t kCaptureRecordData = 44;
inline constexpr std::size_t kCaptureBlockSize = 3 * kCaptureRecordData;
// The last frame a receive panel keeps: the length byte and the payload.
inline constexpr std::size_t kLastFrameSize = 132;
using LastFrame = std::array<std::uint8_t, kLastFrameSize>;

struct CapturedFrame {
    int length = 0; // L, low 7 bits of block byte 4
    bool crcOk = false;
    int rssi = 0; // raw signed RSSI byte
    // For a good frame: the length byte and L - 4 payload bytes (L - 3 bytes, none below L = 3);
    // the rest zero. Unused for a CRC error.
    LastFrame bytes{};
};

// Joins records into frames. Each record is placed at its offset in the block (the second over
// the first's sequence byte), so the block has one byte beyond the 132 data bytes for the third
// record's sequence byte.
class CaptureAssembler {
public:
    enum class Step {
        Failed,    // not a whole record: a failed read
        Skipped,   // a first record whose sequence byte is not 0
        Pending,   // a record of the frame taken, more to come
        Restarted, // a wrong sequence byte: the frame is dropped, the next record starts a new one
        Frame,     // the third record completed a frame: Frame() holds it
    };

    Step Feed(std::span<const std::uint8_t> record);
    const CapturedFrame& Frame() const { return frame_; }

private:
    std::array<std::uint8_t, kCaptureBlockSize + 1> block_{};
    std::size_t next_ = 0;
    CapturedFrame frame_;
};

// The received data text: format 0 the payload as characters up to its first zero byte, format 1
// "%02X " for each of the L - 4 payload bytes (nothing when L < 4), any other format empty.
std::string FormatReceivedPayload(const LastFrame& frame, int format);

// "Received %05d packets\r\nLost %05d packets\r\nCRC errors: %d\r\nPacket error rate: %2d %%\r\n
// RSSI: %.2f"; the error rate is CRC errors x 100 / received (0 before any frame).
std::string RxStatisticsText(int received, int expected, int crcErrors, double averageRssi);

// The retry credit of a receive loop: a frame earns one back (at most 3), a failed read spends one;
// a failure with no credit left ends the loop.
class RetryCredit {
public:
    void Earn() { credit_ = credit_ < 3 ? credit_ + 1 : 3; }
    // False when the loop ends.
    bool Spend()
    {
        if (credit_ == 0)
            return false;
        --credit_;
        return true;
    }
    int Left() const { return credit_; }

private:
    int credit_ = 3;
};

} // namespace vnt::ieee802154
