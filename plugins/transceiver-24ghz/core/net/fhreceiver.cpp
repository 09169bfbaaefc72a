/*
 * Runs one state machine per source node: OnFrame moves it from BEGIN through NAME, LENGTH and
 * DATA to END, and a frame that does not fit the current state is passed over. LENGTH opens the
 * temporary file, DATA fills pending, Flush writes it out and END renames the file. Refuse ends a
 * failed transfer by way of Drop, which closes and deletes what was open. No timer runs here, so
 * the caller must call ExpireIdle with the same clock it gives OnFrame.
 */
#include "plugins/transceiver-24ghz/core/net/fhreceiver.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace vnt::qx6546::fh {

namespace {

// Received data is written in blocks of this size, not frame by frame.
constexpr std::size_t kWriteBlock = 64 * 1024;

} // namespace

FhReceiver::FhReceiver(std::filesystem::path folder, int ownNode)
    : folder_(std::move(folder)), ownNode_(ownNode), names_(std::random_device{}())
{
    // A new record says NODE_OFFLINE, so idle has to be set here.
    for (Transfer& t : nodes_)
        t.record.state = NODE_IDLE;
}

FhReceiver::~FhReceiver()
{
    CloseAll();
}

void FhReceiver::Drop(Transfer& t)
{
    // An open descriptor is the sign that a temporary file exists. With fd at -1 nothing is
    // deleted, so code that closes the file itself must also remove it.
    if (t.fd >= 0) {
        ::close(t.fd);
        t.fd = -1;
        std::error_code ec;
        std::filesystem::remove(t.temp, ec);
    }
    // The name and state are left alone: BEGIN clears the name itself, and a refused transfer
    // keeps its name in the record.
    t.temp.clear();
    t.pending.clear();
    t.record.total = 0;
    t.record.done = 0;
}

void FhReceiver::Refuse(Transfer& t)
{
    Drop(t);
    t.record.state = NODE_ABORTED;
}

void FhReceiver::CloseAll()
{
    for (Transfer& t : nodes_)
        Drop(t);
}

bool FhReceiver::CreateTemp(Transfer& t)
{
    // Created exclusively (never a link or an existing file) with the mode any new file of the
    // user's gets: 0666 less the umask, as the file it becomes should have.
    static constexpr char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = ".vnts6546-rx-";
        for (int i = 0; i < 6; ++i)
            name += kChars[names_() % (sizeof kChars - 1)];
        // Placed in the destination folder so that the rename at END stays on one file system.
        const std::filesystem::path path = folder_ / name;
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0) {
            t.fd = fd;
            t.temp = path;
            t.pending.reserve(kWriteBlock);
            return true;
        }
        // Only a name clash is worth another try; a missing folder would fail the same way each
        // time.
        if (errno != EEXIST)
            return false;
    }
    return false;
}

