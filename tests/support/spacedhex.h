#pragma once
// Bytes as the tests write them out to compare: two hex digits each, one space between ("0A FF").
#include <cstdint>
#include <cstdio>
#include <string>

namespace vnt::test {

inline std::string SpacedHex(const std::uint8_t* p, int n)
{
    std::string s;
    for (int i = 0; i < n; ++i) {
        char b[4];
        std::snprintf(b, sizeof b, i ? " %02X" : "%02X", p[i]);
        s += b;
    }
    return s;
}

} // namespace vnt::test
