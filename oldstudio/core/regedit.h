#pragma once
// What every register view shares: the two-digit register edits and the `.eep` register files.
// Files of fixed records are read by position and written whole, never in place.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vnt::old {

// The first two characters as high and low hexadecimal digit (either case); -1 when the text has
// fewer than two characters or either is not a hexadecimal digit.
int ParseHexByte(std::string_view text);
// A register edit taken over: its value when it holds two hexadecimal digits, else `current`.
std::uint32_t TakeHexEdit(std::string_view text, std::uint32_t current);
// A slot as its edit shows it: two lower-case digits of the low byte.
std::string HexByteText(std::uint32_t value);

// The byte records "AA:VV" with CR LF, one per slot from address 0: 7 bytes a record.
inline constexpr std::size_t kEepRecordBytes = 7;
std::string EepRecordsText(std::span<const std::uint32_t> slots);
// The same records with the address field given per record (the three-wire and QX9345 files).
struct EepRecord {
    std::uint32_t address;
    std::uint32_t value;
};
std::string EepRecordsText(std::span<const EepRecord> records);
// Record i's value into slot i, by position (the address field is not read). False, and no slot
// changed, when the data is shorter than the slots' records; a record whose value is not two
// hexadecimal digits leaves its slot as it was.
bool ReadEepRecords(std::span<const std::uint8_t> data, std::span<std::uint32_t> slots);

// The word chips' file: eight lines "II:WWWW" with CR LF, the words without frame bits (72 bytes).
inline constexpr std::size_t kWordEepMinBytes = 70;
std::string WordEepText(std::span<const std::uint32_t, 8> words);
// The four characters at 9i + 3 of line i as the word's digits (A-F and codes above 0x60 as
// letters, every other character by its distance from '0'), cut to the 13 register bits. False,
// and no word changed, when the data is shorter than 70 bytes.
bool ReadWordEep(std::span<const std::uint8_t> data, std::span<std::uint32_t, 8> words);

// The older files' lenient hexadecimal digits, most significant first: A-F count 10-15, a-f and
// every character above 0x60 count from a = 10, every other character by its distance from '0'.
// Every character converts; none is refused.
std::uint32_t LenientHex(std::span<const std::uint8_t> data, std::size_t offset, std::size_t digits);

// Writes the text as the whole file through a temporary file; false when it cannot be written.
bool SaveRegisterFile(const std::filesystem::path& path, std::string_view text);
// The whole file; nothing when it cannot be read.
std::optional<std::vector<std::uint8_t>> LoadRegisterFile(const std::filesystem::path& path);

} // namespace vnt::old