bool FhReceiver::Flush(Transfer& t)
{
    // write may take just part of the block, so the loop goes on from what was written. After a
    // failure pending is not cleared; the callers then drop the transfer.
    std::size_t written = 0;
    while (written < t.pending.size()) {
        const ssize_t n = ::write(t.fd, t.pending.data() + written, t.pending.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        written += static_cast<std::size_t>(n);
    }
    t.pending.clear();
    return true;
}

unsigned FhReceiver::ExpireIdle(std::uint64_t nowMs)
{
    unsigned dropped = 0;
    for (int n = 0; n < kNodeCount; ++n) {
        Transfer& t = nodes_[static_cast<std::size_t>(n)];
        // The nowMs >= lastFrameMs test keeps the unsigned subtraction from wrapping. With the
        // last frame at 1000, the transfer ends from 6000 on.
        if (t.record.state >= NODE_BEGIN && t.record.state <= NODE_DATA && nowMs >= t.lastFrameMs &&
            nowMs - t.lastFrameMs >= kIdleMs) {
            Refuse(t);
            dropped |= 1U << n;
        }
    }
    return dropped;
}

int FhReceiver::OnFrame(const Frame& f, std::uint64_t nowMs)
{
    const int source = SourceOf(f);
    if (source == ownNode_)
        return -1;
    Transfer& t = nodes_[static_cast<std::size_t>(source)];
    t.lastFrameMs = nowMs;
    NodeRecord& r = t.record;
    const std::size_t length = f[2];
    // Checked before the payload is used: the byte can say 255, but 61 bytes follow the three
    // header bytes.
    if (length > kPayloadMax) {
        if (r.state >= NODE_BEGIN && r.state <= NODE_DATA)
            Refuse(t);
        return source;
    }
    const auto* payload = reinterpret_cast<const char*>(f.data() + 3);
    switch (f[1]) {
    case FH_PKT_BEGIN:
        // FhSender opens with two BEGIN frames; the second finds no file to drop, and either one
        // alone starts the transfer.
        Drop(t);
        r.name.clear();
        r.state = NODE_BEGIN;
        break;
    case FH_PKT_NAME:
        if (r.state != NODE_BEGIN && r.state != NODE_NAME)
            return -1;
        r.name.append(payload, length);
        // Checked after each chunk, so a long run of NAME frames cannot grow the name without
        // limit.
        if (r.name.size() > kNameMax) {
            Refuse(t);
            break;
        }
        r.state = NODE_NAME;
        break;
    case FH_PKT_LENGTH: {
        if (r.state != NODE_NAME)
            return -1;
        // The file is created last, so a bad length or name is refused before anything is on disk.
        if (length != 4 || !IsPlainFileName(r.name) || !CreateTemp(t)) {
            Refuse(t);
            break;
        }
        const auto* p = f.data() + 3;
        // Low byte first: 10 27 00 00 gives 0x2710, or 10000 bytes. Zero is accepted, and END may
        // then follow at once.
        r.total = static_cast<std::uint64_t>(p[0]) | static_cast<std::uint64_t>(p[1]) << 8 |
                  static_cast<std::uint64_t>(p[2]) << 16 | static_cast<std::uint64_t>(p[3]) << 24;
        r.done = 0;
        r.counterA = 0;
        r.counterB = 0;
        r.state = NODE_LENGTH;
        break;
    }
    case FH_PKT_DATA: {
        if ((r.state != NODE_LENGTH && r.state != NODE_DATA) || t.fd < 0)
            return -1;
        if (r.done + length > r.total) {
            Refuse(t);
            break;
        }
        t.pending.insert(t.pending.end(), payload, payload + length);
        // Flushes when another full frame might not fit. With full frames that is at the 1074th,
        // at 65514 bytes, so pending stays within its reserved 64 KiB.
        if (t.pending.size() + kPayloadMax > kWriteBlock && !Flush(t)) {
            Refuse(t);
            break;
        }
        r.done += length;
        r.state = NODE_DATA;
        break;
    }
    case FH_PKT_ABORT:
        if (r.state < NODE_BEGIN || r.state > NODE_DATA)
            return -1;
        Refuse(t);
        break;
    case FH_PKT_END: {
        if ((r.state != NODE_LENGTH && r.state != NODE_DATA) || t.fd < 0)
            return -1;
        // fsync comes before the rename so that the final name does not stand for data not yet on
        // disk.
        if (r.done != r.total || !Flush(t) || ::fsync(t.fd) != 0) {
            Refuse(t);
            break;
        }
        const int closed = ::close(t.fd);
        // Cleared at once so that Drop does not close the same number again; Drop then skips the
        // deletion too, hence the explicit remove below.
        t.fd = -1;
        if (closed != 0) {
            std::error_code gone;
            std::filesystem::remove(t.temp, gone);
            Refuse(t);
            break;
        }
        std::error_code ec;
        // The rename replaces a link of that name itself, never what it points to.
        std::filesystem::rename(t.temp, folder_ / r.name, ec);
        if (ec) {
            std::filesystem::remove(t.temp, ec);
            t.temp.clear();
            r.state = NODE_ABORTED;
            break;
        }
        t.temp.clear();
        r.total = 0;
        r.done = 0;
        r.state = NODE_FINISHED;
        break;
    }
    default: return -1;
    }
    return source;
}

} // namespace vnt::qx6546::fh
