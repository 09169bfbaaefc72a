#pragma once
// The frequency-hopping network's frames (64 bytes on the board's pipes 4 and 5), the node
// records the FH Network panel shows, and its texts.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace vnt::qx6546::fh {

inline constexpr std::size_t kFrameSize = 64;
inline constexpr std::size_t kPayloadMax = 61;
inline constexpr int kNodeCount = 8;
// Names are plain file names of at most this many bytes.
inline constexpr std::size_t kNameMax = 255;
// Files of this size or more cannot be announced (the length is 32 bits).
inline constexpr std::uint64_t kFileLimit = 0x100000000ULL;

enum FrameType : std::uint8_t {
    FH_PKT_BEGIN = 2,
    FH_PKT_NAME = 3,
    FH_PKT_LENGTH = 4,
    FH_PKT_DATA = 5,
    FH_PKT_ABORT = 6,
    FH_PKT_END = 7,
};

using Frame = std::array<std::uint8_t, kFrameSize>;

Frame MakeFrame(int source, int destination, FrameType type, std::string_view payload = {});
inline int SourceOf(const Frame& f)
{
    return (f[0] >> 3) & 7;
}

// Node states as the panel shows them.
enum NodeState : std::uint8_t {
    NODE_IDLE = 0,     // on line
    NODE_OFFLINE = 1,  // another node the firmware reports absent
    NODE_BEGIN = 2,    // a transfer begun
    NODE_NAME = 3,     // its name
    NODE_LENGTH = 4,   // its length, the file created
    NODE_DATA = 5,     // data moving
    NODE_ABORTED = 6,  // shown once, then idle
    NODE_FINISHED = 7, // shown once, then idle
};

struct NodeRecord {
    NodeState state = NODE_OFFLINE;
    std::uint64_t total = 0;
    std::uint64_t done = 0;
    std::string name; // the file's name (received) or path (sent)
    std::uint64_t counterA = 0;
    std::uint64_t counterB = 0;
    int destination = -1; // own node: where it sends
};

// A received name is used only when it is a plain file name: not empty, at most 255 bytes, no
// folder separator of either kind, not "." or "..", no NUL or control character.
bool IsPlainFileName(std::string_view name);

// The list's texts for a node.
std::string StatusText(const NodeRecord& r, bool own);
// "%0%" or "%N%" (a bar), N = min(100, 100 x done / total) in 64 bits, while data moves.
std::string ProgressText(const NodeRecord& r);
// The own node: slot efficiency; another: CRC errors; "Idle" unless data moves.
std::string LinkText(const NodeRecord& r, bool own);

} // namespace vnt::qx6546::fh
