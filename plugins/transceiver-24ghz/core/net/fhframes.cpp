/*
 * Packs the network's fixed-size frames and turns node records into the panel's texts. FhSender
 * builds its frames through MakeFrame, and FhReceiver calls IsPlainFileName before it creates a
 * file. The text functions just read the record passed to them, so nothing here keeps state.
 */
#include "plugins/transceiver-24ghz/core/net/fhframes.h"

#include <algorithm>

#include "platform/fileio.h"

namespace vnt::qx6546::fh {

Frame MakeFrame(int source, int destination, FrameType type, std::string_view payload)
{
    Frame f{};
    // Source goes in bits 5 to 3 and destination in bits 2 to 0, so node 2 sending to node 5 gives
    // 0x15.
    f[0] = static_cast<std::uint8_t>((source & 7) << 3 | (destination & 7));
    f[1] = type;
    // A longer payload is cut without notice, so callers must split it first.
    const std::size_t n = std::min(payload.size(), kPayloadMax);
    f[2] = static_cast<std::uint8_t>(n);
    std::copy_n(payload.begin(), n, f.begin() + 3);
    return f;
}

bool IsPlainFileName(std::string_view name)
{
    if (name.empty() || name.size() > kNameMax || name == "." || name == "..")
        return false;
    return std::none_of(name.begin(), name.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u < 0x20 || u == 0x7F || c == '/' || c == '\\';
    });
}

std::string StatusText(const NodeRecord& r, bool own)
{
    switch (r.state) {
    case NODE_IDLE: return "ONLINE";
    case NODE_OFFLINE: return "Offline";
    case NODE_ABORTED: return own ? "TX aborted" : "RX aborted";
    case NODE_FINISHED: return own ? "TX finished" : "RX finished";
    default: return own ? io::CFormat("TX to %d", r.destination) : std::string("RX in progress");
    }
}

std::string ProgressText(const NodeRecord& r)
{
    // Tested before the division below, which needs a total above zero.
    if (r.total == 0 || r.state != NODE_DATA)
        return "%0%";
    return io::CFormat("%%%d%%", static_cast<int>(std::min<std::uint64_t>(100, r.done * 100 / r.total)));
}

std::string LinkText(const NodeRecord& r, bool own)
{
    if (r.state != NODE_DATA || r.counterB == 0)
        return "Idle";
    // Capped so that counterA above counterB still gives 100% at most; 30 of 200 is 15% CRC
    // errors, or 85% slot efficiency.
    const std::uint64_t a = std::min(r.counterA, r.counterB);
    if (own)
        return io::CFormat("%d%% slot efficiency", static_cast<int>(100 - 100 * a / r.counterB));
    return io::CFormat("%d%% CRC errors", static_cast<int>(100 * a / r.counterB));
}

} // namespace vnt::qx6546::fh
