// The FH network's frames: the receiver's refusals of hostile frames as a table (nothing outside
// the folder changes, no partial or oversized file appears), whole transfers through the sender's
// stream, and the list's texts.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "plugins/transceiver-24ghz/core/net/fhreceiver.h"
#include "plugins/transceiver-24ghz/core/net/fhsender.h"
#include "tests/support/procio.h"
#include "tests/support/testenv.h"

namespace {

using namespace vnt::qx6546::fh;
namespace fs = std::filesystem;

// The receiver under test is node 1 and the simulated sender is node 3, so the frames go from
// kPeer to kOwn unless a test passes another source.
constexpr int kOwn = 1;
constexpr int kPeer = 3;

// Low byte first, as the tests send it in a LENGTH frame: 3905 is 0x0F41 and becomes 41 0F 00 00.
std::string Le32(std::uint32_t n)
{
    return std::string{static_cast<char>(n), static_cast<char>(n >> 8), static_cast<char>(n >> 16),
                       static_cast<char>(n >> 24)};
}

// The frames of a well-formed transfer of `data` under `name`.
std::vector<Frame> Transfer(const std::string& name, const std::string& data, int source = kPeer)
{
    // The tests below index and cut this list, so its order matters: 0 and 1 are BEGIN, 2 is NAME,
    // 3 is LENGTH and 4 the first DATA, as long as the name fits in one frame.
    std::vector<Frame> frames = {MakeFrame(source, kOwn, FH_PKT_BEGIN), MakeFrame(source, kOwn, FH_PKT_BEGIN)};
    // The "i == 0" part makes an empty name still send one NAME frame with an empty payload. A
    // 300-byte name is split over several NAME frames, so the receiver has to judge the joined
    // name.
    for (std::size_t i = 0; i < name.size() || i == 0; i += kPayloadMax)
        frames.push_back(MakeFrame(source, kOwn, FH_PKT_NAME, std::string_view(name).substr(i, kPayloadMax)));
    frames.push_back(MakeFrame(source, kOwn, FH_PKT_LENGTH, Le32(static_cast<std::uint32_t>(data.size()))));
    // Empty data gives no DATA frame at all, so END then follows LENGTH directly.
    for (std::size_t i = 0; i < data.size(); i += kPayloadMax)
        frames.push_back(MakeFrame(source, kOwn, FH_PKT_DATA, std::string_view(data).substr(i, kPayloadMax)));
    frames.push_back(MakeFrame(source, kOwn, FH_PKT_END));
    return frames;
}

// A file that can't be opened reads as an empty string, so an expected empty content doesn't prove
// that the file exists.
std::string ReadAll(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Every entry below a folder, links included, with its content.
std::vector<std::string> Listing(const fs::path& root)
{
    // Links are tested first and only marked, because ReadAll would follow them and show the
    // target's content instead. The iterator doesn't descend into linked folders by default.
    std::vector<std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(root))
        out.push_back(e.path().string() + (e.is_symlink()     ? " -> link"
                                           : e.is_directory() ? "/"
                                                              : "=" + ReadAll(e.path())));
    // Directory order is unspecified, so two listings can only be compared once they are sorted.
    std::sort(out.begin(), out.end());
    return out;
}

TEST(FhReceiver, HostileFramesAreRefusedAndLeaveNothing)
{
    struct Case {
        const char* what;
        std::vector<Frame> frames;
    };
    // Changes only byte 2, the payload length, and leaves the payload as built, so the frame
    // claims more than a frame can carry. The vector is taken by value, so the caller's frames
    // stay intact.
    auto withLength = [](std::vector<Frame> frames, std::size_t index, std::uint8_t length) {
        frames[index][2] = length;
        return frames;
    };
    auto name = [](const std::string& n) { return Transfer(n, "data"); };
    std::vector<Frame> dataPast = Transfer("x", "abc");
    // Goes in just before END: LENGTH announced 3 bytes, and these 4 would make 7.
    dataPast.insert(dataPast.end() - 1, MakeFrame(kPeer, kOwn, FH_PKT_DATA, "more"));
    std::vector<Frame> endShort = Transfer("x", "abcdef");
    // The six bytes fit in one DATA frame, and this removes it, so END comes with 0 of 6 bytes
    // received.
    endShort.erase(endShort.end() - 2);
    std::vector<Frame> shortLength = Transfer("x", "abc");
    shortLength[3] = MakeFrame(kPeer, kOwn, FH_PKT_LENGTH, "abc");
    const std::vector<Frame> noBegin = {MakeFrame(kPeer, kOwn, FH_PKT_NAME, "x"),
                                        MakeFrame(kPeer, kOwn, FH_PKT_LENGTH, Le32(3)),
                                        MakeFrame(kPeer, kOwn, FH_PKT_DATA, "abc"), MakeFrame(kPeer, kOwn, FH_PKT_END)};
    // Each row breaks one rule of an otherwise complete transfer. The NUL name needs its explicit
    // size of 3, since a plain literal would end at "a". In the length byte rows, index 4 is the
    // DATA frame and index 3 the LENGTH frame.
    const Case cases[] = {
        {"parent folder", name("../x")},
        {"absolute", name("/x")},
        {"subfolder", name("a/b")},
        {"backslash", name("a\\b")},
        {"dot", name(".")},
        {"dot dot", name("..")},
        {"empty", name("")},
        {"NUL", name(std::string("a\0b", 3))},
        {"control character", name("a\nb")},
        {"300 bytes", name(std::string(300, 'n'))},
        {"length byte 62", withLength(Transfer("x", "abc"), 4, 62)},
        {"length byte 255", withLength(Transfer("x", "abc"), 3, 255)},
        {"DATA past the total", dataPast},
        {"LENGTH of 3 bytes", shortLength},
        {"LENGTH without BEGIN", noBegin},
        {"END short of the total", endShort},
        {"the own node as source", Transfer("x", "abc", kOwn)},
    };
    for (const Case& c : cases) {
        const fs::path root = vnt::test::FreshDir("fh_hostile");
        // The incoming folder lies one level below the listed root, so a file written through
        // "../x" would show up in the comparison.
        const fs::path folder = root / "in";
        fs::create_directories(folder);
        // Both places already hold an "x", so an overwrite shows as changed content and not just
        // as a new entry.
        std::ofstream(root / "x") << "outside";
        std::ofstream(folder / "x") << "old";
        const auto before = Listing(root);
        {
            // The inner scope destroys the receiver before the folder is listed again, so the
            // comparison sees what remains after its whole lifetime.
            FhReceiver rx(folder, kOwn);
            for (const Frame& f : c.frames)
                rx.OnFrame(f);
            EXPECT_NE(rx.Record(kPeer).state, NODE_FINISHED) << c.what;
        }
        EXPECT_EQ(Listing(root), before) << c.what;
    }
}

TEST(FhReceiver, ALinkUnderTheIncomingNameIsReplacedNotFollowed)
{
    // The link points outside the incoming folder. Opening "x" for writing in the ordinary way
    // would follow it and overwrite "target".
    const fs::path root = vnt::test::FreshDir("fh_link");
    const fs::path folder = root / "in";
    fs::create_directories(folder);
    std::ofstream(root / "target") << "keep";
    fs::create_symlink(root / "target", folder / "x");
    FhReceiver rx(folder, kOwn);
    for (const Frame& f : Transfer("x", "new"))
        rx.OnFrame(f);
    EXPECT_EQ(rx.Record(kPeer).state, NODE_FINISHED);
    EXPECT_EQ(ReadAll(root / "target"), "keep");
    // ReadAll follows links, so the content alone couldn't tell a replaced link from one that was
    // written through.
    EXPECT_FALSE(fs::is_symlink(folder / "x"));
    EXPECT_EQ(ReadAll(folder / "x"), "new");
}

TEST(FhReceiver, AbortKeepsTheOldFileAndANewBeginDropsTheUnfinishedTransfer)
{
    const fs::path folder = vnt::test::FreshDir("fh_abort");
    std::ofstream(folder / "x") << "old";
    FhReceiver rx(folder, kOwn);
    // 200 bytes need four DATA frames, so the cut below stops after 122 bytes, with neither the
    // rest nor END sent.
    std::vector<Frame> frames = Transfer("x", std::string(200, 'a'));
    frames.resize(6); // BEGIN, BEGIN, NAME, LENGTH and two DATA
    for (const Frame& f : frames)
        rx.OnFrame(f);
    rx.OnFrame(MakeFrame(kPeer, kOwn, FH_PKT_ABORT));
    EXPECT_EQ(rx.Record(kPeer).state, NODE_ABORTED);
    // The same unfinished transfer starts again after the abort. This time no ABORT ends it; the
    // BEGIN of "y" from the same node has to.
    for (const Frame& f : frames)
        rx.OnFrame(f);
    for (const Frame& f : Transfer("y", "fresh"))
        rx.OnFrame(f);
    EXPECT_EQ(ReadAll(folder / "x"), "old");
    EXPECT_EQ(ReadAll(folder / "y"), "fresh");
    // Closes what is still open before the entries are counted. Exactly "x" and "y" may remain, so
    // a leftover temporary file would make it three.
    rx.CloseAll();
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 2);
}

