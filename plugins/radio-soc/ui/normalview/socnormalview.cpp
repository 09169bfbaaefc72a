/*
 * Adapts the shared Normal View page to the radio-SoC chips. SocNormalViewDescription gathers in
 * one structure the chip's profile, the lists, the crystal display, the help functions, the
 * settings check and the test register tables. CreateSocNormalView pairs it with a
 * CSocNormalViewHost, which resets the chip, writes the PATABLE and makes the test panels. The
 * chip id is looked up when the page is made, so the description is the one for the chip the
 * window had at that moment.
 */
#include "plugins/radio-soc/ui/normalview/socnormalview.h"

#include "boards/koralchip.h"
#include "boards/koraleb.h"
#include "devmgr/devicerecord.h"
#include "plugins/kit/shell/hostaccess.h"
#include "plugins/kit/shell/pluginmaindlg.h"
#include "plugins/radio-soc/core/check/socsettingscheck.h"
#include "plugins/radio-soc/core/profile/socprofiles.h"
#include "plugins/radio-soc/core/regtable/regtable.h"
#include "plugins/radio-soc/ui/family/radioaccess.h"
#include "plugins/radio-soc/ui/family/recordpages.h"
#include "plugins/radio-soc/ui/packettests/socpackettests.h"
#include "plugins/radio-soc/ui/simpletests/socsimpletests.h"
#include "plugins/subghz/ui/normalview/normalviewhelp.h"
#include "plugins/subghz/ui/normalview/normalviewpage.h"

using namespace vnt::normalview;

