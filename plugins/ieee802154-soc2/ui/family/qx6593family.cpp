/*
 * Assembles the chip's window from the shared SoC family code and the parts of its own: register
 * table, Normal View, test panels, command panel, readouts and code export. The constructor
 * adjusts the inherited declaration once, and the single constant instance then serves each
 * window, so state that belongs to a window is kept in its pages. The host creates the view first;
 * defaults, opening and export later find it again through the window and do nothing if it is not
 * this chip's view.
 */
#include "plugins/ieee802154-soc2/ui/family/qx6593family.h"

#include <QAction>
#include <QMenu>

#include "plugins/ieee802154-soc/ui/family/socaccess.h"
#include "plugins/ieee802154-soc/ui/pages/socfifopanel.h"
#include "plugins/ieee802154-soc/ui/pages/socpackettests.h"
#include "plugins/ieee802154-soc2/core/calc/radio.h"
#include "plugins/ieee802154-soc2/core/calc/testpanels.h"
#include "plugins/ieee802154-soc2/core/regtable/qx6593regtable.h"
#include "plugins/ieee802154-soc2/ui/family/qx6593codeexport.h"
#include "plugins/ieee802154-soc2/ui/pages/qx6593normalview.h"
#include "plugins/ieee802154-soc2/ui/pages/qx6593readouts.h"
#include "plugins/ieee802154-soc2/ui/pages/qx6593txtestpanel.h"
#include "plugins/kit/shell/pluginmaindlg.h"