TEST(FhReceiver, ATransferWhoseSenderFallsSilentIsDroppedAndTheOldFileKept)
{
    const fs::path folder = vnt::test::FreshDir("fh_idle");
    std::ofstream(folder / "x") << "old";
    FhReceiver rx(folder, kOwn);
    std::vector<Frame> stalled = Transfer("x", std::string(500, 's'));
    stalled.resize(7); // BEGIN, BEGIN, NAME, LENGTH and three DATA: the rest never comes
    // The second argument of OnFrame is the time in milliseconds. The clock is the test's own, so
    // no real waiting is needed, and it starts away from zero.
    std::uint64_t now = 1'000'003;
    for (const Frame& f : stalled)
        rx.OnFrame(f, now += 7);
    const std::uint64_t last = now;
    // Node 5's transfer keeps moving while node 3's stands.
    const std::vector<Frame> moving = Transfer("y", std::string(300, 'm'), 5);
    // The loop stops before END, so node 5's transfer is also unfinished, but its last frame comes
    // more than 2000 ms after node 3's.
    for (std::size_t i = 0; i + 1 < moving.size(); ++i)
        rx.OnFrame(moving[i], last + 2000 + i);
    // The limit is tested on both sides: one millisecond short of kIdleMs drops nothing, exactly
    // kIdleMs does. The result is a bit mask by node, so node 3 alone gives 1 << 3 = 8.
    EXPECT_EQ(rx.ExpireIdle(last + FhReceiver::kIdleMs - 1), 0U);
    EXPECT_EQ(rx.Record(kPeer).state, NODE_DATA);
    EXPECT_EQ(rx.ExpireIdle(last + FhReceiver::kIdleMs), 1U << kPeer);
    EXPECT_EQ(rx.Record(kPeer).state, NODE_ABORTED);
    EXPECT_EQ(rx.Record(kPeer).done, 0U);
    EXPECT_EQ(rx.Record(5).state, NODE_DATA);
    // Only the old file and node 5's temporary one are left; an ended transfer never expires.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 2);
    EXPECT_EQ(ReadAll(folder / "x"), "old");
    // The END held back until now completes node 5's file, which shows that expiring node 3 didn't
    // disturb it.
    rx.OnFrame(moving.back(), last + 4000);
    EXPECT_EQ(rx.ExpireIdle(last + 100'000), 0U);
    EXPECT_EQ(rx.Record(5).state, NODE_FINISHED);
    EXPECT_EQ(ReadAll(folder / "y"), std::string(300, 'm'));
}

TEST(FhReceiver, AReceivedFileHasTheModeOfANewFileUnderTheUmask)
{
    // The expected mode is 0666 without the umask's bits: 027 leaves 0640. A temporary file
    // created as 0600 and merely renamed would fail here.
    const struct {
        mode_t umask;
        fs::perms mode;
    } cases[] = {
        {022, fs::perms(0644)},
        {027, fs::perms(0640)},
        {002, fs::perms(0664)},
    };
    // umask can only be read by setting it, so this call saves the old value for the end of the
    // test. The setting belongs to the whole process, not to this test alone.
    const mode_t saved = ::umask(022);
    for (const auto& c : cases) {
        ::umask(c.umask);
        const fs::path folder = vnt::test::FreshDir("fh_mode");
        FhReceiver rx(folder, kOwn);
        for (const Frame& f : Transfer("x", "data"))
            rx.OnFrame(f);
        ASSERT_EQ(rx.Record(kPeer).state, NODE_FINISHED);
        EXPECT_EQ(fs::status(folder / "x").permissions(), c.mode) << std::oct << c.umask;
    }
    ::umask(saved);
}

TEST(FhReceiver, ReceivedDataIsWrittenInBlocksNotFrameByFrame)
{
    const fs::path folder = vnt::test::FreshDir("fh_blocks");
    std::string data(1 << 20, '\0');
    // The bytes repeat only every 256, which is no multiple of the payload size, so a lost or
    // swapped frame changes the content.
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<char>(i * 29 + 3);
    const std::vector<Frame> frames = Transfer("big", data);
    FhReceiver rx(folder, kOwn);
    // The count covers the whole process, so it is taken after the frames are built and the
    // receiver exists. A negative value means it can't be read here.
    const long long before = vnt::test::WriteCalls();
    if (before < 0)
        GTEST_SKIP() << "no /proc/self/io";
    for (const Frame& f : frames)
        rx.OnFrame(f);
    const long long calls = vnt::test::WriteCalls() - before;
    // The transfer must have finished before the count means anything, or data still held in
    // memory would pass as few writes.
    ASSERT_EQ(rx.Record(kPeer).state, NODE_FINISHED);
    // 17,190 DATA frames; a write per frame would be as many calls.
    EXPECT_LT(calls, 200);
    EXPECT_EQ(ReadAll(folder / "big"), data);
}

TEST(FhSender, StreamsTheNetworkOrderAndArrivesWhole)
{
    // The sizes sit on the edges of a 61-byte payload: nothing, one byte, one full frame, 64 full
    // frames (3904), one byte more (3905), and a larger size with a partial last frame.
    for (const std::size_t size : {0u, 1u, 61u, 3904u, 3905u, 10000u}) {
        const fs::path dir = vnt::test::FreshDir("fh_send");
        std::string data(size, '\0');
        for (std::size_t i = 0; i < size; ++i)
            data[i] = static_cast<char>(i * 7 + 1);
        std::ofstream(dir / "file.bin", std::ios::binary) << data;
        std::FILE* file = std::fopen((dir / "file.bin").c_str(), "rb");
        ASSERT_NE(file, nullptr);
        FhSender sender(file, size, (dir / "file.bin").string(), kPeer, kOwn);
        // The receiver gets its own folder, as the source file has the same name. The sender is
        // given a full path, yet the file must arrive as plain "file.bin".
        fs::create_directories(dir / "in");
        FhReceiver rx(dir / "in", kOwn);
        std::vector<std::uint8_t> types;
        // Each frame goes straight to the receiver until Next gives an empty result, so both ends
        // are tested without a radio.
        while (auto f = sender.Next()) {
            types.push_back((*f)[1]);
            rx.OnFrame(*f);
        }
        std::fclose(file);
        EXPECT_EQ(types[0], FH_PKT_BEGIN);
        EXPECT_EQ(types[1], FH_PKT_BEGIN);
        EXPECT_EQ(types[2], FH_PKT_NAME);
        EXPECT_EQ(types[3], FH_PKT_LENGTH);
        EXPECT_EQ(types.back(), FH_PKT_END);
        // Five frames are fixed: two BEGIN, NAME, LENGTH and END. DATA frames are rounded up, so
        // 3905 bytes give 5 + 65 = 70 and an empty file gives 5.
        EXPECT_EQ(types.size(), 5 + (size + kPayloadMax - 1) / kPayloadMax) << size;
        EXPECT_EQ(ReadAll(dir / "in" / "file.bin"), data) << size;
    }
}

TEST(FhSender, AFileEndingEarlyGivesAbort)
{
    const fs::path dir = vnt::test::FreshDir("fh_short");
    std::ofstream(dir / "f") << "abc";
    std::FILE* file = std::fopen((dir / "f").c_str(), "rb");
    FhSender sender(file, 100, "f", kPeer, kOwn); // announced longer than it is
    Frame last{};
    // Keeps only the final frame: the stream has to end with ABORT, not END, so that the receiver
    // doesn't take the three bytes for a whole file.
    while (auto f = sender.Next())
        last = *f;
    std::fclose(file);
    EXPECT_TRUE(sender.Failed());
    EXPECT_EQ(last[1], FH_PKT_ABORT);
}

TEST(FhTexts, StatusProgressAndLink)
{
    NodeRecord r;
    r.state = NODE_DATA;
    r.destination = 4;
    r.total = 3905;
    r.done = 61 * 100; // header frames count too: capped
    // Of 8 counted, 2 are bad: sending shows (8 - 2) / 8 = 75% efficiency, receiving shows 2 / 8 =
    // 25% errors.
    r.counterB = 8;
    r.counterA = 2;
    EXPECT_EQ(StatusText(r, true), "TX to 4");
    EXPECT_EQ(StatusText(r, false), "RX in progress");
    EXPECT_EQ(ProgressText(r), "%100%");
    EXPECT_EQ(LinkText(r, true), "75% slot efficiency");
    EXPECT_EQ(LinkText(r, false), "25% CRC errors");
    // Both values are beyond 32 bits, so a narrower calculation would not give 80%.
    r.total = 5000000000ULL;
    r.done = 4000000000ULL;
    EXPECT_EQ(ProgressText(r), "%80%");
    // Once finished, the record shows 0% and "Idle", although done and the counters still hold
    // their old values.
    r.state = NODE_FINISHED;
    EXPECT_EQ(StatusText(r, true), "TX finished");
    EXPECT_EQ(ProgressText(r), "%0%");
    EXPECT_EQ(LinkText(r, false), "Idle");
}

} // namespace
