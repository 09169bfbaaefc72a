/*
 * Rebuilds received frames from fixed-size records and formats them, with the reception
 * statistics, as text. Feed keeps its position between calls, so records must arrive in order, and
 * a frame is ready only after the call that returns Step::Frame.
 */
#include "plugins/ieee802154/core/capture.h"

#include <algorithm>
#include <cstring>

#include "framework/regdesc/regdesc.h"
#include "platform/fileio.h"

namespace vnt::ieee802154 {

CaptureAssembler::Step CaptureAssembler::Feed(std::span<const std::uint8_t> record)
{
    if (record.size() != kCaptureRecordSize)
        return Step::Failed;
    const std::size_t offset = next_ * kCaptureRecordData;
    std::memcpy(block_.data() + offset, record.data(), kCaptureRecordSize);
    const std::uint8_t sequence = record[kCaptureRecordData];
    // The rejected record is not reused, even if its sequence byte is 0; the next call expects
    // sequence 0 again.
    if (sequence != next_) {
        const bool first = next_ == 0;
        next_ = 0;
        return first ? Step::Skipped : Step::Restarted;
    }
    if (++next_ < 3)
        return Step::Pending;
    next_ = 0;

    frame_ = CapturedFrame{};
    // The mask caps the length at 127, so the status index is at most 131, the last data byte of
    // the block.
    frame_.length = block_[4] & 0x7F;
    const std::uint8_t status = block_[4 + frame_.length];
    frame_.crcOk = (status & 0x80) != 0;
    frame_.rssi = static_cast<std::int8_t>(block_[3 + frame_.length]);
    // Below 3 the size would turn negative and convert to a huge count. A length of 10 copies 7
    // bytes.
    if (frame_.crcOk && frame_.length >= 3)
        std::memcpy(frame_.bytes.data(), block_.data() + 4, static_cast<std::size_t>(frame_.length - 3));
    return Step::Frame;
}

std::string FormatReceivedPayload(const LastFrame& frame, int format)
{
    if (format == 0) {
        const auto* begin = frame.data() + 1;
        const auto* end = std::find(begin, frame.data() + frame.size(), std::uint8_t{0});
        return std::string(begin, end);
    }
    if (format == 1) {
        const int length = frame[0] & 0x7F;
        // Guards the subtraction below in the same way; a length of exactly 4 formats zero bytes.
        if (length < 4)
            return {};
        return FormatHexBytes(frame.data() + 1, static_cast<std::size_t>(length - 4));
    }
    return {};
}

std::string RxStatisticsText(int received, int expected, int crcErrors, double averageRssi)
{
    // Rounds down: 1 error in 3 packets gives 33.
    const int errorRate = received > 0 ? crcErrors * 100 / received : 0;
    return io::CFormat("Received %05d packets\r\nLost %05d packets\r\nCRC errors: %d\r\nPacket error rate: %2d "
                       "%%\r\nRSSI: %.2f",
                       received, expected - received, crcErrors, errorRate, averageRssi);
}

} // namespace vnt::ieee802154
