#pragma once
// A board behind the Tornel debug probe: the radio of its part and the in-use claim of its port.
#include <cstdint>
#include <memory>

#include "boards/probe/toralebinfo.h"
#include "boards/probe/toralradio.h"

namespace vnt {
class NamedLock;
}

class CToralEb {
public:
    explicit CToralEb(const CToralEbInfo& info);
    // Closes the probe when it was opened for this board, deletes the radio, ends the claim.
    virtual ~CToralEb();
    CToralEb(const CToralEb&) = delete;
    CToralEb& operator=(const CToralEb&) = delete;

    virtual int IsChipPresent();
    virtual CToralRadio* GetRadio();
    virtual const char* GetPortName();

    // Members are the board library's (ToralOpenEb and ToralConnect fill them).
    CToralRadio* radio = nullptr;
    CToralEbInfo info;
    vnt::NamedLock* inUseLock = nullptr;
    std::uint32_t inUse = 0;
    std::uint32_t probeOpen = 0;
};
