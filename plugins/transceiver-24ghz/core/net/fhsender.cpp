/*
 * Produces a transfer one frame per call to Next, with step_ holding the position. Next sets the
 * following step before it returns a frame, so the caller just repeats the call until it gets
 * nothing. Abort can be called from outside or by Next on a short read; both ways step_ becomes
 * Done and Failed turns true.
 */
#include "plugins/transceiver-24ghz/core/net/fhsender.h"

#include <algorithm>

namespace vnt::qx6546::fh {

FhSender::FhSender(std::FILE* file, std::uint64_t size, std::string path, int ownNode, int destination)
    : file_(file), size_(size), source_(ownNode), destination_(destination)
{
    const auto slash = path.find_last_of('/');
    name_ = slash == std::string::npos ? path : path.substr(slash + 1);
}

std::optional<Frame> FhSender::Next()
{
    switch (step_) {
    case Step::Begin1: step_ = Step::Begin2; return MakeFrame(source_, destination_, FH_PKT_BEGIN);
    case Step::Begin2: step_ = Step::Name; return MakeFrame(source_, destination_, FH_PKT_BEGIN);
    case Step::Name: {
        const std::string_view chunk = std::string_view(name_).substr(nameSent_, kPayloadMax);
        // A 130-byte name goes out as 61, 61 and 8 bytes; an empty one still gives one empty NAME
        // frame.
        nameSent_ += chunk.size();
        if (nameSent_ >= name_.size())
            step_ = Step::Length;
        return MakeFrame(source_, destination_, FH_PKT_NAME, chunk);
    }
    case Step::Length: {
        // An empty file goes from LENGTH straight to END, without a DATA frame.
        step_ = size_ > 0 ? Step::Data : Step::End;
        const auto n = static_cast<std::uint32_t>(size_);
        const char bytes[4] = {static_cast<char>(n & 0xFF), static_cast<char>((n >> 8) & 0xFF),
                               static_cast<char>((n >> 16) & 0xFF), static_cast<char>((n >> 24) & 0xFF)};
        return MakeFrame(source_, destination_, FH_PKT_LENGTH, std::string_view(bytes, 4));
    }
    case Step::Data: {
        char chunk[kPayloadMax];
        // Limited to the announced size, so bytes added to the file later are not sent; 100 bytes
        // go as 61 and 39.
        const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(kPayloadMax, size_ - sent_));
        const std::size_t got = std::fread(chunk, 1, want, file_);
        if (got != want)
            return Abort();
        sent_ += got;
        if (sent_ >= size_)
            step_ = Step::End;
        return MakeFrame(source_, destination_, FH_PKT_DATA, std::string_view(chunk, got));
    }
    case Step::End: step_ = Step::Done; return MakeFrame(source_, destination_, FH_PKT_END);
    case Step::Done: break;
    }
    return std::nullopt;
}

Frame FhSender::Abort()
{
    failed_ = true;
    step_ = Step::Done;
    return MakeFrame(source_, destination_, FH_PKT_ABORT);
}

} // namespace vnt::qx6546::fh
