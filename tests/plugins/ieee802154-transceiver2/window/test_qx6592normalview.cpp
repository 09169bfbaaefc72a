// The QX6592 Normal View and its TX test modes in a window on a simulated board: the calculation
// shown, the range extender and a stored extender record, reset and write, copy to the Register
// View, and the TX test start and stop on the chip.
#include <gtest/gtest.h>

#include "plugins/ieee802154-transceiver2/core/calc/normalviewcalc.h"
#include "plugins/ieee802154-transceiver2/core/calc/testregisters.h"
#include "tests/plugins/ieee802154-transceiver2/window/qx6592fixture.h"

using namespace vnt::qx6592;

namespace vnt::test {
namespace {

// The box's text with the line ends it was given (the editor keeps lines, not their CR LF).
QString Text(const QPlainTextEdit* box)
{
    return box->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
}

TEST_F(Qx6592WindowTest, NormalViewShowsTheCalculationAndTheExtender)
{
    Open();
    CQx6592NormalView* nv = Normal();
    EXPECT_EQ(nv->FrequencyEdit()->text(), QStringLiteral("2405"));
    EXPECT_EQ(nv->ChannelList()->currentText(), QStringLiteral("0B"));
    EXPECT_EQ(nv->PowerList()->count(), 9);
    EXPECT_EQ(nv->PowerList()->currentText(), QStringLiteral("0"));
    EXPECT_TRUE(Text(nv->RegisterBox()).startsWith(QStringLiteral("FREQCTRL = 0x0B\r\n")));

    TypeFrequency(QStringLiteral("2451"));
    EXPECT_EQ(nv->ChannelList()->currentText(), QStringLiteral("Invalid"));
    EXPECT_TRUE(Text(nv->RegisterBox()).startsWith(QStringLiteral("FREQCTRL = 0x39\r\n")));
    TypeFrequency(QStringLiteral("2508"));
    EXPECT_EQ(Text(nv->RegisterBox()), QStringLiteral("RF frequency: Min=2394, Max=2507"));
    EXPECT_FALSE(nv->List().has_value());
    nv->ChannelList()->setCurrentIndex(10);
    Q_EMIT nv->ChannelList()->activated(10);
    EXPECT_EQ(nv->FrequencyEdit()->text(), QStringLiteral("2450"));
    EXPECT_EQ((*nv->List())[LIST_FREQCTRL], 0x38);

    // the extender: seven rows with "17", its registers listed and owned; High Gain Mode in RX only
    nv->ExtenderBox()->click();
    EXPECT_EQ(nv->PowerList()->count(), 7);
    EXPECT_EQ(nv->PowerList()->currentText(), QStringLiteral("17"));
    EXPECT_EQ((*nv->List())[LIST_TXPOWER], 0xF9);
    EXPECT_TRUE(Text(nv->RegisterBox()).contains(QStringLiteral("GPIOCTRL3 = 0x7F\r\n")));
    EXPECT_FALSE(nv->IsOutsideRegisterBlock(0x23));
    EXPECT_FALSE(nv->HighGainBox()->isEnabled());
    nv->TestTabs()->setCurrentIndex(TEST_TAB_PACKET_RX);
    EXPECT_TRUE(nv->HighGainBox()->isEnabled());
    nv->HighGainBox()->click();
    EXPECT_EQ((*nv->List())[LIST_GPIOCTRL3], 0x7E);
    nv->ExtenderBox()->click();
    EXPECT_EQ(nv->PowerList()->count(), 9);
    EXPECT_TRUE(nv->IsOutsideRegisterBlock(0x23));
    EXPECT_FALSE(nv->HighGainBox()->isEnabled());
}

// A stored record with the extender and power position 8: the extender's list is put in place
// first and the position it lacks takes its default row.
// The packet tabs' payload size fields carry no tip: the 128-byte wording of the first SoC chips'
// panels does not fit these, which take 1 to 123 bytes.
TEST_F(Qx6592WindowTest, PacketPayloadFieldsHaveNoTip)
{
    OpenCalculation();
    for (const char* name : {"rxPayload6169", "txSize6170"}) {
        auto* field = dlg->findChild<QWidget*>(QString::fromLatin1(name));
        ASSERT_NE(field, nullptr) << name;
        EXPECT_EQ(field->toolTip(), QString()) << name;
    }
}

TEST_F(Qx6592WindowTest, StoredExtenderRecordTakesItsOwnPowerTable)
{
    Open();
    CQx6592NormalView* nv = Normal();
    ASSERT_TRUE(nv->LoadSettings(Encode(NormalViewRecord{2450, 8, 10, TEST_TAB_PACKET_RX, 1, 1})));
    EXPECT_TRUE(nv->ExtenderBox()->isChecked());
    EXPECT_EQ(nv->PowerList()->count(), 7);
    EXPECT_EQ(nv->PowerList()->currentText(), QStringLiteral("17"));
    EXPECT_EQ((*nv->List())[LIST_TXPOWER], 0xF9);
    EXPECT_FALSE(nv->IsOutsideRegisterBlock(0x31));
    EXPECT_EQ(nv->GetTestTab(), TEST_TAB_PACKET_RX);
    EXPECT_TRUE(nv->HighGainBox()->isEnabled());
    // and back without it: position 8 is in the nine-row table
    ASSERT_TRUE(nv->LoadSettings(Encode(NormalViewRecord{2450, 8, 10, TEST_TAB_TX_MODES, 0, 1})));
    EXPECT_EQ(nv->PowerList()->currentText(), QStringLiteral("-18"));
    EXPECT_EQ((*nv->List())[LIST_TXPOWER], 0x03);
    EXPECT_TRUE(nv->IsOutsideRegisterBlock(0x31));
}

TEST_F(Qx6592WindowTest, ResetAndWriteAndCopyCarryTheActiveTest)
{
    Open();
    CQx6592NormalView* nv = Normal();
    nv->ExtenderBox()->click();
    TypeFrequency(QStringLiteral("2450"));
    Radio().SetMemory(0x2E, 0x00);
    Radio().SetMemory(REG_MDMTEST0, 0x05);
    nv->ResetWriteButton()->click();
    ASSERT_TRUE(JobDone());
    EXPECT_EQ(Radio().Memory(0x2E), 0x38);
    EXPECT_EQ(Radio().Memory(0x30), 0xF9);
    EXPECT_EQ(Radio().Memory(0x31), 0xC1);
    EXPECT_EQ(Radio().Memory(0x23), 0x7F);
    EXPECT_EQ(Radio().Memory(REG_FRMCTRL0), 0x43);
    EXPECT_EQ(Radio().Memory(REG_MDMTEST0), 0x65);
    EXPECT_EQ(dlg->readValues[0x2E], 0x38u); // read back

    // Packet RX with the extender: its GPIOCTRL3 stands in the Register View too
    nv->TestTabs()->setCurrentIndex(TEST_TAB_PACKET_RX);
    nv->CopyToRegisterView();
    EXPECT_EQ(dlg->editedValues[0x23], 0x7Fu);
    EXPECT_EQ(dlg->editedValues[REG_FRMFILT0], 0x0Cu);
    EXPECT_EQ(dlg->editedValues[REG_CCACTRL0], 0xF8u);
    EXPECT_EQ(script->Beeps(), 0);

    // an invalid frequency writes nothing
    TypeFrequency(QStringLiteral("2600"));
    Radio().SetMemory(0x2E, 0x11);
    nv->ResetWriteButton()->click();
    EXPECT_TRUE(JobDone());
    EXPECT_EQ(Radio().Memory(0x2E), 0x11);
}

TEST_F(Qx6592WindowTest, TxTestModeSetsMdmtest0FromTheChipAndStrobes)
{
    Open();
    CTxTestModesPanel* tx = TxTest();
    ASSERT_NE(tx, nullptr);
    struct Step {
        int mode;
        std::uint8_t mdmtest0;
    } steps[] = {{0, 0x65}, {0, 0x65}, {1, 0x05}};
    Radio().SetMemory(REG_MDMTEST0, 0x05);
    for (const Step& s : steps) {
        SCOPED_TRACE(s.mode);
        tx->Controls().ModeList()->setCurrentIndex(s.mode);
        const auto before = Radio().Strobes().size();
        tx->Controls().StartButton()->click();
        EXPECT_EQ(dlg->GetUIState(), UI_STATE_SIMPLE_TEST);
        ASSERT_TRUE(JobDone());
        EXPECT_EQ(Radio().Memory(REG_MDMTEST0), s.mdmtest0);
        EXPECT_EQ(Radio().Memory(REG_FRMCTRL0), 0x43);
        EXPECT_EQ(Radio().Memory(0x2E), 0x0B);
        auto strobes = Radio().Strobes();
        ASSERT_EQ(strobes.size(), before + 1);
        EXPECT_EQ(strobes.back(), kStrobeStxon);
        EXPECT_FALSE(tx->Controls().StartButton()->isEnabled());
        EXPECT_TRUE(tx->Controls().StopButton()->isEnabled());
        tx->Controls().StopButton()->click();
        ASSERT_TRUE(JobDone());
        EXPECT_EQ(Radio().Strobes().back(), kStrobeSrfoff);
        EXPECT_EQ(dlg->GetUIState(), UI_STATE_IDLE);
    }

    // an invalid Normal View: Start beeps and stays in state 3 until Stop
    TypeFrequency(QStringLiteral("2600"));
    Radio().SetMemory(REG_FRMCTRL0, 0x40);
    tx->Controls().StartButton()->click();
    EXPECT_EQ(script->Beeps(), 1);
    EXPECT_EQ(dlg->GetUIState(), UI_STATE_SIMPLE_TEST);
    EXPECT_EQ(Radio().Memory(REG_FRMCTRL0), 0x40);
    tx->Controls().StopButton()->click();
    ASSERT_TRUE(JobDone());
    EXPECT_EQ(dlg->GetUIState(), UI_STATE_IDLE);
}

} // namespace
} // namespace vnt::test
