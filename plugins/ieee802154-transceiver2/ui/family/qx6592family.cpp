/*
 * Describes the QX6592 to the plug-in kit and builds its pages. The constructor fills one
 * declaration with register ranges, menus and file layouts, and the kit reads it through a single
 * shared, constant instance, so nothing belonging to one window may be kept here. The create
 * methods make the widgets for a given window, and the defaults are loaded into those widgets
 * afterwards. Test tab numbers and the index of the Memory View tie the declaration, the create
 * methods and the defaults together, so they have to change together.
 */
#include "plugins/ieee802154-transceiver2/ui/family/qx6592family.h"

#include "devmgr/devicerecord.h"
#include "framework/registers/regviewsettings.h"
#include "plugins/ieee802154-soc/ui/pages/socpackettests.h"
#include "plugins/ieee802154-transceiver2/core/regtable/qx6592regtable.h"
#include "plugins/ieee802154-transceiver2/ui/family/qx6592access.h"
#include "plugins/ieee802154-transceiver2/ui/family/qx6592codeexport.h"
#include "plugins/ieee802154-transceiver2/ui/pages/qx6592commandpanel.h"
#include "plugins/ieee802154-transceiver2/ui/pages/qx6592memoryview.h"
#include "plugins/ieee802154-transceiver2/ui/pages/qx6592normalview.h"
#include "plugins/ieee802154-transceiver2/ui/pages/qx6592readouts.h"
#include "plugins/ieee802154-transceiver2/ui/pages/qx6592testpanels.h"
#include "plugins/ieee802154/core/fifo.h"
#include "plugins/kit/shell/pluginmaindlg.h"
#include "plugins/kit/shell/viewtabdlg.h"

