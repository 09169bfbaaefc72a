// Loading and writing Intel HEX images of 256 KiB and 16 MiB, beside srec_cat doing the same
// conversions on the same files (each srec_cat run includes its process start). Times are wall
// clock, since srec_cat works in a child process.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <malloc.h>
#include <memory>
#include <random>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "boards/firmware/heximage.h"
#include "platform/fileio.h"

// POSIX leaves this declaration to the program. Spawn passes it on, so srec_cat inherits the
// environment of the benchmark.
extern char** environ;

namespace fs = std::filesystem;

namespace {

// `bin` and `hex` are inputs written once by Prepare; `out` is overwritten by the conversions
// being timed.
struct Files {
    fs::path bin, hex, out;
};

fs::path WorkDir()
{
    // Made on the first call and kept for the whole run; the process id keeps parallel runs apart.
    static const fs::path dir = [] {
        fs::path d = fs::temp_directory_path() / ("vantrel-bench-hex-" + std::to_string(::getpid()));
        fs::create_directories(d);
        return d;
    }();
    return dir;
}

// A contiguous random image of `size` bytes from address 0, as binary and as HEX (made once).
const Files& Prepare(std::size_t size)
{
    // The library may call a benchmark function several times while it settles the iteration
    // count, so finished files are looked up by size. Holding each Files through a pointer keeps
    // returned references valid when the vector grows and moves its elements.
    static std::vector<std::pair<std::size_t, std::unique_ptr<Files>>> made;
    for (const auto& [n, f] : made)
        if (n == size)
            return *f;
    auto f = std::make_unique<Files>();
    const std::string stem = "img" + std::to_string(size);
    f->bin = WorkDir() / (stem + ".bin");
    f->hex = WorkDir() / (stem + ".hex");
    f->out = WorkDir() / (stem + ".out");
    std::vector<std::uint8_t> bytes(size);
    // Seeded with the size, so a given size has the same content in every run.
    std::mt19937 rng(static_cast<unsigned>(size));
    for (auto& b : bytes)
        b = static_cast<std::uint8_t>(rng());
    vnt::io::WriteFileAtomic(f->bin, bytes.data(), bytes.size());
    std::unique_ptr<CHexImage> img(CHexImage::Create(10));
    for (std::size_t i = 0; i < size; ++i)
        img->SetByte(static_cast<std::uint32_t>(i), bytes[i]);
    img->WriteHexFile(f->hex.c_str());
    made.emplace_back(size, std::move(f));
    return *made.back().second;
}

// Looks in fixed directories, not in PATH, and returns the first executable match. An empty string
// means none, and the srec_cat benchmarks are then skipped.
std::string FindSrecCat()
{
    for (const char* dir : {"/usr/bin", "/usr/local/bin", "/bin"}) {
        const fs::path p = fs::path(dir) / "srec_cat";
        if (::access(p.c_str(), X_OK) == 0)
            return p.string();
    }
    return {};
}

// Runs args[0] and waits for it; true only for a normal exit with code 0. posix_spawn does not
// search PATH, so args[0] has to be a path, and `args` must not be empty.
bool Spawn(const std::vector<std::string>& args)
{
    // These pointers borrow the strings in `args`, which outlive the call; the list must end in a
    // null pointer.
    std::vector<char*> argv;
    for (const auto& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (::posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return false;
    int status = 0;
    // The exit code means something only after WIFEXITED; a child killed by a signal counts as
    // failed.
    return ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void LoadOurs(benchmark::State& state)
{
    const auto size = static_cast<std::size_t>(state.range(0));
    const Files& f = Prepare(size);
    double heapBytes = 0;
    for (auto _ : state) {
        // Large blocks may come from mmap, which uordblks leaves out, so hblkhd is added on both
        // sides.
        const struct mallinfo2 before = mallinfo2();
        std::unique_ptr<CHexImage> img(CHexImage::Create(10));
        if (img->LoadHexFile(f.hex.c_str()) != static_cast<int>(size))
            state.SkipWithError("load failed");
        // Taken while `img` is still alive, so the difference is what the loaded image holds. The
        // last iteration's value is reported.
        const struct mallinfo2 after = mallinfo2();
        heapBytes =
            static_cast<double>(after.uordblks + after.hblkhd) - static_cast<double>(before.uordblks + before.hblkhd);
        benchmark::DoNotOptimize(img.get());
    }
    // Heap held by the loaded image, in all and per data byte.
    state.counters["image_heap"] =
        benchmark::Counter(heapBytes, benchmark::Counter::kDefaults, benchmark::Counter::kIs1024);
    // For 262144 data bytes, a heap growth of 524288 would give 2.
    state.counters["heap_per_byte"] = heapBytes / static_cast<double>(size);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}

// Each pass also writes the binary to `out`, whereas LoadOurs stops with the image in memory.
void LoadSrecCat(benchmark::State& state)
{
    const std::string srec = FindSrecCat();
    if (srec.empty()) {
        state.SkipWithError("srec_cat not found (Debian package srecord)");
        return;
    }
    const Files& f = Prepare(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state)
        if (!Spawn({srec, f.hex.string(), "-intel", "-o", f.out.string(), "-binary"}))
            state.SkipWithError("srec_cat failed");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}

// The image is loaded once before the loop, so only the writing is timed.
void WriteOurs(benchmark::State& state)
{
    const auto size = static_cast<std::size_t>(state.range(0));
    const Files& f = Prepare(size);
    std::unique_ptr<CHexImage> img(CHexImage::Create(10));
    img->LoadHexFile(f.hex.c_str());
    for (auto _ : state)
        if (img->WriteHexFile(f.out.c_str()) != static_cast<int>(size))
            state.SkipWithError("write failed");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}

void WriteSrecCat(benchmark::State& state)
{
    const std::string srec = FindSrecCat();
    if (srec.empty()) {
        state.SkipWithError("srec_cat not found (Debian package srecord)");
        return;
    }
    const Files& f = Prepare(static_cast<std::size_t>(state.range(0)));
    // With 16 data bytes to a record, 256 KiB comes to 16384 data records.
    for (auto _ : state)
        if (!Spawn({srec, f.bin.string(), "-binary", "-o", f.out.string(), "-intel", "-obs=16"}))
            state.SkipWithError("srec_cat failed");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}

} // namespace

// All four use the same two sizes, 262144 and 16777216 bytes, and so share the files from Prepare.
// With UseRealTime the iteration count and the bytes per second follow wall time too.
BENCHMARK(LoadOurs)->Arg(256 << 10)->Arg(16 << 20)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(LoadSrecCat)->Arg(256 << 10)->Arg(16 << 20)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(WriteOurs)->Arg(256 << 10)->Arg(16 << 20)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(WriteSrecCat)->Arg(256 << 10)->Arg(16 << 20)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ec;
    // The error code overload does not throw for a failed removal, so leftover files do not change
    // the exit code.
    fs::remove_all(WorkDir(), ec);
    return 0;
}
