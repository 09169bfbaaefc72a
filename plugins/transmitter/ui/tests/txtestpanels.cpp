#include "plugins/transmitter/ui/tests/txtestpanels.h"

#include <algorithm>

#include "devmgr/devicerecord.h"
#include "platform/userdialogs.h"
#include "plugins/kit/shell/pluginmaindlg.h"
#include "plugins/kit/shell/windowjob.h"
#include "plugins/reference/ui/normalview/normalviewpage.h"
#include "plugins/reference/ui/packettests/testpanelcommon.h"
#include "plugins/reference/ui/simpletests/simpletesthost.h"
#include "plugins/transmitter/core/panels/txpanelregisters.h"

using namespace vnt::transmitter;
namespace reg = vnt::rf::reg;

namespace {

constexpr std::uint32_t kStrobeSres = 0x30;
constexpr std::uint32_t kStrobeScal = 0x33;
constexpr std::uint32_t kStrobeStx = 0x35;
constexpr std::uint32_t kPauseMs = 5;

// The registers the simple TX test owns in the register text: PKTCTRL0, IOCFG0, MDMCFG2, DEVIATN.
constexpr std::uint8_t kSimpleTxOwned[] = {0x08, 0x02, 0x12, 0x15};

} // namespace

CTxSimpleTxPanel::CTxSimpleTxPanel(CPluginMainDlg* mainDlg, QWidget* parent) : CSimpleTxPanel(nullptr, mainDlg, parent)
{
    AdoptHost(MakeWindowSimpleTestHost(mainDlg));
}

bool CTxSimpleTxPanel::PrepareRegisters()
{
    CSimpleTxSettings s;
    SaveSettings(&s);
    SetPreviewColors();
    const std::uint8_t* block = host_->GetRegisterList();
    if (block == nullptr) {
        registerList = nullptr;
        return false;
    }
    values_ = SimpleTxRegisters(s.pktFormat, s.unmodulated != 0, block[reg::DEVIATN]);
    registerList = values_.data();
    registerListSize = values_.size();
    return true;
}

void CTxSimpleTxPanel::ShowRegisterPreview()
{
    CSimpleTxSettings s;
    SaveSettings(&s);
    ShowPreviewText(SimpleTxPreview(values_, s.pktFormat, s.unmodulated != 0, host_->GetChipId()));
}

bool CTxSimpleTxPanel::IsOutsideRegisterList(std::uint32_t address) const
{
    return std::find(std::begin(kSimpleTxOwned), std::end(kSimpleTxOwned), address) == std::end(kSimpleTxOwned);
}

void CTxSimpleTxPanel::OnStart()
{
    // State 3 comes first: a refused start leaves Stop usable.
    mainDlg_->SetUIState(UI_STATE_SIMPLE_TEST);
    CSimpleTxSettings s;
    SaveSettings(&s);
    auto* page = dynamic_cast<CNormalViewPage*>(mainDlg_->NormalView());
    if (!PrepareRegisters() || page == nullptr || page->registerList == nullptr) {
        vnt::ui::MessageBeep(0xFFFFFFFF);
        return;
    }
    const bool manual = s.manualInit != 0;
    vnt::simpletest::StandardSetup setup;
    const std::uint8_t* block = page->GetRegisterBlock();
    setup.mdmcfg2 = static_cast<std::uint8_t>((block[reg::MDMCFG2] & 0xF8) | values_[3]);
    setup.mdmcfg1 = block[reg::MDMCFG1];
    setup.deviatn = values_[4];
    setup.ownRegisters = SimpleTxOwnRegisters(values_);
    setup.fifothr = true;
    const auto writes = vnt::simpletest::StandardSetupWrites(block, page->Profile().blockAddress.data(), setup);
    std::array<std::uint8_t, 8> pa{};
    std::copy_n(page->GetPaTable(), pa.size(), pa.begin());
    const vnt::pkt::TestDevice device = vnt::pkt::DeviceOf(mainDlg_);
    const StartCalibration calibration = CalibrationAtStart(device.chipId, host_->GetRevision(), true);
    if (device.chip == nullptr)
        return;
    mainDlg_->Job()->Start([device, manual, writes, pa, calibration] {
        if (!manual) {
            device.chip->Strobe(kStrobeSres);
            for (const auto& [address, value] : writes)
                device.chip->WriteRegister(address, value);
            device.chip->WritePaTable(pa.data());
        }
        vnt::pkt::WaitMs(kPauseMs);
        if (calibration == StartCalibration::ScalTwice) {
            device.chip->Strobe(kStrobeScal);
            device.chip->Strobe(kStrobeScal);
        } else if (calibration == StartCalibration::Synthesizer) {
            device.CalibrateVco();
        }
        device.chip->Strobe(kStrobeStx);
    });
}

CPluginPanel* CreateTxSimpleTxPanel(CPluginMainDlg* mainDlg, QWidget* parent)
{
    return new CTxSimpleTxPanel(mainDlg, parent);
}

CPluginPanel* CreateTxPacketTxPanel(CPluginMainDlg*, QWidget*)
{
    return nullptr;
}
