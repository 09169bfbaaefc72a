#pragma once
// What the kernel counts of the process's I/O, for tests and benchmarks.
#include <fstream>
#include <string>

namespace vnt::test {

// The write() calls the process has made so far (/proc/self/io); -1 when it cannot be read.
inline long long WriteCalls()
{
    std::ifstream in("/proc/self/io");
    for (std::string line; std::getline(in, line);)
        if (line.rfind("syscw:", 0) == 0)
            return std::stoll(line.substr(6));
    return -1;
}

} // namespace vnt::test
