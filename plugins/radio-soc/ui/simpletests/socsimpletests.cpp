/*
 * Builds the register writes for a simple RX or TX test from the Normal View's block plus a few
 * values of the test's own, then runs them on the window's job and leaves the radio in that state.
 * PrepareRegisters fills values_ and publishes it as the panel's register list; the preview and
 * OnStart both read values_, so it has to run before them. The meaning of each slot in values_
 * differs between RX and TX. Both OnStart methods end in StartOnChip, which takes those slots as
 * separate arguments.
 */
#include "plugins/radio-soc/ui/simpletests/socsimpletests.h"

#include <QCheckBox>
#include <QLabel>
#include <algorithm>
#include <span>

#include "framework/controls/colorcombobox.h"
#include "platform/fileio.h"
#include "platform/userdialogs.h"
#include "plugins/kit/shell/hostaccess.h"
#include "plugins/kit/shell/pluginmaindlg.h"
#include "plugins/kit/shell/windowjob.h"
#include "plugins/radio-soc/core/settings/panelrecords.h"
#include "plugins/radio-soc/core/settings/panelregisters.h"
#include "plugins/radio-soc/ui/family/radioaccess.h"
#include "plugins/subghz/ui/normalview/normalviewpage.h"
#include "plugins/subghz/ui/packettests/testpanelcommon.h"
#include "plugins/subghz/ui/simpletests/panelhelptips.h"
#include "plugins/subghz/ui/simpletests/simpletesthost.h"

using namespace vnt::radiosoc;
namespace reg = vnt::rf::reg;

namespace {

constexpr std::uint32_t kStrobeSrx = 2;
constexpr std::uint32_t kStrobeStx = 3;
constexpr std::uint32_t kStrobeSidle = 4;
constexpr std::uint32_t kPauseMs = 5;
// Radio offsets of the registers the simple tests set themselves.
constexpr std::uint8_t PKTCTRL1 = 0x03, PKTCTRL0 = 0x04;

// Gives null for a missing window, a missing view and a view of another type alike, since
// dynamic_cast passes null through; callers need one test only.
const CNormalViewPage* SocNormalView(const CPluginMainDlg* window)
{
    return dynamic_cast<const CNormalViewPage*>(window != nullptr ? window->NormalView() : nullptr);
}

bool InList(std::span<const std::uint16_t> list, std::uint32_t address)
{
    return std::find(list.begin(), list.end(), address) != list.end();
}

// Copies the values first and then points the panel at the copy, so values must be the panel's own
// member and not a temporary. An invalid set still overwrites values but publishes a null list of
// size 0.
bool Adopt(CPluginPanel& panel, const PanelRegisters& p, std::array<std::uint8_t, 6>& values)
{
    values = p.values;
    panel.registerList = p.valid ? values.data() : nullptr;
    panel.registerListSize = p.valid ? p.size : 0;
    return p.valid;
}

// Without "Manual init": debug reset, clock set-up, the Normal View's block with the test's
// MDMCFG2 bits, DEVIATN and own registers, the PATABLE. Then, in any case, the clock set-up again,
// 5 ms and the strobe: on the window's job, which keeps the window from input until it has ended.
void StartOnChip(CPluginMainDlg& window, const CNormalViewPage& page, bool manualInit, std::uint8_t mdmcfg2Bits,
                 std::uint8_t deviatn, vnt::simpletest::RegisterWrites own, std::uint32_t strobe)
{
    CChipAccess* chip = window.GetChipAccess();
    const vnt_dlg_data_t* record = window.Record();
    if (chip == nullptr || record == nullptr)
        return;
    // The block is read here without a check, so callers must first have found a page whose
    // registerList is not null.
    const std::uint8_t* block = page.GetRegisterBlock();
    vnt::simpletest::StandardSetup setup;
    // 0xF8 keeps the DC filter, modulation and Manchester bits and clears SYNC_MODE in bits 2:0. A
    // block value of 0x13 with test bits 0 gives 0x10. The test bits are not masked, so they must
    // stay within 0 to 7.
    setup.mdmcfg2 = static_cast<std::uint8_t>((block[reg::MDMCFG2] & 0xF8) | mdmcfg2Bits);
    setup.mdmcfg1 = block[reg::MDMCFG1];
    setup.deviatn = deviatn;
    setup.ownRegisters = std::move(own);
    setup.fscal1 = true;
    const auto writes = vnt::simpletest::StandardSetupWrites(block, page.Profile().blockAddress.data(), setup);
    std::array<std::uint8_t, 8> pa{};
    // Reads eight bytes, so the page's PATABLE must hold at least that many.
    std::copy_n(page.GetPaTable(), pa.size(), pa.begin());
    // The writes and the PATABLE are captured by value, so later edits in the window do not reach
    // a running job. The chip and the record are captured as pointers and must outlive it.
    window.Job()->Start([chip, record, manualInit, writes, pa, strobe] {
        const auto never = [] { return false; };
        if (!manualInit) {
            DebugReset(*chip, *record);
            RunClockSetUpOn(*chip, never);
            WriteSetUpOn(*chip, writes, pa.data());
        }
        RunClockSetUpOn(*chip, never);
        vnt::pkt::WaitMs(kPauseMs);
        chip->Strobe(strobe);
    });
}

} // namespace

// ---- Simple RX ----

