#pragma once
// The transmitters' output-power bands: bands 0..3 the QX8255, 4..7 the QX8257 (by RF frequency),
// band 8 the QX7372. Stateless; one object serves every window.
#include <cstdint>

#include "plugins/subghz/core/power/outputpowertable.h"

namespace vnt::transmitter {

class CPaRampTable : public CBandPowerTable {
public:
    static constexpr int kBandCount = 9;
    static constexpr int kQX7372Band = 8;

    CPaRampTable();
};

} // namespace vnt::transmitter
