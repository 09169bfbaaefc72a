/*
 * Constant data for the QX6583/QX6586: addresses, strobe codes, clock start-up, RSSI offset and
 * power lists, gathered in one SocRadio behind an accessor. Code that takes a SocRadio reference
 * reads the chip's details from it. The power lists and clock steps are only pointed to, which
 * holds because their arrays have static storage.
 */
#include "plugins/ieee802154-soc/core/calc/socradio.h"

namespace vnt::ieee802154soc {
namespace {

// A power index is a position here, so reordering changes what a stored index means: the default 5
// is "-0.4" with TXCTRLL 0x5F.
constexpr PowerEntry kNoExtender[] = {
    {"0.6", 0xFF},   {"0.5", 0xDF},   {"0.3", 0xBF},   {"0.2", 0x9F},   {"-0.1", 0x7F}, {"-0.4", 0x5F},
    {"-0.9", 0x3F},  {"-1.5", 0x1F},  {"-2.7", 0x1B},  {"-4.0", 0x17},  {"-5.7", 0x13}, {"-7.9", 0x0F},
    {"-10.8", 0x0B}, {"-15.4", 0x07}, {"-18.6", 0x06}, {"-25.2", 0x03},
};
constexpr PowerEntry kQx7385[] = {{"11", 0xFF}, {"10", 0x5F}, {"5", 0x13}, {"-3", 0x87}, {"-13", 0x63}};
constexpr PowerEntry kQx7386[] = {{"19", 0xFF}, {"18", 0x5F}, {"15", 0x17}, {"13", 0x13}, {"0", 0x06}};

// Both clock SFRs to 0, the oscillator's start-up, then CLKCON and SLEEP to their running values.
constexpr ClockStep kQx6583Clock[] = {{0xC6, 0x00, 0}, {0xBE, 0x00, 700}, {0xC6, 0x80, 0}, {0xBE, 0x04, 0}};

// Designated initialisers must keep SocRadio's member order. powerLists is indexed by
// RangeExtender, and each written count must match its array.
constexpr SocRadio kQx6583{
    .registerBase = 0xDF02,
    .lastRegister = 0xDF62,
    .mdmctrl0h = 0xDF02,
    .mdmctrl0l = 0xDF03,
    .mdmctrl1h = 0xDF04,
    .mdmctrl1l = 0xDF05,
    .rssil = 0xDF07,
    .txctrll = 0xDF0B,
    .rxctrl0h = 0xDF0C,
    .rxctrl0l = 0xDF0D,
    .rxctrl1h = 0xDF0E,
    .rxctrl1l = 0xDF0F,
    .fsctrlh = 0xDF10,
    .fsctrll = 0xDF11,
    .rfpwr = 0xDF17,
    .manandh = 0xDF22,
    .manandl = 0xDF23,
    .fstst1l = 0xDF31,
    .fstst2h = 0xDF32,
    .fsmstate = 0xDF39,
    .dacth = 0xDF3C,
    .dactl = 0xDF3D,
    .rxfifocnt = 0xDF53,
    .fsmtc1 = 0xDF54,
    .rfstatus = 0xDF62,
    .clkcon = 0xC6,
    .sleepSfr = 0xBE,
    .p1 = 0x90,
    .p1dir = 0xFE,
    .clkconRun = 0x80,
    .sleepRun = 0x04,
    .clockPauseMs = 700,
    .strobeStxcal = 0xFE,
    .strobeSrxon = 0xE2,
    .strobeStxon = 0xE3,
    .strobeStxoncca = 0xE4,
    .strobeSrfoff = 0xE5,
    .strobeSflushrx = 0xE6,
    .strobeSflushtx = 0xE7,
    .strobeSack = 0xE8,
    .strobeSackpend = 0xE9,
    .rssiOffset = -45,
    .chips = "QX6583/QX6586",
    .powerLists = {PowerList{kNoExtender, 16, 5}, PowerList{kQx7385, 5, 0}, PowerList{kQx7386, 5, 0}},
    .clockStartup = kQx6583Clock,
    .txLengthExtra = 0,
};

} // namespace

// The constant lives for the whole program, so the reference may be kept.
const SocRadio& Qx6583Radio()
{
    return kQx6583;
}

} // namespace vnt::ieee802154soc
