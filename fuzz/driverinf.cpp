// The driver store's .inf reader: an install of the input as a package into a store of this
// process (the files it names are not there, so nothing but the .inf is ever copied).
#include <filesystem>

#include "fuzz/fuzzinput.h"
#include "installers/driverstore.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    namespace fs = std::filesystem;
    static const fs::path dir = [] {
        fs::path d = fs::temp_directory_path() / ("vantrel-fuzz-inf-" + std::to_string(getpid()));
        vnt::fuzz::RemoveAtExit(d);
        return d;
    }();
    fs::create_directories(dir / "src");
    const std::string inf = vnt::fuzz::AsFile(data, size, ".inf");
    const fs::path source = dir / "src" / "board.inf";
    fs::copy_file(inf, source, fs::copy_options::overwrite_existing);
    std::error_code ec;
    fs::remove_all(dir / "store", ec);
    vnt::driverstore::SetupCopyOEMInfA(source, dir / "store", 1, 0);
    vnt::driverstore::PackageVersion(source);
    return 0;
}
