#pragma once
// Protocol facts of the QX7306 command-set transceiver and of the board firmware's SPI transaction
// batches: the one place both the chip class and the simulated chip take them from.
#include <array>
#include <cstdint>

namespace vnt::qx7306 {

inline constexpr std::uint16_t kChipId = 0x7306;
inline constexpr std::uint32_t kBatchCapacity = 4096;
inline constexpr std::uint32_t kReplyCapacity = 4096;
inline constexpr std::uint32_t kTransferTimeoutMs = 5000;

// Batch entry header bits and codes.
inline constexpr std::uint8_t kHeaderSlow = 0x80;
inline constexpr std::uint8_t kHeaderReply = 0x40;
inline constexpr std::uint8_t kHeaderNoStatus = 0x20;
inline constexpr std::uint8_t kCodeMask = 0x1F;
inline constexpr std::uint8_t kCodeWord = 0;
inline constexpr std::uint8_t kCodeWrite = 1;
inline constexpr std::uint8_t kCodeRead = 2;
inline constexpr std::uint8_t kCodeReadCounted = 3;
inline constexpr std::uint8_t kCodeWaitReady = 0x1D;
inline constexpr std::uint8_t kCodeReset = 0x1E;
inline constexpr std::uint8_t kCodeTimeout = 0x1F;

// SPI words of the chip.
inline constexpr std::uint16_t kWordAddressMask = 0x7FFF;
inline constexpr std::uint16_t kWordWrite = 0x8000; // alone: no-operation
inline constexpr std::uint16_t kWordRead = 0x9000;
inline constexpr std::uint16_t kWordReadCounted = 0xA000;
inline constexpr std::uint16_t kWordCountMask = 0x0FFF;
inline constexpr std::uint16_t kWordCommand = 0xC000; // ((type | 0xC0) << 8) | parameter count
inline constexpr std::uint16_t kStatusStateMask = 0x0FFF;

inline constexpr std::uint16_t CommandWord(std::uint32_t type, std::uint32_t paramCount)
{
    return static_cast<std::uint16_t>((((type | 0xC0) & 0xFF) << 8) | (paramCount & 0xFF));
}

// Chip states in the status word.
inline constexpr std::uint16_t kStateEraseDone = 3;
inline constexpr std::uint16_t kStatePageProgrammed = 0x0B;
inline constexpr std::uint16_t kStateCrcBusy = 13;
inline constexpr std::uint16_t kStateCrcDone = 14;
inline constexpr std::uint16_t kStateRamTestPassed = 0x41;

// Loader requests.
inline constexpr std::uint8_t kCmdEnterLoader = 0;
inline constexpr std::uint8_t kCmdExecute = 1;
inline constexpr std::uint8_t kCmdErase = 3;
inline constexpr std::uint8_t kCmdWritePage = 7;
inline constexpr std::uint8_t kCmdCrc = 15;
inline constexpr std::uint8_t kCmdGetChipId = 0x1F;
inline constexpr std::uint8_t kCmdRamBist = 63;

inline constexpr std::uint32_t kLoaderEntryWord = 0xA55A7306;
inline constexpr std::uint32_t kRomRevLoader1 = 0x00010100;
inline constexpr std::uint32_t kRomRevLoader2 = 0xB0070200;
inline constexpr std::uint16_t kLoader1 = 0x0100;
inline constexpr std::uint16_t kLoader2 = 0x0200;
inline constexpr std::uint16_t kFirmwareMark = 0x2525; // nvmRev >> 16 of a chip with radio firmware

// Erase codes: loader 0x0100 takes one code with the information block; loader 0x0200 one per choice.
inline constexpr std::uint16_t kEraseCodeLoader1Info = 0x5E1A;
inline constexpr std::uint16_t kEraseCodeMain = 0x5E01;
inline constexpr std::uint16_t kEraseCodeInfo = 0x5E02;
inline constexpr std::uint16_t kEraseCodeBoth = 0x5E03;
// Page write codes of loader 0x0200, for pages below 0x10000 and for the information page.
inline constexpr std::uint16_t kWriteCodeMain = 0x3C01;
inline constexpr std::uint16_t kWriteCodeInfo = 0x3C02;

// Memory of the chip's processor as the loader sees it.
inline constexpr std::uint16_t kCodeAddress = 0x6000;
inline constexpr std::uint16_t kPageBufferAddress = 0x7000;
inline constexpr std::uint32_t kPageSize = 1024;
inline constexpr std::uint32_t kNvmBase = 0x8000;
inline constexpr std::uint32_t kNvmMainSize = 0x8000;
inline constexpr std::uint32_t kInfoPageAddress = 0x10000; // the page after the main block
inline constexpr std::uint32_t kReadPageCount = 33;
inline constexpr std::uint32_t kNvmRevOffset = 0x20;  // u32 in the image header, high first
inline constexpr std::uint32_t kNvmSizeOffset = 0x1C; // u32 in the image header, high first
inline constexpr std::uint32_t kIdRecordSize = 36;

// The page programming routine of loader 0x0100: 46 code words, then the byte count, the source
// and the destination it works on.
inline constexpr std::uint16_t kProgramRoutineStart = 0x60AB;
inline constexpr std::uint32_t kProgramRoutineWords = 49;
inline constexpr std::uint32_t kProgramRoutineCodeWords = 46;
inline constexpr std::uint32_t kProgramSourceWord = 0x20007000;
inline constexpr std::array<std::uint32_t, kProgramRoutineCodeWords> kProgramRoutine = {
    0x4C1B2000, 0x4C1A2004, 0x4C192008, 0x28100001, 0x6F000015, 0x58120000, 0x58231000, 0x3A020004,
    0x3A130004, 0x5A240000, 0x84200001, 0x2F000003, 0x4C10A001, 0x14410000, 0x5A540000, 0x6C45000C,
    0x28330004, 0x28220004, 0x3B110004, 0x6F00FFF0, 0x4C10A000, 0x7E000000, 0x4C1B2000, 0x4C1A2004,
    0x4C192008, 0x58120000, 0x3A020004, 0x84200002, 0x2F000003, 0x4C10A002, 0x6F000004, 0x28100001,
    0x3B110004, 0x6F00FFF8, 0x4C10A000, 0x7E000000, 0x00000000, 0x00000000, 0x4C1B2000, 0x84200004,
    0x2F000003, 0x4C10A004, 0x7E000000, 0x6F00FFD2, 0x00000000, 0x00000000,
};

// The page read routine: the page address, a control word whose top byte depends on the loader,
// and seven code words. It copies one page of NVM to the page buffer.
inline constexpr std::uint16_t kReadRoutineStart = 0x6005;
inline constexpr std::uint32_t kReadRoutineWords = 9;
inline constexpr std::uint8_t kReadControlLoader1 = 0x80;
inline constexpr std::uint8_t kReadControlLoader2 = 0xBC;
inline constexpr std::uint32_t kReadRoutineControl = 0x00017000; // low 24 bits of the second word
inline constexpr std::array<std::uint32_t, kReadRoutineWords - 2> kReadRoutineCode = {
    0x58120000, 0x58231000, 0x3A020004, 0x3A130004, 0x84200001, 0x6F00FFFA, 0x7E000000,
};

} // namespace vnt::qx7306
