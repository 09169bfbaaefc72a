/*
 * Repeats the VCO calibration through VcoChipAccess until the low six bits of FSCAL1 drop below 4,
 * with the high VCO core on during the search and off for the final strobe. A malformed reading
 * gets one retry within its round.
 */
#include "plugins/subghz/core/calc/vcocalibration.h"

#include "framework/regdesc/regdesc.h"

namespace vnt::rf {
namespace {
constexpr std::uint8_t kFSCAL2 = 0x24;
constexpr std::uint8_t kFSCAL1 = 0x25;
constexpr std::uint8_t kTEST0 = 0x2E;
constexpr std::uint8_t kSCAL = 0x33;
constexpr int kRounds = 1000;
} // namespace

VcoCalibrationEnd CalibrateVco(VcoChipAccess& chip)
{
    std::uint8_t v = 0;
    if (!chip.ReadRegister(kFSCAL2, v)) {
        return VcoCalibrationEnd::ReadFailed;
    }
    chip.WriteRegister(kFSCAL2, static_cast<std::uint8_t>(v | 0x20));
    chip.WriteRegister(kTEST0, 0x09);

    auto readCal = [&](std::uint8_t& cal) {
        if (!chip.ReadRegister(kFSCAL1, cal)) {
            return false;
        }
        cal &= 0x3F;
        return true;
    };
    for (int round = 0; round < kRounds; ++round) {
        chip.Strobe(kSCAL);
        std::uint8_t cal = 0;
        if (!readCal(cal)) {
            return VcoCalibrationEnd::ReadFailed;
        }
        if (cal < 4) {
            // FSCAL2 is read afresh so that clearing bit 5 keeps the other bits as they now stand.
            if (!chip.ReadRegister(kFSCAL2, v)) {
                return VcoCalibrationEnd::ReadFailed;
            }
            chip.WriteRegister(kFSCAL2, static_cast<std::uint8_t>(v & ~0x20));
            chip.Strobe(kSCAL);
            return VcoCalibrationEnd::Calibrated;
        }
        // Setting the two top bits lets the six-bit value be tested as a whole byte: 0x38 becomes
        // 0xF8 and passes, 0x2C becomes 0xEC and fails.
        if (!IsOnesThenZeros(static_cast<std::uint8_t>(cal | 0xC0))) {
            chip.Strobe(kSCAL);
            if (!readCal(cal)) {
                return VcoCalibrationEnd::ReadFailed;
            }
            if (!IsOnesThenZeros(static_cast<std::uint8_t>(cal | 0xC0))) {
                return VcoCalibrationEnd::NotMonotonic;
            }
        }
    }
    return VcoCalibrationEnd::RoundsUsed;
}

} // namespace vnt::rf
