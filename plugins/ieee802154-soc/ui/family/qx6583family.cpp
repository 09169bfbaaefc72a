/*
 * Supplies a plug-in window with its radio-specific parts (views, panels, defaults, revision list)
 * and runs the code export. The family is one shared const object; the state it works on belongs
 * to the window and Normal View passed in or looked up. ExportCode picks one of two routes:
 * calculated blocks when no chip is to be used, or writing the chip and then reading it through
 * ExportFromChip. Both routes end in RunSocCodeExport, which answers requests for register values
 * by address and builds the feed for the export library.
 */
#include "plugins/ieee802154-soc/ui/family/qx6583family.h"

#include <QAction>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "boards/debug/koraldebugif.h"
#include "boards/koraleb.h"
#include "devmgr/devicerecord.h"
#include "framework/registers/registerviewpage.h"
#include "framework/registers/regviewsettings.h"
#include "platform/fileio.h"
#include "platform/paths.h"
#include "platform/userdialogs.h"
#include "plugins/ieee802154-soc/core/calc/codeexport.h"
#include "plugins/ieee802154-soc/core/calc/normalviewcalc.h"
#include "plugins/ieee802154-soc/core/regtable/qx6583regtable.h"
#include "plugins/ieee802154-soc/ui/family/socaccess.h"
#include "plugins/ieee802154-soc/ui/family/socregisterview.h"
#include "plugins/ieee802154-soc/ui/pages/socfifopanel.h"
#include "plugins/ieee802154-soc/ui/pages/socnormalview.h"
#include "plugins/ieee802154-soc/ui/pages/socpackettests.h"
#include "plugins/ieee802154-soc/ui/pages/socreadouts.h"
#include "plugins/ieee802154-soc/ui/pages/soctxtestpanel.h"
#include "plugins/kit/codeexport/exportfeed.h"
#include "plugins/kit/shell/hostaccess.h"
#include "plugins/kit/shell/pluginmaindlg.h"
#include "plugins/kit/shell/viewtabdlg.h"

