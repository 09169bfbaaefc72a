/*
 * Describes the QX6559 to the plug-in framework: one shared constant object holds the declaration,
 * and its methods build the pages, set defaults, save and load the pins record and export code.
 * State belongs to the window passed in, not to the family. Board work started by a menu, a state
 * save or an export runs as a window job, with a callback where something must follow, while the
 * module and divider writes at window opening go at once. The Normal View and the command panel
 * are looked up on use and may be absent, so callers test the pointers.
 */
#include "plugins/ieee802154-transceiver/ui/family/qx6559family.h"

#include <QAction>
#include <QActionGroup>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <array>
#include <memory>

#include "devmgr/devicerecord.h"
#include "framework/controls/dialogs.h"
#include "framework/registers/regviewsettings.h"
#include "platform/userdialogs.h"
#include "plugins/ezusb/ezusbchipaccess.h"
#include "plugins/ieee802154-transceiver/core/calc/qx6559calc.h"
#include "plugins/ieee802154-transceiver/core/calc/qx6559records.h"
#include "plugins/ieee802154-transceiver/core/regtable/qx6559regtable.h"
#include "plugins/ieee802154-transceiver/ui/family/qx6559access.h"
#include "plugins/ieee802154-transceiver/ui/pages/memoryviewpage.h"
#include "plugins/ieee802154-transceiver/ui/pages/qx6559commandpanel.h"
#include "plugins/ieee802154-transceiver/ui/pages/qx6559normalview.h"
#include "plugins/ieee802154-transceiver/ui/pages/qx6559panels.h"
#include "plugins/ieee802154-transceiver/ui/pages/qx6559readouts.h"
#include "plugins/kit/codeexport/exportfeed.h"
#include "plugins/kit/files/familylayout.h"
#include "plugins/kit/files/filecommands.h"
#include "plugins/kit/files/statefile.h"
#include "plugins/kit/shell/pluginmaindlg.h"
#include "plugins/kit/shell/viewtabdlg.h"

