// The radio-SoC settings check over calculated settings: the ranges by chip, the notes and their
// colours, the crystal rules, and whether the register list survives.
#include <gtest/gtest.h>

#include "plugins/radio-soc/core/check/socsettingscheck.h"
#include "plugins/radio-soc/core/profile/socprofiles.h"

namespace vnt::radiosoc {
namespace {

using namespace vnt::rf;

// Each test enters a few settings for a chip, calculates its registers and looks at the flags,
// colours and text that CheckSocSettings returns. Check runs these steps in the order they depend
// on each other: the calculation fills the state, the closest settings are built from the entered
// ones and the state's actual values, and then both are checked. A frequency is therefore judged
// by what the registers can reach, not by what was typed.
struct Checked {
    SettingsCheck check;
    CNormalViewSettings closest;
};

Checked Check(std::uint32_t chip, double rf, double xtal, double rate = 2.4, int modulation = 0)
{
    const RfChipProfile& profile = GetSocProfile(chip);
    CNormalViewSettings s = DefaultNormalViewSettings(profile, 3);
    s.rfFrequency = rf;
    s.xtalFrequency = xtal;
    s.dataRate = rate;
    s.modulation = modulation;
    RfCalcState state;
    CalculateRegisters(s, profile, true, state);
    Checked c;
    SaveNormalViewSettings(c.closest, s, &state.actual);
    c.check = CheckSocSettings({chip, c.closest, state, profile});
    return c;
}

// A plain substring search: case, spelling and the \r\n line ends must match the check's text
// exactly.
bool Has(const SettingsCheck& c, const char* text)
{
    return c.text.find(text) != std::string::npos;
}

TEST(SocSettingsCheck, RfFrequencyRanges)
{
    struct Case {
        std::uint32_t chip;
        double rf;
        bool list;
        CheckColour rfColour;
    };
    // The frequency step is 26 MHz / 2^16, about 397 Hz. 391.0 MHz is 985560.6 steps, and the
    // whole 985560 gives 390.999756 MHz, which is why a typed range limit can fail.
    const Case cases[] = {
        {0x7318, 2440.0, true, CheckColour::Normal}, {0x7318, 2390.0, true, CheckColour::Caution},
        {0x7318, 2290.0, false, CheckColour::Error}, {0x8238, 370.0, false, CheckColour::Error},
        {0x8238, 470.0, false, CheckColour::Error},  {0x8238, 433.92, true, CheckColour::Normal},
        {0x8238, 464.0, true, CheckColour::Normal},  {0x8238, 392.0, true, CheckColour::Normal},
        {0x8238, 391.0, false, CheckColour::Error}, // closest 390.999756 MHz lies below the range
        {0x8238, 300.0, false, CheckColour::Error}, // closest 299.999756 MHz
    };
    for (const Case& c : cases) {
        const Checked r = Check(c.chip, c.rf, 26.0);
        SCOPED_TRACE(testing::Message() << std::hex << c.chip << std::dec << " at " << c.rf);
        EXPECT_EQ(r.check.registerList, c.list);
        // For an RF frequency error the warning header replaces the list. The crystal test below
        // has a case with neither.
        EXPECT_EQ(r.check.warningHeader, !c.list);
        EXPECT_EQ(r.check.rfFrequency, c.rfColour);
        EXPECT_EQ(Has(r.check, "FREQ2 = 0x"), c.list);
    }
    EXPECT_TRUE(Has(Check(0x7318, 2390.0, 26.0).check, "outside the charachterized frequency band"));
    EXPECT_TRUE(Has(Check(0x8238, 370.0, 26.0).check, "300.0 - 348.0 MHz\r\n391.0 - 464.0 MHz\r\n782.0 - 928.0 MHz"));
}

TEST(SocSettingsCheck, Crystals)
{
    // QX7318: 25 MHz is a temperature note, 27.5 an error; below 10 MHz only the range is shown.
    Checked r = Check(0x7318, 2440.0, 25.0);
    // 25 MHz lies inside the 24 to 27 MHz range, so the list survives and the note only colours
    // the crystal and the panel.
    EXPECT_TRUE(r.check.registerList);
    EXPECT_EQ(r.check.xtal, CheckColour::Note);
    EXPECT_EQ(r.check.panel, CheckColour::Note);
    EXPECT_TRUE(Has(r.check, "minimum operating ambient temperature"));

    r = Check(0x7318, 2440.0, 27.5);
    EXPECT_FALSE(r.check.registerList);
    EXPECT_EQ(r.check.xtal, CheckColour::Error);
    EXPECT_TRUE(Has(r.check, "Min = 24.0 MHz, Max = 27.0 MHz"));

    // Values this low can be a number still being typed, so the list goes but no warning header
    // appears.
    for (double typing : {5.0, 0.0}) {
        r = Check(0x7318, 2440.0, typing);
        EXPECT_FALSE(r.check.registerList) << typing;
        EXPECT_FALSE(r.check.warningHeader) << typing;
        const std::string range = "Xtal frequency range:\r\nMin = 24.0 MHz, Max = 27.0 MHz\r\n\r\n";
        // The sizes are unsigned: with a shorter text the subtraction below would wrap and substr
        // would throw.
        ASSERT_GE(r.check.text.size(), range.size());
        EXPECT_EQ(r.check.text.substr(r.check.text.size() - range.size()), range) << "no listing after the range";
    }
    // The lower limit is 26.0 on this chip, so the 25 MHz that is a mere note on the QX7318 is out
    // of range here.
    EXPECT_TRUE(Has(Check(0x8238, 868.3, 25.0).check, "Min = 26.0 MHz, Max = 27.0 MHz"));

    // The chips with USB: the stored reference must be 24.0 (shown as 48).
    EXPECT_TRUE(Check(0x8241, 868.3, 24.0).check.registerList);
    // 26.0 suits the QX8238 but not this chip, and the message gives the crystal as 48.0, twice
    // the stored reference.
    r = Check(0x8241, 868.3, 26.0);
    EXPECT_FALSE(r.check.registerList);
    EXPECT_TRUE(Has(r.check, "Supported Xtal frequency 48.0"));
}

TEST(SocSettingsCheck, DataRateNoteAndListing)
{
    Checked r = Check(0x7318, 2440.0, 26.0, 250.0 + 1.0);
    EXPECT_TRUE(r.check.registerList);
    // The note colours the data rate and the modulation together, since it depends on both; the
    // list is still given.
    EXPECT_EQ(r.check.dataRate, CheckColour::Caution);
    EXPECT_EQ(r.check.modulation, CheckColour::Caution);
    EXPECT_TRUE(Has(r.check, "Important note:"));
    // MSK: no note.
    r = Check(0x7318, 2440.0, 26.0, 500.0, 7);
    // 500 is well above the 251 that raised the note, so the rate alone does not decide it.
    EXPECT_FALSE(Has(r.check, "Important note:"));
    EXPECT_EQ(r.check.dataRate, CheckColour::Normal);
    // The listing: PA value first, the chip's registers without FSTEST or FIFOTHR.
    EXPECT_EQ(r.check.text.rfind("PA value = 0x", 0), 0u);
    EXPECT_TRUE(Has(r.check, "Optimization -> -\r\n"));
    EXPECT_TRUE(Has(r.check, "TEST0 = 0x"));
    EXPECT_FALSE(Has(r.check, "FSTEST"));
    EXPECT_FALSE(Has(r.check, "FIFOTHR"));
}

} // namespace
} // namespace vnt::radiosoc
