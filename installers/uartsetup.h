#pragma once
// uartsetup: installs the USB-UART bridge driver package from the folders below the working
// directory, and reports in message boxes.
#include <QString>
#include <filesystem>
#include <functional>
#include <optional>

namespace vnt::installers {

// The packages of the bridge driver: one folder each below the working directory. On this
// platform the system's version says nothing about which fits (they install alike), so the newest
// package is taken unless the setting "UartPackage" names one of these folders.
inline constexpr const char* kUartPackageFolders[] = {"VISTA64", "VISTA32", "XP64", "XP32"};

// Where uartsetup learns about the system; tests give their own.
struct UartSetupEnv {
    std::function<std::optional<std::filesystem::path>()> workingDir;
    std::function<QString()> namedPackage; // the "UartPackage" setting; empty when not set
    std::filesystem::path storeDir;        // empty: the user's driver store
};

// The running system: its working directory and the settings store.
UartSetupEnv SystemUartSetupEnv();

// <working dir>/<folder>/usbuart7720.inf of the package to install: the folder `named` when it is
// one of kUartPackageFolders, else the one whose package is newest (the first of the list on a
// tie; XP32 when none can be read). Without a working directory the path is relative. nullopt when
// `named` is set but names none of the folders.
std::optional<std::filesystem::path> UartPackagePath(const std::optional<std::filesystem::path>& workingDir,
                                                     const QString& named);

// Returns the exit code: 0 installed, -1 failed.
int RunUartSetup(const UartSetupEnv& env);

} // namespace vnt::installers
