/*
 * Carries packets between simulated radios by calling each matching receiver directly, and keeps
 * the signal level, the injected faults and the running carriers. Send applies the fault counters
 * before it hands a packet on. The methods share one recursive lock, so a receiver can send from
 * inside a delivery and Detach can call StopCarrier.
 */
#include "sim/chips/air.h"

#include <algorithm>
#include <cmath>

namespace vnt::sim {

namespace {
// The reference radios' RSSI register: (dBm + 74) in half-dB steps.
constexpr int kReferenceOffsetHalfDb = 148;
} // namespace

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
    StopCarrier(radio);
}

void SimAir::Send(SimRadioBase* sender, AirPacket packet)
{
    std::lock_guard g(lock_);
    // Loss is decided first, so a dropped packet does not use up a pending corruption. With both
    // counters at 1, the first packet vanishes and the second arrives with a CRC error.
    if (drop_ > 0) {
        --drop_;
        return;
    }
    if (corrupt_ > 0) {
        --corrupt_;
        packet.crcOk = false;
    }
    // A receiver may answer at once (board-run PER, an acknowledgement), which sends again and may
    // attach or detach nothing; walk a copy so that nested sends see a stable list.
    const auto receivers = radios_;
    const std::uint8_t rssi = LinkRssi();
    for (SimRadioBase* r : receivers)
        if (r != sender && r->Phy() == packet.phy)
            r->OnAirPacket(packet, rssi);
}

void SimAir::SetLevelDbm(int dbm)
{
    std::lock_guard g(lock_);
    levelHalfDb_ = 2 * dbm;
}

int SimAir::LevelDbm() const
{
    std::lock_guard g(lock_);
    // Rounds odd half-dB levels down: -101 gives -51, and -100 gives -50.
    return levelHalfDb_ >= 0 ? levelHalfDb_ / 2 : -((1 - levelHalfDb_) / 2);
}

void SimAir::SetLinkRssi(std::uint8_t raw)
{
    std::lock_guard g(lock_);
    levelHalfDb_ = static_cast<std::int8_t>(raw) - kReferenceOffsetHalfDb;
}

std::uint8_t SimAir::LinkRssi(double senderDbm) const
{
    std::lock_guard g(lock_);
    const auto halfDb = levelHalfDb_ + static_cast<int>(std::lround(2 * senderDbm));
    // At the default level a -10 dBm sender gives -100 - 20 + 148 = 28, which reads as -60 dBm.
    // The clamp keeps extreme levels from wrapping in the signed byte.
    return static_cast<std::uint8_t>(std::clamp(halfDb + kReferenceOffsetHalfDb, -128, 127));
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

void SimAir::StartCarrier(const SimRadioBase* radio, AirPhy phy, int frequencyMhz)
{
    std::lock_guard g(lock_);
    // Replaces an earlier carrier, so a radio holds at most one.
    StopCarrier(radio);
    carriers_.push_back(Carrier{radio, phy, frequencyMhz});
}

void SimAir::StopCarrier(const SimRadioBase* radio)
{
    std::lock_guard g(lock_);
    std::erase_if(carriers_, [radio](const Carrier& c) { return c.radio == radio; });
}

bool SimAir::CarrierOn(const SimRadioBase* listener, AirPhy phy, int frequencyMhz) const
{
    std::lock_guard g(lock_);
    return std::any_of(carriers_.begin(), carriers_.end(), [&](const Carrier& c) {
        return c.radio != listener && c.phy == phy && c.frequencyMhz == frequencyMhz;
    });
}

} // namespace vnt::sim
