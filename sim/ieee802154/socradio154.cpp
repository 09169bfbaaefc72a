#include "sim/ieee802154/socradio154.h"

#include <mutex>

#include "sim/chips/chipmodels.h"

namespace vnt::sim::ieee802154 {

SimSoc154Radio::SimSoc154Radio(const Profile& profile, std::uint16_t xdataBase, SimAir* air)
    : radio_(profile, air != nullptr ? air : &DefaultAir()), base_(xdataBase)
{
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
    if (address == kDataSfr) {
        radio_.WriteTxFifo(&value, 1);
        return true;
    }
    if (address == kStrobeSfr) {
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
    if (!InWindow(address))
        return false;
    value = static_cast<std::uint8_t>(radio_.ReadRegister(static_cast<std::uint8_t>(address - base_)));
    return true;
}

bool SimSoc154Radio::WriteXdata(std::uint16_t address, std::uint8_t value)
{
    if (!InWindow(address))
        return false;
    radio_.WriteRegister(static_cast<std::uint8_t>(address - base_), value);
    return true;
}

} // namespace vnt::sim::ieee802154
