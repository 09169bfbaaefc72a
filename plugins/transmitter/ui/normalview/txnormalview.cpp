/*
 * Adapts the shared Normal View page to the transmitters through a description: tables, texts and
 * flags chosen from the chip's profile. Create makes the host first, the constructor asks it for
 * the chip id, and the base page is built from the resulting description. The host then supplies
 * the two test panels by tab number. Settings pass between the page and its byte record through
 * CNormalViewSettings in both directions.
 */
#include "plugins/transmitter/ui/normalview/txnormalview.h"

#include "devmgr/devicerecord.h"
#include "plugins/kit/shell/pluginmaindlg.h"
#include "plugins/subghz/ui/normalview/normalviewhelp.h"
#include "plugins/transmitter/core/check/txsettingscheck.h"
#include "plugins/transmitter/core/panels/txpanelregisters.h"
#include "plugins/transmitter/core/profile/txprofiles.h"
#include "plugins/transmitter/core/settings/txsettings.h"
#include "plugins/transmitter/ui/tests/txtestpanels.h"

namespace vnt::transmitter {
namespace {

using namespace vnt::normalview;
using K = TestRegisterKind;

constexpr std::uint8_t IOCFG1 = 0x01, IOCFG0 = 0x02, PKTLEN = 0x06, PKTCTRL0 = 0x08, MDMCFG2 = 0x12, MDMCFG1 = 0x13,
                       DEVIATN = 0x15, FSCTRL0 = 0x0C;

// The byte order of the panels' lists: core/panels.
constexpr TestRegister kSimpleTx[] = {
    {0, PKTCTRL0}, {1, IOCFG0}, {2, IOCFG1}, {3, MDMCFG2, K::SyncBits}, {4, DEVIATN, K::Unmodulated}};
// The first number of an entry is its index in the panel's value list, so MDMCFG2 is value 0 and
// MDMCFG1 value 1 although they stand here in the other order. The packet TX panel reads its
// values by these indices, so both must change together.
constexpr TestRegister kPacketTx[] = {
    {1, MDMCFG1, K::PreambleFec}, {0, MDMCFG2, K::SyncBits}, {2, PKTCTRL0}, {3, IOCFG0}, {4, PKTLEN}};
// FSCTRL0 has no row in the register table: only the tests write it.
constexpr std::uint8_t kButtonsLeaveOut[] = {FSCTRL0};

constexpr PresetColumn kPresetColumns[] = {{"Datarate", 110}, {"Deviation", 110}, {"Modulation", 110}};

// The description selects a picture by its index here, 0 for the QX7372 and 1 otherwise, so the
// order matters.
constexpr ComponentPicture kPictures[] = {
    {"STATUS_COMPONENTS_7372", "QX7372", 280, 180},
    {"STATUS_COMPONENTS_8255", "QX8255", 280, 180},
};

QString Text(const char* s)
{
    return QString::fromUtf8(s);
}

QString TxHelpText(int controlId, std::uint32_t chipId)
{
    switch (controlId) {
    case kIdReset:
        return Text("Resets the chip and writes the register settings from Normal View and the active test mode to the "
                    "chip. Please note that that you do not have to push this button in order to run the tests below "
                    "(e.g. Simple TX). This action will not affect Register View, except for the 'Read value' field "
                    "(press the refresh button on the tool bar to update this value).");
    case kIdRfFrequency: return Text("The RF frequency is the center frequency in TX mode.");
    case kIdPresetList: return Text("Allows fast preferred setting of predefined key RF parameters.");
    case kIdDeviation:
        return Text("Frequency deviation when using FSK or ASK/OOK,\r\notherwhise this field represents phase "
                    "transition time.");
    case kIdDataRate: return Text("The data rate can be set between 1.2 - 500 kBaud.");
    case kIdChannelSpacing:
        return Text("Distance in kHz between each applied RF frequency.\r\nWhen changing the channel spacing, then RF "
                    "frequency entry is\r\nupdated accordingly.\r\n\r\nImportant:\r\nPlease note that this parameter "
                    "links directly to the MDMCFG0/1-\r\nregisters; channelspacing above 405 kHz requires changes to "
                    "the\r\nFREQ registers or making multiple CHANNR steps.");
    // The receiver's fields get an empty text here; the default branch would pass them to the
    // shared texts.
    case kIdRxFilterBandwidth:
    case kIdIfFrequency: return QString();
    default: return vnt::normalview::HelpText(controlId, chipId); // the texts the chips share
    }
}

QString TxTestTabHelp(int tab)
{
    // The reference page's Simple TX and Packet TX texts.
    switch (tab) {
    case TX_TAB_SIMPLE: return TestTabHelpText(1);
    case TX_TAB_PACKET: return TestTabHelpText(3);
    default: return QString();
    }
}

} // namespace

NormalViewDescription TransmitterNormalViewDescription(std::uint32_t chipId)
{
    NormalViewDescription d;
    d.profile = GetTransmitterProfile(chipId);
    if (d.profile == nullptr) // the plug-in serves its three chips; anything else as the QX8255
        d.profile = GetTransmitterProfile(0x8255);
    // Read from the profile, not from chipId, so that an id without a profile follows the fallback
    // in every choice below.
    const bool qx7372 = d.profile->chipId == 0x7372;
    d.testTabs[TX_TAB_SIMPLE] = "Simple TX";
    d.testTabs[TX_TAB_PACKET] = "Packet TX";
    d.packetRxTab = -1;
    d.packetTxTab = TX_TAB_PACKET;
    // The position is the modulation's index, so the "-" entries must stay: without those at 2, 4,
    // 5 and 6, MSK would no longer be at 7.
    const char* modulations[8] = {"2-FSK", "GFSK", "-", qx7372 ? "OOK" : "ASK/OOK", "-", "-", "-", "MSK"};
    for (int i = 0; i < 8; ++i)
        d.modulations[i] = modulations[i];
    d.noPaRamping = qx7372;
    d.xtalEntries = {"26.000000", "27.000000"};
    d.presetListHeight = qx7372 ? 72 : 124;
    d.presetListWidth = 337;
    // This table and the others assigned below have static storage and remain valid after the
    // function returns.
    d.presetColumns = kPresetColumns;
    d.rxFilterBandwidth = false;
    d.powerListFollowsBand = true;
    d.buttonsLeaveOut = kButtonsLeaveOut;
    d.helpText = TxHelpText;
    d.testTabHelp = TxTestTabHelp;
    d.sideTabHelp = SideTabHelpText;
    d.check = CheckTxSettings;
    d.pictures = kPictures;
    d.picture = qx7372 ? 0 : 1;
    // The 5 is the number of entries in each table and must follow a change in its length.
    d.testRegisters[TX_TAB_SIMPLE] = {5, kSimpleTx};
    d.testRegisters[TX_TAB_PACKET] = {5, kPacketTx};
    return d;
}

namespace {

// The page's window: the main dialog, with the transmitters' two test panels. The packet TX
// speed menu serves every tab.
class CTxNormalViewHost final : public CMainDlgNormalViewHost {
public:
    using CMainDlgNormalViewHost::CMainDlgNormalViewHost;

