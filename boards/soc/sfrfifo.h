#pragma once
// The radio FIFO of the systems-on-chip that move it through their radio data SFR: one transfer
// takes at most 128 bytes, and none without data.
#include <cstdint>

#include "boards/debug/koraldebugif.h"

namespace vnt::soc {

inline constexpr std::uint32_t kMaxSfrFifo = 128;

inline void ClampSfrFifoLength(bool haveData, std::uint32_t* length)
{
    if (*length > kMaxSfrFifo)
        *length = kMaxSfrFifo;
    if (!haveData)
        *length = 0;
}

inline int WriteSfrFifo(CKoralDebugIf& dbg, std::uint8_t sfr, const std::uint8_t* data, std::uint32_t* length)
{
    if (!length)
        return 0;
    ClampSfrFifoLength(data != nullptr, length);
    return dbg.WriteSfrMemory(sfr, static_cast<int>(*length), data, nullptr, 0);
}

inline int ReadSfrFifo(CKoralDebugIf& dbg, std::uint8_t sfr, std::uint8_t* data, std::uint32_t* length)
{
    if (!length)
        return 0;
    ClampSfrFifoLength(data != nullptr, length);
    return dbg.ReadSfrMemory(sfr, static_cast<int>(*length), data, nullptr, 0);
}

} // namespace vnt::soc
