/*
 * A test opens a window with OpenWindow, which creates a board record, builds the dialog on it
 * with this file's family and selects a test panel. Selecting a panel makes it prepare its
 * registers, feeds them into the register calculation and then refreshes its preview. Tests change
 * settings through Entered() or SetSupported() and reach the view, panels and simulated air
 * through TestWindow. The fixture owns the windows and deletes their dialogs in TearDown, before
 * the base class tears down.
 */
#pragma once
// Plug-in windows on simulated boards whose Normal View holds the packet test panels: the view
// computes its register block with the reference core, merges the active panel's registers and
// hands the window's UI state on to the panels.
#include <QTabWidget>
#include <memory>

#include "plugins/reference/core/calc/rfcalc.h"
#include "plugins/reference/core/profile/rfprofile.h"
#include "plugins/reference/ui/packettests/packetrxpanel.h"
#include "plugins/reference/ui/packettests/packettxpanel.h"
#include "plugins/reference/ui/packettests/pertestpanel.h"
#include "plugins/reference/ui/shell/normalviewbase.h"
#include "plugins/reference/ui/shell/pluginmaindlg.h"
#include "plugins/reference/ui/shell/referencefamily.h"
#include "sim/chips/chipmodels.h"
#include "tests/plugins/reference/shell/shellfixture.h"

namespace vnt::test {

class CPanelsNormalView final : public CNormalViewBase {
public:
    // The record's chip id must have a reference profile, because the returned pointer is
    // dereferenced at once and kept as a reference.
    CPanelsNormalView(CPluginMainDlg* mainDlg, QWidget* parent)
        : CNormalViewBase(mainDlg, parent), profile_(*rf::GetReferenceProfile(mainDlg->Record()->chipId)) {
        tabs_ = new QTabWidget(this);
        rx_ = new CPacketRxPanel(mainDlg, tabs_);
        tx_ = new CPacketTxPanel(mainDlg, tabs_);
        per_ = new CPerTestPanel(mainDlg, tabs_);
        tabs_->addTab(rx_, QStringLiteral("Packet RX"));
        tabs_->addTab(tx_, QStringLiteral("Packet TX"));
        tabs_->addTab(per_, QStringLiteral("PER test"));
        tabs_->resize(720, 340);
    }
    using CNormalViewBase::LoadSettings;
    using CNormalViewBase::SaveSettings;
    void SaveSettings(CNormalViewSettings& out, bool) override { out = entered_; }
    void LoadSettings(const CNormalViewSettings& in) override {
        rf::LoadNormalViewSettings(entered_, in, profile_);
        CalculateRegisters(true);
    }
    // The panel's registers are merged only when PrepareRegisters() succeeds; otherwise a default
    // panel block is passed on. The result is true in either case, so callers have to look at
    // registerList to see whether settings were supported.
    bool CalculateRegisters(bool optimize) override {
        rf::TestPanelRegisters panel;
        if (CPluginPanel* p = GetTestPanel(tab_); p && p->PrepareRegisters()) {
            panel.testTab = tab_;
            panel.list = p->registerList;
            panel.size = p->registerListSize;
        }
        rf::CalculateRegisters(entered_, profile_, optimize, state_, &panel);
        // The block is computed even for unsupported settings, so Block() still returns it while
        // registerList is null.
        registerList = supported_ ? state_.block.value : nullptr;
        return true;
    }
    void UpdateDisplay() override {
        if (CPluginPanel* p = GetTestPanel(tab_)) p->ShowRegisterPreview();
    }
    const std::uint8_t* GetPaTable() const override { return state_.paTable; }
    void SetUIState(int state) override {
        // The casts give the braced list one element type; three different pointer types would not
        // deduce.
        for (CPluginPanel* p : {static_cast<CPluginPanel*>(rx_), static_cast<CPluginPanel*>(tx_),
                                static_cast<CPluginPanel*>(per_)})
            p->EnableControls(state);
    }
    int GetRssiOffset() override { return rf::GetRssiOffset(entered_, profile_); }
    bool IsOutsideRegisterBlock(std::uint32_t address) const override {
        // The address is cut to eight bits first, so 0x130 is judged like 0x30.
        return rf::IsOutsideRegisterBlock(profile_, static_cast<std::uint8_t>(address));
    }
    void CopyToRegisterView() override {}
    void ResetAndWrite() override {}
    CPluginPanel* GetTestPanel(int tab) const override {
        switch (tab) {
        case TEST_TAB_PACKET_RX:
            return rx_;
        case TEST_TAB_PACKET_TX:
            return tx_;
        case TEST_TAB_PER:
            return per_;
        default:
            return nullptr;
        }
    }
    int GetTestTab() const override { return tab_; }