CRadioSocSimpleRxPanel::CRadioSocSimpleRxPanel(CPluginMainDlg* mainDlg, QWidget* parent)
    : CSimpleRxPanel(nullptr, mainDlg, parent), window_(mainDlg)
{
    // The base constructor was given a null host, so the window's host is adopted before anything
    // can start a test.
    AdoptHost(MakeWindowSimpleTestHost(mainDlg));
    idleStrobe_ = kStrobeSidle;
    formatLabel_->setText(QStringLiteral("Data/clock config:"));
    format_->clear();
    format_->addItems({QStringLiteral("DTEST0 (GDO0)"), QStringLiteral("DTEST1 (GDO2)")});
    format_->setCurrentIndex(0);
    formatLabel_->hide();
    format_->hide();
    tips_->Add(format_, QStringLiteral("Configure signal correlation on DTEST1/0"));
}

bool CRadioSocSimpleRxPanel::PrepareRegisters()
{
    SetPreviewColors();
    return Adopt(*this, SimpleRxRegisters(), values_);
}

void CRadioSocSimpleRxPanel::ShowRegisterPreview()
{
    ShowPreviewText(SimpleRxPreview(values_));
}

std::size_t CRadioSocSimpleRxPanel::SettingsSize() const
{
    return kSimpleRxRecordSize;
}

vnt::io::Bytes CRadioSocSimpleRxPanel::SaveSettings()
{
    // The typed overload collects the control states; the two words must be written in the order
    // in which LoadSettings reads them.
    CSimpleRxSettings s;
    SaveSettings(&s);
    vnt::io::RecordWriter w;
    w.I32(s.dataFormat).I32(s.manualInit);
    return w.data();
}

bool CRadioSocSimpleRxPanel::LoadSettings(const std::uint8_t* record, std::size_t size)
{
    // A null or short record is refused before any control changes; a longer one is accepted and
    // its tail ignored.
    if (record == nullptr || size < kSimpleRxRecordSize)
        return false;
    vnt::io::RecordReader r(record, size);
    CSimpleRxSettings s;
    r.I32(s.dataFormat);
    r.I32(s.manualInit);
    LoadSettings(&s);
    return true;
}

bool CRadioSocSimpleRxPanel::IsOutsideRegisterList(std::uint32_t address) const
{
    return !InList(kSimpleRxList, address);
}

void CRadioSocSimpleRxPanel::OnStart()
{
    // State 3 comes first: a refused start leaves Stop usable.
    host_->SetUIState(UI_STATE_SIMPLE_TEST);
    PrepareRegisters();
    const CNormalViewPage* page = SocNormalView(window_);
    if (page == nullptr || page->registerList == nullptr) {
        vnt::ui::MessageBeep(0xFFFFFFFF);
        return;
    }
    // In RX the slots are PKTCTRL0, PKTCTRL1 and the MDMCFG2 bits. The deviation comes from the
    // Normal View, so reception keeps its modulation settings.
    StartOnChip(*window_, *page, ManualInitCheck()->isChecked(), values_[2], page->GetRegisterBlock()[reg::DEVIATN],
                {{PKTCTRL1, values_[1]}, {PKTCTRL0, values_[0]}}, kStrobeSrx);
}

// ---- Simple TX ----

CRadioSocSimpleTxPanel::CRadioSocSimpleTxPanel(CPluginMainDlg* mainDlg, QWidget* parent)
    : CSimpleTxPanel(nullptr, mainDlg, parent), window_(mainDlg)
{
    AdoptHost(MakeWindowSimpleTestHost(mainDlg));
    idleStrobe_ = kStrobeSidle;
    format_->clear();
    format_->addItems(
        {QStringLiteral("Normal mode"), QStringLiteral("Random TX mode (sends random data using PN9 generator)")});
    // The list is hidden, so this index is what fixes the random mode as the selection.
    format_->setCurrentIndex(1);
    formatLabel_->hide();
    format_->hide();
}

bool CRadioSocSimpleTxPanel::PrepareRegisters()
{
    SetPreviewColors();
    const CNormalViewPage* page = SocNormalView(window_);
    // A null block tells SimpleTxRegisters that there is no Normal View register set to take the
    // deviation from.
    const std::uint8_t* block = page != nullptr && page->registerList != nullptr ? page->GetRegisterBlock() : nullptr;
    return Adopt(*this, SimpleTxRegisters(IsUnmodulated(), block, reg::DEVIATN), values_);
}

void CRadioSocSimpleTxPanel::ShowRegisterPreview()
{
    ShowPreviewText(SimpleTxPreview(values_, IsUnmodulated()));
}

vnt::io::Bytes CRadioSocSimpleTxPanel::SaveSettings()
{
    CSimpleTxSettings s;
    SaveSettings(&s);
    // The list's indexes are only 0 and 1, so the format word is set in the saved copy, not taken
    // from the selection.
    s.pktFormat = 2;
    return s.ToBytes();
}

bool CRadioSocSimpleTxPanel::IsOutsideRegisterList(std::uint32_t address) const
{
    return !InList(kSimpleTxList, address);
}

void CRadioSocSimpleTxPanel::OnStart()
{
    host_->SetUIState(UI_STATE_SIMPLE_TEST);
    const CNormalViewPage* page = SocNormalView(window_);
    // PrepareRegisters stands first in the condition so that values_ is refreshed even when the
    // page is missing.
    if (!PrepareRegisters() || page == nullptr || page->registerList == nullptr) {
        vnt::ui::MessageBeep(0xFFFFFFFF);
        return;
    }
    // In TX the slots are PKTCTRL0, the MDMCFG2 bits and DEVIATN, so slot 1 must not be read as it
    // is in RX.
    StartOnChip(*window_, *page, ManualInitCheck()->isChecked(), values_[1], values_[2], {{PKTCTRL0, values_[0]}},
                kStrobeStx);
}
