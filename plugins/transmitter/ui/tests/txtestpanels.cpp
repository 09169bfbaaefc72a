/*
 * Turns the controls of the simple and packet TX panels into five register values each and uses
 * these for the preview and the start of a test. PrepareRegisters fills values_, which the
 * previews and start writes then read, so it has to run before them. The simple panel builds its
 * whole start sequence here and hands it to the window's job. The packet panel leaves the sequence
 * to its base class and overrides the register writes, calibration choice and pauses.
 */
#include "plugins/transmitter/ui/tests/txtestpanels.h"

#include <algorithm>

#include "devmgr/devicerecord.h"
#include "platform/userdialogs.h"
#include "plugins/kit/shell/pluginmaindlg.h"
#include "plugins/kit/shell/windowjob.h"
#include "plugins/subghz/ui/normalview/normalviewpage.h"
#include "plugins/subghz/ui/packettests/packettestcalc.h"
#include "plugins/subghz/ui/packettests/testpanelcommon.h"
#include "plugins/subghz/ui/simpletests/simpletesthost.h"
#include "plugins/transmitter/core/panels/txpanelregisters.h"

using namespace vnt::transmitter;
namespace reg = vnt::rf::reg;

namespace {

constexpr std::uint32_t kStrobeSres = 0x30;
constexpr std::uint32_t kStrobeScal = 0x33;
constexpr std::uint32_t kStrobeStx = 0x35;
constexpr std::uint32_t kPauseMs = 5;

constexpr int kPacketPauseMs = 150;

// The registers each test owns in the register text: simple TX PKTCTRL0, IOCFG0, MDMCFG2, DEVIATN;
// packet TX MDMCFG2, MDMCFG1, PKTCTRL0, PKTLEN.
constexpr std::uint8_t kSimpleTxOwned[] = {0x08, 0x02, 0x12, 0x15};
// The packet values also include IOCFG0, which is not in this list, so IsOutsideRegisterList
// returns true for 0x02 there.
constexpr std::array<std::uint8_t, 4> kPacketTxOwned = {0x12, 0x13, 0x08, 0x06};

} // namespace

CTxSimpleTxPanel::CTxSimpleTxPanel(CPluginMainDlg* mainDlg, QWidget* parent) : CSimpleTxPanel(nullptr, mainDlg, parent)
{
    // The base is constructed with a null host, so the window's host must be adopted before an
    // override uses host_.
    AdoptHost(MakeWindowSimpleTestHost(mainDlg));
}

bool CTxSimpleTxPanel::PrepareRegisters()
{
    CSimpleTxSettings s;
    SaveSettings(&s);
    SetPreviewColors();
    const std::uint8_t* block = host_->GetRegisterList();
    if (block == nullptr) {
        // Clearing the pointer keeps the values of an earlier call from being taken for current
        // ones.
        registerList = nullptr;
        return false;
    }
    values_ = SimpleTxRegisters(s.pktFormat, s.unmodulated != 0, block[reg::DEVIATN]);
    // registerList points into this panel's own array: it lives as long as the panel, and the next
    // call overwrites its contents.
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
    // PrepareRegisters stands first because the code below reads values_. A failure of any of the
    // three conditions beeps and starts no job.
    if (!PrepareRegisters() || page == nullptr || page->registerList == nullptr) {
        vnt::ui::MessageBeep(0xFFFFFFFF);
        return;
    }
    const bool manual = s.manualInit != 0;
    vnt::simpletest::StandardSetup setup;
    const std::uint8_t* block = page->GetRegisterBlock();
    // The upper five bits come from the Normal View and the rest from the test's value. With 0x1B
    // in the block and 0x02 in values_[3], the result is 0x18 | 0x02 = 0x1A.
    setup.mdmcfg2 = static_cast<std::uint8_t>((block[reg::MDMCFG2] & 0xF8) | values_[3]);
    setup.mdmcfg1 = block[reg::MDMCFG1];
    setup.deviatn = values_[4];
    setup.ownRegisters = SimpleTxOwnRegisters(values_);
    setup.fifothr = true;
    const auto writes = vnt::simpletest::StandardSetupWrites(block, page->Profile().blockAddress.data(), setup);
    std::array<std::uint8_t, 8> pa{};
    // The job gets its own copy of the eight bytes, so later changes in the page do not reach a
    // running start.
    std::copy_n(page->GetPaTable(), pa.size(), pa.begin());
    const vnt::pkt::TestDevice device = vnt::pkt::DeviceOf(mainDlg_);
    const StartCalibration calibration = CalibrationAtStart(device.chipId, host_->GetRevision(), true);
    if (device.chip == nullptr)
        return;
    // The captures are values and this is not among them: the job works on the state at the time
    // of the click and touches neither panel nor page.
    mainDlg_->Job()->Start([device, manual, writes, pa, calibration] {
        // Manual init skips the reset, the register writes and the PATABLE, but the pause,
        // calibration and STX still follow. The reset must precede the writes, since it would undo
        // them.
        if (!manual) {
            device.chip->Strobe(kStrobeSres);
            for (const auto& [address, value] : writes)
                device.chip->WriteRegister(address, value);
            device.chip->WritePaTable(pa.data());
        }
        vnt::pkt::WaitMs(kPauseMs);
        // For a calibration value other than these two, the sequence goes straight from the pause
        // to STX.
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

bool CTxPacketTxPanel::PrepareRegisters()
{
    // The reference checks of length, count and address, with their field colours and messages.
    if (!CPacketTxPanel::PrepareRegisters())
        return false;
    CPacketTxSettings s;
    SaveSettings(s);
    // Reached only after the base checks have passed; a refused entry leaves values_ from the
    // previous call.
    values_ = PacketTxRegisters(s.preambleCount, s.syncWord, s.lengthConfig, s.fec, s.crc);
    registerList = values_.data();
    registerListSize = values_.size();
    return true;
}

void CTxPacketTxPanel::ShowRegisterPreview()
{
    vnt::pkt::SetPreviewText(StatusBox(), PacketTxPreview(values_));
}

bool CTxPacketTxPanel::IsOutsideRegisterList(std::uint32_t address) const
{
    return std::find(kPacketTxOwned.begin(), kPacketTxOwned.end(), address) == kPacketTxOwned.end();
}

// Uses the values of the last PrepareRegisters call, with MDMCFG2 at index 0 and MDMCFG1 at index
// 1. A page of another class gives an empty write list.
vnt::pkt::RegisterWrites CTxPacketTxPanel::StartWrites(const CNormalViewBase& page, std::uint16_t) const
{
    const auto* nv = dynamic_cast<const CNormalViewPage*>(&page);
    if (nv == nullptr)
        return {};
    return vnt::pkt::PacketTestSetup(nv->GetRegisterBlock(), nv->Profile().blockAddress.data(), values_[0], values_[1],
                                     PacketTxOwnRegisters(values_));
}

bool CTxPacketTxPanel::CalibratesAtStart(std::uint16_t chipId, int revision) const
{
    // Only the synthesizer calibration counts here; a result of ScalTwice also returns false.
    return CalibrationAtStart(chipId, revision, false) == StartCalibration::Synthesizer;
}

int CTxPacketTxPanel::PauseMs(std::uint16_t, double, int) const
{
    return kPacketPauseMs;
}

CPluginPanel* CreateTxPacketTxPanel(CPluginMainDlg* mainDlg, QWidget* parent)
{
    return new CTxPacketTxPanel(mainDlg, parent);
}
