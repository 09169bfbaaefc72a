#include <gtest/gtest.h>

#include <cstdio>
#include <deque>
#include <string>
#include <vector>

#include "plugins/subghz/core/calc/vcocalibration.h"

namespace {

using vnt::rf::VcoCalibrationEnd;

// A chip whose FSCAL1 readings come from a script (the last one repeats) and that records every
// call as text.
class ScriptedChip : public vnt::rf::VcoChipAccess {
public:
    ScriptedChip(std::uint8_t fscal2, std::deque<std::uint8_t> fscal1) : fscal1_(std::move(fscal1))
    {
        regs_[0x24] = fscal2;
    }
    bool ReadRegister(std::uint8_t address, std::uint8_t& value) override
    {
        if (failReadsAfter_ >= 0 && reads_++ >= failReadsAfter_) {
            return false;
        }
        if (address == 0x25) {
            value = fscal1_.front();
            if (fscal1_.size() > 1) {
                fscal1_.pop_front();
            }
        } else {
            value = regs_[address];
        }
        return true;
    }
    void WriteRegister(std::uint8_t address, std::uint8_t value) override
    {
        regs_[address] = value;
        log_.push_back("W" + Hex(address) + "=" + Hex(value));
    }
    void Strobe(std::uint8_t command) override
    {
        ++strobes_;
        if (command != 0x33) {
            log_.push_back("S" + Hex(command));
        }
    }

    static std::string Hex(std::uint8_t v)
    {
        char b[4];
        std::snprintf(b, sizeof b, "%02X", v);
        return b;
    }

    std::uint8_t regs_[256] = {};
    std::deque<std::uint8_t> fscal1_;
    std::vector<std::string> log_;
    int strobes_ = 0;
    int reads_ = 0;
    int failReadsAfter_ = -1;
};

TEST(VcoCalibration, StopsWhenTheCalibrationValueFallsBelowFour)
{
    ScriptedChip chip(0x0A, {0x3E, 0x3C, 0x38, 0x03});
    EXPECT_EQ(vnt::rf::CalibrateVco(chip), VcoCalibrationEnd::Calibrated);
    EXPECT_EQ(chip.log_, (std::vector<std::string>{"W24=2A", "W2E=09", "W24=0A"}));
    EXPECT_EQ(chip.strobes_, 5); // four rounds and one after switching the high VCO core off
}

TEST(VcoCalibration, StopsOnTwoBadPatternsInARow)
{
    // 0x25 | 0xC0 = 0xE5 is no run of ones then zeros; one bad reading followed by a good one
    // continues, two in a row stop with FSCAL2 bit 5 still set.
    ScriptedChip chip(0x0A, {0x25, 0x3C, 0x25, 0x25});
    EXPECT_EQ(vnt::rf::CalibrateVco(chip), VcoCalibrationEnd::NotMonotonic);
    EXPECT_EQ(chip.log_, (std::vector<std::string>{"W24=2A", "W2E=09"}));
    EXPECT_EQ(chip.strobes_, 4);
    EXPECT_EQ(chip.regs_[0x24], 0x2A);
    EXPECT_EQ(chip.regs_[0x2E], 0x09);
}

TEST(VcoCalibration, GivesUpAfterAThousandRounds)
{
    ScriptedChip chip(0x00, {0x3E});
    EXPECT_EQ(vnt::rf::CalibrateVco(chip), VcoCalibrationEnd::RoundsUsed);
    EXPECT_EQ(chip.strobes_, 1000);
    EXPECT_EQ(chip.regs_[0x24], 0x20);
}

TEST(VcoCalibration, AFailedReadEndsTheLoop)
{
    for (int failAfter : {0, 1, 5}) {
        ScriptedChip chip(0x0A, {0x3E});
        chip.failReadsAfter_ = failAfter;
        EXPECT_EQ(vnt::rf::CalibrateVco(chip), VcoCalibrationEnd::ReadFailed) << failAfter;
        EXPECT_LE(chip.strobes_, failAfter);
    }
}

} // namespace