namespace vnt::qx6592 {

namespace {
constexpr std::size_t kMainRecordSize = 8;
constexpr std::size_t kRegisterViewRecordSize = 1296;
constexpr std::size_t kNotesRecordSize = 32768;

} // namespace

CQx6592Family::CQx6592Family()
{
    FamilyDeclaration& d = declaration_;
    d.registerBase = 0x00;
    // The two ranges leave a gap: 0x63-0x79 belongs to neither.
    d.firstRegister = kFirstRegister;
    d.lastRegister = kLastRegister;
    d.firstExtra = kFirstExtra;
    d.lastExtra = kLastExtra;
    d.wideAddresses = true;
    d.registerViewValues = 256;
    d.registerViewRecordSize = kRegisterViewRecordSize;
    d.commandAreaHeight = CCommandPanel::kHeight;
    // This is extra tab 0; CreateViewTab, the ViewTab configuration record and LoadDefaults rely
    // on that index.
    d.extraViewTabs = {{QStringLiteral("Memory View"), QStringLiteral("QX6592 RAM+FIFO control/monitor.")}};
    d.packetSpeedTitle = QStringLiteral("Packet RX/TX speed");
    // 1000 divided by the key gives the rate in the label: 50 gives 20 packets per second, 500
    // gives 2.
    d.packetSpeeds = {{50, QStringLiteral("Max 20 packets /second")},
                      {100, QStringLiteral("Max 10 packets / second")},
                      {200, QStringLiteral("Max 5 packets / second")},
                      {500, QStringLiteral("Max 2 packets / second")}};
    // Has to be one of the keys above; 100 selects 10 packets per second.
    d.startPacketSpeed = 100;
    d.spiSpeedMenu = true;
    d.spiChoices = {{0, QStringLiteral("Fast speed")}, {0x100, QStringLiteral("Slow speed")}};
    d.fullReadUsesSecondSpiChoice = true;
    d.selectEmMenu = false;
    // The second value tells apart records of the same part: for test panels it is the tab number
    // under which CreateNormalView installs the panel. The sizes are fixed, so changing one
    // changes the layout of the configuration.
    d.configRecords = {{ConfigPart::Main, 0, kMainRecordSize},
                       {ConfigPart::NormalView, 0, kNormalViewRecordSize},
                       {ConfigPart::TestPanel, TEST_TAB_TX_MODES, ieee802154::kTxTestModeRecordBytes},
                       {ConfigPart::TestPanel, TEST_TAB_PACKET_RX, ieee802154soc::kPacketRxRecordSize},
                       {ConfigPart::TestPanel, TEST_TAB_PACKET_TX, ieee802154soc::kPacketTxRecordSize},
                       {ConfigPart::RegisterView, 0, kRegisterViewRecordSize},
                       {ConfigPart::ViewTab, 0, ieee802154::kMemoryViewRecordSize},
                       {ConfigPart::Notes, 0, kNotesRecordSize}};
    // 128 words of 4 bytes come to 512 bytes, with as many words as the 0x00-0x7F space has
    // addresses.
    d.stateWords = 128;
    d.stateWordBytes = 4;
    d.stateFileWhole = true;
    d.registerText = RegisterTextForm::Addr16Value8;
    d.registerTextTabs = 1;
}

const CQx6592Family& CQx6592Family::Instance()
{
    // Built on the first call and then shared; the language guarantees a single construction even
    // with several threads.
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

void CQx6592Family::AttachDevice(CPluginMainDlg& window, vnt_dlg_data_t& record, std::unique_ptr<CChipAccess>& chip,
                                 std::unique_ptr<CBoardAccess>& board) const
{
    // The base call goes first because it receives the board pointer by reference and may set it;
    // powering up before it could miss the board. A null board is ignored by PowerUpChip.
    CPluginFamily::AttachDevice(window, record, chip, board);
    PowerUpChip(board.get());
}

CKitNormalView* CQx6592Family::CreateNormalView(CPluginMainDlg* window, QWidget* parent) const
{
    // The page has to exist before its packet panels, which take their register sets from it. The
    // TX modes tab gets no panel here.
    auto* page = new CQx6592NormalView(window, parent);
    page->SetTestPanel(TEST_TAB_PACKET_RX,
                       new ieee802154soc::CSocPacketRxPanel(window, page, Qx6592PacketRadio(), page->RxRegisters()));
    page->SetTestPanel(TEST_TAB_PACKET_TX,
                       new ieee802154soc::CSocPacketTxPanel(window, page, Qx6592PacketRadio(), page->TxRegisters()));
    return page;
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
    // The last box is a four-byte value at offset 216, so the part needs at least 220 bytes; a
    // shorter one stays all zero. Setting the lowest byte to 1 is enough, since PinValue reads the
    // value little-endian. Checked boxes match the pins after AttachDevice, which leaves both
    // high.
    if (registerView.panelPart.size() >= CCommandPanel::kVregEnOffset + 4) {
        registerView.panelPart[CCommandPanel::kResetNOffset] = 1;
        registerView.panelPart[CCommandPanel::kVregEnOffset] = 1;
    }
    if (CKitNormalView* nv = window.NormalView()) {
        nv->LoadSettings(Encode(NormalViewRecord{}));
        // The position in this array is the tab number, because the loop below gives tests[tab] to
        // the panel of the same tab. A new test tab needs its entry at the matching place.
        const vnt::io::Bytes tests[kTestTabCount] = {vnt::io::Bytes(ieee802154::kTxTestModeRecordBytes, 0),
                                                     ieee802154soc::Encode(ieee802154soc::PacketRxRecord{}),
                                                     ieee802154soc::Encode(ieee802154soc::PacketTxRecord{})};
        // Tabs without a panel are skipped.
        for (int tab = 0; tab < kTestTabCount; ++tab)
            if (CPluginPanel* panel = nv->GetTestPanel(tab))
                panel->LoadSettings(tests[tab]);
    }
    // The tab control may not exist, in which case the Memory View gets no defaults.
    if (CPluginPanel* memory = window.ViewTabs() ? window.ViewTabs()->ExtraPage(0) : nullptr)
        memory->LoadSettings(ieee802154::EncodeMemoryViewRecord({}));
}

void CQx6592Family::ExportCode(CPluginMainDlg& window) const
{
    ExportQx6592Code(window);
}

QString CQx6592Family::RevisionChips() const
{
    return QStringLiteral("QX6592");
}

std::vector<RevisionBlock> CQx6592Family::RevisionHistory() const
{
    return {{QStringLiteral("1.0.0"),
             {QStringLiteral("- ADD: Normal View with the QX7386 range extender, TX test modes."),
              QStringLiteral("- ADD: Configuration, state and register files, code export."),
              QStringLiteral("- ADD: Register View with command strobes, chip reset, board pins and instruction line."),
              QStringLiteral("- ADD: Memory View of the RAM and FIFOs."),
              QStringLiteral("- ADD: Status panel with radio state, RSSI and lock.")}}};
}

} // namespace vnt::qx6592
