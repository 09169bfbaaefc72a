/*
 * Describes the QX6546 to the plug-in kit: its limits, menus and file layout as data, and its
 * pages, defaults, board settings and code export as overrides. One constant object serves all
 * callers, so anything that belongs to a window arrives as a parameter. Board settings are
 * returned as closures for the caller to run, while code export starts the window's job itself and
 * continues in callbacks once the registers have been read.
 */
#include "plugins/transceiver-24ghz/ui/family/qx6546family.h"

#include "devmgr/devicerecord.h"
#include "framework/registers/regviewsettings.h"
#include "platform/userdialogs.h"
#include "plugins/ezusb/ezusbchipaccess.h"
#include "plugins/kit/codeexport/exportfeed.h"
#include "plugins/kit/shell/pluginmaindlg.h"
#include "plugins/kit/shell/viewtabdlg.h"
#include "plugins/kit/shell/windowjob.h"
#include "plugins/transceiver-24ghz/core/regtable/qx6546regtable.h"
#include "plugins/transceiver-24ghz/ui/family/qx6546board.h"
#include "plugins/transceiver-24ghz/ui/pages/qx6546commandpanel.h"
#include "plugins/transceiver-24ghz/ui/pages/qx6546normalview.h"
#include "plugins/transceiver-24ghz/ui/pages/qx6546readouts.h"

