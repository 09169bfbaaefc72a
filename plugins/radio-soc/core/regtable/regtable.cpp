/*
 * Describes the radio registers of both chip families as one flat list of rows: a header with
 * address and reset value, the field rows from the highest bits down, an end-of-register row, and
 * one end-of-table row after the last register. The texts are shared constants. The table is const
 * and starts with blank rows for the fields of FREND0 and MCSM0 that depend on the family, so a
 * writable copy has to be patched for the chip before use. The patch finds registers by name and
 * fields by position, and relies on the end rows to stop.
 */
#include "plugins/radio-soc/core/regtable/regtable.h"

#include <string_view>

namespace vnt::radiosoc {
namespace {

using vnt::regdesc::EndRegister;
using vnt::regdesc::EndTable;
using vnt::regdesc::Field;
using vnt::regdesc::Header;

// The short names keep a field row on one line. In the table this one goes only with fields one
// bit wide.
constexpr std::uint32_t T = FIELD_BUTTON;
// Used where the bit pattern matters more than the amount: sync words, the device address, the
// frequency word and the PA_TABLE bytes.
constexpr std::uint32_t H = FIELD_HEX;
// The number is shown without a sign, also for two's complement fields such as FREQOFF and RSSI,
// whose help texts say so: a byte of 0xFF there stands for -1.
constexpr std::uint32_t U = FIELD_UNSIGNED;
// A row with this display needs an option list as its last argument. The patch keeps to this too:
// it sets the display and the list together.
constexpr std::uint32_t O = FIELD_OPTIONS;
// For unused and reserved bits and for every field of the status registers.
constexpr std::uint32_t RO = 1;
constexpr std::uint32_t RW = 0;
// Last argument of Header, given to the registers from 0xDF36 to 0xDF3D. It has the same value as
// RO but marks a whole register, so a status register needs both: this on the header and RO on its
// fields.
constexpr std::uint32_t STATUS = 1;

// One array shared by all unused rows, so their wording can be changed in one place.
const char kNotUsed[] = "Not used";
const char kNotUsedHelp[] = "Not used; reads 0.";
// Resetting FSCTRL1 gives 0x0F, for example, so its reserved bit 5 is to stay 0, while FOCCFG
// resets to 0x76 and its reserved bit 6 is to stay 1.
const char kReservedHelp[] = "Reserved; keep the value the chip resets to.";

// What a GDO pin outputs, by its GDOx_CFG value; the three pins share the list.
const char kGdoSignals[] = "( 0) The pin is configured according the I/O registers.\n"
                           "( 1) Reserved\n"
                           "( 2) Reserved\n"
                           "( 3) Reserved\n"
                           "( 4) Reserved\n"
                           "( 5) Reserved\n"
                           "( 6) Reserved\n"
                           "( 7) Reserved\n"
                           "( 8) Asserts when the PQI is above the programmed PQT value\n"
                           "( 9) Clear channel assessment\n"
                           "(10) Reserved\n"
                           "(11) Reserved\n"
                           "(12) Reserved\n"
                           "(13) Reserved\n"
                           "(14) Carrier sense\n"
                           "(15) CRC OK\n"
                           "(16) Reserved\n"
                           "(17) Reserved\n"
                           "(18) Reserved\n"
                           "(19) Reserved\n"
                           "(20) Reserved\n"
                           "(21) Reserved\n"
                           "(22) RX_HARD_DATA[1]\n"
                           "(23) RX_HARD_DATA[0]\n"
                           "(24) Reserved\n"
                           "(25) Reserved\n"
                           "(26) Reserved\n"
                           "(27) PA_PD\n"
                           "(28) LNA_PD\n"
                           "(29) RX_SYMBOL_TICK\n"
                           "(30) Reserved\n"
                           "(31) Reserved\n"
                           "(32) Reserved\n"
                           "(33) Reserved\n"
                           "(34) Reserved\n"
                           "(35) Reserved\n"
                           "(36) Reserved\n"
                           "(37) Reserved\n"
                           "(38) Reserved\n"
                           "(39) Reserved\n"
                           "(40) Reserved\n"
                           "(41) Reserved\n"
                           "(42) Reserved\n"
                           "(43) Reserved\n"
                           "(44) Reserved\n"
                           "(45) Reserved\n"
                           "(46) Reserved\n"
                           "(47) HW to 0 (HW1 achieved with _INV signal)\n"
                           "(48) Reserved\n"
                           "(49) Reserved\n"
                           "(50) Reserved\n"
                           "(51) Reserved\n"
                           "(52) Reserved\n"
                           "(53) Reserved\n"
                           "(54) Reserved\n"
                           "(55) Reserved\n"
                           "(56) Reserved\n"
                           "(57) Reserved\n"
                           "(58) Reserved\n"
                           "(59) Reserved\n"
                           "(60) Reserved\n"
                           "(61) Reserved\n"
                           "(62) Reserved\n"
                           "(63) Reserved\n";

// Main radio control states: the state's name, then the group it belongs to.
const char kMarcStates[] = "( 0) SLEEP / SLEEP\n"
                           "( 1) IDLE / IDLE\n"
                           "( 2) Not used\n"
                           "( 3) VCOON_MC / MANCAL\n"
                           "( 4) REGON_MC / MANCAL\n"
                           "( 5) MANCAL / MANCAL\n"
                           "( 6) VCOON / FS_WAKEUP\n"
                           "( 7) REGON / FS_WAKEUP\n"
                           "( 8) STARTCAL / CALIBRATE\n"
                           "( 9) BWBOOST / SETTLING\n"
                           "(10) FS_LOCK / SETTLING\n"
                           "(11) IFADCON / SETLLING\n"
                           "(12) ENDCAL / CALIBRATE\n"
                           "(13) RX / RX\n"
                           "(14) RX_END / RX\n"
                           "(15) RX_RST / RX\n"
                           "(16) TXRX_SWITCH / TXRX_SETTLING\n"
                           "(17) RX_OVERFLOW / RX_OVERFLOW\n"
                           "(18) FSTXON / FSTXON\n"
                           "(19) TX / TX\n"
                           "(20) TX_END / TX\n"
                           "(21) RXTX_SWITCH / RXTX_SETTLING\n"
                           "(22) TX_UNDERFLOW / TX_UNDERFLOW\n"
                           "(23) NA\n"
                           "(24) NA\n"
                           "(25) NA\n"
                           "(26) NA\n"
                           "(27) NA\n"
                           "(28) NA\n"
                           "(29) NA\n"
                           "(30) NA\n"
                           "(31) NA\n";

// PKTCTRL1 resets to 0x04: these two bits are 0, so no address is checked, and the 1 in bit 2 is
// APPEND_STATUS. The option lists in this file have one line for each code the field can hold,
// each ended by a line break; keep both when editing.
const char kAdrChk[] = "(0) No address check\n"
                       "(1) Address check, no broadcast\n"
                       "(2) Address check, 0 (0x00) broadcast\n"
                       "(3) Address check, 0 (0x00) and 255 (0xFF) broadcast\n";
// Bit 6 of PKTCTRL0. The reset value 0x45 is 0100 0101 in binary, so whitening is on after reset.
const char kWhiteData[] = "(0) Whitening off\n"
                          "(1) Whitening on\n";
// Bits 5:4 of PKTCTRL0, 0 in the reset value 0x45. The reserved codes 1 and 3 keep their lines so
// that code and line stay in step.
const char kPktFormat[] = "(0) Normal mode, the radio data register carries RX and TX data\n"
                          "(1) Reserved\n"
                          "(2) Random TX mode: random data from the PN9 generator, for test. Normal mode in RX\n"
                          "(3) Reserved\n";
// Bit 2 of PKTCTRL0, which is 1 in 0x45, so the CRC is on after reset.
const char kCrcEn[] = "(0) CRC disabled for TX and RX\n"
                      "(1) CRC calculation in TX and CRC check in RX enabled\n";
// 0x45 ends in 01, variable length. PKTLEN then only limits the length, and its reset value 0xFF
// allows up to 255 bytes; with code 0 the same register is the exact length.
const char kLengthConfig[] = "(0) Fixed packet length, set in PKTLEN\n"
                             "(1) Variable packet length, set by the first byte after the sync word\n"
                             "(2) Reserved\n"
                             "(3) Reserved\n";
// The bit switches the filter off, so its sense is reversed: 0, as in the reset value 0x02 of
// MDMCFG2, leaves the filter running.
const char kDcFilter[] = "(0) Enable filter\n"
                         "(1) Disable filter\n";
// Put in place by the patch for the 2.4 GHz chips. Code 3 is a dash here, as these chips get no
// ASK/OOK entry; the other codes match the sub-GHz list.
const char kModFormat24[] = "(0) 2-FSK\n(1) GFSK\n(2) -\n(3) -\n(4) -\n(5) -\n(6) -\n(7) MSK\n";
// The list the const table starts with. The codes are the ones the presets use: 1 for GFSK and 7
// for MSK.
const char kModFormatSubGhz[] = "(0) 2-FSK\n(1) GFSK\n(2) -\n(3) ASK/OOK\n(4) -\n(5) -\n(6) -\n(7) MSK\n";
// Bit 3 of MDMCFG2, 0 in the reset value 0x02.
const char kManchester[] = "(0) Manchester disabled\n"
                           "(1) Manchester enabled\n";
// Bit 2 of the code adds the carrier sense condition and the two low bits choose the sync word
// check, so code 6 is code 2 plus carrier sense. After reset MDMCFG2 is 0x02, which asks for all
// 16 bits.
const char kSyncMode[] = "(0) No preamble/sync\n"
                         "(1) 15/16 sync word bits detected\n"
                         "(2) 16/16 sync word bits detected\n"
                         "(3) 30/32 sync word bits detected\n"
                         "(4) No preamble/sync, carrier sense above threshold\n"
                         "(5) 15/16 + carrier sense above threshold\n"
                         "(6) 16/16 + carrier sense above threshold\n"
                         "(7) 30/32 + carrier sense above threshold\n";
// Bit 7 of MDMCFG1. The reset value 0x22 is 0010 0010 in binary, so FEC is off.
const char kFecEn[] = "(0) FEC disabled\n"
                      "(1) FEC enabled\n";
// The byte counts do not rise evenly, so they have to be looked up and not computed from the code.
// MDMCFG1 at 0x22 has code 2 in bits 6:4, 4 bytes.
const char kNumPreamble[] = "(0) 2 bytes\n(1) 3 bytes\n(2) 4 bytes\n(3) 6 bytes\n"
                            "(4) 8 bytes\n(5) 12 bytes\n(6) 16 bytes\n(7) 24 bytes\n";
// Codes 0 to 6 halve the time at each step, from 3.6058 to 1.8029 ms and so on; code 7 breaks the
// series and sets no time limit. The times are fixed text for WOR_RES = 0 and do not follow other
// settings. MCSM2 resets to 0x07, code 7.
const char kRxTime[] = "(0) Time-out after 3.6058 ms (WOR_RES = 0)\n"
                       "(1) Time-out after 1.8029 ms (WOR_RES = 0)\n"
                       "(2) Time-out after 0.9014 ms (WOR_RES = 0)\n"
                       "(3) Time-out after 0.4507 ms (WOR_RES = 0)\n"
                       "(4) Time-out after 0.2254 ms (WOR_RES = 0)\n"
                       "(5) Time-out after 0.1127 ms (WOR_RES = 0)\n"
                       "(6) Time-out after 0.0563 ms (WOR_RES = 0)\n"
                       "(7) Until end of packet\n";
// Bits 5:4 of MCSM1. The reset value 0x30 holds code 3, which joins the conditions of codes 1 and
// 2.
const char kCcaMode[] = "(0) Always\n"
                        "(1) If RSSI below threshold\n"
                        "(2) Unless currently receiving a packet\n"
                        "(3) If RSSI below threshold unless currently receiving a packet\n";
// The state after a received packet. Code 2 leads to TX and 3 to RX, the same as in the list for
// sent packets; only the place of the word "Stay" differs.
const char kRxOffMode[] = "(0) IDLE\n(1) FSTXON\n(2) TX\n(3) Stay in RX\n";
// Here the chip is already in TX, so code 2 is the one that stays. MCSM1 at 0x30 has 0 in both
// fields, so the radio goes to IDLE after either kind of packet.
const char kTxOffMode[] = "(0) IDLE\n(1) FSTXON\n(2) Stay in TX (start sending preamble)\n(3) RX\n";
// MCSM0 resets to 0x04, code 0 in bits 5:4, so nothing is calibrated unless a strobe asks for it.
// The optimised values 0x10, 0x14 and 0x18 in the profiles all hold code 1.
const char kFsAutocal[] = "(0) Never (manually calibrate using SCAL strobe)\n"
                          "(1) When going from IDLE to RX or TX (or FSTXON)\n"
                          "(2) When going from RX or TX back to IDLE\n"
                          "(3) Every 4th time when going from RX or TX to IDLE\n";
// Code n stands for n + 1 times K. FOCCFG at its reset value 0x76 has code 2 in bits 4:3, which is
// 3K.
const char kFocPreK[] = "(0)  K\n(1) 2K\n(2) 3K\n(3) 4K\n";
// K/2 is half of the base gain K and not half of the gain chosen in FOC_PRE_K: with 3K before the
// sync word, code 1 still gives K/2 after it.
const char kFocPostK[] = "(0) Same as FOC_PRE_K\n(1) K/2\n";
// The limit is a share of the channel filter bandwidth, so it moves with CHANBW. The slow profile
// rows write FOCCFG 0x16, code 2 or BW/4; the fast ones write 0x1D, code 1 or BW/8. At 540 kHz,
// BW/8 is 67.5 kHz.
const char kFocLimit[] = "(0) 0 (no frequency offset compensation)\n"
                         "(1) +/-BW/8\n"
                         "(2) +/-BW/4\n"
                         "(3) +/-BW/2\n";
// Code n stands for n + 1 times Ki. BSCFG 0x6C is 0110 1100 in binary: the first two bits give
// code 1, 2Ki.
const char kBsPreKi[] = "(0)  Ki\n(1) 2Ki\n(2) 3Ki\n(3) 4Ki\n";
// Same scale for the proportional gain. In 0x6C bits 5:4 hold code 2, 3Kp; the 0x1C of the fast
// profile rows holds code 1, 2Kp.
const char kBsPreKp[] = "(0)  Kp\n(1) 2Kp\n(2) 3Kp\n(3) 4Kp\n";
// Code 1 halves the base gain here, unlike the proportional list that follows, where code 1 is the
// full Kp.
const char kBsPostKi[] = "(0) Same as BS_PRE_KI\n(1) Ki/2\n";
// Code 0 carries on with the gain used before the sync word. Both 0x6C and 0x1C have bit 2 set, so
// the profile rows fall back to plain Kp after it.
const char kBsPostKp[] = "(0) Same as BS_PRE_KP\n(1) Kp\n";
// Each step from code 1 on doubles the range. BSCFG values 0x6C and 0x1C both end in 00, so data
// rate offsets are not compensated with them.
const char kBsLimit[] = "(0) 0 (no data rate offset compensation)\n"
                        "(1) +/-3.125 % data rate offset\n"
                        "(2) +/-6.25 % data rate offset\n"
                        "(3) +/-12.5 % data rate offset\n";
// The code is the number of top gain settings taken away. AGCCTRL2 in the profiles goes from 0x03
// (none) over 0x43 (one) to 0xC7 (three) as the data rate rises.
const char kMaxDvgaGain[] = "(0) All gain settings can be used\n"
                            "(1) The highest gain setting can not be used\n"
                            "(2) The 2 highest gain settings can not be used\n"
                            "(3) The 3 highest gain settings can not be used\n";
// The steps are uneven and measured from the maximum, so a higher code means less gain. The
// profile values 0x03, 0x43 and 0xC7 all have 0 in bits 5:3, full gain.
const char kMaxLnaGain[] = "(0) Maximum possible LNA + LNA 2 gain\n"
                           "(1) Approx. 2.6 dB below maximum possible gain\n"
                           "(2) Approx. 6.1 dB below maximum possible gain\n"
                           "(3) Approx. 7.4 dB below maximum possible gain\n"
                           "(4) Approx. 9.2 dB below maximum possible gain\n"
                           "(5) Approx. 11.5 dB below maximum possible gain\n"
                           "(6) Approx. 14.6 dB below maximum possible gain\n"
                           "(7) Approx. 17.1 dB below maximum possible gain\n";
// Steps of 3 dB up to code 4 and of 2 dB after it, so no single formula fits. The 0x03 in AGCCTRL2
// means 33 dB and the 0xC7 means 42 dB.
const char kMagnTarget[] = "(0) 24 dB\n(1) 27 dB\n(2) 30 dB\n(3) 33 dB\n(4) 36 dB\n(5) 38 dB\n(6) 40 dB\n(7) 42 dB\n";
// Code 0 switches the relative check off; the others are 4 dB apart, starting at 6 dB. AGCCTRL1
// values 0x40 and 0x00 both leave it off.
const char kCsRelThr[] = "(0) Relative carrier sense threshold disabled\n"
                         "(1) 6 dB increase in RSSI value\n"
                         "(2) 10 dB increase in RSSI value\n"
                         "(3) 14 dB increase in RSSI value\n";
// The code is a signed 4-bit number: from 8 on, subtract 16, so 15 is 1 dB below the target and 9
// is 7 dB below it. Code 8 would be -8 but is used to switch the absolute check off. The number in
// the second brackets is that signed value.
const char kCsAbsThr[] = "( 0) At MAGN_TARGET setting\n"
                         "( 1) 1 dB above MAGN_TARGET setting\n"
                         "( 2) 2 dB above MAGN_TARGET setting\n"
                         "( 3) 3 dB above MAGN_TARGET setting\n"
                         "( 4) 4 dB above MAGN_TARGET setting\n"
                         "( 5) 5 dB above MAGN_TARGET setting\n"
                         "( 6) 6 dB above MAGN_TARGET setting\n"
                         "( 7) 7 dB above MAGN_TARGET setting\n"
                         "( 8) (-8) Absolute carrier sense threshold disabled\n"
                         "( 9) (-7) 7 dB below MAGN_TARGET setting\n"
                         "(10) (-6) 6 dB below MAGN_TARGET setting\n"
                         "(11) (-5) 5 dB below MAGN_TARGET setting\n"
                         "(12) (-4) 4 dB below MAGN_TARGET setting\n"
                         "(13) (-3) 3 dB below MAGN_TARGET setting\n"
                         "(14) (-2) 2 dB below MAGN_TARGET setting\n"
                         "(15) (-1) 1 dB below MAGN_TARGET setting\n";
// AGCCTRL0 resets to 0x91, 1001 0001 in binary, so bits 7:6 hold code 2. The profile values 0xB2
// and 0xB0 keep the same level.
const char kHystLevel[] = "(0) No hysteresis, small symmetric dead zone, high gain\n"
                          "(1) Low hysteresis, small asymmetric dead zone, medium gain\n"
                          "(2) Medium hysteresis, medium asymmetric dead zone, medium gain\n"
                          "(3) Large hysteresis, large asymmetric dead zone, low gain\n";
// Samples to wait, 8 x (code + 1). In 0x91 the code is 1, 16 samples; in the 0xB2 of the fast rows
// it is 3, 32 samples.
const char kWaitTime[] = "(0) 8\n(1) 16\n(2) 24\n(3) 32\n";
// Codes 2 and 3 differ only in the digital gain. Bits 3:2 are 0 in 0x91, 0xB2 and 0xB0, so the
// profiles leave the gain free to adjust.
const char kAgcFreeze[] = "(0) Normal operation: adjust the gain when required\n"
                          "(1) Keep the gain setting when a sync word is found\n"
                          "(2) Freeze the analog gain; the digital gain keeps adjusting\n"
                          "(3) Freeze both the analog and the digital gain\n";
const char kFilterLength[] = "(0) 8\n(1) 16\n(2) 24\n(3) 32\n";
const char kVcoCoreH[] = "(0) High\n(1) Low\n";
// Indexed by the pin number, so the row for GDO2 takes element 2. An element has room for 48
// characters with the closing zero; the present texts need 41, and a longer one than fits does not
// compile.
const char kGdoInv[3][48] = {"(0) Non-inverted GDO0\n(1) Inverted GDO0\n", "(0) Non-inverted GDO1\n(1) Inverted GDO1\n",
                             "(0) Non-inverted GDO2\n(1) Inverted GDO2\n"};
// Used only in IOCFG1, where bit 7 sets the drive strength for all GDO pins; in IOCFG0 and IOCFG2
// that bit is unused.
const char kGdoDs[] = "(0) Disable\n(1) Enable\n";

// Variant rows of the chip families.
const char kPaPower[] = "(0) Final PATABLE index 0\n(1) Final PATABLE index 1\n(2) Final PATABLE index 2\n"
                        "(3) Final PATABLE index 3\n(4) Final PATABLE index 4\n(5) Final PATABLE index 5\n"
                        "(6) Final PATABLE index 6\n(7) Final PATABLE index 7\n";
// Sub-GHz chips only. Index n is the register PA_TABLEn, and these lie in falling order: PA_TABLE0
// is at 0xDF2E and PA_TABLE7 at 0xDF27, so index 3 is at 0xDF2E - 3 = 0xDF2B.
const char kPaPowerHelp[] = "Selects the final PATABLE entry the PA uses. The entries from index 0 up to this one are "
                            "used for ASK/OOK shaping and for power ramping at the start and end of a transmission.";
// Takes the place of the PA_POWER help on the 2.4 GHz chips, where the same three bits have no
// choice to offer.
const char kFrend0Reserved[] = "Reserved. Alway set to 000";
// Code times 6 dB. The sub-GHz profiles write MCSM0 0x10 or 0x18, both ending in 00, so no
// attenuation is set.
const char kCloseInRx[] = "(0) 0 dB\n(1) 6 dB\n(2) 12 dB\n(3) 18 dB\n";
const char kCloseInRxHelp[] = "Sets RX attenuation. Used in order to avoid saturation in RX when two or more chips are "
                              "close (within ~3m).";
// Kept apart from kReservedHelp, which asks for the reset value to be kept.
const char kMcsm0ReservedHelp[] = "Reserved.";

} // namespace

// Rows in table order. The field rows of FREND0, MCSM0 and MDMCFG2 are found by their position
// after the header when the table is patched: keep their order.
const REG_DESC_ITEM kRegisterTable[] = {
    Header("SYNC1", 0xDF00, 0xD3, "Sync word High Byte."),
    Field("SYNC[15:8]", 7, 0, H, RW, "8 MSB of 16-bit sync word."),
    EndRegister(),
    Header("SYNC0", 0xDF01, 0x91, "Sync word Low Byte."),
    Field("SYNC[7:0]", 7, 0, H, RW, "8 LSB of 16-bit sync word."),
    EndRegister(),
    Header("PKTLEN", 0xDF02, 0xFF, "Packet length."),
    Field("PACKET_LENGTH", 7, 0, U, RW,
          "With fixed packet length the packet length; with variable packet length the longest packet allowed."),
    EndRegister(),
    Header("PKTCTRL1", 0xDF03, 0x04, "Packet automation control."),
    Field("PQT[2:0]", 7, 5, U, RW,
          "Preamble quality estimator threshold. A sync word is accepted only when the preamble quality is above "
          "4 times this value."),
    Field(kNotUsed, 4, 3, U, RO, kNotUsedHelp),
    Field("APPEND_STATUS", 2, 2, T, RW,
          "When enabled, two status bytes holding RSSI, LQI and CRC OK are appended to the received payload."),
    Field("ADR_CHK[1:0]", 1, 0, O, RW, "Controls address check configuration of received packages.", kAdrChk),
    EndRegister(),
    Header("PKTCTRL0", 0xDF04, 0x45, "Packet automation control."),
    Field(kNotUsed, 7, 7, T, RO, kNotUsedHelp),
    Field("WHITE_DATA", 6, 6, O, RW, "Turn data whitening on / off.", kWhiteData),
    Field("PKT_FORMAT[1:0]", 5, 4, O, RW, "Format of RX and TX data.", kPktFormat),
    Field("QX6546_EN", 3, 3, T, RW, "Enables the QX6546 compatible packet format."),
    Field("CRC_EN", 2, 2, O, RW, "CRC calculation in TX and CRC check in RX.", kCrcEn),
    Field("LENGTH_CONFIG[1:0]", 1, 0, O, RW, "Configure the packet length.", kLengthConfig),
    EndRegister(),
    Header("ADDR", 0xDF05, 0x00, "Device address."),
    Field("DEVICE_ADDR[7:0]", 7, 0, H, RW, "Address used for packet filtration."),
    EndRegister(),
    Header("CHANNR", 0xDF06, 0x00, "Channel number."),
    Field("CHAN[7:0]", 7, 0, U, RW,
          "The channel number, multiplied by the channel spacing and added to the base frequency."),
    EndRegister(),
    Header("FSCTRL1", 0xDF07, 0x0F, "Frequency synthesizer control."),
    Field(kNotUsed, 7, 6, U, RO, kNotUsedHelp),
    Field("Reserved", 5, 5, T, RO, kReservedHelp),
    Field("FREQ_IF[4:0]", 4, 0, U, RW, "The desired IF frequency to employ in RX."),
    EndRegister(),
    Header("FSCTRL0", 0xDF08, 0x00, "Frequency synthesizer control."),
    Field("FREQOFF[7:0]", 7, 0, U, RW,
          "Frequency offset added to the base frequency before being used by the frequency synthesizer (2s "
          "complement)."),
    EndRegister(),
    Header("FREQ2", 0xDF09, 0x5E, "Frequency control word, high byte."),
    Field("FREQ[23:22]", 7, 6, H, RO, "FREQ[23:22] is always 0; the frequency word is 22 bits."),
    Field("FREQ[21:16]", 5, 0, H, RW, "Bits 21:16 of the base frequency word for the frequency synthesizer."),
    EndRegister(),
    Header("FREQ1", 0xDF0A, 0xC4, "Frequency control word, middle byte."),
    Field("FREQ[15:8]", 7, 0, H, RW, "Bits 15:8 of the base frequency word for the frequency synthesizer."),
    EndRegister(),
    Header("FREQ0", 0xDF0B, 0xEC, "Frequency control word, low byte."),
    Field("FREQ[7:0]", 7, 0, H, RW, "Bits 7:0 of the base frequency word for the frequency synthesizer."),
    EndRegister(),
    Header("MDMCFG4", 0xDF0C, 0x8C, "Modem configuration."),
    Field("CHANBW_E[1:0]", 7, 6, U, RW, "Exponent of the channel filter bandwidth."),
    Field("CHANBW_M[1:0]", 5, 4, U, RW, "Mantissa of the channel filter bandwidth."),
    Field("DRATE_E[3:0]", 3, 0, U, RW, "The exponent of the user specified symbol rate."),
    EndRegister(),
    Header("MDMCFG3", 0xDF0D, 0x22, "Modem configuration."),
    Field("DRATE_M[7:0]", 7, 0, U, RW, "The mantissa of the user specified symbol rate."),
    EndRegister(),
    Header("MDMCFG2", 0xDF0E, 0x02, "Modem configuration."),
    Field("DEM_DCFILT_OFF", 7, 7, O, RW,
          "Disable digital DC blocking filter before demodulator. The filter gives better sensitivity when on.",
          kDcFilter),
    Field("MOD_FORMAT[2:0]", 6, 4, O, RW, "The modulation format of the radio signal.", kModFormatSubGhz),
    Field("MANCHESTER_EN", 3, 3, O, RW, "Enables Manchester encoding/decoding.", kManchester),
    Field("SYNC_MODE[2:0]", 2, 0, O, RW, "Combined sync-word qualifier mode.", kSyncMode),
    EndRegister(),
    Header("MDMCFG1", 0xDF0F, 0x22, "Modem configuration."),
    Field("FEC_EN", 7, 7, O, RW, "Enable Forward Error Correction (FEC) with interleaving for packet payload.", kFecEn),
    Field("NUM_PREAMBLE[2:0]", 6, 4, O, RW, "Sets the minimum number of preamble bytes to be transmitted.",
          kNumPreamble),
    Field(kNotUsed, 3, 2, U, RO, kNotUsedHelp),
    Field("CHANSPC_E[1:0]", 1, 0, U, RW, "2 bit exponent of channel spacing."),
    EndRegister(),
    Header("MDMCFG0", 0xDF10, 0xF8, "Modem configuration."),
    Field("CHANSPC_M[7:0]", 7, 0, U, RW, "8-bit mantissa of channel spacing."),
    EndRegister(),
    Header("DEVIATN", 0xDF11, 0x47, "Modem deviation setting."),
    Field(kNotUsed, 7, 7, T, RO, kNotUsedHelp),
    Field("DEVIATION_E[2:0]", 6, 4, U, RW, "Deviation exponent."),
    Field(kNotUsed, 3, 3, T, RO, kNotUsedHelp),
    Field(
        "DEVIATION_M[2:0]", 2, 0, U, RW,
        "Deviation mantissa with 2-FSK and GFSK; with MSK the fraction of a symbol period used for the phase change."),
    EndRegister(),
    Header("MCSM2", 0xDF12, 0x07, "Main Radio Control State Machine configuration."),
    Field(kNotUsed, 7, 5, U, RO, kNotUsedHelp),
    Field("RX_TIME_RSSI", 4, 4, T, RW, "Direct RX termination based on RSSI measurement (carrier sense)."),
    Field("RX_TIME_QUAL", 3, 3, T, RW,
          "When the RX_TIME timer expires, check for sync word (0) or for sync word or preamble quality (1)."),
    Field("RX_TIME[2:0]", 2, 0, O, RW, "Timeout for sync word search in RX.", kRxTime),
    EndRegister(),
    Header("MCSM1", 0xDF13, 0x30, "Main Radio Control State Machine configuration."),
    Field(kNotUsed, 7, 6, U, RO, kNotUsedHelp),
    Field("CCA_MODE[1:0]", 5, 4, O, RW, "Selects CCA_MODE; reflected in the CCA signal.", kCcaMode),
    Field("RXOFF_MODE[1:0]", 3, 2, O, RW, "Select what should happen when a packet has been received.", kRxOffMode),
    Field("TXOFF_MODE[1:0]", 1, 0, O, RW, "Select what should happen when a packet has been sent.", kTxOffMode),
    EndRegister(),
    Header("MCSM0", 0xDF14, 0x04, "Main Radio Control State Machine configuration."),
    Field(kNotUsed, 7, 6, U, RO, kNotUsedHelp),
    Field("FS_AUTOCAL[1:0]", 5, 4, U, RW, "Automatically calibrate when going to RX or TX, or back to IDLE.",
          kFsAutocal),
    Field("Reserved", 3, 2, U, RO, kReservedHelp),
    Field("", 1, 0, U, RO, ""),
    EndRegister(),
    Header("FOCCFG", 0xDF15, 0x76, "Frequency Offset Compensation configuration."),
    Field(kNotUsed, 7, 7, T, RO, kNotUsedHelp),
    Field("Reserved", 6, 6, U, RO, kReservedHelp),
    Field("FOC_BS_CS_GATE", 5, 5, T, RW,
          "If set, the demodulator freezes the frequency offset compensation and clock recovery feedback loops until "
          "the carrier sense signal goes high."),
    Field("FOC_PRE_K[1:0]", 4, 3, O, RW,
          "The frequency compensation loop gain to be used before a sync word is detected.", kFocPreK),
    Field("FOC_POST_K", 2, 2, O, RW, "The frequency compensation loop gain to be used after a sync word is detected.",
          kFocPostK),
    Field("FOC_LIMIT[1:0]", 1, 0, O, RW, "The saturation point for the frequency offset compensation algorithm.",
          kFocLimit),
    EndRegister(),
    Header("BSCFG", 0xDF16, 0x6C, "Bit Synchronization configuration."),
    Field("BS_PRE_KI[1:0]", 7, 6, O, RW,
          "The clock recovery feedback loop integral gain to be used before a sync word is detected.", kBsPreKi),
    Field("BS_PRE_KP[1:0]", 5, 4, O, RW,
          "The clock recovery feedback loop proportional gain to be used before a sync word is detected.", kBsPreKp),
    Field("BS_POST_KI", 3, 3, O, RW,
          "The clock recovery feedback loop integral gain to be used after a sync word is detected.", kBsPostKi),
    Field("BS_POST_KP", 2, 2, O, RW,
          "The clock recovery feedback loop proportional gain to be used after a sync word is detected.", kBsPostKp),
    Field("BS_LIMIT[1:0]", 1, 0, O, RW, "The saturation point for the data rate offset compensation algorithm.",
          kBsLimit),
    EndRegister(),
    Header("AGCCTRL2", 0xDF17, 0x03, "AGC control."),
    Field("MAX_DVGA_GAIN[1:0]", 7, 6, O, RW, "Reduces the maximum allowable DVGA gain.", kMaxDvgaGain),
    Field("MAX_LNA_GAIN[2:0]", 5, 3, O, RW, "Sets the maximum allowable LNA + LNA 2 gain relative to the maximum.",
          kMaxLnaGain),
    Field("MAGN_TARGET[2:0]", 2, 0, O, RW, "Target value for the averaged amplitude from the digital channel filter.",
          kMagnTarget),
    EndRegister(),
    Header("AGCCTRL1", 0xDF18, 0x40, "AGC control."),
    Field(kNotUsed, 7, 7, T, RO, kNotUsedHelp),
    Field("AGC_LNA_PRIORITY", 6, 6, T, RW,
          "Selects whether the LNA gain is decreased first (1) or the LNA 2 gain is decreased to minimum first (0)."),
    Field("CARRIER_SENSE_REL_THR", 5, 4, O, RW, "Sets the relative change threshold for asserting carrier sense.",
          kCsRelThr),
    Field("CARRIER_SENSE_ABS_THR", 3, 0, O, RW, "Sets the absolute RSSI threshold for asserting carrier sense.",
          kCsAbsThr),
    EndRegister(),
    Header("AGCCTRL0", 0xDF19, 0x91, "AGC control."),
    Field("HYST_LEVEL[1:0]", 7, 6, O, RW, "Sets the level of hysteresis on the magnitude deviation.", kHystLevel),
    Field("WAIT_TIME[1:0]", 5, 4, O, RW,
          "Sets the number of channel filter samples from a gain adjustment has been made until the AGC algorithm "
          "starts accumulating new samples.",
          kWaitTime),
    Field("AGC_FREEZE[1:0]", 3, 2, O, RW, "Controls when the AGC gain should be frozen.", kAgcFreeze),
    Field("FILTER_LENGTH[1:0]", 1, 0, O, RW, "Sets the averaging length for the amplitude from the channel filter.",
          kFilterLength),
    EndRegister(),
    Header("FREND1", 0xDF1A, 0x56, "Front end RX configuration."),
    Field("LNA_CURRENT", 7, 6, U, RW, "Adjusts front-end LNA PTAT current output."),
    Field("LNA2MIX_CURRENT", 5, 4, U, RW, "Adjusts front-end PTAT outputs."),
    Field("LODIV_BUF_CURRENT_RX", 3, 2, U, RW, "Adjusts current in RX LO buffer (LO input to mixer)."),
    Field("MIX_CURRENT", 1, 0, U, RW, "Adjusts current in mixer."),
    EndRegister(),
    Header("FREND0", 0xDF1B, 0x10, "Front end TX configuration."),
    Field(kNotUsed, 7, 6, U, RO, kNotUsedHelp),
    Field("LODIV_BUF_CURR_TX[1:0]", 5, 4, U, RW, "Adjusts current TX LO buffer (input to PA)."),
    Field(kNotUsed, 3, 3, T, RO, kNotUsedHelp),
    Field("", 2, 0, U, RW, ""),
    EndRegister(),
    Header("FSCAL3", 0xDF1C, 0xA9, "Frequency synthesizer calibration."),
    Field("FSCAL3[1:0]", 7, 6, U, RW, "Frequency synthesizer calibration configuration."),
    Field("CHP_CURR_CAL_EN", 5, 4, U, RW, "Disable charge pump calibration stage when 0."),
    Field("FSCAL3[3:0]", 3, 0, U, RW, "Frequency synthesizer calibration result register."),
    EndRegister(),
    Header("FSCAL2", 0xDF1D, 0x0A, "Frequency synthesizer calibration."),
    Field(kNotUsed, 7, 6, U, RO, kNotUsedHelp),
    Field("VCO_CORE_H_EN", 5, 5, O, RW, "Choose high (1) / low (0) VCO.", kVcoCoreH),
    Field("FSCAL2[4:0]", 4, 0, U, RW, "Frequency synthesizer calibration result register: VCO current."),
    EndRegister(),
    Header("FSCAL1", 0xDF1E, 0x00, "Frequency synthesizer calibration."),
    Field(kNotUsed, 7, 6, U, RO, kNotUsedHelp),
    Field("FSCAL1[5:0]", 5, 0, U, RW, "Frequency synthesizer calibration result register: capacitor array setting."),
    EndRegister(),
    Header("FSCAL0", 0xDF1F, 0x0D, "Frequency synthesizer calibration."),
    Field(kNotUsed, 7, 7, T, RO, kNotUsedHelp),
    Field("FSCAL0[6:0]", 5, 0, U, RW, "Frequency synthesizer calibration control."),
    EndRegister(),
    Header("TEST2", 0xDF23, 0x88, "Various test settings."),
    Field("TEST2[7:0]", 7, 0, U, RW, "The value to use in this register is given by the settings calculation."),
    EndRegister(),
    Header("TEST1", 0xDF24, 0x11, "Various test settings."),
    Field("TEST1[7:0]", 7, 0, U, RW, "The value to use in this register is given by the settings calculation."),
    EndRegister(),
    Header("TEST0", 0xDF25, 0x0B, "Various test settings."),
    Field("TEST0[5:0]", 7, 2, U, RW, "The value to use in this register is given by the settings calculation."),
    Field("VCO_SEL_CAL_EN", 1, 1, T, RW, "Enable VCO selection calibration stage when 1."),
    Field("TEST0[0]", 0, 0, T, RW, "The value to use in this register is given by the settings calculation."),
    EndRegister(),
    Header("PA_TABLE7", 0xDF27, 0x00, "PA output power setting 7."),
    Field("PA_TABLE7[7:0]", 7, 0, H, RW, "PA output power setting, table element 7."),
    EndRegister(),
    Header("PA_TABLE6", 0xDF28, 0x00, "PA output power setting 6."),
    Field("PA_TABLE6[7:0]", 7, 0, H, RW, "PA output power setting, table element 6."),
    EndRegister(),
    Header("PA_TABLE5", 0xDF29, 0x00, "PA output power setting 5."),
    Field("PA_TABLE5[7:0]", 7, 0, H, RW, "PA output power setting, table element 5."),
    EndRegister(),
    Header("PA_TABLE4", 0xDF2A, 0x00, "PA output power setting 4."),
    Field("PA_TABLE4[7:0]", 7, 0, H, RW, "PA output power setting, table element 4."),
    EndRegister(),
    Header("PA_TABLE3", 0xDF2B, 0x00, "PA output power setting 3."),
    Field("PA_TABLE3[7:0]", 7, 0, H, RW, "PA output power setting, table element 3."),
    EndRegister(),
    Header("PA_TABLE2", 0xDF2C, 0x00, "PA output power setting 2."),
    Field("PA_TABLE2[7:0]", 7, 0, H, RW, "PA output power setting, table element 2."),
    EndRegister(),
    Header("PA_TABLE1", 0xDF2D, 0x00, "PA output power setting 1."),
    Field("PA_TABLE1[7:0]", 7, 0, H, RW, "PA output power setting, table element 1."),
    EndRegister(),
    Header("PA_TABLE0", 0xDF2E, 0x00, "PA output power setting 0."),
    Field("PA_TABLE0[7:0]", 7, 0, H, RW, "PA output power setting, table element 0."),
    EndRegister(),
    Header("IOCFG2", 0xDF2F, 0x00, "Radio test signal configuration, GDO2."),
    Field(kNotUsed, 7, 7, T, RO, kNotUsedHelp),
    Field("GDO2_INV", 6, 6, O, RW, "Invert output, i.e. select active low (1) / high (0).", kGdoInv[2]),
    Field("GDO2_CFG[5:0]", 5, 0, O, RW, "Selects the signal routed to GDO2.", kGdoSignals),
    EndRegister(),
    Header("IOCFG1", 0xDF30, 0x00, "Radio test signal configuration, GDO1."),
    Field("GDO_DS", 7, 7, O, RW, "Set high (1) or low (0) output drive strength on the GDO pins.", kGdoDs),
    Field("GDO1_INV", 6, 6, O, RW, "Invert output, i.e. select active low (1) / high (0).", kGdoInv[1]),
    Field("GDO1_CFG[5:0]", 5, 0, O, RW, "Selects the signal routed to GDO1.", kGdoSignals),
    EndRegister(),
    Header("IOCFG0", 0xDF31, 0x00, "Radio test signal configuration, GDO0."),
    Field(kNotUsed, 7, 7, T, RO, kNotUsedHelp),
    Field("GDO0_INV", 6, 6, O, RW, "Invert output, i.e. select active low (1) / high (0).", kGdoInv[0]),
    Field("GDO0_CFG[5:0]", 5, 0, O, RW, "Selects the signal routed to GDO0.", kGdoSignals),
    EndRegister(),
    Header("PARTNUM", 0xDF36, 0x00, "Chip ID.", STATUS),
    Field("PARTNUM[7:0]", 7, 0, U, RO, "Chip part number."),
    EndRegister(),
    Header("VERSION", 0xDF37, 0x00, "Chip ID.", STATUS),
    Field("VERSION[7:0]", 7, 0, U, RO, "Chip revision."),
    EndRegister(),
    Header("FREQEST", 0xDF38, 0x00, "Frequency Offset Estimate from demodulator.", STATUS),
    Field("FREQOFF_EST", 7, 0, U, RO,
          "The estimated frequency offset (2s complement) of the carrier; resolution F_REF / 2^14."),
    EndRegister(),
    Header("LQI", 0xDF39, 0x00, "Demodulator estimate for Link Quality.", STATUS),
    Field("CRC OK", 7, 7, T, RO, "The last CRC comparison matched. Cleared when entering or restarting RX mode."),
    Field("LQI_EST[6:0]", 6, 0, U, RO,
          "The Link Quality Indicator estimates how easily a received signal can be demodulated."),
    EndRegister(),
    Header("RSSI", 0xDF3A, 0x00, "Received signal strength indication.", STATUS),
    Field("RSSI", 7, 0, U, RO, "Received signal strength indicator (2s complement, half-dB steps)."),
    EndRegister(),
    Header("MARCSTATE", 0xDF3B, 0x00, "Main Radio Control State Machine state.", STATUS),
    Field(kNotUsed, 7, 5, U, RO, kNotUsedHelp),
    Field("MARC_STATE[4:0]", 4, 0, O, RO, "Main Radio Control FSM State.", kMarcStates),
    EndRegister(),
    Header("PKTSTATUS", 0xDF3C, 0x00, "Current GDOx status and packet status.", STATUS),
    Field("CRC_OK", 7, 7, T, RO, "The last CRC comparison matched. Cleared when entering or restarting RX mode."),
    Field("CS", 6, 6, T, RO, "Carrier sense."),
    Field("PQT_REACHED", 5, 5, T, RO, "Preamble Quality reached."),
    Field("CCA", 4, 4, T, RO, "Channel is clear."),
    Field("SFD", 3, 3, T, RO, "Sync word found."),
    Field("-", 2, 0, U, RO, kNotUsedHelp),
    EndRegister(),
    Header("VCO_VC_DAC", 0xDF3D, 0x00, "Current setting from PLL calibration module.", STATUS),
    Field("VCO_VC_DAC[7:0]", 7, 0, U, RO, "Status register for test only."),
    EndRegister(),
    EndTable(),
};

// Counts every row, the end rows included. A copy of this many rows therefore also has the
// end-of-table row that PatchRegisterTableForChip needs to stop.
const std::size_t kRegisterTableRows = sizeof kRegisterTable / sizeof kRegisterTable[0];

// The patch treats every id other than these two as sub-GHz, so a new 2.4 GHz chip has to be added
// here.
bool Is24GHz(std::uint32_t chipId)
{
    return chipId == 0x7318 || chipId == 0x7319;
}

// Works in place on a writable copy of kRegisterTable that still has its end-of-table row. Each
// changed member is written for both families and not only for one, so the same copy can be
// patched again for another chip without being restored first. The new texts are static, so there
// is nothing to free.
void PatchRegisterTableForChip(REG_DESC_ITEM* table, std::uint32_t chipId)
{
    // Picks one of two values in each assignment below; the two families are the only variants.
    const bool sub = !Is24GHz(chipId);
    // FREND0, MCSM0 and MDMCFG2, and the seven PA_TABLE headers above PA_TABLE0.
    constexpr int kChanges = 10;
    // Counts registers handled, not members written. In table order MDMCFG2, MCSM0 and FREND0 come
    // first, then PA_TABLE7 down to PA_TABLE1, so the loop ends just after the header of
    // PA_TABLE1. A further register to patch has to raise kChanges, or the last ones in the table
    // are no longer reached.
    int changes = 0;
    // The end row is tested first, so a table that has fewer of these registers stops there, with
    // the count below ten.
    for (REG_DESC_ITEM* row = table; row->type != REG_TYPE_END_TABLE && changes < kChanges; ++row) {
        // Field names must not get to the comparisons: "PA_TABLE7[7:0]" also starts with PA_TABLE
        // and would be counted a second time, ending the loop too early.
        if (!IsRegisterHeader(*row))
            continue;
        // As a string_view the name is compared by its characters; comparing plain char pointers
        // would compare addresses.
        const std::string_view name = row->name;
        // Field row n after the header, or null when the register has fewer fields.
        auto field = [row](int n) -> REG_DESC_ITEM* {
            // Starts on the row after the header and counts n down, so n = 1 is the first field.
            // Any other row type ends the search, which keeps it from running into the next
            // register.
            for (REG_DESC_ITEM* f = row + 1; f->type == REG_TYPE_FIELD; ++f)
                if (--n == 0)
                    return f;
            // The callers test for this and leave the register as it is, but still count it.
            return nullptr;
        };
        // Row 4 is the blank one for bits 2:0, after the unused bits 7:6, LODIV_BUF_CURR_TX and
        // the unused bit 3. Adding or removing a field row above it would make the patch rewrite
        // the wrong field.
        if (name == "FREND0") {
            if (REG_DESC_ITEM* f = field(4)) {
                f->name = sub ? "PA_POWER[2:0]" : "Reserved";
                // Display and option list change together: a choice with a list for the sub-GHz
                // chips, a plain number without one for the others.
                f->display = sub ? O : U;
                f->help = sub ? kPaPowerHelp : kFrend0Reserved;
                // The null also removes a list left by an earlier patch for a sub-GHz chip.
                f->options.text = sub ? kPaPower : nullptr;
            }
            // Outside the inner test, so that a missing field row does not upset the stop
            // condition of the loop.
            ++changes;
        } else if (name == "MCSM0") {
            // The fourth row holds bits 1:0, below the unused bits, FS_AUTOCAL and the reserved
            // bits 3:2.
            if (REG_DESC_ITEM* f = field(4)) {
                f->name = sub ? "CLOSE_IN_RX[1:0]" : "Reserved";
                // Needed here but not for FREND0: this row is read-only in the const table and has
                // to be opened for the sub-GHz chips, while the FREND0 row can be written in both
                // families.
                f->readOnly = sub ? RW : RO;
                f->display = sub ? O : U;
                f->help = sub ? kCloseInRxHelp : kMcsm0ReservedHelp;
                f->options.text = sub ? kCloseInRx : nullptr;
            }
            ++changes;
        } else if (name == "MDMCFG2") {
            // Row 2 is MOD_FORMAT, after DEM_DCFILT_OFF. It is a choice in both families, so only
            // the list is swapped and not the display.
            if (REG_DESC_ITEM* f = field(2))
                f->options.text = sub ? kModFormatSubGhz : kModFormat24;
            ++changes;
        } else if (name.starts_with("PA_TABLE") && name != "PA_TABLE0") {
            // Set on the header row; the field row below is left alone. PA_TABLE0 is excluded
            // above and so stays visible on the 2.4 GHz chips, while the other seven are hidden
            // because there is no PA_POWER index to select them.
            row->display = sub ? FIELD_NONE : FIELD_HIDDEN;
            ++changes;
        }
    }
}

} // namespace vnt::radiosoc
