/*
 * Turns the port operations into calls on the current port backend. Each register access loads the
 * atomic base once and adds its offset, so a changed address takes effect at the next access.
 */
#include "oldstudio/bus/parallelport.h"

#include "platform/portio/parallelport.h"
#include "pport/qxpport.h"

namespace vnt::old {

std::uint8_t CParallelPort::ReadStatus()
{
    // The sum is an int; the cast brings it back to a 16-bit address.
    return vnt::portio::ReadAddress(*vnt::portio::CurrentBackend(), static_cast<std::uint16_t>(base + 1));
}

void CParallelPort::WriteData(std::uint8_t value)
{
    vnt::portio::WriteAddress(*vnt::portio::CurrentBackend(), base, value);
}

void CParallelPort::WriteControl(std::uint8_t value)
{
    vnt::portio::WriteAddress(*vnt::portio::CurrentBackend(), static_cast<std::uint16_t>(base + 2), value);
}

void CParallelPort::SleepMs(std::uint32_t ms)
{
    vnt::portio::CurrentBackend()->Time().SleepMs(ms);
}

void CParallelPort::WaitAtLeastUs(std::uint32_t us)
{
    qxpportWaitAtLeast(us);
}

} // namespace vnt::old
