#include "installers/uartsetup.h"

#include <QString>
#include <cstdio>
#include <cstring>
#include <sys/utsname.h>

#include "installers/driverstore.h"
#include "platform/userdialogs.h"

namespace vnt::installers {

namespace {
constexpr const char* kInfName = "usbuart7720.inf";
}

UartSetupEnv SystemUartSetupEnv()
{
    UartSetupEnv env;
    // The package must fit the system, not this program's own build.
    env.is64Bit = [] {
        utsname u{};
        if (uname(&u) != 0)
            return Wide64::Failed;
        const char* wide[] = {"x86_64", "aarch64", "ppc64", "ppc64le", "s390x", "riscv64", "mips64", "loongarch64"};
        for (const char* m : wide)
            if (std::strcmp(u.machine, m) == 0)
                return Wide64::Yes;
        return Wide64::No;
    };
    env.version = []() -> std::optional<SystemVersion> {
        utsname u{};
        SystemVersion v;
        if (uname(&u) != 0 || std::sscanf(u.release, "%u.%u", &v.major, &v.minor) != 2)
            return std::nullopt;
        return v;
    };
    env.workingDir = []() -> std::optional<std::filesystem::path> {
        std::error_code ec;
        std::filesystem::path p = std::filesystem::current_path(ec);
        if (ec)
            return std::nullopt;
        return p;
    };
    return env;
}

int OsClass(const std::optional<SystemVersion>& version, bool is64)
{
    if (!version)
        return 0;
    if (version->major == 5) {
        switch (version->minor) {
        case 0: return 3;
        case 1: return is64 ? 6 : 5;
        case 2: return 4;
        default: return 0;
        }
    }
    if (version->major == 6) {
        switch (version->minor) {
        case 0: return is64 ? 8 : 7;
        case 1: return is64 ? 10 : 9;
        default: return 0;
        }
    }
    return 0;
}

std::filesystem::path UartPackagePath(const std::optional<std::filesystem::path>& workingDir, int osClass)
{
    const char* folder = osClass == 6 ? "XP64" : osClass == 7 ? "VISTA32" : osClass == 8 ? "VISTA64" : "XP32";
    return workingDir.value_or(std::filesystem::path()) / folder / kInfName;
}

int RunUartSetup(const UartSetupEnv& env)
{
    namespace ds = vnt::driverstore;
    using vnt::ui::MessageBox;
    const QString error = QStringLiteral("Error");
    const Wide64 wide = env.is64Bit ? env.is64Bit() : Wide64::Unavailable;
    if (wide == Wide64::Failed)
        MessageBox(nullptr, QStringLiteral("Not able to determine 32 or 64 bit operating system."), error,
                   vnt::ui::MB_OK | vnt::ui::MB_ICONERROR);
    const std::optional<SystemVersion> version = env.version ? env.version() : std::nullopt;
    if (!version)
        MessageBox(nullptr, QStringLiteral("Not able to retrieve Operating system"), error,
                   vnt::ui::MB_OK | vnt::ui::MB_ICONERROR);
    const std::optional<std::filesystem::path> dir = env.workingDir ? env.workingDir() : std::nullopt;
    if (!dir)
        MessageBox(nullptr, QStringLiteral("Can not get working directory"), error,
                   vnt::ui::MB_OK | vnt::ui::MB_ICONERROR);
    const std::filesystem::path inf = UartPackagePath(dir, OsClass(version, wide == Wide64::Yes));
    if (ds::SetupCopyOEMInfA(inf, env.storeDir, ds::SPOST_PATH, ds::SP_COPY_NEWER)) {
        MessageBox(nullptr, QStringLiteral("usbuart7720.inf installed."), QStringLiteral("Status"),
                   vnt::ui::MB_OK | vnt::ui::MB_ICONINFORMATION);
        return 0;
    }
    MessageBox(nullptr,
               QStringLiteral("Installation of usbuart7720.inf failed with error: %1")
                   .arg(QString::fromStdString(ds::FormatMessage(ds::GetLastError()))),
               error, vnt::ui::MB_OK | vnt::ui::MB_ICONERROR);
    return -1;
}

} // namespace vnt::installers
