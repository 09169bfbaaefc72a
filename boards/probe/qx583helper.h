#pragma once
// The helper program that runs the radio operations on a QX583 part, and the addresses the host
// and the helper agree on. Shared by the board library (which loads and calls it) and the
// simulated part (which recognises it in program memory). Header only: data, no code.
#include <array>
#include <cstddef>
#include <cstdint>

namespace vnt::probe {

// Routines by offset from the part's code start.
enum HelperRoutine : std::uint16_t {
    kRoutineReadRegister = 0,
    kRoutineWriteRegister = 18,
    kRoutineReadRegisters = 32,
    kRoutineWriteRegisters = 92,
    kRoutineTransmitPacket = 156,
    kRoutinePreparePacket = 266,
    kRoutineStrobe = 450,
    kRoutineWritePaTable = 484,
    kRoutineReadPaTable = 546,
    kRoutineStartRx = 622,
    kRoutineFetchPacket = 710,
    kRoutineReceiveWait = 794,
    kRoutineReadRxFifo = 1044,
    kRoutineWriteTxFifo = 1172,
};

inline constexpr std::array<std::uint16_t, 14> kHelperRoutines = {
    kRoutineReadRegister,  kRoutineWriteRegister, kRoutineReadRegisters, kRoutineWriteRegisters, kRoutineTransmitPacket,
    kRoutinePreparePacket, kRoutineStrobe,        kRoutineWritePaTable,  kRoutineReadPaTable,    kRoutineStartRx,
    kRoutineFetchPacket,   kRoutineReceiveWait,   kRoutineReadRxFifo,    kRoutineWriteTxFifo,
};

inline constexpr std::size_t kHelperSize = 1258;
inline constexpr std::uint16_t kHelperIsrOffset = 0x800; // the 26-byte routine behind the vectors
inline constexpr std::size_t kHelperIsrSize = 26;
inline constexpr std::uint16_t kHelperVectorsAddress = 0xFFEA;

// RAM layout from the part's RAM start.
inline constexpr std::uint16_t kStubOffset = 0;
inline constexpr std::uint16_t kBreakpointOffset = 2;
inline constexpr std::uint16_t kDataBufferOffset = 10;
inline constexpr std::uint16_t kStackOffset = 0x200;
// What fits between the data buffer and the lowest stack use of the helper.
inline constexpr std::size_t kDataBufferSize = 256;

// Fixed addresses of the part.
inline constexpr std::uint16_t kWatchdogAddress = 0x015C;
inline constexpr std::uint16_t kWatchdogHold = 0x5A80;
inline constexpr std::uint16_t kRxReadyAddress = 0x1C08;
inline constexpr std::uint16_t kHwVersionAddress = 0x1A06;
inline constexpr std::uint16_t kPortMapKeyAddress = 0x01C0;
inline constexpr std::uint16_t kPortMapKey = 0x2D52;
inline constexpr std::uint16_t kPortMapFirst = 0x01D0; // mapping bytes, writable only while unlocked
inline constexpr std::uint16_t kPortMapLast = 0x01DF;

// CPU state reported by the probe when the part stopped at the breakpoint.
inline constexpr long kStateBreakpoint = 3;

// Instructions of the Tornel CPU used by the stub and the routine frames (little-endian words).
inline constexpr std::uint16_t kOpCallR15 = 0x128F;
inline constexpr std::uint16_t kOpNop = 0x4303;
inline constexpr std::uint16_t kOpRet = 0x4130;
inline constexpr std::uint16_t kOpReti = 0x1300;

// Call stub at RAM start: call the routine whose address is in R15, then the no-operation at
// which the breakpoint stops the CPU.
inline constexpr std::array<std::uint8_t, 4> kCallStub = {kOpCallR15 & 0xFF, kOpCallR15 >> 8, kOpNop & 0xFF,
                                                          kOpNop >> 8};

namespace detail {
constexpr void PutWord(std::uint8_t* at, std::uint16_t w)
{
    at[0] = static_cast<std::uint8_t>(w & 0xFF);
    at[1] = static_cast<std::uint8_t>(w >> 8);
}
} // namespace detail

// The helper image: every routine starts at its offset and ends before the next one with a
// return. The image carries the entry layout the host calls into; the simulated part runs each
// routine's radio work from its entry.
constexpr std::array<std::uint8_t, kHelperSize> MakeHelperImage()
{
    std::array<std::uint8_t, kHelperSize> image{};
    for (std::size_t at = 0; at + 1 < kHelperSize; at += 2)
        detail::PutWord(&image[at], kOpNop);
    for (std::size_t r = 0; r < kHelperRoutines.size(); ++r) {
        const std::size_t end = r + 1 < kHelperRoutines.size() ? kHelperRoutines[r + 1] : kHelperSize;
        detail::PutWord(&image[end - 2], kOpRet);
    }
    return image;
}
inline constexpr std::array<std::uint8_t, kHelperSize> kHelperImage = MakeHelperImage();

// The routine behind the interrupt vectors: it marks a received packet and returns.
constexpr std::array<std::uint8_t, kHelperIsrSize> MakeHelperIsr()
{
    std::array<std::uint8_t, kHelperIsrSize> isr{};
    for (std::size_t at = 0; at + 1 < kHelperIsrSize; at += 2)
        detail::PutWord(&isr[at], kOpNop);
    detail::PutWord(&isr[kHelperIsrSize - 2], kOpReti);
    return isr;
}
inline constexpr std::array<std::uint8_t, kHelperIsrSize> kHelperIsr = MakeHelperIsr();

// The vector pair points both vectors at the routine above.
constexpr std::array<std::uint8_t, 4> HelperVectors(std::uint16_t codeStart)
{
    const auto isr = static_cast<std::uint16_t>(codeStart + kHelperIsrOffset);
    return {static_cast<std::uint8_t>(isr & 0xFF), static_cast<std::uint8_t>(isr >> 8),
            static_cast<std::uint8_t>(isr & 0xFF), static_cast<std::uint8_t>(isr >> 8)};
}

} // namespace vnt::probe
