/*
 * Fills one constant description of the chip for the shared SoC code and hands it out by
 * reference, so chip differences are held as data here.
 */
#include "plugins/ieee802154-soc2/core/calc/radio.h"

#include "plugins/ieee802154-soc2/core/calc/testpanels.h"
#include "plugins/ieee802154-soc2/core/regtable/qx6593regtable.h"

namespace vnt::qx6593 {
namespace {

constexpr std::uint16_t kSleepSfr = 0xBE;
constexpr std::uint16_t kClkconSfr = 0xC6;
// The steps run in array order. They leave 0xC6 at 0x00 and 0xBE at 0x04, the same values as
// clkconRun and sleepRun below, so a change here belongs there too.
constexpr ieee802154soc::ClockStep kClock[] = {{kSleepSfr, 0x00, 100}, {kClkconSfr, 0x00, 100}, {kSleepSfr, 0x04, 100}};

// Designated initializers have to follow the declaration order of the SocRadio members, so a new
// entry goes where the struct has it.
constexpr ieee802154soc::SocRadio kQx6593{
    .registerBase = kRegisterBase,
    .lastRegister = kLastRegister,
    .mdmctrl0h = 0,
    .mdmctrl0l = 0,
    .mdmctrl1h = 0,
    .mdmctrl1l = 0,
    .rssil = 0,
    .txctrll = 0,
    .rxctrl0h = 0,
    .rxctrl0l = 0,
    .rxctrl1h = 0,
    .rxctrl1l = 0,
    .fsctrlh = 0,
    .fsctrll = 0,
    .rfpwr = 0,
    .manandh = 0,
    .manandl = 0,
    .fstst1l = 0,
    .fstst2h = 0,
    .fsmstate = 0,
    .dacth = 0,
    .dactl = 0,
    .rxfifocnt = REG_RXFIFOCNT,
    .fsmtc1 = 0,
    .rfstatus = 0,
    .clkcon = kClkconSfr,
    .sleepSfr = kSleepSfr,
    .p1 = SFR_P1,
    .p1dir = SFR_P1DIR,
    .clkconRun = 0x00,
    .sleepRun = 0x04,
    .clockPauseMs = 100,
    .strobeStxcal = kStrobeStxcal,
    .strobeSrxon = kStrobeSrxon,
    .strobeStxon = kStrobeStxon,
    .strobeStxoncca = kStrobeStxoncca,
    .strobeSrfoff = kStrobeSrfoff,
    .strobeSflushrx = kStrobeSflushrx,
    .strobeSflushtx = kStrobeSflushtx,
    .strobeSack = kStrobeSack,
    .strobeSackpend = kStrobeSackpend,
    .rssiOffset = kRssiOffset,
    .chips = "QX6593/QX6597",
    .powerLists = {},
    .clockStartup = kClock,
    .txLengthExtra = 2,
};

} // namespace

// The reference is to a constant with static storage, so a panel or job may keep it.
const ieee802154soc::SocRadio& Qx6593Radio()
{
    return kQx6593;
}

} // namespace vnt::qx6593
