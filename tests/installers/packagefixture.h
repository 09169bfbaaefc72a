#pragma once
// A small driver package on disk for the installer tests.
#include <filesystem>
#include <fstream>
#include <string>

namespace vnt::test {

inline void WriteFile(const std::filesystem::path& path, const std::string& bytes)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string ReadAll(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// An .inf naming a catalogue and two driver files, with the given DriverVer.
inline std::string BoardInf(const std::string& driverVer = "01/15/2008,1.2.0.0")
{
    return "; Vantrel evaluation boards\r\n"
           "[Version]\r\n"
           "Signature=\"$Windows NT$\"\r\n"
           "Class=USB\r\n"
           "DriverVer=" +
           driverVer +
           "\r\n"
           "CatalogFile=vantrelusb.cat ; signed\r\n"
           "\r\n"
           "[SourceDisksNames]\r\n"
           "1=\"Vantrel Driver Disk\",,,\r\n"
           "\r\n"
           "[SourceDisksFiles]\r\n"
           "vantrelusb.sys=1\r\n"
           "\r\n"
           "[SourceDisksFiles.x86]\r\n"
           "\"vantrelco.dll\" = 1,,\r\n";
}

// Writes the package with the .inf as `infName` into `dir`.
inline std::filesystem::path WritePackage(const std::filesystem::path& dir, const std::string& inf,
                                          const std::string& infName = "vantrelusb.inf")
{
    WriteFile(dir / infName, inf);
    WriteFile(dir / "vantrelusb.cat", "catalogue");
    WriteFile(dir / "vantrelusb.sys", "driver");
    WriteFile(dir / "vantrelco.dll", "co-installer");
    return dir / infName;
}

} // namespace vnt::test
