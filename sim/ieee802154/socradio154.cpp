/*
 * Routes a simulated chip's SFR and XDATA accesses to the radio model held in radio_. Each read or
 * write handler returns true when it has dealt with the access and false when the caller should go
 * on with it. Clock register writes do both: they update the crystal flags here and still return
 * false, so the SoC stores them. The crystal flags and the strobe log are shared state and are
 * touched only under the air's lock.
 */
#include "sim/ieee802154/socradio154.h"

#include <mutex>

#include "sim/chips/chipmodels.h"

namespace vnt::sim::ieee802154 {

namespace {
constexpr std::uint8_t kOscPd = 0x04; // SLEEP: power down the oscillator not in use
constexpr std::uint8_t kOsc = 0x40;   // CLKCON: the RC oscillator is the system clock
constexpr std::uint16_t kLocalAddressBytes = 12;
} // namespace

SimSoc154Radio::SimSoc154Radio(const Profile& profile, std::uint16_t xdataBase, SimAir* air, Soc154Options options)
    : radio_(profile, air != nullptr ? air : &DefaultAir()), base_(xdataBase), options_(options)
{
}

void SimSoc154Radio::ChipReset()
{
    // The air's mutex is recursive, so a thread that already holds Lock() can get here without
    // blocking itself.
    const std::lock_guard lock(radio_.Air().Lock());
    radio_.Reset();
    // Both flags must fall with the radio's clock: ClockSfrWritten reports only changes, so a
    // stale true would keep the clock from being started again. The strobe log is left alone and
    // runs on across resets.
    crystalPowered_ = crystalChosen_ = false;
    if (options_.clockStartUp)
        radio_.SetClockRunning(false);
}

void SimSoc154Radio::ClockSfrWritten(std::uint8_t address, std::uint8_t value)
{
    const std::lock_guard lock(radio_.Air().Lock());
    const bool wasRunning = crystalPowered_ && crystalChosen_;
    // The crystal cannot be powered down while it is the system clock. After CLKCON 0x00, a SLEEP
    // write of 0x04 changes nothing; CLKCON 0x40 has to come first.
    if (address == kClkconSfr)
        crystalChosen_ = (value & kOsc) == 0;
    else if ((value & kOscPd) == 0)
        crystalPowered_ = true;
    else if (!crystalChosen_)
        crystalPowered_ = false;
    const bool running = crystalPowered_ && crystalChosen_;
    if (running != wasRunning)
        radio_.SetClockRunning(running);
}

int SimSoc154Radio::LocalAddressAt(std::uint16_t address) const
{
    const std::uint16_t at = options_.localAddressXdata;
    // The sum is computed as int, so a block near 0xFFFF does not wrap. With the block at 0x6100,
    // address 0x6103 gives the RAM index localAddress.extended + 3.
    if (at == 0 || address < at || address >= at + kLocalAddressBytes)
        return -1;
    return radio_.Chip().localAddress.extended + (address - at);
}

bool SimSoc154Radio::ReadSfr(std::uint8_t address, std::uint8_t& value)
{
    if (address != kDataSfr)
        return false;
    radio_.ReadRxFifo(&value, 1);
    return true;
}

bool SimSoc154Radio::WriteSfr(std::uint8_t address, std::uint8_t value)
{
    if (options_.clockStartUp && (address == kSleepSfr || address == kClkconSfr)) {
        ClockSfrWritten(address, value);
        return false;
    }
    if (address == kDataSfr) {
        radio_.WriteTxFifo(&value, 1);
        return true;
    }
    if (address == kStrobeSfr) {
        // One lock spans both steps, so the log has the order in which the radio got the strobes.
        const std::lock_guard lock(radio_.Air().Lock());
        strobes_.Add(value);
        radio_.Strobe(value); // a code the radio does not know does nothing
        return true;
    }
    return false;
}

std::vector<std::uint8_t> SimSoc154Radio::Strobes() const
{
    const std::lock_guard lock(radio_.Air().Lock());
    return strobes_.Entries();
}

bool SimSoc154Radio::ReadXdata(std::uint16_t address, std::uint8_t& value)
{
    // The local address block is tried before the register window, so it wins where the two
    // overlap.
    if (const int at = LocalAddressAt(address); at >= 0) {
        value = radio_.Ram(static_cast<std::size_t>(at));
        return true;
    }
    if (!InWindow(address))
        return false;
    value = static_cast<std::uint8_t>(radio_.ReadRegister(static_cast<std::uint8_t>(address - base_)));
    return true;
}

bool SimSoc154Radio::WriteXdata(std::uint16_t address, std::uint8_t value)
{
    if (const int at = LocalAddressAt(address); at >= 0) {
        radio_.SetRam(static_cast<std::size_t>(at), value);
        return true;
    }
    if (!InWindow(address))
        return false;
    radio_.WriteRegister(static_cast<std::uint8_t>(address - base_), value);
    return true;
}

} // namespace vnt::sim::ieee802154
