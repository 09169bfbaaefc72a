/*
 * Builds the plugin window from a board or calculation record, shows it and pumps events so that
 * it is laid out before a test touches it. With a board, the record also sets up the simulator
 * whose SPI device becomes the chip model, so tests can act on the window and check the result in
 * the radio. Board commands finish later on the window's job, so JobDone comes between a command
 * and its checks.
 */
#pragma once
// The QX6592 window on a simulated Vantrel05EB (or as a calculation window), its timers on a
// manual clock, with typed access to its pages.
#include <QPointer>

#include "plugins/ieee802154-transceiver2/ui/family/qx6592family.h"
#include "plugins/ieee802154-transceiver2/ui/pages/qx6592commandpanel.h"
#include "plugins/ieee802154-transceiver2/ui/pages/qx6592memoryview.h"
#include "plugins/ieee802154-transceiver2/ui/pages/qx6592normalview.h"
#include "plugins/ieee802154-transceiver2/ui/pages/qx6592readouts.h"
#include "plugins/ieee802154-transceiver2/ui/pages/qx6592testpanels.h"
#include "plugins/kit/shell/chipstatuspanel.h"
#include "plugins/kit/shell/pluginmaindlg.h"
#include "plugins/kit/shell/viewtabdlg.h"
#include "plugins/kit/shell/windowjob.h"
#include "sim/chips/chipmodels.h"
#include "tests/plugins/reference/shell/shellfixture.h"

namespace vnt::test {

class Qx6592WindowTest : public PluginWindowTest {
protected:
    void TearDown() override
    {
        // The pointer clears itself when the window is destroyed, so a test may close its window
        // early. The window goes before the base fixture is torn down.
        if (dlg)
            dlg->close();
        Pump();
        PluginWindowTest::TearDown();
    }

    void Open(std::uint16_t boardType = KORAL_EBTYPE_VANTREL05EB, std::uint16_t deviceId = 5)
    {
        // The record comes first: making it sets the simulator that the next line asks for its SPI
        // device.
        rec = BoardRecord(0x6592, deviceId, boardType);
        model = dynamic_cast<sim::SimQx6592Model*>(sim->SpiDevice());
        ASSERT_NE(model, nullptr);
        Show();
    }
    void OpenCalculation()
    {
        rec = CalcRecord(0x6592);
        Show();
    }
    void Show()
    {
        dlg = new CPluginMainDlg(rec, qx6592::CQx6592Family::Instance());
        dlg->show();
        Pump();
    }
    // Waits until the window's job (a reset with writes, a test start) has ended.
    bool JobDone() const
    {
        return PumpUntil([&] { return !dlg->Job()->Running() && dlg->isEnabled(); });
    }
    // Needs a successful Open first; OpenCalculation leaves model unset.
    sim::SimQx6592Radio& Radio() { return model->Radio(); }
    qx6592::CCommandPanel* Panel() const
    {
        return dynamic_cast<qx6592::CCommandPanel*>(dlg->RegisterView()->CommandPanel());
    }
    qx6592::CMemoryViewPage* Memory() const
    {
        return dynamic_cast<qx6592::CMemoryViewPage*>(dlg->ViewTabs()->ExtraPage(0));
    }
    qx6592::CQx6592Readouts* Readouts() const
    {
        return dynamic_cast<qx6592::CQx6592Readouts*>(dlg->StatusPanel()->Readouts());
    }
    qx6592::CQx6592NormalView* Normal() const { return dynamic_cast<qx6592::CQx6592NormalView*>(dlg->NormalView()); }
    qx6592::CTxTestModesPanel* TxTest() const { return Normal()->TxTestModes(); }
    // The user types a frequency.
    void TypeFrequency(const QString& text) const
    {
        Normal()->FrequencyEdit()->setText(text);
        // Qt's setText does not emit textEdited, so the signal that marks user input is sent by
        // hand.
        Q_EMIT Normal()->FrequencyEdit()->textEdited(text);
    }

    int StrobeIndex(const char* caption) const
    {
        for (int i = 0; i < qx6592::CStrobeButtons::kCount; ++i)
            if (std::string_view(qx6592::kStrobeButtons[static_cast<std::size_t>(i)].caption) == caption)
                return i;
        return -1;
    }
    // The Vantrel05EB drives RESET_N through an inverter on port 0 bit 1.
    bool ResetNHigh() const { return (sim->Pins()[0] & 0x02) == 0; }
    // Not inverted, unlike RESET_N: a set bit 7 on port 1 means high.
    bool VregEnHigh() const { return (sim->Pins()[1] & 0x80) != 0; }

    vnt_dlg_data_t* rec = nullptr;
    sim::SimQx6592Model* model = nullptr;
    QPointer<CPluginMainDlg> dlg;
};

} // namespace vnt::test
