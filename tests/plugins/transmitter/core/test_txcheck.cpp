// The transmitters' settings check: findings, colours and when the register list is withdrawn.
#include <gtest/gtest.h>

#include <string>

#include "plugins/transmitter/core/check/txsettingscheck.h"
#include "plugins/transmitter/core/profile/txprofiles.h"
#include "plugins/transmitter/core/settings/txsettings.h"

namespace {

using vnt::rf::CheckColour;
using vnt::transmitter::CheckTxSettings;

// Takes one edited set of settings through the whole chain: defaults, edit, register calculation,
// closest settings, check. The tests then only read result, and state stays beside it as the
// calculation left it.
struct Checked {
    // The edit is a plain function pointer, so only lambdas without captures fit. The profile
    // pointer is dereferenced at once, so chip must be one that has a profile.
    Checked(std::uint32_t chip, void (*edit)(CNormalViewSettings&))
    {
        const auto& p = *vnt::transmitter::GetTransmitterProfile(chip);
        CNormalViewSettings s = vnt::transmitter::DefaultTxNormalViewSettings(p, p.revisionWithoutDevice);
        edit(s);
        state.block = vnt::transmitter::MakeInitialRegisterBlock(p);
        vnt::rf::CalculateRegisters(s, p, true, state);
        CNormalViewSettings closest = s;
        // Has to follow the calculation, because it takes the values in state.actual; the check is
        // then given closest, not the settings as edited.
        vnt::rf::SaveNormalViewSettings(closest, s, &state.actual);
        result = CheckTxSettings({chip, closest, state, p});
    }
    // Finds the text at any position, so it serves for lines that must appear and for lines that
    // must not.
    bool Has(const char* text) const { return result.text.find(text) != std::string::npos; }
    vnt::rf::RfCalcState state;
    vnt::rf::SettingsCheck result;
};

TEST(TxCheck, NoFindingListsTheRegisters)
{
    const Checked c(0x7372, [](CNormalViewSettings&) {});
    EXPECT_TRUE(c.result.registerList);
    EXPECT_EQ(c.result.rfFrequency, CheckColour::Normal);
    // rfind with position 0 matches only at the very start, so this also proves that no finding
    // stands before the listing.
    EXPECT_EQ(c.result.text.rfind("PA value = 0xEE\r\n", 0), 0u) << c.result.text;
    // The three bytes form 0x5D93B1 = 6132657, and 6132657 * 26 MHz / 65536 is about 2432.9999
    // MHz, the nearest step to the default 2433 MHz.
    EXPECT_TRUE(c.Has("FREQ2 = 0x5D\r\n"));
    EXPECT_TRUE(c.Has("FREQ1 = 0x93\r\n"));
    EXPECT_TRUE(c.Has("FREQ0 = 0xB1\r\n"));
    EXPECT_TRUE(c.Has("TEST0 = 0x0B\r\n"));
    // The code export of the same chip does carry these two registers; the listing leaves them
    // out.
    EXPECT_FALSE(c.Has("FSCTRL0"));
    EXPECT_FALSE(c.Has("FIFOTHR"));
}

TEST(TxCheck, Findings)
{
    struct Case {
        std::uint32_t chip;
        void (*edit)(CNormalViewSettings&);
        const char* text; // expected in the text ("" : no text before the listing)
        // Decides three expectations together: the listing is there, its PA value line is there,
        // and the warning header is absent.
        bool list;
        // Colour of the RF frequency alone. For 0x8257, 300 MHz is normal, 330 MHz is a caution
        // that keeps the list, and 290 MHz lies below the minimum of 291 and withdraws it.
        CheckColour rf;
    };
    // clang-format off
    const Case cases[] = {
        {0x7372, [](CNormalViewSettings& s) { s.rfFrequency = 2300.0; }, "", true, CheckColour::Caution},
        {0x8257, [](CNormalViewSettings& s) { s.rfFrequency = 330.0; }, "outside the recomended values", true, CheckColour::Caution},
        {0x8257, [](CNormalViewSettings& s) { s.rfFrequency = 300.0; }, "", true, CheckColour::Normal},
        {0x8257, [](CNormalViewSettings& s) { s.rfFrequency = 290.0; }, "WARNING:\r\n\r\nThe selected RF frequency is not supported:\r\nMin = 291.0 MHz, Max = 428.0 MHz", false, CheckColour::Error},
        {0x8255, [](CNormalViewSettings& s) { s.rfFrequency = 960.0; }, "", true, CheckColour::Caution},
        {0x8255, [](CNormalViewSettings& s) { s.dataRate = 300.0; }, "Important note:", true, CheckColour::Normal},
        {0x8255, [](CNormalViewSettings& s) { s.dataRate = 300.0; s.modulation = 7; }, "", true, CheckColour::Normal},
        {0x8255, [](CNormalViewSettings& s) { s.dataRate = 600.0; }, "Max = 505.0 kbps", false, CheckColour::Normal},
        {0x8255, [](CNormalViewSettings& s) { s.channelNumber = 256; }, "Min = 0, Max = 255", false, CheckColour::Normal},
        {0x8255, [](CNormalViewSettings& s) { s.xtalFrequency = 28.0; }, "xtal frequency is not supported", false, CheckColour::Normal},
    };
    // clang-format on
    for (const Case& k : cases) {
        const Checked c(k.chip, k.edit);
        EXPECT_TRUE(c.Has(k.text)) << c.result.text;
        EXPECT_EQ(c.result.registerList, k.list) << c.result.text;
        EXPECT_EQ(c.result.warningHeader, !k.list) << c.result.text;
        EXPECT_EQ(c.result.rfFrequency, k.rf) << c.result.text;
        EXPECT_EQ(c.Has("PA value"), k.list) << c.result.text;
    }
    // The loop compares no colour but that of the RF frequency, so the 300 kbps case runs again to
    // see that both fields involved in the note are marked.
    const Checked note(0x8255, [](CNormalViewSettings& s) { s.dataRate = 300.0; });
    EXPECT_EQ(note.result.dataRate, CheckColour::Caution);
    EXPECT_EQ(note.result.modulation, CheckColour::Caution);
}

TEST(TxCheck, CrystalBeingTypedWithdrawsTheList)
{
    const auto& p = *vnt::transmitter::GetTransmitterProfile(0x8255);
    // One positive value below the range, zero and a negative one: the calculation has to get
    // through all of them before the check sees them.
    for (double xtal : {5.0, 0.0, -3.0}) {
        CNormalViewSettings s = vnt::transmitter::DefaultTxNormalViewSettings(p, 4);
        s.xtalFrequency = xtal;
        vnt::rf::RfCalcState state;
        state.block = vnt::transmitter::MakeInitialRegisterBlock(p);
        vnt::rf::CalculateRegisters(s, p, false, state);
        const auto r = CheckTxSettings({0x8255, s, state, p});
        // Compared as a whole, so no second finding may be added. A crystal of 28 MHz, above the
        // range, gets the full warning with its header instead.
        EXPECT_EQ(r.text, "Xtal frequency range:\r\nMin = 26.0 MHz, Max = 27.0 MHz\r\n\r\n") << xtal;
        EXPECT_FALSE(r.registerList) << xtal;
        EXPECT_FALSE(r.warningHeader) << xtal;
    }
}

} // namespace