    // tab_ must change first, because both the calculation and the preview look up the active
    // panel through it.
    void SelectTest(int tab) {
        tab_ = tab;
        // Pages were added in the order RX, TX, PER, so the three tab constants must be
        // consecutive in that order for this subtraction to find the right page.
        tabs_->setCurrentIndex(tab - TEST_TAB_PACKET_RX);
        CalculateRegisters(true);
        UpdateDisplay();
    }
    // The settings check's verdict: unsupported settings withdraw the register list.
    void SetSupported(bool on) {
        supported_ = on;
        CalculateRegisters(true);
    }
    // Writing through this reference does not recalculate; the block stays stale until
    // CalculateRegisters() runs again.
    CNormalViewSettings& Entered() { return entered_; }
    const std::uint8_t* Block() const { return state_.block.value; }

    CPacketRxPanel* rx_;
    CPacketTxPanel* tx_;
    CPerTestPanel* per_;

private:
    const rf::RfChipProfile& profile_;
    QTabWidget* tabs_;
    rf::RfCalcState state_;
    CNormalViewSettings entered_;
    int tab_ = TEST_TAB_PACKET_RX;
    bool supported_ = true;
};

class CPanelsFamily final : public CReferenceFamily {
public:
    CNormalViewBase* CreateNormalView(CPluginMainDlg* mainDlg, QWidget* parent) const override {
        return new CPanelsNormalView(mainDlg, parent);
    }
};

// One plug-in window on its own simulated board.
struct TestWindow {
    std::shared_ptr<sim::SimBoard> sim;
    vnt_dlg_data_t* record = nullptr;
    // Becomes null by itself when the dialog is destroyed, which lets TearDown skip a window that
    // a test has already closed.
    QPointer<CPluginMainDlg> dlg;

    // The static cast holds because OpenWindow passes CPanelsFamily to the dialog, and that family
    // creates this view type.
    CPanelsNormalView* View() const { return static_cast<CPanelsNormalView*>(dlg->NormalView()); }
    CPacketRxPanel* Rx() const { return View()->rx_; }
    CPacketTxPanel* Tx() const { return View()->tx_; }
    CPerTestPanel* Per() const { return View()->per_; }
    // The cast to a reference throws std::bad_cast if the board's SPI device is not a packet radio
    // model.
    sim::SimAir& Air() const { return dynamic_cast<sim::SimPacketRadioModel&>(*sim->SpiDevice()).Radio().Air(); }
    bool SawRequest(std::uint8_t request) const {
        for (const auto& r : sim->Requests())
            if (r.request == request) return true;
        return false;
    }
};

class PacketPanelsTest : public PluginWindowTest {
protected:
    void TearDown() override {
        for (auto& w : windows_) {
            if (w->dlg) delete w->dlg.data();
        }
        windows_.clear();
        PluginWindowTest::TearDown();
    }

    // The returned reference survives later calls: the vector may move its unique_ptrs, but the
    // TestWindow objects stay where they are.
    TestWindow& OpenWindow(std::uint16_t chipId, std::uint16_t deviceId, int testTab) {
        auto w = std::make_unique<TestWindow>();
        w->record = BoardRecord(chipId, deviceId);
        // Taken after BoardRecord() has run, so this window keeps its board alive even if the
        // fixture's own pointer later moves on.
        w->sim = sim;
        w->dlg = new CPluginMainDlg(w->record, family_);
        w->View()->SelectTest(testTab);
        windows_.push_back(std::move(w));
        return *windows_.back();
    }

    CPanelsFamily family_;
    std::vector<std::unique_ptr<TestWindow>> windows_;
};

}  // namespace vnt::test
