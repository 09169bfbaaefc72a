// The FH network's receiver fed the frames other boards send: each input is a run of frames (three
// header bytes, then as many payload bytes as the length byte names, up to a frame's payload) into
// a fresh receiver on a folder of its own; a frame of type 0xFF instead lets its length byte times
// 100 ms pass and drops the idle transfers. Whatever they say: nothing changes outside that folder
// (a link in it to a file outside stays a link, the file untouched), no temporary file and no
// descriptor is left once the receiver is gone, and a file the receiver reports finished holds
// exactly the data bytes it accepted for that transfer.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <system_error>
#include <unistd.h>

#include "fuzz/fuzzinput.h"
#include "plugins/transceiver-24ghz/core/net/fhreceiver.h"

namespace fs = std::filesystem;
using namespace vnt::qx6546::fh;

namespace {

constexpr int kOwnNode = 2;
constexpr std::uint8_t kTick = 0xFF;
const std::string kOutside = "kept as it was\n";

struct Sandbox {
    Sandbox()
    {
        root = fs::temp_directory_path() / ("vantrel-fuzz-fh-" + std::to_string(getpid()));
        vnt::fuzz::RemoveAtExit(root);
        fs::remove_all(root);
        fs::create_directories(root / "rx");
        std::ofstream(root / "outside.txt", std::ios::binary) << kOutside;
    }
    // The receive folder as each input finds it: empty but for the link out of it.
    void Reset() const
    {
        for (const auto& e : fs::directory_iterator(root / "rx"))
            fs::remove_all(e.path());
        fs::create_symlink("../outside.txt", root / "rx" / "link");
    }
    fs::path root;
};

std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::size_t OpenDescriptors()
{
    return static_cast<std::size_t>(std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator()));
}

void Check(bool ok)
{
    if (!ok)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const Sandbox sandbox;
    sandbox.Reset();
    const fs::path folder = sandbox.root / "rx";
    const std::size_t descriptors = OpenDescriptors();
    std::set<std::string> finished;
    {
        FhReceiver receiver(folder, kOwnNode);
        std::array<std::string, kNodeCount> accepted; // data bytes taken per source
        std::size_t at = 0;
        std::uint64_t now = 0;
        while (at + 3 <= size) {
            Frame f{};
            std::copy_n(data + at, 3, f.begin());
            at += 3;
            const std::size_t n = std::min({static_cast<std::size_t>(f[2]), kPayloadMax, size - at});
            std::copy_n(data + at, n, f.begin() + 3);
            at += n;

            if (f[1] == kTick) {
                now += f[2] * 100u;
                receiver.ExpireIdle(now);
            } else {
                const int source = SourceOf(f);
                const NodeRecord before = receiver.Record(source);
                const int changed = receiver.OnFrame(f, now);
                const NodeRecord& after = receiver.Record(source);
                Check(changed == -1 || changed == source);
                if (source == kOwnNode)
                    Check(changed == -1);
                std::string& taken = accepted[static_cast<std::size_t>(source)];
                if (after.state == NODE_DATA && after.done > before.done) {
                    Check(f[1] == FH_PKT_DATA && after.done - before.done == f[2]);
                    taken.append(reinterpret_cast<const char*>(f.data() + 3), f[2]);
                } else if (after.state == NODE_FINISHED && before.state != NODE_FINISHED) {
                    Check(IsPlainFileName(after.name));
                    Check(fs::is_regular_file(fs::symlink_status(folder / after.name)));
                    Check(ReadAll(folder / after.name) == taken);
                    finished.insert(after.name);
                }
            }
            for (int node = 0; node < kNodeCount; ++node) {
                const NodeRecord& r = receiver.Record(node);
                // A transfer that ended, or a new one, starts from no accepted data.
                if (r.state != NODE_DATA && r.state != NODE_LENGTH)
                    accepted[static_cast<std::size_t>(node)].clear();
                Check(r.done <= r.total);
            }
        }
    }
    Check(OpenDescriptors() == descriptors);
    Check(ReadAll(sandbox.root / "outside.txt") == kOutside);
    std::set<std::string> outside;
    for (const auto& e : fs::directory_iterator(sandbox.root))
        outside.insert(e.path().filename().string());
    Check(outside == std::set<std::string>{"outside.txt", "rx"});
    // What the folder holds: the link unless a transfer replaced it, and the finished files.
    for (const auto& e : fs::directory_iterator(folder)) {
        const std::string name = e.path().filename().string();
        Check(finished.count(name) == 1 || (name == "link" && fs::is_symlink(e.symlink_status())));
    }
    return 0;
}
