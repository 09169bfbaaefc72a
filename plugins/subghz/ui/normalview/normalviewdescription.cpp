/*
 * Fills the description from which the shared Normal View page configures itself for one chip. The
 * constant tables map bytes of a test panel's register list to registers and name the component
 * pictures; the function picks from them by chip id and adds titles, help and check functions. The
 * result is returned by value, but its spans point into these tables, which exist for the whole
 * run.
 */
#include "plugins/subghz/ui/normalview/normalviewdescription.h"

#include "plugins/subghz/ui/normalview/normalviewhelp.h"

namespace vnt::normalview {
namespace {

constexpr std::uint8_t IOCFG2 = 0x00, IOCFG0 = 0x02, PKTLEN = 0x06, PKTCTRL1 = 0x07, PKTCTRL0 = 0x08, ADDR = 0x09,
                       MDMCFG2 = 0x12, MDMCFG1 = 0x13, DEVIATN = 0x15;
using K = TestRegisterKind;

// An entry gives the byte's place in the panel's list, then its register. The entries stand in
// writing order, which need not be list order: here byte 2 goes out before byte 1.
constexpr TestRegister kSimpleRx[] = {{0, PKTCTRL0}, {2, IOCFG0}, {1, IOCFG2}, {3, MDMCFG2, K::SyncBits}};
constexpr TestRegister kSimpleTx[] = {
    {0, PKTCTRL0}, {2, IOCFG0}, {1, IOCFG2}, {3, MDMCFG2, K::SyncBits}, {4, DEVIATN, K::Unmodulated}};
constexpr TestRegister kPacketRx[] = {{1, MDMCFG1, K::PreambleFec},
                                      {0, MDMCFG2, K::SyncBits},
                                      {4, IOCFG0},
                                      {5, IOCFG2},
                                      {3, PKTCTRL0},
                                      {2, PKTCTRL1},
                                      {6, ADDR},
                                      {7, PKTLEN}};
constexpr TestRegister kPacketTx[] = {
    {1, MDMCFG1, K::PreambleFec}, {0, MDMCFG2, K::SyncBits}, {4, IOCFG0}, {5, IOCFG2}, {3, PKTCTRL0}, {6, PKTLEN}};
constexpr TestRegister kPer[] = {
    {1, MDMCFG1, K::PreambleFec}, {0, MDMCFG2, K::SyncBits}, {3, PKTCTRL0}, {2, PKTCTRL1}, {4, PKTLEN}, {7, IOCFG0}};

// The order is fixed by use: the switch on the chip id selects by index, and the panel adds that
// index to firstPictureId, so entry 3 becomes button 6284.
constexpr ComponentPicture kPictures[] = {
    {"STATUS_COMPONENTS_7302", "QX7302", 280, 180},
    {"STATUS_COMPONENTS_8203", "QX8203", 280, 180},
    {"STATUS_COMPONENTS_8214", "QX8214", 280, 180},
    {"STATUS_COMPONENTS_8203E", "QX8203E", 280, 180},
};

constexpr std::uint32_t kQX7302 = 0x7302;
constexpr std::uint32_t kQX583 = 0x8217;

} // namespace

NormalViewDescription ReferenceNormalViewDescription(std::uint32_t chipId)
{
    NormalViewDescription d;
    d.profile = vnt::rf::GetReferenceProfile(chipId);
    if (d.profile == nullptr) // the plug-in serves only its five chips; anything else as the QX8203
        d.profile = vnt::rf::GetReferenceProfile(0x8203);
    const char* tabs[kTestTabCount] = {"Simple RX", "Simple TX", "Packet RX", "Packet TX", "PER test"};
    for (int i = 0; i < kTestTabCount; ++i)
        d.testTabs[i] = tabs[i];
    // The QX583 parts: the PER test's panel exists hidden, and there is no components picture.
    if (chipId == kQX583)
        d.testTabs[4] = nullptr;
    // For this id the default case below still sets a picture index, but the tab that would show
    // it is not offered.
    d.componentsTab = chipId != kQX583;
    // The position is the MOD_FORMAT value, so the "-" entries must stay to keep MSK at 7.
    const char* modulations[8] = {"2-FSK", "GFSK", "-", chipId == kQX7302 ? "OOK" : "ASK/OOK", "-", "-", "-", "MSK"};
    for (int i = 0; i < 8; ++i)
        d.modulations[i] = modulations[i];
    d.noPaRamping = chipId == kQX7302;
    d.xtalEntries = {"26.000000", "27.000000"};
    d.presetListHeight = chipId == kQX7302 ? 111 : 124;
    d.helpText = HelpText;
    d.testTabHelp = TestTabHelpText;
    d.sideTabHelp = SideTabHelpText;
    d.check = vnt::rf::CheckReferenceSettings;
    d.pictures = kPictures;
    switch (chipId) {
    case 0x7302: d.picture = 0; break;
    case 0x8203: d.picture = 1; break;
    case 0x8209: d.picture = 3; break;
    default: d.picture = 2; break; // QX8214 and the QX583 parts
    }
    d.testRegisters[0] = {4, kSimpleRx};
    d.testRegisters[1] = {4, kSimpleTx};
    // The size must exceed the highest index used: PKTLEN comes from byte 7, so 8 bytes are
    // needed.
    d.testRegisters[2] = {8, kPacketRx};
    d.testRegisters[3] = {7, kPacketTx};
    // Only six bytes are written, but IOCFG0 is taken from byte 7, so the list must still have 8.
    d.testRegisters[4] = {8, kPer};
    return d;
}

} // namespace vnt::normalview
