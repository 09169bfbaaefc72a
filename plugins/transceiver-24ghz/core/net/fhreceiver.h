#pragma once
// The receiving side of the FH network: rebuilds the files the other nodes send from the frames of
// pipe 5, one transfer per source node, into the destination folder. Frames come from other boards
// and are trusted for nothing: a transfer is refused ("RX aborted", nothing written) on a name that
// is not a plain file name, a length byte above 61, a LENGTH payload not of 4 bytes, DATA past the
// announced total or an END short of it. LENGTH counts only after a BEGIN and a NAME of the same
// transfer; a new BEGIN drops the source's unfinished transfer; frames naming the own node as
// source are ignored. A transfer whose sender has sent nothing for kIdleMs (a sender gone off line,
// or an END lost on the air) is dropped as aborted. Data goes, buffered, to a temporary file created
// exclusively in the folder (links are not followed) with the mode a new file gets under the
// user's umask, and replaces the named file only at END with exactly the announced bytes; any
// other end deletes it and keeps the old file.
#include <array>
#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "plugins/transceiver-24ghz/core/net/fhframes.h"

namespace vnt::qx6546::fh {

class FhReceiver {
public:
    FhReceiver(std::filesystem::path folder, int ownNode);
    ~FhReceiver();
    FhReceiver(const FhReceiver&) = delete;
    FhReceiver& operator=(const FhReceiver&) = delete;

    // A transfer with no frame from its sender for this long is dropped.
    static constexpr std::uint64_t kIdleMs = 5000;

    // Takes one frame arriving at nowMs; returns the source whose record changed, -1 when none did.
    int OnFrame(const Frame& frame, std::uint64_t nowMs = 0);
    // Drops the transfers idle for kIdleMs at nowMs ("RX aborted"); returns them as a bit mask by
    // source node.
    unsigned ExpireIdle(std::uint64_t nowMs);
    // Ends every transfer in progress: temporary files deleted, nothing renamed.
    void CloseAll();

    // What the panel shows of a source (state, total, done, name).
    const NodeRecord& Record(int node) const { return nodes_[static_cast<std::size_t>(node & 7)].record; }

private:
    struct Transfer {
        NodeRecord record;
        int fd = -1;
        std::filesystem::path temp;
        // Data not yet written to the temporary file.
        std::vector<char> pending;
        std::uint64_t lastFrameMs = 0;
    };
    void Drop(Transfer& t);
    void Refuse(Transfer& t);
    bool CreateTemp(Transfer& t);
    bool Flush(Transfer& t);

    std::filesystem::path folder_;
    int ownNode_;
    std::array<Transfer, kNodeCount> nodes_{};
    std::mt19937_64 names_; // temporary file names
};

} // namespace vnt::qx6546::fh
