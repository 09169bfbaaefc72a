/*
 * Opens plug-in windows on simulated boards or probes and reaches through them to their test
 * panels. A test calls OpenWindow or OpenProbeWindow, gets a TestWindow with the wanted test tab
 * selected, then works the panel's controls and reads back what the board was sent. The fixture
 * owns the windows until TearDown, which deletes them before the base class is torn down and the
 * probe registry is cleared.
 */
#pragma once
// Plug-in windows of the reference family on simulated boards: the real Normal View page with the
// packet test panels in its test tabs.
#include <memory>

#include <cstring>

#include "boards/probe/toraleb.h"
#include "boards/probe/toralebinfo.h"
#include "framework/controls/tabctrlex.h"
#include "plugins/kit/shell/pluginmaindlg.h"
#include "plugins/reference/ui/shell/referencefamily.h"
#include "plugins/subghz/ui/normalview/normalviewpage.h"
#include "plugins/subghz/ui/packettests/packetrxpanel.h"
#include "plugins/subghz/ui/packettests/packettxpanel.h"
#include "plugins/subghz/ui/packettests/pertestpanel.h"
#include "sim/chips/chipmodels.h"
#include "sim/probe/simprobe.h"
#include "tests/plugins/reference/shell/shellfixture.h"

namespace vnt::test {

// One plug-in window on its own simulated board.
struct TestWindow {
    // Set by OpenWindow alone: after OpenProbeWindow it stays null, so Air and SawRequest must not
    // be called on a probe window.
    std::shared_ptr<sim::SimBoard> sim;
    vnt_dlg_data_t* record = nullptr;
    // Turns null when the window is deleted during a test, which is why TearDown tests it before
    // its own delete.
    QPointer<CPluginMainDlg> dlg;

    CNormalViewPage* View() const { return static_cast<CNormalViewPage*>(dlg->NormalView()); }
    CPacketRxPanel* Rx() const { return static_cast<CPacketRxPanel*>(View()->GetTestPanel(TEST_TAB_PACKET_RX)); }
    CPacketTxPanel* Tx() const { return static_cast<CPacketTxPanel*>(View()->GetTestPanel(TEST_TAB_PACKET_TX)); }
    CPerTestPanel* Per() const { return static_cast<CPerTestPanel*>(View()->GetTestPanel(TEST_TAB_PER)); }
    void SelectTest(int tab) const { View()->TestTabs()->setCurrentIndex(tab); }
    sim::SimAir& Air() const { return dynamic_cast<sim::SimPacketRadioModel&>(*sim->SpiDevice()).Radio().Air(); }
    bool SawRequest(std::uint8_t request) const
    {
        for (const auto& r : sim->Requests())
            if (r.request == request)
                return true;
        return false;
    }
};

class PacketPanelsTest : public PluginWindowTest {
protected:
    void SetUp() override
    {
        PluginWindowTest::SetUp();
        sim::SimProbes::Instance().Clear();
        // Makes the probe code's waits return at once; TearDown takes this no-op out again.
        probe::SetWait([](int) {});
    }
    void TearDown() override
    {
        for (auto& w : windows_) {
            if (w->dlg)
                delete w->dlg.data();
        }
        windows_.clear();
        PluginWindowTest::TearDown();
        probe::SetWait(nullptr);
        sim::SimProbes::Instance().Clear();
    }

    // A window on a QX583 part behind the debug probe, as the probe launcher hands it over.
    TestWindow& OpenProbeWindow(int testTab)
    {
        sim::SimProbeConfig c;
        c.comNumber = 5;
        c.part->hwVersion = 0x10;
        sim::SimProbes::Instance().Add(c);
        vnt_dlg_data_t* rec = records.emplace_back(std::make_unique<vnt_dlg_data_t>()).get();
        // Port name and number have to agree with the simulated probe added above as number 5.
        std::strcpy(rec->probeInfo.portName, "COM5");
        std::strcpy(rec->probeInfo.deviceName, "QX583P2071");
        rec->probeInfo.comNumber = 5;
        rec->deviceNumber = 5;
        rec->chipId = 0x8217;
        rec->hHostWnd = &host;
        rec->state = VNT_STATE_OPEN;
        rec->pProbeEb = ToralOpenEb(&rec->probeInfo);
        auto w = std::make_unique<TestWindow>();
        w->record = rec;
        w->dlg = new CPluginMainDlg(rec, CReferenceFamily::Instance());
        w->SelectTest(testTab);
        windows_.push_back(std::move(w));
        return *windows_.back();
    }

    TestWindow& OpenWindow(std::uint16_t chipId, std::uint16_t deviceId, int testTab)
    {
        auto w = std::make_unique<TestWindow>();
        w->record = BoardRecord(chipId, deviceId);
        // Taken right after BoardRecord, so this window keeps its board when the test opens
        // another.
        w->sim = sim;
        w->dlg = new CPluginMainDlg(w->record, CReferenceFamily::Instance());
        w->SelectTest(testTab);
        windows_.push_back(std::move(w));
        return *windows_.back();
    }

    // Held by pointer so the references handed out stay valid when a later open makes the vector
    // grow.
    std::vector<std::unique_ptr<TestWindow>> windows_;
};

} // namespace vnt::test
