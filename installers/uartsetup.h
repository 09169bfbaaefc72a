#pragma once
// uartsetup: installs the USB-UART bridge driver package that fits the running system, from the
// folders below the working directory, and reports in message boxes.
#include <filesystem>
#include <functional>
#include <optional>

namespace vnt::installers {

struct SystemVersion {
    unsigned major = 0;
    unsigned minor = 0;
};

// Whether the system is 64-bit: the query may be missing or fail.
enum class Wide64 { Unavailable, Failed, No, Yes };

// Where uartsetup learns about the system; tests give their own.
struct UartSetupEnv {
    std::function<Wide64()> is64Bit;
    std::function<std::optional<SystemVersion>()> version; // nullopt: the query failed
    std::function<std::optional<std::filesystem::path>()> workingDir;
    std::filesystem::path storeDir; // empty: the user's driver store
};

// The running system: the kernel's release as the version, 64-bit when the machine is.
UartSetupEnv SystemUartSetupEnv();

// Operating-system class: 0 unknown, 3 version 5.0, 4 5.2, 5/6 5.1 on 32/64-bit, 7/8 6.0, 9/10 6.1.
int OsClass(const std::optional<SystemVersion>& version, bool is64);

// <working dir>/<XP64|VISTA32|VISTA64|XP32>/usbuart7720.inf for the class; without a working
// directory the path is relative.
std::filesystem::path UartPackagePath(const std::optional<std::filesystem::path>& workingDir, int osClass);

// Returns the exit code: 0 installed, -1 failed.
int RunUartSetup(const UartSetupEnv& env);

} // namespace vnt::installers
