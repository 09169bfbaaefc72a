/*
 * Describes this chip family to the generic plug-in window and builds its family-specific parts.
 * One shared constant object holds the declaration, and the methods work on the window or record
 * passed in. AttachDevice decides whether there is a chip to talk to, and OnWindowOpened later
 * acts on that: it starts the clock or closes the window. LoadDefaults fills the views from the
 * chip's profile, and ExportCode hands BuildSocCodeExport to the shared exporter.
 */
#include "plugins/radio-soc/ui/family/radiosocfamily.h"

#include <algorithm>
#include <cstdio>

#include "boards/debug/koraldebugif.h"
#include "boards/koralchip.h"
#include "boards/koraleb.h"
#include "devmgr/devicerecord.h"
#include "framework/registers/regviewsettings.h"
#include "platform/messages.h"
#include "platform/userdialogs.h"
#include "plugins/kit/shell/hostaccess.h"
#include "plugins/kit/shell/pluginmaindlg.h"
#include "plugins/radio-soc/core/profile/socprofiles.h"
#include "plugins/radio-soc/core/regtable/regtable.h"
#include "plugins/radio-soc/core/settings/panelrecords.h"
#include "plugins/radio-soc/ui/codeexport/soccodeexport.h"
#include "plugins/radio-soc/ui/commandpanel/soccommandpanel.h"
#include "plugins/radio-soc/ui/family/radioaccess.h"
#include "plugins/radio-soc/ui/family/recordpages.h"
#include "plugins/radio-soc/ui/normalview/socnormalview.h"
#include "plugins/subghz/core/calc/rfcalc.h"
#include "plugins/subghz/ui/codeexport/plugincodeexport.h"
#include "plugins/subghz/ui/normalview/normalviewpage.h"

using namespace vnt::radiosoc;

namespace {

// The value of WM_CLOSE in the Windows API.
constexpr unsigned kWmClose = 0x0010;
constexpr std::uint8_t kStatusLocked = 0x04;
const QString kProduct = QStringLiteral("Vantrel\u00AE Studio");

FamilyDeclaration MakeDeclaration()
{
    FamilyDeclaration d;
    d.registerBase = kRegisterBase;
    d.firstRegister = kRegisterBase;
    d.lastRegister = kLastRegister;
    d.wideAddresses = true;
    d.valueCount = 256;
    d.versionRegister = kVersionRegister;
    d.writeAllPrologue = kWriteAllPrologue;
    d.splitterStart = 250;
    d.commandAreaHeight = 180;
    d.packetSpeedTitle = QStringLiteral("Packet RX/TX speed");
    // The numbers are the milliseconds between packets: 1000 / 50 gives 20 per second.
    d.packetSpeeds = {{50, QStringLiteral("Max 20 packets / second")},
                      {100, QStringLiteral("Max 10 packets / second")},
                      {200, QStringLiteral("Max 5 packets / second")},
                      {500, QStringLiteral("Max 2 packets / second")}};
    // Matches the entry for 10 packets per second.
    d.startPacketSpeed = 100;
    // The sizes describe raw records, so a change to a record's layout must be matched by its size
    // constant.
    d.configRecords = {
        {ConfigPart::Main, 0, kMainRecordSize},
        {ConfigPart::NormalView, 0, CNormalViewSettings::kSize},
        {ConfigPart::TestPanel, RADIOSOC_TAB_SIMPLE_RX, kSimpleRxRecordSize},
        {ConfigPart::TestPanel, RADIOSOC_TAB_SIMPLE_TX, kSimpleTxRecordSize},
        {ConfigPart::TestPanel, RADIOSOC_TAB_PACKET_RX, kPacketRxRecordSize},
        {ConfigPart::TestPanel, RADIOSOC_TAB_PACKET_TX, kPacketTxRecordSize},
        {ConfigPart::TestPanel, RADIOSOC_PANEL_PER, kPerRecordSize},
        {ConfigPart::RegisterView, 0, kRegisterViewRecordSize},
        {ConfigPart::Notes, 0, kNotesRecordSize},
    };
    d.registerViewValues = 256;
    d.registerViewRecordSize = kRegisterViewRecordSize;
    d.stateWords = 64;
    d.stateWordBytes = 4;
    d.registerText = RegisterTextForm::Addr16Value8;
    return d;
}

// The board names the communication message gives: the Vantrel04EB for its board type, else the
// Vantrel05EB.
const char* BoardName(const vnt_dlg_data_t& record)
{
    return record.ebInfo.ebType == 0x7302 ? "Vantrel04EB" : "Vantrel05EB";
}

} // namespace

