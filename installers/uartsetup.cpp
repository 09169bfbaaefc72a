/*
 * Picks one driver package folder, copies its INF file into a driver store and tells the user the
 * outcome in message boxes. RunUartSetup gets the working directory and the package name from the
 * callbacks in UartSetupEnv, lets UartPackagePath turn them into one path, and hands that path to
 * SetupCopyOEMInfA. SystemUartSetupEnv supplies callbacks that ask the process and the settings
 * store at the moment they are called, not when the struct is built.
 */
#include "installers/uartsetup.h"

#include <QString>
#include <array>

#include "installers/driverstore.h"
#include "platform/settings.h"
#include "platform/userdialogs.h"

namespace vnt::installers {

namespace {
constexpr const char* kInfName = "usbuart7720.inf";
}

UartSetupEnv SystemUartSetupEnv()
{
    UartSetupEnv env;
    env.workingDir = []() -> std::optional<std::filesystem::path> {
        // The error_code overload reports a failed lookup, for example a deleted working
        // directory, without throwing; the caller then gets nullopt.
        std::error_code ec;
        std::filesystem::path p = std::filesystem::current_path(ec);
        if (ec)
            return std::nullopt;
        return p;
    };
    env.namedPackage = [] { return vnt::settings::GetString(QStringLiteral("UartPackage")); };
    return env;
}

std::optional<std::filesystem::path> UartPackagePath(const std::optional<std::filesystem::path>& workingDir,
                                                     const QString& named)
{
    const std::filesystem::path dir = workingDir.value_or(std::filesystem::path());
    if (!named.isEmpty()) {
        // The path is built from the table's spelling, not from the setting's: "xp64" gives the
        // folder XP64, which matters where file names are case-sensitive.
        for (const char* folder : kUartPackageFolders)
            if (named.compare(QLatin1String(folder), Qt::CaseInsensitive) == 0)
                return dir / folder / kInfName;
        return std::nullopt;
    }
    std::optional<std::filesystem::path> newest;
    std::array<unsigned long, 7> newestVersion{};
    for (const char* folder : kUartPackageFolders) {
        const std::filesystem::path inf = dir / folder / kInfName;
        const auto version = vnt::driverstore::PackageVersion(inf);
        // Arrays compare element by element from the front, so an earlier field outweighs all
        // later ones. The test of newest lets a first package with an all-zero version count,
        // which the comparison alone would reject.
        if (version && (!newest || *version > newestVersion)) {
            newest = inf;
            newestVersion = *version;
        }
    }
    return newest.value_or(dir / "XP32" / kInfName);
}

int RunUartSetup(const UartSetupEnv& env)
{
    namespace ds = vnt::driverstore;
    using vnt::ui::MessageBox;
    const QString error = QStringLiteral("Error");
    const std::optional<std::filesystem::path> dir = env.workingDir ? env.workingDir() : std::nullopt;
    // This failure does not end the setup: the copy is still tried with a relative path, so a
    // second box with its result follows.
    if (!dir)
        MessageBox(nullptr, QStringLiteral("Can not get working directory"), error,
                   vnt::ui::MB_OK | vnt::ui::MB_ICONERROR);
    const std::optional<std::filesystem::path> inf =
        UartPackagePath(dir, env.namedPackage ? env.namedPackage() : QString());
    // A setting that names no package folder is reported as the bad name it is, not passed on as a path.
    const std::uint32_t failure = !inf ? std::uint32_t{ds::ERROR_INVALID_NAME}
                                  : ds::SetupCopyOEMInfA(*inf, env.storeDir, ds::SPOST_PATH, ds::SP_COPY_NEWER)
                                      ? std::uint32_t{ds::ERROR_SUCCESS}
                                      : ds::GetLastError();
    if (failure == ds::ERROR_SUCCESS) {
        MessageBox(nullptr, QStringLiteral("usbuart7720.inf installed."), QStringLiteral("Status"),
                   vnt::ui::MB_OK | vnt::ui::MB_ICONINFORMATION);
        return 0;
    }
    MessageBox(nullptr,
               QStringLiteral("Installation of usbuart7720.inf failed with error: %1")
                   .arg(QString::fromStdString(ds::FormatMessage(failure))),
               error, vnt::ui::MB_OK | vnt::ui::MB_ICONERROR);
    return -1;
}

} // namespace vnt::installers