namespace vnt::qx6559 {

namespace {
const QString kProduct = QStringLiteral("Vantrel\u00AE Studio");
// The Register View record: the kit's head (rows, 256 value slots, scroll position), 16 unused
// bytes, then the RESET_N and VREG_EN boxes.
constexpr std::size_t kPinsOffset = 1092;
// The loop index k picks from this array and from the captions alike, so both must stay in the
// same order.
constexpr int kSpiDividers[2] = {4, 20};
constexpr const char* kSpiCaptions[2] = {"CLK / 4", "CLK / 20"};

CQx6559CommandPanel* CommandPanel(CPluginMainDlg& window)
{
    CRegisterViewPage* page = window.RegisterView();
    return page ? dynamic_cast<CQx6559CommandPanel*>(page->CommandPanel()) : nullptr;
}

CQx6559NormalView* NormalView(CPluginMainDlg& window)
{
    return dynamic_cast<CQx6559NormalView*>(window.NormalView());
}
} // namespace

CQx6559Family::CQx6559Family()
{
    FamilyDeclaration& d = declaration_;
    // The board page's records carry the plug-in's kind, not the chip.
    d.chipId = 0x6559;
    d.registerBase = 0x00;
    d.firstRegister = 0x00;
    // 0x00 to 0x7F is 128 addresses, the same number of words that stateWords gives a saved state.
    d.lastRegister = 0x7F;
    d.commandAreaHeight = CQx6559CommandPanel::kHeight;
    // This entry is extra tab 0, the index that CreateViewTab, LoadDefaults and the ViewTab record
    // below use.
    d.extraViewTabs = {{QStringLiteral("Memory View"), QStringLiteral("QX6559 RAM+FIFO control/monitor.")}};
    d.packetSpeedTitle = QStringLiteral("Packet RX/TX speed");
    // The first number is a packet interval in milliseconds: 1000 / 50 gives the 20 packets of its
    // caption, 1000 / 500 gives 2.
    d.packetSpeeds = {{50, QStringLiteral("Max 20 packets / second")},
                      {100, QStringLiteral("Max 10 packets / second")},
                      {200, QStringLiteral("Max 5 packets / second")},
                      {500, QStringLiteral("Max 2 packets / second")}};
    // Selects the row of 10 packets per second; LoadDefaults sets the same value, so change both
    // together.
    d.startPacketSpeed = 100;
    d.spiSpeedMenu = false;
    d.selectEmMenu = true;
    d.configRecords = {{ConfigPart::Main, 0, kMainRecordSize},
                       {ConfigPart::NormalView, 0, kNormalViewRecordSize},
                       {ConfigPart::TestPanel, TEST_TAB_TX_MODES, kTxTestModeRecordSize},
                       {ConfigPart::TestPanel, TEST_TAB_PACKET_RX, kPacketRxRecordSize},
                       {ConfigPart::TestPanel, TEST_TAB_PACKET_TX, kPacketTxRecordSize},
                       {ConfigPart::Family, 0, kRegisterViewRecordSize},
                       {ConfigPart::ViewTab, 0, kMemoryViewRecordSize},
                       {ConfigPart::Notes, 0, kNotesRecordSize}};
    d.stateWords = 128;
    d.stateWordBytes = 2;
    d.registerText = RegisterTextForm::Addr8Value16;
    d.configSuffix = QStringLiteral("VNTS6559");
    d.stateSaveFilterKind = QStringLiteral("configuration");
}

const CQx6559Family& CQx6559Family::Instance()
{
    static const CQx6559Family family;
    return family;
}

QString CQx6559Family::ModuleName() const
{
    return QStringLiteral("VNTS6559");
}

const REG_DESC_ITEM* CQx6559Family::RegisterTable() const
{
    return kRegisterTable;
}

void CQx6559Family::AttachDevice(CPluginMainDlg&, vnt_dlg_data_t& record, std::unique_ptr<CChipAccess>& chip,
                                 std::unique_ptr<CBoardAccess>& board) const
{
    ezusb::AttachEzUsbBoard(record, ezusb::kQx6559Calls, chip, board);
}

CKitNormalView* CQx6559Family::CreateNormalView(CPluginMainDlg* window, QWidget* parent) const
{
    return new CQx6559NormalView(window, parent);
}

CRegisterViewCommandPanel* CQx6559Family::CreateCommandPanel(CPluginMainDlg* window, QWidget* parent) const
{
    return new CQx6559CommandPanel(window, parent);
}

CStatusReadouts* CQx6559Family::CreateStatusReadouts(CPluginMainDlg* window, QWidget* parent) const
{
    return new CQx6559Readouts(window, parent);
}

CPluginPanel* CQx6559Family::CreateViewTab(int index, CPluginMainDlg* window, QWidget* parent) const
{
    return index == 0 ? new CMemoryViewPage(window, parent) : nullptr;
}

// A default-constructed record is encoded to bytes and given to each page's LoadSettings, so the
// default values live in the record types alone. The pins are set directly, both on, and the
// settings argument is left untouched.
void CQx6559Family::LoadDefaults(CPluginMainDlg& window, CRegisterViewSettings&) const
{
    window.SetPacketTxSpeed(100);
    if (CQx6559NormalView* nv = NormalView(window)) {
        nv->LoadSettings(Encode(NormalViewRecord{}));
        nv->TxModes()->LoadSettings(Encode(TxTestModeRecord{}));
        nv->PacketRx()->LoadSettings(Encode(PacketRxRecord{}));
        nv->PacketTx()->LoadSettings(Encode(PacketTxRecord{}));
    }
    if (CQx6559CommandPanel* panel = CommandPanel(window))
        panel->SetPins(true, true);
    if (CPluginPanel* memory = window.ViewTabs() ? window.ViewTabs()->ExtraPage(0) : nullptr)
        memory->LoadSettings(ieee802154::EncodeMemoryViewRecord({}));
}

QString CQx6559Family::DeviceTitle(const vnt_dlg_data_t& record) const
{
    // Decimal here, while OnWindowOpened shows four hex digits: device number 26 is "26" in the
    // title and "001A" in the status pane.
    return QString::number(static_cast<int>(record.deviceNumber));
}

void CQx6559Family::OnWindowOpened(CPluginMainDlg& window) const
{
    vnt_dlg_data_t* record = window.Record();
    if (record->calcOnly == 0)
        window.StatusPane(0)->setText(QString::asprintf("Device ID: %04X", record->deviceNumber));

    // The board's SPI divider, and the module number written whenever one is chosen.
    QMenu* spi = window.SettingsMenu()->addMenu(QStringLiteral("SPI divider"));
    // An action group is exclusive by default in Qt, so choosing one divider unticks the other.
    auto* group = new QActionGroup(spi);
    for (int k = 0; k < 2; ++k) {
        QAction* a = spi->addAction(QString::fromLatin1(kSpiCaptions[k]));
        a->setCheckable(true);
        // Ticks CLK / 4 to match the divider of 4 written below; setChecked does not emit
        // triggered, so this writes nothing to the board.
        a->setChecked(k == 0);
        group->addAction(a);
        // k is copied since the loop variable is gone when the user clicks; with the window as
        // context, the connection ends when the window is destroyed.
        QObject::connect(a, &QAction::triggered, &window,
                         [w = &window, k] { SetSpiDivider(*w, kSpiDividers[k], true); });
    }
    for (int n = 0; n < 8; ++n) {
        if (QAction* a = window.Action(ID_EM_0 + n))
            QObject::connect(a, &QAction::triggered, &window, [w = &window, n] { WriteEm(*w, n, true); });
    }
    WriteEm(window, 0);
    // The divider goes before the pins. SetSpiDivider writes the same control byte as
    // WritePinByte, so the other order would overwrite the pin bits, and WritePinByte needs the
    // stored divider.
    SetSpiDivider(window, 4);
    if (CQx6559CommandPanel* panel = CommandPanel(window))
        panel->WritePins();
}

vnt::io::Bytes CQx6559Family::SaveFamilyRecord(CPluginMainDlg& window, int) const
{
    CRegisterViewSettings rv;
    if (CRegisterViewPage* page = window.RegisterView())
        page->SaveSettings(rv);
    vnt::io::Bytes bytes = rv.ToBytes();
    // Cuts off or zero-fills whatever the kit put after the head, so the pins land at offset 1092
    // whatever size ToBytes returns.
    bytes.resize(kPinsOffset, 0);
    // The bytes between the scroll position and the pins are unused.
    std::fill(bytes.begin() + CRegisterViewSettings::kBars * 4 + 256 * 4 + 4, bytes.end(), 0);
    io::RecordWriter pins;
    CQx6559CommandPanel* panel = CommandPanel(window);
    // Two 32-bit flags, at 1092 and 1096, bring the record to 1100 bytes. RESET_N ticked with
    // VREG_EN clear is stored as 1 then 0; without a panel both are 0.
    pins.U32(panel && panel->ResetN() ? 1 : 0).U32(panel && panel->VregEn() ? 1 : 0);
    bytes.insert(bytes.end(), pins.data().begin(), pins.data().end());
    return bytes;
}

void CQx6559Family::LoadFamilyRecord(CPluginMainDlg& window, int, const vnt::io::Bytes& record) const
{
    // A short record is ignored whole, so the view and the pins keep what they had. The head copy
    // and the pin offset below rely on this test to stay within the buffer.
    if (record.size() < kRegisterViewRecordSize)
        return;
    // The head as the kit reads it, its command panel's part empty.
    vnt::io::Bytes standard(record.begin(), record.begin() + CRegisterViewSettings::kBars * 4 + 256 * 4 + 4);
    standard.resize(CRegisterViewSettings::kSize, 0);
    CRegisterViewSettings rv;
    // If the head is rejected the page keeps its settings, yet the pins below are still applied.
    if (CRegisterViewPage* page = window.RegisterView(); page && rv.FromBytes(standard))
        page->LoadSettings(rv, false);
    io::RecordReader r(record.data() + kPinsOffset, record.size() - kPinsOffset);
    std::uint32_t resetN = 0;
    std::uint32_t vregEn = 0;
    r.U32(resetN) && r.U32(vregEn);
    if (CQx6559CommandPanel* panel = CommandPanel(window))
        panel->SetPins(resetN != 0, vregEn != 0);
}

void SaveQx6559State(CPluginMainDlg& window)
{
    const auto& family = window.Family();
    const QString chip = QString::fromStdString(family.ChipName(*window.Record()));
    const std::uint32_t chipId = family.ChipId(*window.Record());
    const auto path = vnt::ui::GetSaveFileName(&window, QStringLiteral("Save As"), QString(),
                                               pluginfiles::StateFilter(family.Declaration(), chipId, chip, true),
                                               pluginfiles::StateSuffix(family.Declaration(), chipId, chip));
    if (!path || path->isEmpty())
        return;
    // The image is read on the window job; the file is written once it is back.
    struct Read {
        std::array<std::uint16_t, 256> image{};
        bool ok = false;
    };
    // Shared by both callbacks, so the image outlives this function and lasts until the later of
    // them is released.
    auto read = std::make_shared<Read>();
    RunBoardCommand(
        window,
        [read](CChipAccess&, const ezusb::CEzUsbAccess& board) {
            // Non-zero means success; ok starts false, so a read that did not succeed writes no
            // file.
            read->ok = board.Qx6559ReadAllRegs(read->image.data()) != 0;
        },
        [w = &window, read, path = *path] {
            if (!read->ok) {
                vnt::ui::MessageBeep(0xFFFFFFFF);
                return;
            }
            const auto& d = w->Family().Declaration();
            // The buffer holds 256 words but just the first 128 go to the file, widened to 32 bits
            // for EncodeState, which is told to use 2 bytes per word.
            const std::vector<std::uint32_t> words(read->image.begin(), read->image.begin() + d.stateWords);
            if (!io::WriteFileAtomic(std::filesystem::path(QFile::encodeName(path).toStdString()),
                                     pluginfiles::EncodeState(words, {d.stateWords, d.stateWordBytes})))
                vnt::ui::MessageBox(w, QStringLiteral("Could not open the specified file for write access!"), kProduct,
                                    vnt::ui::MB_OK | vnt::ui::MB_ICONERROR);
        },
        false);
}

void CQx6559Family::OnFileCommand(CPluginMainDlg& window, int commandId) const
{
    // During a packet test the command falls through to the base class instead of starting a board
    // read here.
    if (commandId == ID_FILE_SAVE_STATE && window.GetUIState() != UI_STATE_PACKET_TEST) {
        SaveQx6559State(window);
        return;
    }
    CPluginFamily::OnFileCommand(window, commandId);
}

namespace {

void RunQx6559CodeExport(const CPluginMainDlg& window, const CQx6559NormalView& nv, std::uint32_t fsctrl,
                         std::uint32_t txctrl)
{
    const REG_DESC_ITEM* table = window.GetRegisterTable();
    pluginexport::ExportFeed feed;
    for (const auto& [address, value] : {std::pair{REG_FSCTRL, fsctrl}, std::pair{REG_TXCTRL, txctrl}})
        feed.registers.push_back(
            {GetRegisterName(table, address), GetRegisterHelp(table, address), address, 1, value, 2});
    const NormalViewRecord r = nv.Record();
    feed.summary = CodeExportSummary(static_cast<std::int32_t>(r.frequency), static_cast<int>(r.powerItem),
                                     static_cast<int>(r.channelItem));
    feed.chipType = "6559";
    pluginexport::RunCodeExport(feed);
}

// The chip's values, as read last.
void RunChipCodeExport(const CPluginMainDlg& window, const CQx6559NormalView& nv)
{
    // Keeps the low 16 bits, the width of a register, whatever the slots hold above them.
    RunQx6559CodeExport(window, nv, window.readValues[REG_FSCTRL] & 0xFFFF, window.readValues[REG_TXCTRL] & 0xFFFF);
}

} // namespace

void CQx6559Family::ExportCode(CPluginMainDlg& window) const
{
    CQx6559NormalView* nv = NormalView(window);
    if (!nv)
        return;
    // Runs with or without a board, so that Block() follows the current inputs; the result decides
    // just the export without a board.
    const bool valid = nv->CalculateRegisters();
    if (window.Record()->calcOnly != 0 || !window.GetChipAccess()) {
        // Without a board the values are the Normal View's; invalid inputs leave nothing to export.
        if (!valid) {
            vnt::ui::MessageBeep(0xFFFFFFFF);
            return;
        }
        RunQx6559CodeExport(window, *nv, nv->Block()->fsctrl, nv->Block()->txctrl);
        return;
    }
    // The chip is set up first, then read back, each on the window job.
    if (window.ViewTabs() && window.ViewTabs()->CurrentTab() == VIEW_TAB_REGISTER) {
        // On the Register View tab the export follows a write of all registers; on other tabs it
        // follows the Normal View's reset and write. It waits in the callback because it takes its
        // values from readValues.
        window.StartWriteAll([w = &window, nv] { RunChipCodeExport(*w, *nv); });
        return;
    }
    const auto readAndExport = [w = &window, nv] {
        // The command itself is empty: it is run for its read-back, which has to fill readValues
        // before the export takes them.
        w->RunRegisterCommand({}, [w, nv] { RunChipCodeExport(*w, *nv); });
    };
    // A false return means the callback was not taken, so the read and export are started here
    // instead.
    if (!nv->ResetAndWrite(readAndExport))
        readAndExport();
}

QString CQx6559Family::RevisionChips() const
{
    return QStringLiteral("QX6559");
}

std::vector<RevisionBlock> CQx6559Family::RevisionHistory() const
{
    return {{QStringLiteral("1.0.0"),
             {QStringLiteral("- ADD: Normal View with TX test modes, packet RX and packet TX tests."),
              QStringLiteral("- ADD: Register View with command strobes, chip reset and board pins."),
              QStringLiteral("- ADD: Memory View of the RAM and FIFOs.")}}};
}

} // namespace vnt::qx6559