CRadioSocFamily::CRadioSocFamily() : declaration_(MakeDeclaration()) {}

QString CRadioSocFamily::ModuleName() const
{
    return QStringLiteral("VNTS7318");
}

const REG_DESC_ITEM* CRadioSocFamily::RegisterTable() const
{
    return kRegisterTable;
}

void CRadioSocFamily::PatchRegisterTable(REG_DESC_ITEM* table, std::uint32_t chipId) const
{
    // Fully qualified to name the free function that does the work for this chip id.
    vnt::radiosoc::PatchRegisterTableForChip(table, chipId);
}

void CRadioSocFamily::AttachDevice(CPluginMainDlg& window, vnt_dlg_data_t& record, std::unique_ptr<CChipAccess>& chip,
                                   std::unique_ptr<CBoardAccess>& board) const
{
    // Without a board both pointers stay as they were passed in, and OnWindowOpened then finds no
    // chip.
    if (record.pEb == nullptr)
        return;
    // The board is set up before the chip is tried, so it remains usable when the chip does not
    // answer.
    board = std::make_unique<CUsbBoardAccess>(record.pEb);
    board->SetBoardMode(0);
    CKoralChip* koralChip = record.pEb->GetChip();
    // The chip object of these chips is its debug interface too.
    CKoralDebugIf* debugIf = dynamic_cast<CKoralDebugIf*>(koralChip);
    // A failed reset is reported and leaves no chip access, but the board still gets its display
    // text below. A chip object that isn't a debug interface skips both branches in silence, with
    // the same result.
    if (debugIf != nullptr && !debugIf->Reset(1)) {
        debugIf = nullptr;
        const char* name = BoardName(record);
        vnt::ui::MessageBox(&window,
                            QString::asprintf("Problem with communication between PC and %s!\nRestart %s!.\nSee user "
                                              "manual for detailed description.",
                                              name, name),
                            kProduct, vnt::ui::MB_OK | vnt::ui::MB_ICONERROR);
    } else if (debugIf != nullptr) {
        std::uint8_t status = 0;
        // An unreadable status leaves no chip, and the board without its text.
        if (!debugIf->ReadStatus(&status))
            return;
        if (status & kStatusLocked) {
            // Asks first because erasing loses the program in flash. Chip access is created below
            // whichever answer is given.
            const int answer = vnt::ui::MessageBox(
                &window, QStringLiteral("Chip locked.\r\nDo you want to erase flash to unlock the chip?"), kProduct,
                vnt::ui::MB_OKCANCEL);
            if (answer == vnt::ui::IDOK)
                debugIf->EraseFlash();
        }
        chip = std::make_unique<CUsbChipAccess>(koralChip);
    }
    // The fixed text takes 23 characters, so even an eight-digit id and the terminator fit in 32
    // bytes. Shorter ids are padded: 0x12 shows as 0012.
    char text[32];
    std::snprintf(text, sizeof text, "Vantrel Studio\n    DID %04X", record.ebInfo.deviceId);
    board->SetDisplayText(text);
}

CKitNormalView* CRadioSocFamily::CreateNormalView(CPluginMainDlg* window, QWidget* parent) const
{
    return CreateSocNormalView(window, parent);
}

CRegisterViewCommandPanel* CRadioSocFamily::CreateCommandPanel(CPluginMainDlg* window, QWidget* parent) const
{
    return CreateSocCommandPanel(window, parent);
}

