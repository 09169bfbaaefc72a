/*
 * Fills the board programmer's word arrays from built-in tables, saved EEPROM files, register
 * printouts and flash hex files, and turns the EEPROM array back into text. The readers go by
 * character position: they check the length first, because LenientHex has no bounds check of its
 * own, and then pick out the digits. A file is therefore refused for its size or its opening
 * characters, not for a bad digit. No state is kept between calls.
 */
#include "oldstudio/core/demoboardfiles.h"

#include <cstdio>

#include "oldstudio/core/regedit.h"

namespace vnt::old {

namespace {

constexpr DemoEeprom kQX847Defaults{0x08, 0x2A, 0x23, 0x0B, 0x40, 0x41, 0x7F, 0x9A, 0x8A, 0x29, 0xBA,
                                    0x02, 0xCB, 0x6C, 0xE0, 0x40, 0xE0, 0x40, 0x00, 0x2A, 0x23, 0x0B,
                                    0x40, 0x41, 0x7E, 0xE1, 0x8A, 0x00, 0xBA, 0x02, 0xCB, 0x6C, 0xE2,
                                    0x48, 0x18, 0x2A, 0x40, 0x51, 0x00, 0x00, 0x00, 0x80, 0x81, 0xF2};
constexpr DemoEeprom kQX691Defaults{0x08, 0x6A, 0x2B, 0x0B, 0x48, 0x41, 0x60, 0x8F, 0x89, 0x14, 0xBA,
                                    0x00, 0xCB, 0x6C, 0xE0, 0x42, 0xE0, 0x42, 0x00, 0x6A, 0x2B, 0x0B,
                                    0x48, 0x41, 0x60, 0x33, 0x89, 0x00, 0xBA, 0x00, 0xCB, 0x6C, 0xE2,
                                    0x4A, 0x18, 0x6A, 0x48, 0x51, 0x00, 0x00, 0x00, 0x80, 0x81, 0xF2};

// Each minimum is the last byte read plus one. Slot 37 has its digits at 5 + 9 * 37 = 338 and 339,
// so 340 bytes do; the printout's last pair is at 430 + 8 * 7 = 486 and 487, hence 488.
constexpr std::size_t kEepromFileMinBytes = 340;
constexpr std::size_t kPrintoutMinBytes = 488;

// Bytes 38-43 hold no frame: three zeros and the board's fixed tail, whatever the file says.
void FixedTail(DemoEeprom& b)
{
    b[38] = b[39] = b[40] = 0;
    b[41] = 0x80;
    b[42] = 0x81;
    b[43] = 0xF2;
}

} // namespace

std::optional<DemoEeprom> DemoBoardDefaults(double deviceCode)
{
    if (deviceCode == 4.0)
        return kQX847Defaults;
    if (deviceCode == 9.0)
        return kQX691Defaults;
    return std::nullopt;
}

std::string DemoEepromText(const DemoEeprom& buffer)
{
    std::string out;
    char line[16];
    for (std::size_t i = 0; i < buffer.size(); ++i) {
        // A lenient read can leave more than a byte in a 32-bit slot; the mask keeps the line at
        // the 9 characters ReadDemoEepromFile steps by.
        std::snprintf(line, sizeof line, "%04x:%02x\r\n", static_cast<unsigned>(i), buffer[i] & 0xFFu);
        out += line;
    }
    return out;
}

std::optional<DemoEeprom> ReadDemoEepromFile(std::span<const std::uint8_t> data)
{
    // Positions past the end read as 0, so the signature tests below can run on a short or empty
    // file.
    auto at = [&data](std::size_t i) { return i < data.size() ? data[i] : 0; };
    DemoEeprom b{};
    if (at(0) == '0' && at(1) == '0' && at(2) == '0' && at(3) == '0') {
        if (data.size() < kEepromFileMinBytes)
            return std::nullopt;
        for (std::size_t i = 0; i < 38; ++i)
            b[i] = LenientHex(data, 5 + 9 * i, 2);
        FixedTail(b);
        return b;
    }
    if (at(0) == 'R' && at(1) == 'X' && at(3) == 'm' && at(27) == 'A') {
        if (data.size() < kPrintoutMinBytes)
            return std::nullopt;
        for (std::size_t j = 0; j < 8; ++j) {
            b[2 * j] = LenientHex(data, 122 + 8 * j, 2); // TX mode, frame j
            b[2 * j + 1] = LenientHex(data, 124 + 8 * j, 2);
            b[18 + 2 * j] = LenientHex(data, 428 + 8 * j, 2); // RX precharge mode, frame j
            b[19 + 2 * j] = LenientHex(data, 430 + 8 * j, 2);
        }
        b[16] = LenientHex(data, 85, 2); // RX mode, frame H
        b[17] = LenientHex(data, 87, 2);
        b[34] = LenientHex(data, 325, 2); // PD oscillator-off mode, frames A and C
        b[35] = LenientHex(data, 327, 2);
        b[36] = LenientHex(data, 341, 2);
        b[37] = LenientHex(data, 343, 2);
        FixedTail(b);
        return b;
    }
    return std::nullopt;
}

std::optional<DemoFlash> ReadDemoFlashFile(std::span<const std::uint8_t> data)
{
    if (data.size() < kDemoFlashLines * kDemoFlashLineBytes)
        return std::nullopt;
    DemoFlash words;
    words.fill(0xFFFF);
    for (std::size_t k = 0; k < kDemoFlashLines; ++k) {
        const std::size_t line = kDemoFlashLineBytes * k;
        // The masks hold the address to 0-511, inside the array whatever the characters are:
        // "0001A3" gives 256 + 160 + 3 = 419. When two lines name the same address, the later one
        // wins.
        const std::uint32_t address = (LenientHex(data, line + 3, 1) & 1u) * 256 +
                                      (LenientHex(data, line + 4, 1) & 0xFu) * 16 +
                                      (LenientHex(data, line + 5, 1) & 0xFu);
        words[address] = LenientHex(data, line + 7, 4) & 0xFFFFu;
    }
    return words;
}

} // namespace vnt::old
