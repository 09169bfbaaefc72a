#pragma once
// The QX6592's instruction set as data and the instruction line encoder of the command panel: a
// line typed by the user ("REGWR(0x2E, 0x0B)", "MEMRD(0x100, 16)", or raw bytes after ">") becomes
// the SPI bytes to send, the header size and the number of bytes sent after it or read back.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vnt::qx6592 {

struct INSTRUCTION_ITEM {
    char name[32];              // mnemonic as typed (upper case)
    std::int32_t operandFormat; // 0 "0x" byte list, 1 memory read form, 2 memory write form
    std::int32_t opcode;        // first instruction byte; -1 marks the end record
    std::int32_t operandMask;   // bits of the first byte that carry operand 0; 0xFF: none
    std::int32_t writeOnly;     // 1 send only, 0 send the header and read a reply
    std::int32_t headerBytes;   // bytes sent before the reply or the payload
    std::int32_t lengthFlag;    // 1: the count is the operand count less the header
    char syntax[256];           // operand template shown after the name in the list
};

// 48 instructions and the end record.
extern const INSTRUCTION_ITEM InstructionTable[];
inline constexpr std::size_t kInstructionCount = 48;

// The encode buffer of the command panel; lines that would encode more are refused.
inline constexpr std::size_t kEncodeBufferSize = 768;
// What the panel says about a line it cannot encode.
inline constexpr const char* kWrongFormatText = "Wrong format of current instruction.";

struct EncodedInstruction {
    std::vector<std::uint8_t> bytes; // the encoded bytes, header first
    std::uint8_t count = 0;          // bytes sent after the header (write-only) or read back
    std::uint32_t writeOnly = 0;
    std::uint8_t headerBytes = 0;
};

// The line as the command panel sends it; nothing when the line is of a wrong format.
std::optional<EncodedInstruction> EncodeInstruction(std::string_view line);

// The combo's item list: ">" and name + syntax of every instruction, sorted as the combo sorts.
std::vector<std::string> InstructionListItems();

// Row whose name equals the text before the first "(" (the whole text without one); nothing when
// no row has that name.
std::optional<std::size_t> FindByName(std::string_view text);
// First row whose opcode equals the byte on the bits outside its operand mask; the end record's
// index when none does.
std::size_t FindByOpcode(std::uint8_t firstByte);
bool IsHexDigit(char c);

} // namespace vnt::qx6592
