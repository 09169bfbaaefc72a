#pragma once
// The buffers of the demonstration-board programmer and their files: the 44 EEPROM bytes (the
// register frames the board's microcontroller loads into the word chip) with the built-in
// defaults, the EEPROM file, the word chips' registers printout read as an EEPROM source, and the
// generic hex file of the 512 flash words. Readers take values from fixed byte positions; a file
// too short for them is refused whole.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace vnt::old {

inline constexpr std::size_t kDemoEepromBytes = 44;
inline constexpr std::size_t kDemoFlashWords = 512;
using DemoEeprom = std::array<std::uint32_t, kDemoEepromBytes>;
using DemoFlash = std::array<std::uint32_t, kDemoFlashWords>;

// The defaults of the board of a device code (4 QX847DB, 9 QX691DB); nothing for another code.
std::optional<DemoEeprom> DemoBoardDefaults(double deviceCode);

// 44 lines "%04x:%02x" with CR LF (396 bytes).
std::string DemoEepromText(const DemoEeprom& buffer);

// The bytes an EEPROM file holds: an EEPROM file as saved (starting "0000", 340 bytes at least) or
// a word-chip registers printout ("RX", 'm' at 3, 'A' at 27; 488 bytes at least). Nothing for any
// other or shorter file.
std::optional<DemoEeprom> ReadDemoEepromFile(std::span<const std::uint8_t> data);

inline constexpr std::size_t kDemoFlashLines = 505;
inline constexpr std::size_t kDemoFlashLineBytes = 13;
// The flash words of a generic hex file: 505 lines "AAAAAA:WWWW" CR LF, every word not named
// 0xFFFF. Nothing for a file shorter than 505 lines.
std::optional<DemoFlash> ReadDemoFlashFile(std::span<const std::uint8_t> data);

} // namespace vnt::old