namespace vnt::radiosoc {
namespace {

// Block addresses: radio register offsets from 0xDF00.
constexpr std::uint8_t PKTLEN = 0x02, PKTCTRL1 = 0x03, PKTCTRL0 = 0x04, ADDR = 0x05, MDMCFG2 = 0x0E, MDMCFG1 = 0x0F,
                       DEVIATN = 0x11, IOCFG0 = 0x31;
using K = TestRegisterKind;

// The first number is the place of the value in the panel's register list and the second its
// register's offset, so the entries need not follow the list's order: PKTCTRL0 is value 0 here
// though it stands second.
constexpr TestRegister kSimpleRx[] = {{1, PKTCTRL1}, {0, PKTCTRL0}, {2, MDMCFG2, K::SyncBits}};
constexpr TestRegister kSimpleTx[] = {{0, PKTCTRL0}, {1, MDMCFG2, K::SyncBits}, {2, DEVIATN, K::Unmodulated}};
// The places agree with PacketRxOwnWrites: 2 is PKTCTRL1, 3 PKTCTRL0, 4 ADDR and 5 PKTLEN. A
// change to the list's order has to be made in both.
constexpr TestRegister kPacketRx[] = {
    {1, MDMCFG1, K::PreambleFec}, {0, MDMCFG2, K::SyncBits}, {3, PKTCTRL0}, {2, PKTCTRL1}, {4, ADDR}, {5, PKTLEN}};
// Place 4 holds IOCFG0 here, not ADDR as in packet RX, and place 2 has no entry, just as
// PacketTxOwnWrites leaves it out.
constexpr TestRegister kPacketTx[] = {
    {1, MDMCFG1, K::PreambleFec}, {0, MDMCFG2, K::SyncBits}, {4, IOCFG0}, {3, PKTCTRL0}, {5, PKTLEN}};

constexpr ComponentPicture kPictures[] = {
    {"STATUS_COMPONENTS_7318U", "QX7318", 254, 184},
    {"STATUS_COMPONENTS_8238D", "QX8238", 284, 184},
    {"6169", "QX7319", 252, 185},
};

constexpr const char* kChannelSpacingHelp =
    "Distance in kHz between each applied RF frequency.\r\nWhen changing the channel spacing, then RF frequency "
    "entry is\r\nupdated accordingly.\r\n\r\nImportant:\r\nPlease note that this parameter links directly to the "
    "MDMCFG0/1-\r\nregisters; channelspacing above 405 kHz requires changes to the\r\nFREQ registers or making "
    "multiple CHANNR steps. The preferred\r\nQX8238 settings for e.g. [76.8 kBaud] recommends a channel "
    "spacing\r\nof ~199 kHz and a corresponding [RX filterbandwidth] of 232 kHz\r\n([MDMCFG4.CHANBW_M]+"
    "[MDMCFG4.CHANBW_E]). In this\r\nparticular case the [RX filterbandwidth] obviously covers several\r\nbase "
    "channels and thus somewhat implies an inconsistency. However,\r\nthe current Vantrel\u00ae04 Studio "
    "implementation suggests that your\r\napplication should apply multiple CHANNR steps for each logical\r\n"
    "channel step.";

} // namespace

QString SocHelpText(int controlId, std::uint32_t chipId)
{
    switch (controlId) {
    case kIdXtalFrequency:
        // USB is asked before the band: those chips have a fixed crystal, so neither of the ranges
        // below applies to them.
        if (HasUsb(chipId))
            return QStringLiteral(
                "Crystal frequency fixed to 48 MHz.\r\nInternally on the RF transceiver the frequency "
                "will be 24 MHz (48MHz/2).");
        return Is24GHz(chipId) ? QStringLiteral("Enter the crystal frequency between 24-27 MHz.\r\nDefault value on "
                                                "the reference design is 26 MHz.")
                               : QStringLiteral("Enter the crystal frequency between 26-27 MHz.\r\nDefault value on "
                                                "the reference design is 26 MHz.");
    // Decoded as UTF-8 because the text holds a character outside ASCII, which Latin-1 decoding
    // would split in two.
    case kIdChannelSpacing: return QString::fromUtf8(kChannelSpacingHelp);
    default: return HelpText(controlId, chipId);
    }
}

QString SocTestTabHelpText(int tab)
{
    switch (tab) {
    case 2:
        return QStringLiteral("The transceiver will attempt to receive a series of packets.\r\nPacket statistics will "
                              "appear to the right when the first packet has been received.");
    case 3:
        return QStringLiteral("The transceiver will attempt transmit a series of packets, at an adaptive\r\nrate, "
                              "depending on the overall packetsize. Packet statistics will appear to\r\nthe right "
                              "when the first packet has been received.");
    // Tabs 0 and 1 use the shared texts; an index without a tab, such as the PER panel's 4, gives
    // an empty string.
    default: return tab == 0 || tab == 1 ? TestTabHelpText(tab) : QString();
    }
}

NormalViewDescription SocNormalViewDescription(std::uint32_t chipId)
{
    const bool ghz = Is24GHz(chipId);
    const bool usb = HasUsb(chipId);
    NormalViewDescription d;
    // The description keeps just the address, so the profile has to outlive it.
    d.profile = &GetSocProfile(chipId);
    d.registerBase = kRegisterBase;
    // The null entry is the place of the PER panel, which has a record but no tab.
    const char* tabs[kTestTabCount] = {"Simple RX", "Simple TX", "Packet RX", "Packet TX", nullptr};
    for (int i = 0; i < kTestTabCount; ++i)
        d.testTabs[i] = tabs[i];
    // Positions count: the dashes keep ASK/OOK at 3 and MSK at 7, so they must not be squeezed
    // out.
    const char* modulations[8] = {"2-FSK", "GFSK", "-", ghz ? "-" : "ASK/OOK", "-", "-", "-", "MSK"};
    for (int i = 0; i < 8; ++i)
        d.modulations[i] = modulations[i];
    d.noPaRamping = ghz;
    if (usb)
        d.xtalEntries = {"48.000000"};
    // On the USB chips the radio runs at half the crystal frequency: 24 MHz times 2.0 is shown as
    // 48.
    d.xtalShownFactor = usb ? 2.0 : 1.0;
    d.xtalFixed = usb;
    d.presetListHeight = ghz ? 72 : 124;
    // CRadioSocReadouts::Inputs takes the offset from the record's reserved4.
    d.rssiOffsetInRecord = true;
    d.helpText = SocHelpText;
    d.testTabHelp = SocTestTabHelpText;
    d.sideTabHelp = SideTabHelpText;
    d.check = CheckSocSettings;
    d.pictures = kPictures;
    d.firstPictureId = 6324;
    // Indexes kPictures, whose order is 7318, 8238, 7319; 0x8241 falls to entry 1 and shares the
    // QX8238 picture.
    d.picture = chipId == 0x7318 ? 0 : chipId == 0x7319 ? 2 : 1;
    d.testRegisters[0] = {3, kSimpleRx};
    d.testRegisters[1] = {3, kSimpleTx};
    d.testRegisters[2] = {6, kPacketRx};
    d.testRegisters[3] = {6, kPacketTx};
    return d;
}

CNormalViewPage* CreateSocNormalView(CPluginMainDlg* window, QWidget* parent)
{
    // A window without a record is described as a QX7318.
    const std::uint32_t chip = window->Record() != nullptr ? window->Record()->chipId : 0x7318;
    return CNormalViewPage::Create(window, parent, std::make_unique<CSocNormalViewHost>(window),
                                   SocNormalViewDescription(chip));
}

} // namespace vnt::radiosoc

void CSocNormalViewHost::ResetOn(CChipAccess& chip)
{
    // Without a record the reset is skipped, but the clock set-up still runs.
    if (const vnt_dlg_data_t* record = mainDlg_->Record())
        vnt::radiosoc::DebugReset(chip, *record);
    // Comes after the reset; StartTest in the packet tests keeps the same order.
    vnt::radiosoc::RunClockSetUpOn(chip);
}

void CSocNormalViewHost::WritePaTableOn(CChipAccess& chip, const std::uint8_t paTable[8])
{
    // The qualification matters: the bare name would find this method and call itself without end.
    vnt::radiosoc::WritePaTableOn(chip, paTable);
}

// The cases match the RADIOSOC_TAB_ and RADIOSOC_PANEL_ numbers; 4 is the PER panel, made although
// it has no tab. An index beyond these gives null.
CPluginPanel* CSocNormalViewHost::CreateTestPanel(int tab, QWidget* page)
{
    switch (tab) {
    case 0: return new CRadioSocSimpleRxPanel(mainDlg_, page);
    case 1: return new CRadioSocSimpleTxPanel(mainDlg_, page);
    case 2: return new CRadioSocPacketRxPanel(mainDlg_, page);
    case 3: return new CRadioSocPacketTxPanel(mainDlg_, page);
    case 4: return new CPerRecordPanel(mainDlg_, page);
    default: return nullptr;
    }
}
