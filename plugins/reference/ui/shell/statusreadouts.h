#pragma once
// The reference family's readouts in the status panel: the kit's radio readouts over its status
// registers, with the first poll after the window opened finding a board that does not answer.
#include <QString>
#include <cstdint>

#include "plugins/kit/readouts/radioreadouts.h"

struct CNormalViewSettings;

class CReferenceStatusReadouts : public CRadioStatusReadouts {
    Q_OBJECT
public:
    // Status registers read by a poll.
    static constexpr std::uint32_t kFreqEst = 0x32;
    static constexpr std::uint32_t kRssi = 0x34;
    static constexpr std::uint32_t kMarcState = 0x35;
    static constexpr std::uint32_t kPktStatus = 0x38;

    CReferenceStatusReadouts(IPluginWindow* window, CChipStatusPanel* panel);

    using CRadioStatusReadouts::ObwText;
    static QString ObwText(const CNormalViewSettings& settings);

protected:
    RadioReadoutInputs Inputs() const override;
};
