/*
 * Holds one fixed program image, writes it out as Intel HEX and recognises it in a flash. The HEX
 * text is generated from the same array that HoldsSimAdapter compares with, so a flash programmed
 * from the file matches. Whatever follows the image in the flash is ignored.
 */
#include "sim/pport/simadapterimage.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <system_error>

namespace vnt::sim {

namespace {

// LJMP 0x0003; SJMP $; then the tag.
constexpr std::uint8_t kImage[] = {0x02, 0x00, 0x03, 0x80, 0xFE, 'V', 'a', 'n', 't', 'r', 'e', 'l',
                                   ' ',  's',  'i',  'm',  ' ',  'a', 'd', 'a', 'p', 't', 'e', 'r',
                                   ' ',  's',  't',  'a',  'n',  'd', '-', 'i', 'n', 0x00};

} // namespace

std::span<const std::uint8_t> SimAdapterImage()
{
    return kImage;
}

std::string SimAdapterHex()
{
    std::string out;
    char buf[80];
    for (std::size_t at = 0; at < sizeof kImage; at += 16) {
        const std::size_t n = std::min<std::size_t>(16, sizeof kImage - at);
        // The checksum also covers the length and both address bytes; the record type is 00 and
        // adds nothing.
        unsigned sum = static_cast<unsigned>(n + (at >> 8) + (at & 0xFF));
        std::snprintf(buf, sizeof buf, ":%02X%04X00", static_cast<unsigned>(n), static_cast<unsigned>(at));
        out += buf;
        for (std::size_t i = 0; i < n; ++i) {
            std::snprintf(buf, sizeof buf, "%02X", kImage[at + i]);
            out += buf;
            sum += kImage[at + i];
        }
        // Two's complement of the sum. The last record has 2 bytes at 0x0020: 0x02 + 0x20 + 0x6E +
        // 0x00 = 0x90, so 0x70 is written. The outer mask turns 0x100 into 00.
        std::snprintf(buf, sizeof buf, "%02X\n", (0x100 - (sum & 0xFF)) & 0xFF);
        out += buf;
    }
    out += ":00000001FF\n";
    return out;
}

std::filesystem::path WriteSimAdapterHex(const std::filesystem::path& folder)
{
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    const std::filesystem::path path = folder / "vantrel_adapter.hex";
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    const std::string text = SimAdapterHex();
    f.write(text.data(), static_cast<std::streamsize>(text.size()));
    // Closing before the test lets a failed final flush count as a failure. A folder that could
    // not be created shows up here too, as a failed open.
    f.close();
    return f ? path : std::filesystem::path();
}

bool HoldsSimAdapter(std::span<const std::uint8_t> flash)
{
    return flash.size() >= sizeof kImage && std::equal(std::begin(kImage), std::end(kImage), flash.begin());
}

} // namespace vnt::sim
