#pragma once
// The VCO calibration loop run before a test on the QX8203, over a small chip-access interface so
// that it runs against the main dialog's register access or a scripted chip alike.
#include <cstdint>

namespace vnt::rf {

class VcoChipAccess {
public:
    virtual ~VcoChipAccess() = default;
    // False when the register could not be read (the board is gone).
    virtual bool ReadRegister(std::uint8_t address, std::uint8_t& value) = 0;
    virtual void WriteRegister(std::uint8_t address, std::uint8_t value) = 0;
    virtual void Strobe(std::uint8_t command) = 0;
};

enum class VcoCalibrationEnd {
    Calibrated,   // FSCAL1 fell below 4: high VCO core switched off again and recalibrated
    NotMonotonic, // the calibration value was no run of ones then zeros, twice in a row
    RoundsUsed,   // 1000 rounds without either
    ReadFailed,   // a register read failed; nothing further is sent to the chip
};

// FSCAL2 bit 5 on and TEST0 0x09, then up to 1000 rounds of SCAL and FSCAL1 checks. Only the
// Calibrated end clears FSCAL2 bit 5 again.
VcoCalibrationEnd CalibrateVco(VcoChipAccess& chip);

} // namespace vnt::rf
