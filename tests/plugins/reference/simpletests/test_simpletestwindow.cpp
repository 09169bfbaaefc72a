// The simple test panels over a plug-in window on a simulated board: the window's chip access,
// chip name, UI state and status panel are the ones the panels use.
#include <QPushButton>
#include <gtest/gtest.h>

#include "devmgr/devicerecord.h"
#include "framework/controls/coloredit.h"
#include "plugins/reference/ui/shell/chipstatuspanel.h"
#include "plugins/reference/ui/shell/pluginmaindlg.h"
#include "plugins/reference/ui/shell/referencefamily.h"
#include "plugins/reference/ui/simpletests/simpletestpanel.h"
#include "sim/chips/chipmodels.h"
#include "tests/plugins/reference/shell/shellfixture.h"

namespace vnt::test {
namespace {

class SimpleTestWindowTest : public PluginWindowTest {
protected:
    void TearDown() override
    {
        delete rx;
        delete tx;
        if (dlg)
            dlg->close();
        Pump();
        PluginWindowTest::TearDown();
    }
    sim::SimPacketRadio& Radio() const { return dynamic_cast<sim::SimPacketRadioModel*>(sim->SpiDevice())->Radio(); }

    std::unique_ptr<vnt_dlg_data_t> record;
    QPointer<CPluginMainDlg> dlg;
    CSimpleRxPanel* rx = nullptr;
    CSimpleTxPanel* tx = nullptr;
};

TEST_F(SimpleTestWindowTest, PanelsUseTheWindowsChipStateAndNames)
{
    record = BoardRecord(0x8209);
    dlg = new CPluginMainDlg(record.get(), CReferenceFamily::Instance());
    Pump();
    rx = CreateSimpleRxPanel(dlg, nullptr);
    tx = CreateSimpleTxPanel(dlg, nullptr);
    rx->PrepareRegisters();
    rx->ShowRegisterPreview();
    EXPECT_TRUE(rx->PreviewBox()->toPlainText().startsWith(
        QStringLiteral("[QX8203E.GDO0] = [Vantrel04EB.DTEST0] = Data from QX8203E to external oscilloscope.")));

    // Without a register block from the Normal View the start only beeps and leaves the test
    // state for Stop to end.
    rx->OnStart();
    EXPECT_EQ(script->Beeps(), 1);
    EXPECT_EQ(dlg->GetUIState(), 3);
    EXPECT_EQ(dlg->StatusPanel()->GetTestMode(), 1);
    dlg->GetChipAccess()->Strobe(0x34);
    ASSERT_EQ(Radio().MarcState(), sim::radio::State::Rx);
    rx->OnStop();
    EXPECT_EQ(Radio().MarcState(), sim::radio::State::Idle);
    EXPECT_EQ(dlg->GetUIState(), 1);

    tx->OnStart();
    EXPECT_EQ(script->Beeps(), 2);
    EXPECT_EQ(dlg->StatusPanel()->GetTestMode(), 2);
    EXPECT_EQ(tx->registerList, nullptr);
    tx->OnStop();
    EXPECT_EQ(dlg->GetUIState(), 1);
}

} // namespace
} // namespace vnt::test
