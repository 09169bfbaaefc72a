#pragma once
// The code-export feed: what a family hands the code export library for "Export <chip> code...":
// the registers in export order with their names, help texts and values, the readable summary of
// the Normal View settings and the chip type. The feed runs the library's dialog with them.
#include <cstdint>
#include <string>
#include <vector>

namespace vnt::pluginexport {

struct FeedRegister {
    std::string name;
    std::string help;
    std::uint32_t address = 0;
    int addressBytes = 1;
    std::uint32_t value = 0;
    int valueBytes = 1;
};

struct ExportFeed {
    std::vector<FeedRegister> registers;
    std::string summary;
    std::string chipType;
};

// Opens the code export dialog over the feed and waits until the user closes it.
void RunCodeExport(const ExportFeed& feed);

} // namespace vnt::pluginexport
