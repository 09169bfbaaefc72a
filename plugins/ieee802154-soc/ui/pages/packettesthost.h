#pragma once
// What the packet RX and TX panels need of a family's Normal View: the channel of its register block
// and the chip side of a test's start.
#include <cstdint>
#include <functional>
#include <optional>

#include "plugins/ieee802154-soc/core/packet/packetrecords.h"

class CChipAccess;

namespace vnt::ieee802154soc {

enum class PacketTest { Rx, Tx };

// What the packet panels need of the family's Normal View.
class IPacketTestHost {
public:
    virtual ~IPacketTestHost() = default;
    // The IEEE 802.15.4 channel of the Normal View's register block (0: on none); none while the
    // page has no block.
    virtual std::optional<int> BlockChannel() const = 0;
    // The chip side of a start before the loop (reset, clock, register writes), made on the
    // window's thread from the page's block and run on the test's worker with the window's chip
    // access (null without a chip) and the worker's pause, which ends early on a stop.
    // `panel`: the test's own registers.
    using PauseFn = std::function<void(std::uint32_t ms)>;
    using StartSequence = std::function<void(CChipAccess*, const PauseFn& pause)>;
    virtual StartSequence PacketStartSequence(PacketTest test, bool manualInit, const RegisterValues& panel) const = 0;
};

} // namespace vnt::ieee802154soc
