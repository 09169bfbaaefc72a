#pragma once
// The radio-SoC chips' output-power steps: bands 0..3 of the sub-GHz chips by actual RF frequency
// (above 900, 750..900, 400..750 and up to 400 MHz) and band 4 of the 2.4 GHz chips.
#include "plugins/subghz/core/power/outputpowertable.h"

namespace vnt::radiosoc {

class CSocPaRampTable : public CBandPowerTable {
public:
    static constexpr int kBandCount = 5;
    static constexpr int kSubGhzListBand = 1; // the band whose texts fill the sub-GHz list
    static constexpr int k24GHzBand = 4;

    CSocPaRampTable();
};

} // namespace vnt::radiosoc