namespace vnt::qx6583 {

namespace {
// Gives null when the window's Normal View is missing or of another type, so callers test the
// result before use.
ieee802154soc::CSocNormalView* NormalView(CPluginMainDlg& window)
{
    return dynamic_cast<ieee802154soc::CSocNormalView*>(window.NormalView());
}
} // namespace

CQx6583Family::CQx6583Family() : CSocFamily(ieee802154soc::Qx6583Radio(), ieee802154soc::kNormalViewRecordSize) {}

const CQx6583Family& CQx6583Family::Instance()
{
    // Built on the first call and kept until the program ends, so references to it stay valid; C++
    // makes this initialisation thread-safe.
    static const CQx6583Family family;
    return family;
}

QString CQx6583Family::ModuleName() const
{
    return QStringLiteral("VNTS6583");
}

const REG_DESC_ITEM* CQx6583Family::RegisterTable() const
{
    return kRegisterTable;
}

CKitNormalView* CQx6583Family::CreateNormalView(CPluginMainDlg* window, QWidget* parent) const
{
    auto* nv = new ieee802154soc::CSocNormalView(window, parent, Radio());
    // The tab constants are the keys under which LoadDefaults later looks the panels up. Each
    // panel must stay on its tab, because the default record loaded there is encoded for that
    // panel type.
    nv->SetTestPanel(ieee802154soc::TEST_TAB_TX_MODES, new ieee802154soc::CSocTxTestPanel(window, nv, Radio()));
    nv->SetTestPanel(ieee802154soc::TEST_TAB_PACKET_RX,
                     new ieee802154soc::CSocPacketRxPanel(window, nv, ieee802154soc::Qx6583PacketRadio(),
                                                          ieee802154soc::Qx6583PacketRxRegisters()));
    nv->SetTestPanel(ieee802154soc::TEST_TAB_PACKET_TX,
                     new ieee802154soc::CSocPacketTxPanel(window, nv, ieee802154soc::Qx6583PacketRadio(),
                                                          ieee802154soc::Qx6583PacketTxRegisters()));
    return nv;
}

CRegisterViewCommandPanel* CQx6583Family::CreateCommandPanel(CPluginMainDlg* window, QWidget* parent) const
{
    return new ieee802154soc::CSocFifoPanel(window, parent, Radio());
}

CStatusReadouts* CQx6583Family::CreateStatusReadouts(CPluginMainDlg* window, QWidget* parent) const
{
    return new ieee802154soc::CSocReadouts(window, parent, Radio());
}

void CQx6583Family::LoadDefaults(CPluginMainDlg& window, CRegisterViewSettings&) const
{
    if (ieee802154soc::CSocNormalView* nv = NormalView(window)) {
        // Value-initialised records carry the defaults, so changing a default means changing the
        // record type, not this method. A tab without a panel is skipped.
        nv->LoadSettings(ieee802154soc::Encode(ieee802154soc::NormalViewRecord{}));
        // Test mode 0, manual init off.
        if (CPluginPanel* tx = nv->TestPanel(ieee802154soc::TEST_TAB_TX_MODES))
            tx->LoadSettings(vnt::io::Bytes(ieee802154soc::CSocTxTestPanel::kRecordSize, 0));
        if (CPluginPanel* rx = nv->TestPanel(ieee802154soc::TEST_TAB_PACKET_RX))
            rx->LoadSettings(ieee802154soc::Encode(ieee802154soc::PacketRxRecord{}));
        if (CPluginPanel* tx = nv->TestPanel(ieee802154soc::TEST_TAB_PACKET_TX))
            tx->LoadSettings(ieee802154soc::Encode(ieee802154soc::PacketTxRecord{}));
    }
}

void CQx6583Family::OnWindowOpened(CPluginMainDlg& window) const
{
    // Runs whether or not the Normal View is found, and before the view's own opening work.
    ieee802154soc::TickSlowSpiSpeed(window);
    if (ieee802154soc::CSocNormalView* nv = NormalView(window))
        nv->OnWindowOpened();
}

namespace {

bool InWindowRange(const ieee802154soc::SocRadio& radio, std::uint16_t address)
{
    // The lower bound is tested first because the subtraction is done in int: with a base of
    // 0xDF00, address 0xDEFF would give -1 instead of a large number. The upper end is exclusive,
    // so an offset equal to kRegisterValueCount is outside.
    return address >= radio.registerBase && address - radio.registerBase < CPluginMainDlg::kRegisterValueCount;
}

// What the export reads from the chip outside the window's register range, by address.
using OutsideValues = std::map<std::uint16_t, std::uint8_t>;

// Hands the export to the library: values from the chip's read-back (and `outside`), or without
// `fromChip` from the Normal View's and the test panel's blocks. Beeps when a value is missing.
void RunSocCodeExport(CPluginMainDlg& window, ieee802154soc::CSocNormalView& nv, bool fromChip,
                      const OutsideValues& outside = {})
{
    const ieee802154soc::SocRadio& radio = nv.Radio();
    const ieee802154soc::NormalViewRecord record = nv.Record();
    const int testTab = nv.GetTestTab();
    std::map<std::uint16_t, std::uint8_t> blocks;
    // Without a block the map stays empty and the test panel is not asked either, so every lookup
    // on this route then reports a missing value.
    if (!fromChip && nv.Block()) {
        const auto addresses = ieee802154soc::BlockRegisters(radio);
        // The address list starts at the block's BLOCK_FSCTRLH entry, hence the shift: address 0
        // pairs with block entry BLOCK_FSCTRLH, address 1 with the one after it.
        for (std::size_t i = 0; i < addresses.size(); ++i)
            blocks[addresses[i]] = (*nv.Block())[i + ieee802154soc::BLOCK_FSCTRLH];
        // The panel is read only after PrepareRegisters succeeds. Its values go in last, so they
        // replace the Normal View's value for an address both supply.
        if (ieee802154soc::CSocTestPanel* panel = nv.TestPanel(testTab); panel && panel->PrepareRegisters())
            for (const auto& [address, value] : panel->PanelRegisters())
                blocks[address] = value;
    }
    const std::uint32_t* read = window.GetReadValues();
    // The two routes treat a gap differently. From the chip there is always a value, with 0 for an
    // outside address that was not read; from the blocks an unknown address gives nullopt, which
    // lets ExportRegisters fail.
    const auto value = [&](std::uint16_t address) -> std::optional<std::uint8_t> {
        if (fromChip) {
            if (InWindowRange(radio, address))
                return static_cast<std::uint8_t>(read[address - radio.registerBase]);
            const auto it = outside.find(address);
            return it != outside.end() ? it->second : std::uint8_t{0};
        }
        const auto it = blocks.find(address);
        return it != blocks.end() ? std::optional<std::uint8_t>(it->second) : std::nullopt;
    };
    auto registers = ieee802154soc::ExportRegisters(radio, testTab, value);
    if (!registers) {
        vnt::ui::MessageBeep(0xFFFFFFFF);
        return;
    }
    const REG_DESC_ITEM* table = window.GetRegisterTable();
    pluginexport::ExportFeed feed;
    for (const auto& r : *registers)
        feed.registers.push_back(
            {GetRegisterName16(table, r.address), GetRegisterHelp16(table, r.address), r.address, 1, r.value, 1});
    // The port registers are added after the check above, so a missing one is exported as 0 and
    // does not cancel the export.
    if (record.none == 0) {
        const auto p1dir = value(radio.p1dir);
        const auto p1 = value(radio.p1);
        feed.registers.push_back({"P1DIR", "Port 1 Direction.", radio.p1dir, 1, p1dir.value_or(0), 1});
        feed.registers.push_back({"P1", "Port 1.", radio.p1, 1, p1.value_or(0), 1});
    }
    const ieee802154soc::PowerList& list = radio.powerLists[static_cast<std::size_t>(nv.Extender())];
    // An index at or past the end of the list gives an empty power text: with 8 entries, index 7
    // is the last one accepted.
    const std::string_view power = record.powerIndex < static_cast<std::uint32_t>(list.count)
                                       ? list.entries[record.powerIndex].text
                                       : std::string_view();
    feed.summary =
        ieee802154soc::ExportSummary(static_cast<int>(record.frequency), power, static_cast<int>(record.channelIndex));
    feed.chipType = "6583";
    pluginexport::RunCodeExport(feed);
}

// Reads on the window's job what the export takes from the chip (its register range when readBack,
// and the registers outside it), then hands the export to the library.
void ExportFromChip(CPluginMainDlg& window, ieee802154soc::CSocNormalView& nv, bool readBack)
{
    const ieee802154soc::SocRadio& radio = nv.Radio();
    std::vector<std::uint16_t> addresses;
    // A dry run that only collects addresses; its result is dropped. The callback answers 0 for
    // each request so that no value counts as missing and cuts the list short.
    ieee802154soc::ExportRegisters(radio, nv.GetTestTab(), [&](std::uint16_t address) {
        if (!InWindowRange(radio, address))
            addresses.push_back(address);
        return std::optional<std::uint8_t>(0);
    });
    // Must match the condition in RunSocCodeExport, otherwise port registers outside the window's
    // range would be exported as 0 without having been read.
    if (nv.Record().none == 0)
        for (const std::uint16_t address : {radio.p1dir, radio.p1})
            if (!InWindowRange(radio, address))
                addresses.push_back(address);
    // Shared by both lambdas below: the first fills the map on the job, the second reads it
    // afterwards. It outlives this function for as long as either lambda exists.
    auto outside = std::make_shared<OutsideValues>();
    window.RunRegisterCommand(
        [addresses, outside](CChipAccess& chip) {
            // The window and view are captured by pointer in the completion, so both must still
            // exist when the job ends.
            for (const std::uint16_t address : addresses)
                (*outside)[address] = static_cast<std::uint8_t>(chip.ReadRegister(address));
        },
        [w = &window, n = &nv, outside] { RunSocCodeExport(*w, *n, true, *outside); }, readBack);
}

} // namespace

void CQx6583Family::ExportCode(CPluginMainDlg& window) const
{
    ieee802154soc::CSocNormalView* nv = NormalView(window);
    if (!nv)
        return;
    // The display is refreshed only if the calculation succeeds, but the export is attempted
    // either way and decides by itself whether values are missing.
    if (window.Record()->calcOnly != 0 || !window.GetChipAccess()) {
        if (nv->CalculateRegisters())
            nv->UpdateDisplay();
        RunSocCodeExport(window, *nv, false);
        return;
    }
    // The chip is brought up to date first, then read back, each on the window's job.
    if (window.ViewTabs() && window.ViewTabs()->CurrentTab() == VIEW_TAB_REGISTER) {
        // No read-back is requested here, so values inside the window's range are those
        // GetReadValues holds once the write has finished. Registers outside the range are still
        // read from the chip.
        window.StartWriteAll([w = &window, nv] { ExportFromChip(*w, *nv, false); });
        return;
    }
    const auto readAndExport = [w = &window, nv] { ExportFromChip(*w, *nv, true); };
    // A false result means the callback was not taken over, so it is called here. ResetAndWrite
    // must not also run it in that case, or the export would happen twice.
    if (!nv->ResetAndWrite(readAndExport))
        readAndExport();
}

QString CQx6583Family::RevisionChips() const
{
    return QStringLiteral("QX6583/QX6586");
}

std::vector<RevisionBlock> CQx6583Family::RevisionHistory() const
{
    // Newest version first, each with its own list of lines; a new release goes at the top.
    return {
        {QStringLiteral("1.3.1.0"),
         {QStringLiteral("- FIX: Output power list of the QX7386 lined up with its data sheet.")}},
        {QStringLiteral("1.3.0.0"),
         {QStringLiteral("- ADD: Support for the QX7385 and QX7386 range extenders."),
          QStringLiteral("- ADD: \"High Gain Mode (RX)\" for the QX7386.")}},
        {QStringLiteral("1.2.2.0"), {QStringLiteral("- CHANGE: Output power settings updated.")}},
        {QStringLiteral("1.2.1.0"), {QStringLiteral("- FIX: Code export lists the Normal View settings.")}},
        {QStringLiteral("1.2.0.0"), {QStringLiteral("- ADD: Code export of the Normal View and test settings.")}},
        {QStringLiteral("1.1.2.0"),
         {QStringLiteral("- CHANGE: Packet TX paces the packets by their length."),
          QStringLiteral("- FIX: Packet RX statistics kept when the test is stopped.")}},
        {QStringLiteral("1.1.1.0"), {QStringLiteral("- ADD: Chip check at start-up; a locked chip is reported.")}},
        {QStringLiteral("1.1.0.0"), {QStringLiteral("- ADD: QX6586 support.")}},
        {QStringLiteral("1.0.1.0"), {QStringLiteral("- FIX: RSSI offset in the status panel.")}},
        {QStringLiteral("1.0.0.0"),
         {QStringLiteral("- RELEASE: Initial pilot release of Vantrel\u00AE Studio - QX6583.")}},
    };
}

} // namespace vnt::qx6583