namespace vnt::qx6546 {

namespace {

// Used both for the Register View's declared record size and for its row in the configuration
// records, which must agree.
constexpr std::size_t kRegisterViewRecordSize = 1312;

// Builds a settings record from its leading 32-bit words and fills the rest with zeros up to size.
// Two words take 8 bytes, and a larger record reads as zero from there on. A size smaller than the
// words would cut them off, so callers pass the panel's own kRecordSize.
vnt::io::Bytes Words(std::initializer_list<std::uint32_t> words, std::size_t size)
{
    io::RecordWriter w;
    for (std::uint32_t v : words)
        w.U32(v);
    vnt::io::Bytes b = w.data();
    b.resize(size, 0);
    return b;
}

// Gives null when the window has no Normal View or one of another type, so callers test the result
// before using it.
CQx6546NormalView* NormalViewOf(CPluginMainDlg& window)
{
    return dynamic_cast<CQx6546NormalView*>(window.NormalView());
}

} // namespace

CQx6546Family::CQx6546Family()
{
    FamilyDeclaration& d = declaration_;
    // The board page's records carry the plug-in's kind, not the chip.
    d.chipId = 0x6546;
    d.registerBase = 0x00;
    d.firstRegister = 0x00;
    // The range is inclusive: 0x00 to 0x7F is 128 addresses, the same number as stateWords below,
    // which at 2 bytes each makes 256 bytes of register state.
    d.lastRegister = 0x7F;
    d.registerViewValues = 64;
    d.registerViewRecordSize = kRegisterViewRecordSize;
    d.commandAreaHeight = CQx6546CommandPanel::kHeight;
    d.packetSpeedTitle = QStringLiteral("Packet RX/TX speed");
    // The key is the interval in milliseconds and the text its rate: 1000 / 50 gives 20 packets a
    // second, 1000 / 500 gives 2.
    d.packetSpeeds = {{50, QStringLiteral("Max 20 packets / second")},
                      {100, QStringLiteral("Max 10 packets / second")},
                      {200, QStringLiteral("Max 5 packets / second")},
                      {500, QStringLiteral("Max 2 packets / second")}};
    // Has to be one of the keys above, and equals the speed LoadDefaults sets.
    d.startPacketSpeed = 100;
    d.spiSpeedMenu = true;
    d.spiMenuTitle = QStringLiteral("SPI divider");
    d.spiChoices = {{4, QStringLiteral("CLK / 4")}, {20, QStringLiteral("CLK / 20")}};
    d.applySpiAtStart = true;
    d.selectEmMenu = true;
    d.boardByNumber = true;
    d.closeWaitsForTests = true;
    // Each panel row takes its size from the panel's own constant, the same one LoadDefaults pads
    // to, so a changed record size reaches both. Simple RX has no row because no settings are kept
    // for it here.
    d.configRecords = {{ConfigPart::Main, 0, CPluginMainDlg::kSettingsSize},
                       {ConfigPart::NormalView, 0, CQx6546NormalView::kRecordSize},
                       {ConfigPart::TestPanel, TEST_SIMPLE_TX, CSimpleTxPanel::kRecordSize},
                       {ConfigPart::TestPanel, TEST_PACKET_RX, CPacketRxPanel::kRecordSize},
                       {ConfigPart::TestPanel, TEST_PACKET_TX, CPacketTxPanel::kRecordSize},
                       {ConfigPart::TestPanel, TEST_HOP_SEQUENCE, CHopSequencePanel::kRecordSize},
                       {ConfigPart::TestPanel, TEST_FH_NETWORK, CFhNetworkPanel::kRecordSize},
                       {ConfigPart::RegisterView, 0, kRegisterViewRecordSize},
                       {ConfigPart::Notes, 0, 32768}};
    d.stateWords = 128;
    d.stateWordBytes = 2;
    d.stateFileWhole = true;
    d.registerText = RegisterTextForm::Addr8Value16;
    d.stateSaveFilterKind = QStringLiteral("configuration");
}

const CQx6546Family& CQx6546Family::Instance()
{
    // Built on the first call and then shared. C++ guarantees a single construction even if two
    // threads make that call together.
    static const CQx6546Family family;
    return family;
}

QString CQx6546Family::ModuleName() const
{
    return QStringLiteral("VNTS6546");
}

const REG_DESC_ITEM* CQx6546Family::RegisterTable() const
{
    return kRegisterTable;
}

QString CQx6546Family::DeviceTitle(const vnt_dlg_data_t& record) const
{
    return QString::number(static_cast<int>(record.deviceNumber));
}

QString CQx6546Family::DeviceIdText(const vnt_dlg_data_t& record) const
{
    // Hexadecimal with at least four digits, unlike the decimal title: board 26 shows as 001A here
    // and as 26 there.
    return QString::asprintf("Device ID: %04X", static_cast<unsigned>(record.deviceNumber));
}

void CQx6546Family::AttachDevice(CPluginMainDlg&, vnt_dlg_data_t& record, std::unique_ptr<CChipAccess>& chip,
                                 std::unique_ptr<CBoardAccess>& board) const
{
    ezusb::AttachEzUsbBoard(record, ezusb::kQx6546Calls, chip, board);
}

// NormalViewOf depends on this exact type. With another class its cast would fail, and the
// defaults and the export would skip the Normal View.
CKitNormalView* CQx6546Family::CreateNormalView(CPluginMainDlg* window, QWidget* parent) const
{
    return new CQx6546NormalView(window, parent);
}

CRegisterViewCommandPanel* CQx6546Family::CreateCommandPanel(CPluginMainDlg* window, QWidget* parent) const
{
    return new CQx6546CommandPanel(window, parent);
}

CStatusReadouts* CQx6546Family::CreateStatusReadouts(CPluginMainDlg* window, QWidget* parent) const
{
    return new CQx6546Readouts(window, parent);
}

// The panels are reached through the Normal View, so without one only the packet speed and the
// command panel's part are set.
void CQx6546Family::LoadDefaults(CPluginMainDlg& window, CRegisterViewSettings& registerView) const
{
    window.SetPacketTxSpeed(100);
    if (CQx6546NormalView* nv = NormalViewOf(window)) {
        nv->LoadSettings(Words({20, 2433, 0, 0, 0, 0, 1, 60, 11, 0}, CQx6546NormalView::kRecordSize));
        nv->SimpleTx()->LoadSettings(Words({0, 0}, CSimpleTxPanel::kRecordSize));
        nv->PacketRx()->LoadSettings(Words({3, 1, 0, 252, 100, 1}, CPacketRxPanel::kRecordSize));
        nv->PacketTx()->LoadSettings(Words({2, 3, 1, 0, 30, 100, 0}, CPacketTxPanel::kRecordSize));
        nv->HopSequence()->LoadSettings(Words({42, 1, 80, 5}, CHopSequencePanel::kRecordSize));
        // The network node defaults to the board number: board 3 starts as node 3. A calculation
        // window has no board and passes -1, which DefaultRecord turns into node 0.
        nv->FhNetwork()->LoadSettings(CFhNetworkPanel::DefaultRecord(
            window.Record()->calcOnly != 0 ? -1 : static_cast<int>(window.Record()->deviceNumber)));
        // Comes last so that the calculation sees the settings of the view and all its panels.
        nv->Recalculate();
    }
    registerView.panelPart = CQx6546CommandPanel::DefaultPart();
}

// The Normal View learns the divider at once, but the board only when the caller runs the returned
// closure. The view needs it because the test set-ups write MAP_SPI again.
BoardExchange CQx6546Family::ApplySpiChoice(CPluginMainDlg& window, std::uint32_t value) const
{
    if (CQx6546NormalView* nv = NormalViewOf(window))
        nv->SetSpiDivider(value);
    return [board = BoardOf(window), value] { WriteMapBytes(board, {{MAP_SPI, static_cast<std::uint8_t>(value)}}); };
}

BoardExchange CQx6546Family::ApplyEm(CPluginMainDlg& window, std::uint32_t em) const
{
    return [board = BoardOf(window), em] { WriteMapBytes(board, {{MAP_EM, static_cast<std::uint8_t>(em)}}); };
}

void CQx6546Family::ExportCode(CPluginMainDlg& window) const
{
    CQx6546NormalView* nv = NormalViewOf(window);
    if (!nv)
        return;
    // Runs on every path, since it brings the block up to date, but its result decides only the
    // export without a board.
    const bool valid = nv->PrepareRegisters();
    // Shared by both sources of values. The array is indexed by register address, so any one-byte
    // address fits, and only the low 16 bits of an entry are exported.
    const auto feedValues = [w = &window, nv](const std::array<std::uint32_t, 256>& values) {
        const REG_DESC_ITEM* table = w->GetRegisterTable();
        pluginexport::ExportFeed feed;
        for (const std::uint8_t address : {REG_FSDIV, REG_MANAND, REG_MDMCTRL, REG_MDMTST0, REG_MDMTST1, REG_FSMTC,
                                           REG_FREND, REG_IOCFG, REG_GRMDM, REG_GRDEC, REG_LMTST})
            feed.registers.push_back({GetRegisterName(table, address), GetRegisterHelp(table, address), address, 1,
                                      values[address] & 0xFFFF, 2});
        feed.summary = CodeExportSummary(nv->Inputs());
        feed.chipType = "6546";
        pluginexport::RunCodeExport(feed);
    };
    if (window.Record()->calcOnly != 0 || !window.GetChipAccess()) {
        // Without a board the values are the Normal View's; invalid inputs leave nothing to export.
        if (!valid) {
            vnt::ui::MessageBeep(0xFFFFFFFF);
            return;
        }
        // The zeros never reach the export: NormalViewWrites fills the same eleven addresses that
        // feedValues reads.
        std::array<std::uint32_t, 256> values{};
        for (const RegisterWrite& w : NormalViewWrites(*nv->Block(), nv->Block()->grmdm))
            values[w.address] = w.value;
        feedValues(values);
        return;
    }
    // The chip is brought up to date and read back on the window's job; the export follows with
    // what was read.
    const auto feedRead = [w = &window, feedValues] { feedValues(w->readValues); };
    // On the Register View tab the user's register values are written, not the Normal View's,
    // which would otherwise replace them.
    if (window.ViewTabs() && window.ViewTabs()->CurrentTab() == VIEW_TAB_REGISTER) {
        window.StartWriteAll(feedRead);
        return;
    }
    // The empty command makes this a plain read-back. feedRead looks at readValues only when it is
    // called, so it exports the fresh values and not those present when the export began.
    const auto readAndExport = [w = &window, feedRead] { w->RunRegisterCommand({}, feedRead); };
    // The read-back is passed on as the continuation, so that it follows the reset and the writes.
    nv->ResetAndWrite(readAndExport);
    // Invalid Normal View inputs write nothing: the chip's registers are exported as they are.
    if (!window.Job()->Running())
        readAndExport();
}

QString CQx6546Family::RevisionChips() const
{
    return QStringLiteral("QX6546");
}

std::vector<RevisionBlock> CQx6546Family::RevisionHistory() const
{
    return {{QStringLiteral("1.0.0"),
             {QStringLiteral("- ADD: Normal View with simple RX and TX, packet RX and TX and hop sequence tests."),
              QStringLiteral("- ADD: Register View with command strobes, chip reset, board pins and the FIFO.")}}};
}

} // namespace vnt::qx6546
