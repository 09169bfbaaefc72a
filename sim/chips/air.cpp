#include "sim/chips/air.h"

#include <algorithm>

namespace vnt::sim {

void SimAir::Attach(SimRadioBase* radio)
{
    std::lock_guard g(lock_);
    if (std::find(radios_.begin(), radios_.end(), radio) == radios_.end())
        radios_.push_back(radio);
}

void SimAir::Detach(SimRadioBase* radio)
{
    std::lock_guard g(lock_);
    radios_.erase(std::remove(radios_.begin(), radios_.end(), radio), radios_.end());
}

void SimAir::Send(SimRadioBase* sender, AirPacket packet)
{
    std::lock_guard g(lock_);
    if (drop_ > 0) {
        --drop_;
        return;
    }
    if (corrupt_ > 0) {
        --corrupt_;
        packet.crcOk = false;
    }
    // A receiver may answer at once (board-run PER), which sends again and may attach or detach
    // nothing; walk a copy so that nested sends see a stable list.
    const auto receivers = radios_;
    for (SimRadioBase* r : receivers)
        if (r != sender)
            r->OnAirPacket(packet, linkRssi_);
}

void SimAir::SetLinkRssi(std::uint8_t raw)
{
    std::lock_guard g(lock_);
    linkRssi_ = raw;
}

std::uint8_t SimAir::LinkRssi() const
{
    std::lock_guard g(lock_);
    return linkRssi_;
}

void SimAir::CorruptNext(unsigned n)
{
    std::lock_guard g(lock_);
    corrupt_ = n;
}

void SimAir::DropNext(unsigned n)
{
    std::lock_guard g(lock_);
    drop_ = n;
}

} // namespace vnt::sim