    // A tab number outside the two transmitter tabs yields no panel.
    CPluginPanel* CreateTestPanel(int tab, QWidget* page) override
    {
        switch (tab) {
        case TX_TAB_SIMPLE: return CreateTxSimpleTxPanel(mainDlg_, page);
        case TX_TAB_PACKET: return CreateTxPacketTxPanel(mainDlg_, page);
        default: return nullptr;
        }
    }
    void EnablePacketTxSpeedMenu(bool) override {}
};

} // namespace
} // namespace vnt::transmitter

CTxNormalViewPage* CTxNormalViewPage::Create(CPluginMainDlg* mainDlg, QWidget* parent)
{
    return new CTxNormalViewPage(mainDlg, parent, std::make_unique<vnt::transmitter::CTxNormalViewHost>(mainDlg));
}

// The base is initialised before ownHost_, so both uses of host there come before the move.
// Destruction runs the other way: ownHost_ is released before the base destructor starts, so code
// in that destructor has no host to call.
CTxNormalViewPage::CTxNormalViewPage(CPluginMainDlg* mainDlg, QWidget* parent, std::unique_ptr<INormalViewHost> host)
    : CNormalViewPage(mainDlg, host.get(), parent,
                      vnt::transmitter::TransmitterNormalViewDescription(host->GetChipId())),
      ownHost_(std::move(host))
{
}

std::size_t CTxNormalViewPage::SettingsSize() const
{
    return vnt::transmitter::kNormalViewRecordSize;
}

vnt::io::Bytes CTxNormalViewPage::SaveSettings()
{
    CNormalViewSettings s;
    // This is the base class overload, visible here through the using declaration in the class;
    // without it the override without parameters would hide it.
    SaveSettings(s, false);
    return vnt::transmitter::EncodeNormalViewRecord(s);
}

bool CTxNormalViewPage::LoadSettings(const std::uint8_t* record, std::size_t size)
{
    CNormalViewSettings s;
    // Decoding starts from the page's current settings, so a field the decoder does not set keeps
    // its present value. A refused record returns before anything is loaded into the page.
    SaveSettings(s, false);
    if (!vnt::transmitter::DecodeNormalViewRecord(record, size, s))
        return false;
    LoadSettings(s);
    return true;
}
