#pragma once
// The driver store of this platform: a per-user folder that holds one sub-folder per installed
// driver package (its .inf file and the files it names). The two calls keep the names and the
// results of the installation calls the installers were written against.
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace vnt::driverstore {

// $XDG_DATA_HOME/vantrel/driverstore (created on demand by an install).
std::filesystem::path DefaultStoreDir();

// Results of CMP_WaitNoPendingInstallEvents.
enum : std::uint32_t { WAIT_OBJECT_0 = 0, WAIT_TIMEOUT = 258, WAIT_FAILED = 0xFFFFFFFF };

// Waits up to `timeoutMs` until no other installation runs: WAIT_OBJECT_0 when none does (any
// more), WAIT_TIMEOUT when one still runs after the wait.
std::uint32_t CMP_WaitNoPendingInstallEvents(std::uint32_t timeoutMs);

// Copy styles.
enum : std::uint32_t {
    SP_COPY_NEWER = 0x0004,       // replace an installed package unless it is newer
    SP_COPY_NOOVERWRITE = 0x0008, // fail when the package is installed already
};
// Media type: the source is a path.
enum : std::uint32_t { SPOST_PATH = 1 };

// Error codes an install leaves (numbers as the system's error codes).
enum : std::uint32_t {
    ERROR_SUCCESS = 0,
    ERROR_FILE_NOT_FOUND = 2,
    ERROR_ACCESS_DENIED = 5,
    ERROR_INVALID_DATA = 13,
    ERROR_FILE_EXISTS = 80,
    ERROR_INVALID_PARAMETER = 87,
    ERROR_BUSY = 170,
    ERROR_INVALID_NAME = 123,
    ERROR_FILE_TOO_LARGE = 223,
    ERROR_WRONG_INF_STYLE = 0xE0000100,
    ERROR_NEWER_PACKAGE_INSTALLED = 0xE0000240,
};

// Puts the package of the .inf file at `sourceInf` into `storeDir` (empty: DefaultStoreDir()).
// The package's files are the catalogue and the files of its SourceDisksFiles sections; each
// must be a plain name of a file beside the .inf. Nothing is written outside the store, and a
// failed install leaves the store as it was. True on success; on failure false with the error
// code in GetLastError().
bool SetupCopyOEMInfA(const std::filesystem::path& sourceInf, const std::filesystem::path& storeDir,
                      std::uint32_t oemSourceMediaType, std::uint32_t copyStyle);

// The error code of this thread's last install call.
std::uint32_t GetLastError();

// The system text of an error code (no line end).
std::string FormatMessage(std::uint32_t error);

// The package's DriverVer (date, then version) as numbers that compare in that order; nullopt
// when the .inf cannot be read. A package without DriverVer is the oldest.
std::optional<std::array<unsigned long, 7>> PackageVersion(const std::filesystem::path& inf);

// The folder an installed package lives in: the .inf file's name without its extension.
std::filesystem::path PackageDir(const std::filesystem::path& storeDir, const std::filesystem::path& sourceInf);

} // namespace vnt::driverstore