CStatusReadouts* CRadioSocFamily::CreateStatusReadouts(CPluginMainDlg* window, QWidget* parent) const
{
    // The cast is unchecked, so the parent must really be a CChipStatusPanel.
    return new CRadioSocReadouts(window, static_cast<CChipStatusPanel*>(parent));
}

void CRadioSocFamily::LoadDefaults(CPluginMainDlg& window, CRegisterViewSettings& registerView) const
{
    const std::uint32_t chip = window.Record()->chipId;
    // With another kind of Normal View, or none, just the PATABLE bytes at the end are set.
    if (auto* nv = dynamic_cast<CNormalViewPage*>(window.NormalView())) {
        const vnt::rf::RfChipProfile& profile = GetSocProfile(chip);
        CNormalViewSettings defaults = vnt::rf::DefaultNormalViewSettings(profile, window.ReadChipRevision());
        // Worked out after the other defaults because it is calculated from them. A negative
        // offset is kept as its 32-bit pattern: -74 becomes 0xFFFFFFB6.
        defaults.reserved4 = static_cast<std::uint32_t>(vnt::rf::GetRssiOffset(defaults, profile));
        nv->LoadSettings(defaults);
        // The order must follow the panel numbers, because the loop pairs records[i] with
        // GetTestPanel(i). A new panel needs its record here, or the loop would run past the end.
        const std::vector<std::uint8_t> records[] = {DefaultSimpleRxRecord(), DefaultSimpleTxRecord(),
                                                     DefaultPacketRxRecord(), DefaultPacketTxRecord(),
                                                     DefaultPerRecord()};
        for (int i = 0; i < RADIOSOC_PANEL_COUNT; ++i)
            nv->GetTestPanel(i)->LoadSettings(records[i].data(), records[i].size());
    }
    // The command panel's PATABLE bytes: those of the default output power, ramped.
    vnt::rf::DefaultPaTable(GetSocProfile(chip), registerView.paTable.data());
}

int CRadioSocFamily::ChipRevision(CPluginMainDlg& window, const ChipVersion& read) const
{
    // A negative version means none was read, while 0 counts as a real revision. The profile's
    // value then keeps the window usable without a device.
    return read.version >= 0 ? static_cast<int>(read.version)
                             : GetSocProfile(window.Record()->chipId).revisionWithoutDevice;
}

int CRadioSocFamily::LostRevision(std::uint32_t chipId) const
{
    return GetSocProfile(chipId).revisionWithoutDevice;
}

void CRadioSocFamily::OnWindowOpened(CPluginMainDlg& window) const
{
    // A calculation window needs no chip, so it must neither run the clock set-up nor be closed
    // below.
    if (window.Record()->calcOnly)
        return;
    if (window.GetChipAccess() != nullptr) {
        // The Normal View's start and the command panel's each run the clock set-up; the window
        // takes no input while their pauses pass.
        std::vector<ChipStep> steps = kClockSetUp;
        // Copies from the constant, not from steps itself, whose iterators could become invalid
        // while it grows. The result is eight steps with two pauses of 700 ms.
        steps.insert(steps.end(), kClockSetUp.begin(), kClockSetUp.end());
        RunChipSequence(window, std::move(steps));
        return;
    }
    window.SetUIState(UI_STATE_NO_DEVICE);
    // Posted so that the close is handled after this call has returned, not while the window is
    // still opening.
    vnt::PostMessage(&window, kWmClose);
}

void CRadioSocFamily::ExportCode(CPluginMainDlg& window) const
{
    // The builder is passed as a function: the shared exporter gathers the values, and this family
    // decides which registers they become.
    vnt::pluginexport::ExportCode(window, GetSocProfile(window.Record()->chipId), BuildSocCodeExport);
}

QString CRadioSocFamily::RevisionChips() const
{
    return QStringLiteral("QX7318, QX7319, QX8238 and QX8241");
}

const CRadioSocFamily& CRadioSocFamily::Instance()
{
    // Created on the first call, not at load time, because the declaration copies
    // kWriteAllPrologue from another file, and the order in which globals of different files are
    // initialised is not fixed. The callers get a reference to the same object, which lives until
    // the module ends.
    static const CRadioSocFamily family;
    return family;
}
