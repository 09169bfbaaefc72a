#pragma once
// The sending side of the FH network: the frames of one file in the network's order (two BEGIN,
// the name after the last "/" in NAME frames of at most 61 bytes, LENGTH with the file's size,
// DATA frames read from the file as they go, END), streamed from the open file, never buffered
// whole. A read error, or a file that ends before its announced size, gives an ABORT frame and
// ends the stream.
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include "plugins/transceiver-24ghz/core/net/fhframes.h"

namespace vnt::qx6546::fh {

class FhSender {
public:
    // file: open for reading (not owned); size: its size, below 4 GiB.
    FhSender(std::FILE* file, std::uint64_t size, std::string path, int ownNode, int destination);

    // The next frame, or nothing when the stream has ended.
    std::optional<Frame> Next();
    // The frame that tells the receiver the transfer is abandoned; the stream ends.
    Frame Abort();
    bool Failed() const { return failed_; }
    std::uint64_t Size() const { return size_; }

private:
    enum class Step { Begin1, Begin2, Name, Length, Data, End, Done };

    std::FILE* file_;
    std::uint64_t size_;
    std::string name_;
    int source_;
    int destination_;
    Step step_ = Step::Begin1;
    std::size_t nameSent_ = 0;
    std::uint64_t sent_ = 0;
    bool failed_ = false;
};

} // namespace vnt::qx6546::fh