namespace vnt::qx6593 {

namespace {
// The cast gives null when the window has no Normal View yet or one of another type, which is why
// the callers test the result.
CQx6593NormalView* NormalView(CPluginMainDlg& window)
{
    return dynamic_cast<CQx6593NormalView*>(window.NormalView());
}
} // namespace

// The base class takes the radio description and the size of the Normal View record; the body then
// changes what differs in the inherited declaration. This has to happen here, as Instance hands
// the object out as const.
CQx6593Family::CQx6593Family() : CSocFamily(Qx6593Radio(), ieee802154::kNormalViewRecordSize)
{
    // TXFILTCFG lies apart, at value 0x7A.
    declaration_.firstExtra = REG_TXFILTCFG;
    // First and last are the same address, so the extra range is one register: 0x61FA - 0x6180 =
    // 0x7A is its index in the value arrays.
    declaration_.lastExtra = REG_TXFILTCFG;
    // A state file shorter than its 256 bytes is refused.
    declaration_.stateFileWhole = true;
    // "Write all registers" writes the registers only: no clock start-up comes first on this chip.
    declaration_.writeAllPrologue.clear();
}

const CQx6593Family& CQx6593Family::Instance()
{
    // Built on the first call and kept until the program ends, so pointers to the family stay
    // valid for the windows that use it.
    static const CQx6593Family family;
    return family;
}

QString CQx6593Family::ModuleName() const
{
    return QStringLiteral("VNTS6593");
}

const REG_DESC_ITEM* CQx6593Family::RegisterTable() const
{
    return kRegisterTable;
}

CKitNormalView* CQx6593Family::CreateNormalView(CPluginMainDlg* window, QWidget* parent) const
{
    // The view comes first because each panel's constructor takes it. The TEST_TAB numbers used as
    // slots are also the ones the record stores as testTab, so renumbering them would make saved
    // settings open another tab.
    auto* nv = new CQx6593NormalView(window, parent);
    nv->SetTestPanel(TEST_TAB_TX_MODES, new CQx6593TxTestPanel(window, nv));
    nv->SetTestPanel(TEST_TAB_PACKET_RX,
                     new ieee802154soc::CSocPacketRxPanel(window, nv, Qx6593PacketRadio(), Qx6593PacketRxRegisters()));
    nv->SetTestPanel(TEST_TAB_PACKET_TX,
                     new ieee802154soc::CSocPacketTxPanel(window, nv, Qx6593PacketRadio(), Qx6593PacketTxRegisters()));
    return nv;
}

CRegisterViewCommandPanel* CQx6593Family::CreateCommandPanel(CPluginMainDlg* window, QWidget* parent) const
{
    return new ieee802154soc::CSocFifoPanel(window, parent, Qx6593Radio());
}

CStatusReadouts* CQx6593Family::CreateStatusReadouts(CPluginMainDlg* window, QWidget* parent) const
{
    return new CQx6593Readouts(window, parent);
}

void CQx6593Family::LoadDefaults(CPluginMainDlg& window, CRegisterViewSettings&) const
{
    // Defaults go through the same LoadSettings functions as stored records, so there is one path
    // that fills the controls. The view is loaded first, as it selects the tab and sets the port
    // presets; the panels' own records follow.
    CQx6593NormalView* nv = NormalView(window);
    if (!nv)
        return;
    // A default-constructed record means 2405 MHz, power row 2, the TX modes tab and the range
    // extender off.
    nv->LoadSettings(Encode(NormalViewRecord{}));
    // Test mode 0, manual init off.
    if (CPluginPanel* tx = nv->GetTestPanel(TEST_TAB_TX_MODES))
        tx->LoadSettings(vnt::io::Bytes(ieee802154soc::kTxTestModeRecordSize, 0));
    // The packet panels take their defaults from the member initializers of their records, so a
    // changed default is made there.
    if (CPluginPanel* rx = nv->GetTestPanel(TEST_TAB_PACKET_RX))
        rx->LoadSettings(ieee802154soc::Encode(ieee802154soc::PacketRxRecord{}));
    if (CPluginPanel* tx = nv->GetTestPanel(TEST_TAB_PACKET_TX))
        tx->LoadSettings(ieee802154soc::Encode(ieee802154soc::PacketTxRecord{}));
}

void CQx6593Family::OnWindowOpened(CPluginMainDlg& window) const
{
    // The SPI speed is ticked before the view's OnWindowOpened below starts the first clock job on
    // the chip.
    ieee802154soc::TickSlowSpiSpeed(window);
    CQx6593NormalView* nv = NormalView(window);
    if (!nv)
        return;
    if (QMenu* settings = window.SettingsMenu()) {
        QAction* gpio = settings->addAction(QStringLiteral("General Purpose I/O..."));
        gpio->setData(ID_SETTINGS_GPIO);
        // Using the view as context object makes Qt drop the connection when the view is
        // destroyed, so the captured pointer is not used after that.
        QObject::connect(gpio, &QAction::triggered, nv, [nv] { nv->OnGpioDialog(); });
    }
    // Comes last, since it may start a job at once and the menu should be complete by then.
    nv->OnWindowOpened();
}

void CQx6593Family::ExportCode(CPluginMainDlg& window) const
{
    if (CQx6593NormalView* nv = NormalView(window))
        ExportQx6593Code(window, *nv);
}

QString CQx6593Family::RevisionChips() const
{
    return QStringLiteral("QX6593");
}

std::vector<RevisionBlock> CQx6593Family::RevisionHistory() const
{
    // Newest revision first; a new block goes on top. Each block pairs a version with its lines of
    // text.
    return {
        {QStringLiteral("1.1.1.0"), {QStringLiteral("- FIX: TXCTRL Definition lined up with latest user guide.")}},
        {QStringLiteral("1.1.0.0"), {QStringLiteral("- ADD: Support for range extender added.")}},
        {QStringLiteral("1.0.8.0"), {QStringLiteral("- FIX: TXFILTCFG given twice in code export.")}},
        {QStringLiteral("1.0.7.0"), {QStringLiteral("- FIX: FSCAL1 = 0x00 to reduce VCO current.")}},
        {QStringLiteral("1.0.6.0"),
         {QStringLiteral("- CHANGE: The register settings has been updated. AGCCTRL1 = 0x15 and TXFILTCFG = 0x09"),
          QStringLiteral("- CHANGE: Settings for output power has updated."),
          QStringLiteral("- CHANGE: RSSI offset changed from 76 to 73.")}},
        {QStringLiteral("1.0.5.0"),
         {QStringLiteral("- ADD: New function under settings menu to control the GPIO pins on QX6593EM."),
          QStringLiteral("- FIX: Lost device was not shown in caption of Normal view.")}},
        {QStringLiteral("1.0.4.0"),
         {QStringLiteral("- FIX: Display of the TXFILTCFG register has been fixed."),
          QStringLiteral("- FIX: Programming of TXFILTCFG in Simple TX has been fixed.")}},
        {QStringLiteral("1.0.3.0"),
         {QStringLiteral("- CHANGE: The register setting for unmodulated and modulated carrier has been changed.")}},
        {QStringLiteral("1.0.2.0"),
         {QStringLiteral("- FIX: The register setting for MDMTEST0 used for unmodulated carrier has been updated.")}},
        {QStringLiteral("1.0.1.0"), {QStringLiteral("- FIX: The register definitions has been updated.")}},
        {QStringLiteral("1.0.0.0"),
         {QStringLiteral("- RELEASE: Initial pilot release of Vantrel\u00AE Studio - QX6593.")}}};
}

} // namespace vnt::qx6593
