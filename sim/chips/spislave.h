#pragma once
// A chip on the simulated board's SPI bus, seen byte by byte between chip-select edges.
#include <cstdint>

namespace vnt::sim {

class SimSpiSlave {
public:
    virtual ~SimSpiSlave() = default;
    virtual void Select() = 0;
    virtual std::uint8_t Exchange(std::uint8_t mosi) = 0;
    virtual void Deselect() = 0;
};

} // namespace vnt::sim
