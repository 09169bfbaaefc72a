/*
 * Describes the radio's registers as one constant table of rows that a reader walks from top to
 * bottom. A register is a header row with name, address, default value and help, then its bit
 * fields from bit 7 downwards, then an end row; a last row closes the table. The option texts and
 * help texts above the table are shared by the fields that refer to them, so changing one changes
 * each field that uses it. An option text has one line per field value, numbered from 0, and the
 * number is the value of the field after shifting, not the register byte.
 */
#include "plugins/reference/core/regtable/regtable.h"

namespace vnt::reference {
namespace {

using vnt::regdesc::EndRegister;
using vnt::regdesc::EndTable;
using vnt::regdesc::Field;
using vnt::regdesc::Header;

// In the table this kind goes only with one-bit fields, both the writable flags such as
// CRC_AUTOFLUSH and the read-only status bits such as CS. A one-bit field whose two values need
// their own wording uses the options kind with a two-line text instead.
constexpr std::uint32_t B = FIELD_BUTTON;
// Used where the bits are read as part of a pattern or a longer word: the sync word, the device
// address, the EVENT0 bytes and the three bytes of the frequency word.
constexpr std::uint32_t H = FIELD_HEX;
// Used for plain numbers, mantissas and exponents among them. The two's complement fields FREQOFF
// and FREQOFF_EST use it too, and only their help text tells the reader about the sign: a byte of
// 0xFF there means -1, not 255.
constexpr std::uint32_t U = FIELD_UNSIGNED;
// Each field of this kind passes an option text as its last argument, and no field of another kind
// does. A new field of this kind therefore needs a text with a line for each value its bits can
// hold: two lines for one bit, 64 for six bits.
constexpr std::uint32_t O = FIELD_OPTIONS;
// Serves at two levels: as the access of one field, and as the last argument of Header for the
// status registers from 0x30 to 0x3B. A configuration register can still hold single read-only
// fields, such as the top two bits of FREQ2.
constexpr std::uint32_t RO = 1;
// The access of a writable field. Being writable does not make a field free to change: some
// reserved bits in FIFOTHR and FOCCFG carry it as well, and so do the test registers whose help
// warns against writing.
constexpr std::uint32_t RW = 0;

// Passed both as the name and as the help of reserved bits, so that the fields of a register still
// cover its bits. Some unnamed bits use empty strings instead and are not marked as reserved by
// their text.
const char kReserved[] = "Reserved";

// The signals a GDO pin can carry; the same list for GDO0, GDO1 and GDO2.
const char kGdoSignals[] = "( 0) Associated to the RXFIFO\n"
                           "( 1) Associated to the RXFIFO\n"
                           "( 2) Associated to the TXFIFO\n"
                           "( 3) Associated to the TXFIFO\n"
                           "( 4) Asserts when the RXFIFO has overflowed\n"
                           "( 5) Asserts when the TXFIFO has underflowed\n"
                           "( 6) Asserts when sync word has been sent / received, and de-asserts at the end of the "
                           "packet\n"
                           "( 7) Asserts when a packet has been received with OK CRC\n"
                           "( 8) Asserts when the PQI is above the programmed PQT value\n"
                           "( 9) Clear channel assessment\n"
                           "(10) Lock detector output\n"
                           "(11) Serial Clock\n"
                           "(12) Serial Synchronous Data Output\n"
                           "(13) Serial transparent Data Output\n"
                           "(14) Carrier sense\n"
                           "(15) CRC OK\n"
                           "(16) ADC I/Q - serialized\n"
                           "(17) Decimation filter output I/Q + channel filter I/Q + CORDIC + GAIN\n"
                           "(18) Demodulator backend key signals (PSK)\n"
                           "(19) Demodulator backend key signals (FSK)\n"
                           "(20) Data filter output\n"
                           "(21) F_COMP\n"
                           "(22) RX_HARD_DATA[1]\n"
                           "(23) RX_HARD_DATA[0]\n"
                           "(24) FPLL\n"
                           "(25) CLK_PRE\n"
                           "(26) VCO_CURR_COMP\n"
                           "(27) PA_PD\n"
                           "(28) LNA_PD\n"
                           "(29) RX_SYMBOL_TICK\n"
                           "(30) RAM_BIST_OK\n"
                           "(31) RAM_BIST_READY\n"
                           "(32) XOSC_PD\n"
                           "(33) REG_PD\n"
                           "(34) Core reset\n"
                           "(35) CLK_32K_EN\n"
                           "(36) WOR_EVENT0\n"
                           "(37) WOR_EVENT1\n"
                           "(38) CLK_256\n"
                           "(39) CLK_32k\n"
                           "(40) RIPPLE_OUT\n"
                           "(41) CHIP_RDY\n"
                           "(42) PWR_STABLE\n"
                           "(43) XOSC_STABLE\n"
                           "(44) CLK_PWRNRST\n"
                           "(45) GDO0_Z_EN_N\n"
                           "(46) High impedance (3-state)\n"
                           "(47) HW to 0 (HW1 achieved with _INV signal)\n"
                           "(48) CLK_XOSC/1\n"
                           "(49) CLK_XOSC/1.5\n"
                           "(50) CLK_XOSC/2\n"
                           "(51) CLK_XOSC/3\n"
                           "(52) CLK_XOSC/4\n"
                           "(53) CLK_XOSC/6\n"
                           "(54) CLK_XOSC/8\n"
                           "(55) CLK_XOSC/12\n"
                           "(56) CLK_XOSC/16\n"
                           "(57) CLK_XOSC/24\n"
                           "(58) CLK_XOSC/32\n"
                           "(59) CLK_XOSC/48\n"
                           "(60) CLK_XOSC/64\n"
                           "(61) CLK_XOSC/96\n"
                           "(62) CLK_XOSC/128\n"
                           "(63) CLK_XOSC/192\n";

// Analog test signals routed to GDO0 while the ADC test is off.
const char kTestCtrlAnalog[] = "( 0) No analog test signal\n"
                               "( 1) Band gap reference voltage\n"
                               "( 2) Bias current reference\n"
                               "( 3) Temperature sensor output\n"
                               "( 4) VCO control voltage\n"
                               "( 5) VCO bias voltage\n"
                               "( 6) Charge pump output\n"
                               "( 7) Charge pump bias\n"
                               "( 8) Loop filter voltage\n"
                               "( 9) Prescaler bias\n"
                               "(10) LO buffer bias\n"
                               "(11) PA bias\n"
                               "(12) LNA bias\n"
                               "(13) Mixer bias\n"
                               "(14) IF amplifier I channel\n"
                               "(15) IF amplifier Q channel\n"
                               "(16) Regulator output, analog supply\n"
                               "(17) Regulator output, digital supply\n"
                               "(18) Regulator output, VCO supply\n"
                               "(19) Regulator reference\n"
                               "(20) Crystal oscillator amplitude\n"
                               "(21) Crystal oscillator bias\n"
                               "(22) RC oscillator voltage\n"
                               "(23) RC oscillator bias\n"
                               "(24) RSSI detector output\n"
                               "(25) Power detector output\n"
                               "(26) Analog test signal 26\n"
                               "(27) Analog test signal 27\n"
                               "(28) Analog test signal 28\n"
                               "(29) Analog test signal 29\n"
                               "(30) Analog test signal 30\n"
                               "(31) Analog test signal 31\n";

// ADC test inputs selected while the ADC test is on.
const char kTestCtrlAdc[] = "( 0) ADC test off\n"
                            "( 1) ADC I channel, input from GDO0\n"
                            "( 2) ADC Q channel, input from GDO0\n"
                            "( 3) ADC I and Q channels, input from GDO0\n"
                            "( 4) ADC I channel, internal reference input\n"
                            "( 5) ADC Q channel, internal reference input\n"
                            "( 6) ADC I and Q channels, internal reference input\n"
                            "( 7) ADC reference voltage out\n"
                            "( 8) ADC I channel output, serialized\n"
                            "( 9) ADC Q channel output, serialized\n"
                            "(10) ADC clock out\n"
                            "(11) ADC comparator I channel\n"
                            "(12) ADC comparator Q channel\n"
                            "(13) ADC integrator I channel\n"
                            "(14) ADC integrator Q channel\n"
                            "(15) ADC bias current\n"
                            "(16) ADC test input 16\n"
                            "(17) ADC test input 17\n"
                            "(18) ADC test input 18\n"
                            "(19) ADC test input 19\n"
                            "(20) ADC test input 20\n"
                            "(21) ADC test input 21\n"
                            "(22) ADC test input 22\n"
                            "(23) ADC test input 23\n"
                            "(24) ADC test input 24\n"
                            "(25) ADC test input 25\n"
                            "(26) ADC test input 26\n"
                            "(27) ADC test input 27\n"
                            "(28) ADC test input 28\n"
                            "(29) ADC test input 29\n"
                            "(30) ADC test input 30\n"
                            "(31) ADC test input 31\n";

// Both thresholds follow from one value n: RX is 4 x (n + 1) bytes and TX is 61 - 4 x n, so they
// move in opposite directions and add up to 65. The default byte 0x07 gives n = 7, which is 32
// bytes for RX and 33 for TX. Raising the RX threshold cannot be done without lowering the TX one.
const char kFifoThr[] = "( 0) TX: 61 bytes / RX: 4 bytes\n"
                        "( 1) TX: 57 bytes / RX: 8 bytes\n"
                        "( 2) TX: 53 bytes / RX: 12 bytes\n"
                        "( 3) TX: 49 bytes / RX: 16 bytes\n"
                        "( 4) TX: 45 bytes / RX: 20 bytes\n"
                        "( 5) TX: 41 bytes / RX: 24 bytes\n"
                        "( 6) TX: 37 bytes / RX: 28 bytes\n"
                        "( 7) TX: 33 bytes / RX: 32 bytes\n"
                        "( 8) TX: 29 bytes / RX: 36 bytes\n"
                        "( 9) TX: 25 bytes / RX: 40 bytes\n"
                        "(10) TX: 21 bytes / RX: 44 bytes\n"
                        "(11) TX: 17 bytes / RX: 48 bytes\n"
                        "(12) TX: 13 bytes / RX: 52 bytes\n"
                        "(13) TX: 9 bytes / RX: 56 bytes\n"
                        "(14) TX: 5 bytes / RX: 60 bytes\n"
                        "(15) TX: 1 byte / RX: 64 bytes\n";

// Values 1 to 3 all compare with the ADDR register and differ only in the broadcast addresses they
// also accept. The default PKTCTRL1 of 0x04 has bits 1:0 at 0, so address filtering is off and the
// content of ADDR has no effect on reception.
const char kAdrChk[] = "(0) No address check\n"
                       "(1) Address check, no broadcast\n"
                       "(2) Address check, 0 (0x00) broadcast\n"
                       "(3) Address check, 0 (0x00) and 255 (0xFF) broadcast\n";

// The field sits in bits 5:4, so random TX mode, value 2, is 0x20 in the PKTCTRL0 byte. The
// default 0x45 has these bits at 0 and selects the FIFOs. The values are not four variants of one
// thing: 0 and 2 behave alike in RX, while 1 and 3 take the data past the packet path on the pins.
const char kPktFormat[] = "(0) Normal mode, use FIFOs for RX and TX\n"
                          "(1) Serial Synchronous mode, used for backwards compatibility\n"
                          "(2) Random TX mode; sends random data using PN9 generator. Used for test/debug. Works as "
                          "normal mode, setting 0 (00), in RX.\n"
                          "(3) Asynchronous transparent mode. Data in on GDO0 and Data out on either of the GDO pins\n";

// One bit, 0x04 in PKTCTRL0, switches both directions, so CRC cannot be on for sending and off for
// receiving. The default 0x45 has it set. The outcome of a check is found elsewhere, in bit 7 of
// LQI and of PKTSTATUS, and CRC_AUTOFLUSH in PKTCTRL1 decides what happens to a packet that fails.
const char kCrcEn[] = "(0) CRC disabled for TX and RX\n"
                      "(1) CRC calculation in TX and CRC check in RX enabled\n";

// The choice changes what PKTLEN means. With value 0 it is the exact length, with value 1 it is
// the upper limit for the received length byte. The defaults combine 0x45 in PKTCTRL0, whose bits
// 1:0 are 1, with 0xFF in PKTLEN: variable length with a limit of 255 bytes.
const char kLengthConfig[] = "(0) Fixed length packets, length configured in PKTLEN register.\n"
                             "(1) Variable length packets, packet length configured by the first received byte after "
                             "sync word.\n"
                             "(2) Enable infinite length packets.\n"
                             "(3) Reserved.\n";

// The three bits allow eight values but only four name a format; the dashes hold the places of 2,
// 4, 5 and 6 so that a line's position still equals its value. The field starts at bit 4, so the
// default MDMCFG2 of 0x12 reads as 1, GFSK, and MSK would be 0x70 in the byte.
const char kModFormat[] = "(0) 2-FSK\n"
                          "(1) GFSK\n"
                          "(2) -\n"
                          "(3) ASK/OOK\n"
                          "(4) -\n"
                          "(5) -\n"
                          "(6) -\n"
                          "(7) MSK\n";

// A single flag worth 0x08 in MDMCFG2, between the modulation format above it and the sync mode
// below. Turning it on from the default 0x12 gives 0x1A and must leave both neighbours as they
// were.
const char kManchester[] = "(0) Manchester disabled\n"
                           "(1) Manchester enabled\n";

// Bit 2 of the value adds the carrier sense condition and bits 1:0 choose the sync word rule, so
// values 4 to 7 repeat 0 to 3 with that condition added. The default 0x12 gives 2, a full 16-bit
// match; 6 asks for the same match and a carrier above the threshold. In the 30/32 modes more bits
// are compared than the 16 that SYNC1 and SYNC0 hold, because the sync word is repeated.
const char kSyncMode[] = "(0) No preamble/sync\n"
                         "(1) 15/16 sync word bits detected\n"
                         "(2) 16/16 sync word bits detected\n"
                         "(3) 30/32 sync word bits detected\n"
                         "(4) No preamble/sync, carrier-sense above threshold\n"
                         "(5) 15/16 + carrier-sense above threshold\n"
                         "(6) 16/16 + carrier-sense above threshold\n"
                         "(7) 30/32 + carrier-sense above threshold\n";

// The flag is bit 7 of MDMCFG1, a byte that also holds the preamble length and the channel spacing
// exponent. Setting it on the default 0x22 gives 0xA2; writing 0x80 alone would also change the
// other two.
const char kFecEn[] = "(0) FEC disabled\n"
                      "(1) FEC enabled\n";

// The value is a code, not a byte count. Even codes n give 2 x 2^(n/2) bytes and odd ones 3 x
// 2^((n-1)/2), so 5 gives 3 x 4 = 12. The default MDMCFG1 of 0x22 has 2 in bits 6:4 and asks for 4
// bytes. The figure is a minimum, as the field's help says.
const char kNumPreamble[] = "(0)  2 bytes\n"
                            "(1)  3 bytes\n"
                            "(2)  4 bytes\n"
                            "(3)  6 bytes\n"
                            "(4)  8 bytes\n"
                            "(5) 12 bytes\n"
                            "(6) 16 bytes\n"
                            "(7) 24 bytes\n";

// Each line pairs the detailed state with the broader state it belongs to, so several values share
// a right-hand name: 3, 4 and 5 are all MANCAL, and 13, 14 and 15 are all RX. The field is the low
// five bits of MARCSTATE, so bits 7:5 have to be masked off before the lookup; a reading of 0x0D
// is then RX. The NA lines from 23 to 31 give every five-bit value a line.
const char kMarcState[] = "( 0) SLEEP / SLEEP\n"
                          "( 1) IDLE / IDLE\n"
                          "( 2) XOFF / XOFF\n"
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

// For values 0 to 6 the search lasts EVENT0 divided by 2^(n+1), so 3 means one sixteenth and a
// larger value means a shorter wait. Value 7 breaks that pattern and turns the time-out off; it is
// the default, from 0x07 in MCSM2. Code that computes a duration has to treat 7 separately.
const char kRxTime[] = "(0) Sync word search ends after EVENT0 x 1/2\n"
                       "(1) Sync word search ends after EVENT0 x 1/4\n"
                       "(2) Sync word search ends after EVENT0 x 1/8\n"
                       "(3) Sync word search ends after EVENT0 x 1/16\n"
                       "(4) Sync word search ends after EVENT0 x 1/32\n"
                       "(5) Sync word search ends after EVENT0 x 1/64\n"
                       "(6) Sync word search ends after EVENT0 x 1/128\n"
                       "(7) Until end of packet (no time-out)\n";

// The two bits act as separate conditions: bit 0 asks for an RSSI below the threshold and bit 1
// for no packet in reception, and 3 asks for both. The default MCSM1 of 0x30 has 3 in bits 5:4,
// the strictest setting, while 0 reports a clear channel without looking at either.
const char kCcaMode[] = "(0) Always\n"
                        "(1) If RSSI below threshold\n"
                        "(2) Unless currently receiving a packet\n"
                        "(3) If RSSI below threshold unless currently receiving a packet\n";

// The numbers name the same target states as those of the TX field next to it; only the wording
// differs, since staying in RX is value 3 here and entering RX is value 3 there. To keep receiving
// after a packet, bits 3:2 of MCSM1 must be 3, which is 0x0C in the byte.
const char kRxOffMode[] = "(0) IDLE\n"
                          "(1) FSTXON\n"
                          "(2) TX\n"
                          "(3) Stay in RX\n";

// Value 2 keeps the transmitter on and starts a new preamble, where the same value in the RX field
// means a change of state. The default MCSM1 of 0x30 leaves both fields at 0, so the radio returns
// to IDLE after a packet in either direction.
const char kTxOffMode[] = "(0) IDLE\n"
                          "(1) FSTXON\n"
                          "(2) Stay in TX (start sending preamble)\n"
                          "(3) RX\n";

// The counts do not grow evenly: the first step is a factor of 16, the later ones a factor of 4.
// The default MCSM0 of 0x08 has binary 10 in bits 3:2, which is value 2 and a count of 64. A
// higher count makes the chip report ready later after the crystal has started.
const char kPoTimeout[] = "(0) Expire count 1\n"
                          "(1) Expire count 16\n"
                          "(2) Expire count 64\n"
                          "(3) Expire count 256\n";

// The flag is bit 1 of MCSM0, 0x02 in the byte, and is off in the default 0x08. When it is on, pin
// levels can change the radio state besides the command strobes, so software can no longer assume
// that its own strobes are the only cause of a change.
const char kPinCtlEn[] = "(0) Pin radio control disabled\n"
                         "(1) Pin radio control enabled\n";

// The flag is bit 0 of MCSM0, so switching it on from the default gives 0x09. It matters only in
// SLEEP, as both lines say, and trades a higher sleep current for a crystal that keeps running.
const char kXoscForceOn[] = "(0) Crystal oscillator off in SLEEP\n"
                            "(1) Crystal oscillator forced on in SLEEP\n";

// The value is the number of top gain steps that are barred, so a larger value means less gain. It
// fills bits 7:6 of AGCCTRL2, where 3 is 0xC0; the default 0x03 bars none, since its set bits
// belong to the amplitude target.
const char kMaxDvgaGain[] = "(0) All gain settings can be used\n"
                            "(1) The highest gain setting can not be used\n"
                            "(2) The 2 highest gain settings can not be used\n"
                            "(3) The 3 highest gain settings can not be used\n";

// A larger value means less gain, and the steps are uneven, so the reduction has to be looked up
// and not computed. In an AGCCTRL2 byte of 0x1B, bits 5:3 hold 3, about 7.4 dB below the maximum,
// while bits 2:0 also hold 3 but mean the 33 dB amplitude target.
const char kMaxLnaGain[] = "(0) Maximum possible LNA + LNA 2 gain\n"
                           "(1) Approx. 2.6 dB below maximum possible gain\n"
                           "(2) Approx. 6.1 dB below maximum possible gain\n"
                           "(3) Approx. 7.4 dB below maximum possible gain\n"
                           "(4) Approx. 9.2 dB below maximum possible gain\n"
                           "(5) Approx. 11.5 dB below maximum possible gain\n"
                           "(6) Approx. 14.6 dB below maximum possible gain\n"
                           "(7) Approx. 17.1 dB below maximum possible gain\n";

// The step is 3 dB from value 0 to 4 and 2 dB from there on, so 4 is 36 dB but 5 is 38 dB. The
// default AGCCTRL2 of 0x03 selects 33 dB. The absolute carrier sense threshold is given relative
// to this target, so changing it moves that threshold too.
const char kMagnTarget[] = "(0) 24 dB\n"
                           "(1) 27 dB\n"
                           "(2) 30 dB\n"
                           "(3) 33 dB\n"
                           "(4) 36 dB\n"
                           "(5) 38 dB\n"
                           "(6) 40 dB\n"
                           "(7) 42 dB\n";

// This threshold looks at a rise of the RSSI, not at its level, and works beside the absolute one.
// Values 1 to 3 are 4 x n + 2 dB, while 0 switches the test off instead of meaning 2 dB. The
// default AGCCTRL1 of 0x40 has it off; its set bit is the LNA priority.
const char kCarrSenseRelThr[] = "(0) Relative carrier sense threshold disabled\n"
                                "(1) 6 dB increase in RSSI value\n"
                                "(2) 10 dB increase in RSSI value\n"
                                "(3) 14 dB increase in RSSI value\n";

// The value is a four-bit two's complement offset in dB from MAGN_TARGET, except that 8, which
// would be -8, disables the threshold. So 12 is 12 - 16 = -4, and with a target of 33 dB the
// threshold lies at 29 dB. The default 0 is an active threshold at the target itself, not an off
// state; code that adds the offset must test for 8 first.
const char kCarrSenseAbsThr[] = "( 0) At MAGN_TARGET\n"
                                "( 1) 1 dB above MAGN_TARGET\n"
                                "( 2) 2 dB above MAGN_TARGET\n"
                                "( 3) 3 dB above MAGN_TARGET\n"
                                "( 4) 4 dB above MAGN_TARGET\n"
                                "( 5) 5 dB above MAGN_TARGET\n"
                                "( 6) 6 dB above MAGN_TARGET\n"
                                "( 7) 7 dB above MAGN_TARGET\n"
                                "( 8) Absolute carrier sense threshold disabled\n"
                                "( 9) 7 dB below MAGN_TARGET\n"
                                "(10) 6 dB below MAGN_TARGET\n"
                                "(11) 5 dB below MAGN_TARGET\n"
                                "(12) 4 dB below MAGN_TARGET\n"
                                "(13) 3 dB below MAGN_TARGET\n"
                                "(14) 2 dB below MAGN_TARGET\n"
                                "(15) 1 dB below MAGN_TARGET\n";

// Even codes n give 4 x 2^(n/2) periods and odd ones 6 x 2^((n-1)/2), so 7 gives 6 x 8 = 48. The
// default WORCTRL of 0xF8 has 7 in bits 6:4, the longest delay between event 0 and event 1. That
// delay is counted in RC oscillator periods, so it varies with the oscillator's frequency.
const char kEvent1[] = "(0) 4 RC oscillator periods\n"
                       "(1) 6 RC oscillator periods\n"
                       "(2) 8 RC oscillator periods\n"
                       "(3) 12 RC oscillator periods\n"
                       "(4) 16 RC oscillator periods\n"
                       "(5) 24 RC oscillator periods\n"
                       "(6) 32 RC oscillator periods\n"
                       "(7) 48 RC oscillator periods\n";

// The flag is bit 3 of WORCTRL and is set in the default 0xF8; clearing it alone gives 0xF0. It is
// separate from RC_PD in bit 7 of the same byte, which powers the oscillator itself, so
// calibration being enabled does not mean that the oscillator runs.
const char kRcCal[] = "(0) RC oscillator calibration disabled\n"
                      "(1) RC oscillator calibration enabled\n";

// Each step multiplies the resolution by 32, as the factor is 2^(5 x n). The default EVENT0 bytes
// 0x87 and 0x6B form 34667, which at value 0 is 34667 periods and at value 1 is 34667 x 32 =
// 1109344. The sync search time-outs in MCSM2 are fractions of EVENT0, so they stretch with it,
// and large values give up fine control of the time.
const char kWorRes[] = "(0) Event 0 resolution 1 period\n"
                       "(1) Event 0 resolution 2^5 periods\n"
                       "(2) Event 0 resolution 2^10 periods\n"
                       "(3) Event 0 resolution 2^15 periods\n";

// The value picks an entry and says nothing about the power, which depends on the byte stored
// there. Counting starts at 0, so 7 is the eighth and last entry. The default FREND0 of 0x10
// selects entry 0; its set bit belongs to the LO buffer current in bits 5:4.
const char kPaPower[] = "(0) PATABLE index 0\n"
                        "(1) PATABLE index 1\n"
                        "(2) PATABLE index 2\n"
                        "(3) PATABLE index 3\n"
                        "(4) PATABLE index 4\n"
                        "(5) PATABLE index 5\n"
                        "(6) PATABLE index 6\n"
                        "(7) PATABLE index 7\n";

// Shared by the inversion flag of the three pins, which is bit 6 in each of IOCFG2, IOCFG1 and
// IOCFG0D. The flag flips whatever signal the low six bits select, so the constant low output of
// 47 becomes a constant high one: 0x2F drives the pin low and 0x6F drives it high.
const char kGdoInvHelp[] = "Invert output, i.e. select active low (1) / high (0).";
// Refers to the one signal list that the three pins share, so a value means the same on each pin.
// The defaults show three different choices: 0x29 is 41, CHIP_RDY, on GDO2; 0x2E is 46, high
// impedance, on GDO1; and 0x3F is 63, the crystal clock divided by 192, on GDO0.
const char kGdoCfgHelp[] = "Selects the signal the pin outputs; see the list of signals.";
// Used in both analog views of register 0x02. The name ends in N because the power-down is active
// low, hence 1 for on. The same bit is TEMP_SENSOR_ENABLE in the digital view, so a write through
// one view changes what the others show.
const char kAtestPdHelp[] = "Powers the analog test module up (1) or down (0).";
// Bit 6 of register 0x02 in the analog views. In the digital view the same bit inverts GDO0, so an
// inverted digital setting read through an analog view appears as a disabled charge pump. Which
// reading applies depends on how the pin is used, not on the byte alone.
const char kChpDisableHelp[] = "Disables (1) the charge pump of the frequency synthesizer, for test only.";
const char kAdcTestHelp[] = "Routes the ADC test signals (1) instead of the analog test signals (0) to GDO0.";
// The same help serves both TEST_CTRL fields although their lists differ: the analog list belongs
// to IOCFG0A1 and the ADC list to IOCFG0A2. The selection has an effect only while ATEST_PD_N is
// 1, so the five bits alone do not tell what the pin carries.
const char kTestCtrlHelp[] = "Selects the test signal on GDO0 when the analog test module is powered up.";
// Used for the low four bits of FSCAL3 and for the unnamed low field of FSCAL2. Since calibration
// stores its results there, a value read back can differ from the one last written, and comparing
// the two is no test of whether a write succeeded.
const char kFscalHelp[] = "Frequency synthesizer calibration result register.";
// Shared by FSTEST and AGCTST. It is a text for the reader only: both fields are still described
// as writable, so the warning by itself does not block a write.
const char kTestOnlyHelp[] = "For test only. Do not write to this register.";
// Used for the two parts of TEST0 on either side of VCO_SEL_CAL_EN. The default 0x0B splits into 2
// in bits 7:2, 1 in bit 1 and 1 in bit 0, so a change of the calibration flag has to keep both
// outer parts.
const char kSettingsHelp[] = "The value to use in this field is given by the preferred settings.";

} // namespace

// Rows follow register addresses, but a row's index is not an address: each register takes several
// rows, 0x02 appears three times and 0x2F not at all. A lookup by address alone cannot tell the
// three views of 0x02 apart; their names can. A new register goes in at its address, with fields
// from the top bit down and its own EndRegister, and EndTable must stay last. As an example,
// PKTCTRL0 at 0x45 splits into whitening on, format 0, CRC on and length mode 1.
const REG_DESC_ITEM kRegisterTable[] = {
    Header("IOCFG2", 0x00, 0x29, "GDO2 output pin configuration."),
    Field(kReserved, 7, 7, B, RO, kReserved),
    Field("GDO2_INV", 6, 6, O, RW, kGdoInvHelp, "(0) Non-inverted GDO2\n(1) Inverted GDO2\n"),
    Field("GDO2_CFG[5:0]", 5, 0, O, RW, kGdoCfgHelp, kGdoSignals),
    EndRegister(),

    Header("IOCFG1", 0x01, 0x2E, "GDO1 output pin configuration."),
    Field("GDO_DS", 7, 7, O, RW, "Sets high (1) or low (0) output drive strength on the GDO pins.",
          "(0) Low output drive strength\n(1) High output drive strength\n"),
    Field("GDO1_INV", 6, 6, O, RW, kGdoInvHelp, "(0) Non-inverted GDO1\n(1) Inverted GDO1\n"),
    Field("GDO1_CFG[5:0]", 5, 0, O, RW, kGdoCfgHelp, kGdoSignals),
    EndRegister(),

    Header("IOCFG0D", 0x02, 0x3F,
           "GDO0 output pin configuration: digital use.\r\nPseudo register: IOCFG0D, IOCFG0A1 and IOCFG0A2 are "
           "views of the same register."),
    Field("TEMP_SENSOR_ENABLE", 7, 7, O, RW, "Enables the analog temperature sensor output on GDO0.",
          "(0) Temperature sensor disabled\n(1) Temperature sensor output on GDO0\n"),
    Field("GDO0_INV", 6, 6, O, RW, kGdoInvHelp, "(0) Non-inverted GDO0\n(1) Inverted GDO0\n"),
    Field("GDO0_CFG[5:0]", 5, 0, O, RW, kGdoCfgHelp, kGdoSignals),
    EndRegister(),

    Header("IOCFG0A1", 0x02, 0x7F,
           "GDO0 output pin configuration: ATEST_PD_N=1 & ADC_TEST_EN=0.\r\nPseudo register for analog test use of "
           "GDO0; the same register as IOCFG0D."),
    Field("ATEST_PD_N", 7, 7, O, RW, kAtestPdHelp, "(0) Analog test module powered down\n(1) Analog test module on\n"),
    Field("CHP_DISABLE", 6, 6, O, RW, kChpDisableHelp, "(0) Charge pump enabled\n(1) Charge pump disabled\n"),
    Field("ADC_TEST_EN", 5, 5, O, RW, kAdcTestHelp, "(0) ADC test disabled\n(1) ADC test enabled\n"),
    Field("TEST_CTRL[4:0]", 4, 0, O, RW, kTestCtrlHelp, kTestCtrlAnalog),
    EndRegister(),

    Header("IOCFG0A2", 0x02, 0x3F,
           "GDO0 output pin configuration: ATEST_PD_N=1 & ADC_TEST_EN=1.\r\nPseudo register for ADC test use of "
           "GDO0; the same register as IOCFG0D."),
    Field("ATEST_PD_N", 7, 7, O, RW, kAtestPdHelp, "(0) Analog test module powered down\n(1) Analog test module on\n"),
    Field("CHP_DISABLE", 6, 6, O, RW, kChpDisableHelp, "(0) Charge pump enabled\n(1) Charge pump disabled\n"),
    Field("ADC_TEST_EN", 5, 5, O, RW, kAdcTestHelp, "(0) ADC test disabled\n(1) ADC test enabled\n"),
    Field("TEST_CTRL[4:0]", 4, 0, O, RW, kTestCtrlHelp, kTestCtrlAdc),
    EndRegister(),

    Header("FIFOTHR", 0x03, 0x07, "RX FIFO and TX FIFO thresholds."),
    Field(kReserved, 7, 7, U, RW, kReserved),
    Field("", 6, 6, U, RW, ""),
    Field("", 5, 4, U, RW, ""),
    Field("FIFO_THR", 3, 0, O, RW,
          "Sets the threshold for the TX FIFO and the RX FIFO. The threshold is exceeded when the number of bytes in "
          "the FIFO is equal to or higher than the threshold value.",
          kFifoThr),
    EndRegister(),

    Header("SYNC1", 0x04, 0xD3, "Sync word, high byte."),
    Field("SYNC[15:8]", 7, 0, H, RW, "8 MSB of the 16-bit sync word."),
    EndRegister(),

    Header("SYNC0", 0x05, 0x91, "Sync word, low byte."),
    Field("SYNC[7:0]", 7, 0, H, RW, "8 LSB of the 16-bit sync word."),
    EndRegister(),

    Header("PKTLEN", 0x06, 0xFF, "Packet length."),
    Field("PACKET_LENGTH", 7, 0, U, RW,
          "The packet length when fixed packet length is used. With variable packet length this value is the "
          "maximum length allowed."),
    EndRegister(),

    Header("PKTCTRL1", 0x07, 0x04, "Packet automation control."),
    Field("PQT[2:0]", 7, 5, U, RW,
          "Preamble quality estimator threshold. A sync word is only accepted when the preamble quality reaches "
          "4 x PQT; 0 turns the check off."),
    Field(kReserved, 4, 4, B, RO, kReserved),
    Field("CRC_AUTOFLUSH", 3, 3, B, RW, "Flushes the RX FIFO automatically when the CRC is not OK."),
    Field("APPEND_STATUS", 2, 2, B, RW,
          "Appends two status bytes (RSSI, and LQI with CRC OK) to the payload of a received packet."),
    Field("ADR_CHK[1:0]", 1, 0, O, RW, "Address check of received packets.", kAdrChk),
    EndRegister(),

    Header("PKTCTRL0", 0x08, 0x45, "Packet automation control."),
    Field(kReserved, 7, 7, B, RO, kReserved),
    Field("WHITE_DATA", 6, 6, O, RW, "Turns data whitening on or off.", "(0) Whitening off\n(1) Whitening on\n"),
    Field("PKT_FORMAT[1:0]", 5, 4, O, RW, "Format of RX and TX data.", kPktFormat),
    Field("", 3, 3, B, RO, ""),
    Field("CRC_EN", 2, 2, O, RW, "CRC calculation in TX and CRC check in RX.", kCrcEn),
    Field("LENGTH_CONFIG[1:0]", 1, 0, O, RW, "Configures the packet length.", kLengthConfig),
    EndRegister(),

    Header("ADDR", 0x09, 0x00, "Device address."),
    Field("DEVICE_ADDR[7:0]", 7, 0, H, RW,
          "Address used for packet filtering. Optional broadcast addresses are 0 (0x00) and 255 (0xFF)."),
    EndRegister(),

    Header("CHANNR", 0x0A, 0x00, "Channel number."),
    Field("CHAN[7:0]", 7, 0, U, RW,
          "The channel number, multiplied by the channel spacing and added to the base frequency."),
    EndRegister(),

    Header("FSCTRL1", 0x0B, 0x0A, "Frequency synthesizer control."),
    Field(kReserved, 7, 5, U, RO, kReserved),
    Field("FREQ_IF[4:0]", 4, 0, U, RW,
          "The intermediate frequency used in RX, in steps of the crystal frequency / 2^10."),
    EndRegister(),

    Header("FSCTRL0", 0x0C, 0x00, "Frequency synthesizer control."),
    Field("FREQOFF[7:0]", 7, 0, U, RW,
          "Frequency offset added to the base frequency before it is used by the synthesizer (two's complement)."),
    EndRegister(),

    Header("FREQ2", 0x0D, 0x1E, "Frequency control word, high byte."),
    Field("FREQ[23:22]", 7, 6, H, RO, "Always 0: the frequency word is below 0x400000."),
    Field("FREQ[21:16]", 5, 0, H, RW,
          "FREQ[23:0] is the base frequency of the frequency synthesizer in steps of the crystal frequency / 2^16."),
    EndRegister(),

    Header("FREQ1", 0x0E, 0xC4, "Frequency control word, middle byte."),
    Field("FREQ[15:8]", 7, 0, H, RW, "Middle byte of the frequency word; see FREQ2."),
    EndRegister(),

    Header("FREQ0", 0x0F, 0xEC, "Frequency control word, low byte."),
    Field("FREQ[7:0]", 7, 0, H, RW, "Low byte of the frequency word; see FREQ2."),
    EndRegister(),

    Header("MDMCFG4", 0x10, 0x8C, "Modem configuration."),
    Field("CHANBW_E[1:0]", 7, 6, U, RW, "Exponent of the channel filter bandwidth."),
    Field("CHANBW_M[1:0]", 5, 4, U, RW, "Mantissa of the channel filter bandwidth."),
    Field("DRATE_E[3:0]", 3, 0, U, RW, "Exponent of the symbol rate."),
    EndRegister(),

    Header("MDMCFG3", 0x11, 0x22, "Modem configuration."),
    Field("DRATE_M[7:0]", 7, 0, U, RW, "Mantissa of the symbol rate."),
    EndRegister(),

    Header("MDMCFG2", 0x12, 0x12, "Modem configuration."),
    Field("DEM_DCFILT_OFF", 7, 7, O, RW,
          "Disables the digital DC blocking filter before the demodulator, which saves current at some loss of "
          "sensitivity.",
          "(0) DC blocking filter enabled (better sensitivity)\n(1) DC blocking filter disabled (lower current)\n"),
    Field("MOD_FORMAT[2:0]", 6, 4, O, RW, "The modulation format of the radio signal.", kModFormat),
    Field("MANCHESTER_EN", 3, 3, O, RW, "Enables Manchester encoding and decoding.", kManchester),
    Field("SYNC_MODE[2:0]", 2, 0, O, RW, "Combined sync word qualifier mode.", kSyncMode),
    EndRegister(),

    Header("MDMCFG1", 0x13, 0x22, "Modem configuration."),
    Field("FEC_EN", 7, 7, O, RW, "Enables forward error correction with interleaving of the packet payload.", kFecEn),
    Field("NUM_PREAMBLE[2:0]", 6, 4, O, RW, "The minimum number of preamble bytes to be sent.", kNumPreamble),
    Field(kReserved, 3, 2, U, RO, kReserved),
    Field("CHANSPC_E[1:0]", 1, 0, U, RW, "Exponent of the channel spacing."),
    EndRegister(),

    Header("MDMCFG0", 0x14, 0xF8, "Modem configuration."),
    Field("CHANSPC_M[7:0]", 7, 0, U, RW, "Mantissa of the channel spacing."),
    EndRegister(),

    Header("DEVIATN", 0x15, 0x47, "Modem deviation setting."),
    Field(kReserved, 7, 7, B, RO, kReserved),
    Field("DEVIATION_E[2:0]", 6, 4, U, RW, "Exponent of the frequency deviation."),
    Field(kReserved, 3, 3, B, RO, kReserved),
    Field("DEVIATION_M[2:0]", 2, 0, U, RW,
          "Mantissa of the frequency deviation; in FSK modes it sets the nominal deviation together with "
          "DEVIATION_E."),
    EndRegister(),

    Header("MCSM2", 0x16, 0x07, "Main radio control state machine configuration."),
    Field(kReserved, 7, 5, U, RO, kReserved),
    Field("RX_TIME_RSSI", 4, 4, B, RW, "Ends RX early when the RSSI stays below the carrier sense threshold."),
    Field("RX_TIME_QUAL", 3, 3, B, RW,
          "When the RX time-out expires, RX continues if a sync word was found (0) or if a sync word was found or the "
          "preamble quality is reached (1)."),
    Field("RX_TIME[2:0]", 2, 0, O, RW, "Time-out of the sync word search in RX, relative to the EVENT0 period.",
          kRxTime),
    EndRegister(),

    Header("MCSM1", 0x17, 0x30, "Main radio control state machine configuration."),
    Field(kReserved, 7, 6, U, RO, kReserved),
    Field("CCA_MODE[1:0]", 5, 4, O, RW, "When the clear channel indication is given.", kCcaMode),
    Field("RXOFF_MODE[1:0]", 3, 2, O, RW, "The state the radio enters when a packet has been received.", kRxOffMode),
    Field("TXOFF_MODE[1:0]", 1, 0, O, RW, "The state the radio enters when a packet has been sent.", kTxOffMode),
    EndRegister(),

    Header("MCSM0", 0x18, 0x08, "Main radio control state machine configuration."),
    Field(kReserved, 7, 6, U, RO, kReserved),
    Field("FS_AUTOCAL[1:0]", 5, 4, U, RW,
          "Automatic calibration: 0 never, 1 from IDLE to RX or TX, 2 from RX or TX back to IDLE, 3 every fourth "
          "time from RX or TX back to IDLE."),
    Field("PO_TIMEOUT", 3, 2, O, RW,
          "How many times the ripple counter must expire after the crystal oscillator is stable before the chip "
          "reports ready.",
          kPoTimeout),
    Field("PIN_CTL_EN", 1, 1, O, RW, "Lets the SPI pins control the radio states.", kPinCtlEn),
    Field("XOSC_FORCE_ON", 0, 0, O, RW, "Keeps the crystal oscillator running in SLEEP.", kXoscForceOn),
    EndRegister(),

    Header("FOCCFG", 0x19, 0x36, "Frequency offset compensation configuration."),
    Field(kReserved, 7, 6, U, RW, kReserved),
    Field("FOCCFG[5:0]", 5, 0, U, RW,
          "Frequency compensation loop: freeze until carrier sense, loop gain before and after the sync word, and "
          "the saturation point."),
    EndRegister(),

    Header("BSCFG", 0x1A, 0x6C, "Bit synchronization configuration."),
    Field("BSCFG[7:0]", 7, 0, U, RW,
          "Clock recovery loop: gains before and after the sync word, and the data rate offset saturation."),
    EndRegister(),

    Header("AGCCTRL2", 0x1B, 0x03, "AGC control."),
    Field("MAX_DVGA_GAIN[1:0]", 7, 6, O, RW, "Reduces the largest gain the digital amplifier may use.", kMaxDvgaGain),
    Field("MAX_LNA_GAIN[2:0]", 5, 3, O, RW, "The largest LNA + LNA 2 gain allowed, below the largest possible gain.",
          kMaxLnaGain),
    Field("MAGN_TARGET[2:0]", 2, 0, O, RW, "Target for the averaged amplitude from the digital channel filter.",
          kMagnTarget),
    EndRegister(),

    Header("AGCCTRL1", 0x1C, 0x40, "AGC control."),
    Field(kReserved, 7, 7, B, RO, kReserved),
    Field("AGC_LNA_PRIORITY", 6, 6, B, RW, "Chooses between the two strategies for adjusting the LNA and LNA 2 gain."),
    Field("CARR_SENSE_REL_THR[1:0]", 5, 4, O, RW, "Relative RSSI change that asserts carrier sense.", kCarrSenseRelThr),
    Field("CARR_SENSE_ABS_THR[3:0]", 3, 0, O, RW, "Absolute RSSI threshold that asserts carrier sense.",
          kCarrSenseAbsThr),
    EndRegister(),

    Header("AGCCTRL0", 0x1D, 0x91, "AGC control."),
    Field("AGCCTRL0[7:0]", 7, 0, U, RW,
          "AGC hysteresis, wait time after a gain change, freeze behaviour and averaging length."),
    EndRegister(),

    Header("WOREVT1", 0x1E, 0x87, "High byte of the event 0 time-out."),
    Field("EVENT0[15:8]", 7, 0, H, RW, "High byte of the EVENT0 time-out."),
    EndRegister(),

    Header("WOREVT0", 0x1F, 0x6B, "Low byte of the event 0 time-out."),
    Field("EVENT0[7:0]", 7, 0, H, RW, "Low byte of the EVENT0 time-out."),
    EndRegister(),

    Header("WORCTRL", 0x20, 0xF8, "Wake on radio control."),
    Field("RC_PD", 7, 7, B, RW,
          "Powers the RC oscillator down (1); writing 0 starts an automatic initial calibration."),
    Field("EVENT1[2:0]", 6, 4, O, RW, "Time-out of event 1 after event 0.", kEvent1),
    Field("RC_CAL", 3, 3, O, RW, "Enables or disables the RC oscillator calibration.", kRcCal),
    Field(kReserved, 2, 2, B, RO, kReserved),
    Field("WOR_RES", 1, 0, O, RW, "Resolution of event 0, and so the longest wake on radio and RX time-outs.", kWorRes),
    EndRegister(),

    Header("FREND1", 0x21, 0x56, "Front end RX configuration."),
    Field("FREND1[7:0]", 7, 0, U, RW, "Front end RX currents: LNA, LNA 2 mixer, LO buffer and mixer."),
    EndRegister(),

    Header("FREND0", 0x22, 0x10, "Front end TX configuration."),
    Field(kReserved, 7, 6, U, RO, kReserved),
    Field("LODIV_BUF_CURR_TX[1:0]", 5, 4, U, RW, "Current of the TX LO buffer (the input to the PA)."),
    Field(kReserved, 3, 3, B, RO, kReserved),
    Field("PA_POWER[2:0]", 2, 0, O, RW, "Index into the PATABLE, which holds up to eight PA power settings.", kPaPower),
    EndRegister(),

    Header("FSCAL3", 0x23, 0xA9, "Frequency synthesizer calibration."),
    Field("FSCAL3[7:6]", 7, 6, U, RW, "Frequency synthesizer calibration configuration."),
    Field("CHP_CURR_CAL_EN[1:0]", 5, 4, U, RW, "0 disables the charge pump calibration stage."),
    Field("FSCAL3[3:0]", 3, 0, U, RW, kFscalHelp),
    EndRegister(),

    Header("FSCAL2", 0x24, 0x0A, "Frequency synthesizer calibration."),
    Field(kReserved, 7, 6, U, RO, kReserved),
    Field("", 5, 5, B, RO, ""),
    Field("", 5, 0, U, RW, kFscalHelp),
    EndRegister(),

    Header("FSCAL1", 0x25, 0x00, "Frequency synthesizer calibration."),
    Field(kReserved, 7, 6, U, RO, kReserved),
    Field("FSCAL1[5:0]", 5, 0, U, RW, "Frequency synthesizer calibration result: VCO coarse tuning capacitors."),
    EndRegister(),

    Header("FSCAL0", 0x26, 0x0D, "Frequency synthesizer calibration."),
    Field(kReserved, 7, 7, B, RO, kReserved),
    Field("FSCAL0[6:0]", 6, 0, U, RW, "Frequency synthesizer calibration control."),
    EndRegister(),

    Header("RCCTRL1", 0x27, 0x41, "RC oscillator configuration."),
    Field(kReserved, 7, 7, B, RO, kReserved),
    Field("RCCTRL1[6:0]", 6, 0, U, RW, "RC oscillator configuration."),
    EndRegister(),

    Header("RCCTRL0", 0x28, 0x00, "RC oscillator configuration."),
    Field(kReserved, 7, 6, U, RO, kReserved),
    Field("RCCTRL0[5:0]", 5, 0, U, RW, "RC oscillator configuration."),
    EndRegister(),

    Header("FSTEST", 0x29, 0x57, "Frequency synthesizer calibration control."),
    Field("FSTEST[7:0]", 7, 0, U, RW, kTestOnlyHelp),
    EndRegister(),

    Header("PTEST", 0x2A, 0x7F, "Production test."),
    Field("PTEST[7:0]", 7, 0, U, RW,
          "Writing 0xBF makes the temperature sensor available in IDLE. Write the default 0x7F back before leaving "
          "IDLE."),
    EndRegister(),

    Header("AGCTST", 0x2B, 0x3F, "AGC test."),
    Field("AGCTEST[7:0]", 7, 0, U, RW, kTestOnlyHelp),
    EndRegister(),

    Header("TEST2", 0x2C, 0x98, "Various test settings."),
    Field("TEST2[7:0]", 7, 0, U, RW, ""),
    EndRegister(),

    Header("TEST1", 0x2D, 0x31, "Various test settings."),
    Field("TEST1[7:0]", 7, 0, U, RW, ""),
    EndRegister(),

    Header("TEST0", 0x2E, 0x0B, "Various test settings."),
    Field("TEST0[7:2]", 7, 2, U, RW, kSettingsHelp),
    Field("VCO_SEL_CAL_EN", 1, 1, B, RW, "Enables the VCO selection calibration stage."),
    Field("TEST0[0]", 0, 0, B, RW, kSettingsHelp),
    EndRegister(),

    Header("PARTNUM", 0x30, 0x00, "Chip part number.", RO),
    Field("PARTNUM[7:0]", 7, 0, U, RO, "Chip part number."),
    EndRegister(),

    Header("VERSION", 0x31, 0x00, "Chip version number.", RO),
    Field("VERSION[7:0]", 7, 0, U, RO, "Chip version number."),
    EndRegister(),

    Header("FREQEST", 0x32, 0x00, "Frequency offset estimate from the demodulator.", RO),
    Field("FREQOFF_EST", 7, 0, U, RO,
          "Estimated frequency offset of the carrier (two's complement), in steps of the crystal frequency / 2^14."),
    EndRegister(),

    Header("LQI", 0x33, 0x00, "Demodulator estimate of the link quality.", RO),
    Field("CRC OK", 7, 7, B, RO, "The last CRC comparison matched; cleared when RX starts again."),
    Field("LQI_EST[6:0]", 6, 0, U, RO, "Link quality indicator: how easily the received signal was demodulated."),
    EndRegister(),

    Header("RSSI", 0x34, 0x00, "Received signal strength indication.", RO),
    Field("RSSI", 7, 0, U, RO, "Received signal strength indicator."),
    EndRegister(),

    Header("MARCSTATE", 0x35, 0x00, "Main radio control state machine state.", RO),
    Field(kReserved, 7, 5, U, RO, kReserved),
    Field("MARC_STATE[4:0]", 4, 0, O, RO, "State of the main radio control state machine.", kMarcState),
    EndRegister(),

    Header("WORTIM1", 0x36, 0x00, "High byte of the wake on radio timer.", RO),
    Field("TIME[15:8]", 7, 0, U, RO, "High byte of the timer value of the wake on radio module."),
    EndRegister(),

    Header("WORTIM0", 0x37, 0x00, "Low byte of the wake on radio timer.", RO),
    Field("TIME[7:0]", 7, 0, U, RO, "Low byte of the timer value of the wake on radio module."),
    EndRegister(),

    Header("PKTSTATUS", 0x38, 0x00, "Current GDO status and packet status.", RO),
    Field("CRC_OK", 7, 7, B, RO, "The last CRC comparison matched; cleared when RX starts again."),
    Field("CS", 6, 6, B, RO, "Carrier sense."),
    Field("PQT_REACHED", 5, 5, B, RO, "Preamble quality reached."),
    Field("CCA", 4, 4, B, RO, "The channel is clear."),
    Field("SFD", 3, 3, B, RO, "Start of frame delimiter: a sync word has been received."),
    Field("GDO2", 2, 2, B, RO, "Current GDO2 value."),
    Field("GDO1", 1, 1, B, RO, "Current GDO1 value."),
    Field("GDO0", 0, 0, B, RO, "Current GDO0 value."),
    EndRegister(),

    Header("VCO_VC_DAC", 0x39, 0x00, "Current setting from the PLL calibration module.", RO),
    Field("CHP_CURRENT_A[3:0]", 7, 4, U, RO, "Charge pump current calibration result."),
    Field("VCO_VC_DAC[3:0]", 3, 0, U, RO, "VCO control voltage DAC; for test only."),
    EndRegister(),

    Header("TXBYTES", 0x3A, 0x00, "Underflow and number of bytes in the TX FIFO.", RO),
    Field("TXFIFO_UNDERFLOW", 7, 7, B, RO, "The TX FIFO has underflowed."),
    Field("NUM_TXBYTES", 6, 0, U, RO, "Number of bytes in the TX FIFO."),
    EndRegister(),

    Header("RXBYTES", 0x3B, 0x00, "Overflow and number of bytes in the RX FIFO.", RO),
    Field("RXFIFO_OVERFLOW", 7, 7, B, RO, "The RX FIFO has overflowed."),
    Field("NUM_RXBYTES", 6, 0, U, RO, "Number of bytes in the RX FIFO."),
    EndRegister(),

    EndTable(),
};

// Counts rows, not registers: headers, fields, register ends and the final EndTable are all
// included, so SYNC1 alone adds three. The division is done here because the array's full size is
// known where it is defined; a pointer to its first row would give a wrong result.
const std::size_t kRegisterTableRows = sizeof(kRegisterTable) / sizeof(kRegisterTable[0]);

} // namespace vnt::reference
