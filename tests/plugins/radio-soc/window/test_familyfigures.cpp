// The radio-SoC windows against the figures of their description: configuration and state files
// (sizes, record places, extensions, the word of each register), the Normal View's start values
// and the command panel's first PATABLE bytes.
#include <QTemporaryDir>
#include <array>
#include <gtest/gtest.h>

#include "framework/registers/registerviewpage.h"
#include "framework/registers/regviewsettings.h"
#include "plugins/kit/shell/viewtabdlg.h"
#include "tests/plugins/radio-soc/window/windowfixture.h"
#include "tests/support/familyfiles.h"

namespace vnt::test {
namespace {

class RadioSocFiguresTest : public RadioSocWindowTest, public ::testing::WithParamInterface<std::uint16_t> {};

TEST_P(RadioSocFiguresTest, FilesFollowTheFamilysFigures)
{
    const std::uint16_t chip = GetParam();
    CPluginMainDlg* w = Open(BoardRecord(chip, 1));
    const QString id = QString::number(chip, 16);
    FamilyFileFigures f;
    f.chip = QStringLiteral("QX") + id;
    f.configExtension = QStringLiteral("vnts") + id;
    f.stateExtension = QStringLiteral("stat") + id;
    f.configSize = 34728;
    f.notesOffset = 1960;
    f.configWords = {{4, 100},  // polling interval
                     {8, 10},   // Normal View: crystal accuracy
                     {148, 3},  // packet RX: sync mode index
                     {192, 2},  // packet TX: preamble index
                     {540, 2},  // PER: second word
                     {544, 11}, // PER: third word
                     {1956, 0}};
    f.stateWords = 64;
    f.stateRegisters = {{0, 0xDF00}, {9, 0xDF09}, {0x1B, 0xDF1B}, {61, 0xDF3D, false, false}};
    f.unstoredRegisters = {0xDF3E};
    QTemporaryDir dir;
    CheckFamilyFiles(w, *script, f,
                     {[this](std::uint32_t a, std::uint32_t v) {
                          Soc().SetXdata(static_cast<std::uint16_t>(a), static_cast<std::uint8_t>(v));
                      },
                      [this](std::uint32_t a) { return Soc().Xdata(static_cast<std::uint16_t>(a)); }},
                     dir.path().toStdString());
    w->close();
}

// The Normal View's block starts from the table's reset values at the registers' full addresses:
// FREND0 keeps its reset value 0x10 under the default output power, and MDMCFG1's FEC and
// preamble bits theirs (0x22 with the defaults' two-bit channel spacing exponent).
TEST_P(RadioSocFiguresTest, NormalViewStartsFromTheResetValuesAndRampedPaTable)
{
    const std::uint16_t chip = GetParam();
    CPluginMainDlg* w = Open(CalcRecord(chip));
    // The command panel starts with the default output power's PATABLE bytes, ramped.
    CRegisterViewSettings record;
    w->ShapeRecord(record);
    w->RegisterView()->SaveSettings(record);
    const std::array<std::uint8_t, 8> ramped =
        chip == 0x7318 ? std::array<std::uint8_t, 8>{0x00, 0x4C, 0x46, 0x86, 0xC5, 0x99, 0xAA, 0xFB}
                       : std::array<std::uint8_t, 8>{0x00, 0x03, 0x0E, 0x25, 0x2D, 0x63, 0x61, 0x50};
    EXPECT_EQ(record.paTable, ramped);

    NormalView(w).CopyToRegisterView();
    EXPECT_EQ(w->editedValues[0x1B], 0x10u) << "FREND0";
    w->close();
}

INSTANTIATE_TEST_SUITE_P(Chips, RadioSocFiguresTest, ::testing::Values(0x7318, 0x8238));

} // namespace
} // namespace vnt::test
