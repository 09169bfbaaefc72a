#include "plugins/ieee802154-transceiver2/ui/family/qx6592family.h"

#include "devmgr/devicerecord.h"
#include "framework/registers/regviewsettings.h"
#include "plugins/ieee802154-transceiver/core/ieee802154/fifo.h"
#include "plugins/ieee802154-transceiver2/core/regtable/qx6592regtable.h"
#include "plugins/ieee802154-transceiver2/ui/family/qx6592access.h"
#include "plugins/ieee802154-transceiver2/ui/pages/qx6592commandpanel.h"
#include "plugins/ieee802154-transceiver2/ui/pages/qx6592memoryview.h"
#include "plugins/ieee802154-transceiver2/ui/pages/qx6592normalview.h"
#include "plugins/ieee802154-transceiver2/ui/pages/qx6592readouts.h"
#include "plugins/kit/shell/pluginmaindlg.h"
#include "plugins/kit/shell/viewtabdlg.h"

namespace vnt::qx6592 {

namespace {
constexpr std::size_t kMainRecordSize = 8;
constexpr std::size_t kTxTestModeRecordSize = 4;
constexpr std::size_t kPacketRxRecordSize = 24;
constexpr std::size_t kPacketTxRecordSize = 144;
constexpr std::size_t kRegisterViewRecordSize = 1296;
constexpr std::size_t kNotesRecordSize = 32768;
// The test panels' records, kept by the family until its test panels hold them.
constexpr std::size_t kTestRecordSizes[3] = {kTxTestModeRecordSize, kPacketRxRecordSize, kPacketTxRecordSize};
} // namespace

CQx6592Family::CQx6592Family()
{
    FamilyDeclaration& d = declaration_;
    d.registerBase = 0x00;
    d.firstRegister = kFirstRegister;
    d.lastRegister = kLastRegister;
    d.firstExtra = kFirstExtra;
    d.lastExtra = kLastExtra;
    d.wideAddresses = true;
    d.registerViewValues = 256;
    d.registerViewRecordSize = kRegisterViewRecordSize;
    d.commandAreaHeight = CCommandPanel::kHeight;
    d.extraViewTabs = {{QStringLiteral("Memory View"), QStringLiteral("QX6592 RAM+FIFO control/monitor.")}};
    d.packetSpeedTitle = QStringLiteral("Packet RX/TX speed");
    d.packetSpeeds = {{50, QStringLiteral("Max 20 packets /second")},
                      {100, QStringLiteral("Max 10 packets / second")},
                      {200, QStringLiteral("Max 5 packets / second")},
                      {500, QStringLiteral("Max 2 packets / second")}};
    d.startPacketSpeed = 100;
    d.spiSpeedMenu = true;
    d.spiChoices = {{0, QStringLiteral("Fast speed")}, {0x100, QStringLiteral("Slow speed")}};
    d.fullReadUsesSecondSpiChoice = true;
    d.selectEmMenu = false;
    d.configRecords = {{ConfigPart::Main, 0, kMainRecordSize},
                       {ConfigPart::NormalView, 0, kNormalViewRecordSize},
                       {ConfigPart::Family, 0, kTxTestModeRecordSize},
                       {ConfigPart::Family, 1, kPacketRxRecordSize},
                       {ConfigPart::Family, 2, kPacketTxRecordSize},
                       {ConfigPart::RegisterView, 0, kRegisterViewRecordSize},
                       {ConfigPart::ViewTab, 0, ieee802154::kMemoryViewRecordSize},
                       {ConfigPart::Notes, 0, kNotesRecordSize}};
    d.stateWords = 128;
    d.stateWordBytes = 4;
    d.registerText = RegisterTextForm::Addr16Value8;
}

const CQx6592Family& CQx6592Family::Instance()
{
    static const CQx6592Family family;
    return family;
}

QString CQx6592Family::ModuleName() const
{
    return QStringLiteral("VNTS6592");
}

const REG_DESC_ITEM* CQx6592Family::RegisterTable() const
{
    return kRegisterTable;
}

void CQx6592Family::AttachDevice(vnt_dlg_data_t& record, std::unique_ptr<CChipAccess>& chip,
                                 std::unique_ptr<CBoardAccess>& board) const
{
    CPluginFamily::AttachDevice(record, chip, board);
    PowerUpChip(board.get());
}

CKitNormalView* CQx6592Family::CreateNormalView(CPluginMainDlg* window, QWidget* parent) const
{
    return new CQx6592NormalView(window, parent);
}

CRegisterViewCommandPanel* CQx6592Family::CreateCommandPanel(CPluginMainDlg* window, QWidget* parent) const
{
    return new CCommandPanel(window, parent);
}

CStatusReadouts* CQx6592Family::CreateStatusReadouts(CPluginMainDlg* window, QWidget* parent) const
{
    return new CQx6592Readouts(window, parent);
}

CPluginPanel* CQx6592Family::CreateViewTab(int index, CPluginMainDlg* window, QWidget* parent) const
{
    return index == 0 ? new CMemoryViewPage(window, parent) : nullptr;
}

void CQx6592Family::LoadDefaults(CPluginMainDlg& window, CRegisterViewSettings& registerView) const
{
    // Both pin boxes checked, the rest of the panel's part zero.
    registerView.panelPart.assign(registerView.recordSize - CRegisterViewSettings::kHeadSize, 0);
    if (registerView.panelPart.size() >= CCommandPanel::kVregEnOffset + 4) {
        registerView.panelPart[CCommandPanel::kResetNOffset] = 1;
        registerView.panelPart[CCommandPanel::kVregEnOffset] = 1;
    }
    if (CKitNormalView* nv = window.NormalView()) {
        // 2405 MHz, power item 4, channel item 0, test tab 0, no range extender, High Gain Mode.
        const std::int32_t defaults[6] = {2405, 4, 0, 0, 0, 1};
        vnt::io::Bytes record(kNormalViewRecordSize, 0);
        for (std::size_t i = 0; i < 6; ++i)
            for (std::size_t b = 0; b < 4; ++b)
                record[i * 4 + b] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(defaults[i]) >> (8 * b));
        nv->LoadSettings(record);
    }
    if (CPluginPanel* memory = window.ViewTabs() ? window.ViewTabs()->ExtraPage(0) : nullptr)
        memory->LoadSettings(ieee802154::EncodeMemoryViewRecord({}));
}

vnt::io::Bytes CQx6592Family::SaveFamilyRecord(CPluginMainDlg&, int index) const
{
    return vnt::io::Bytes(kTestRecordSizes[index >= 0 && index < 3 ? index : 0], 0);
}

void CQx6592Family::LoadFamilyRecord(CPluginMainDlg&, int, const vnt::io::Bytes&) const {}

QString CQx6592Family::RevisionChips() const
{
    return QStringLiteral("QX6592");
}

std::vector<RevisionBlock> CQx6592Family::RevisionHistory() const
{
    return {{QStringLiteral("1.0.0"),
             {QStringLiteral("- ADD: Register View with command strobes, chip reset, board pins and instruction line."),
              QStringLiteral("- ADD: Memory View of the RAM and FIFOs."),
              QStringLiteral("- ADD: Status panel with radio state, RSSI and lock.")}}};
}

} // namespace vnt::qx6592
