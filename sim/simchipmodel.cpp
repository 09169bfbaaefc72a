#include "sim/simspi.h"

namespace vnt::sim {

// Stands until the chip models are built in; their factory replaces this one.
__attribute__((weak)) std::unique_ptr<SimSpiDevice> SimCreateChipModel(std::uint16_t)
{
    return nullptr;
}

}  // namespace vnt::sim
