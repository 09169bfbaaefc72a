/*
 * Describes the QX6583 radio registers as a flat table of rows: each register has a header with
 * address and value, its bit fields from high to low, and an end row. Fields with named values
 * point to option texts defined ahead of the table, and one field uses a formatting function
 * instead. The texts have static storage, so the pointers in the rows stay valid for the program's
 * life. In the comments on the option texts, "header value" means the byte that follows the
 * address in a register's header row.
 */
#include "plugins/ieee802154-soc/core/regtable/qx6583regtable.h"

#include <cstdio>

namespace vnt::qx6583 {

// Converter for RXBPF_CAP_RES, passed to the table as a function pointer, so its signature must
// stay what ConverterField accepts. It returns 1 when text was written and 0 when not. The buffer
// must hold at least REG_CONVERTER_TEXT_SIZE characters, since only that constant limits the
// write.
int FormatCapacitanceSetting(int value, char* text)
{
    // Text is left untouched here, so a caller must look at the result before showing the buffer.
    // A 7-bit field taken as unsigned gives 0 to 127 and does not come this way.
    if (value < 0)
        return 0;
    // Value 5 gives "5 smallest capacitance setting". snprintf cuts a longer text at the size
    // given and still ends it with a zero.
    std::snprintf(text, REG_CONVERTER_TEXT_SIZE, "%d smallest capacitance setting", value);
    return 1;
}

namespace {

using vnt::regdesc::ConverterField;
using vnt::regdesc::EndRegister;
using vnt::regdesc::EndTable;
using vnt::regdesc::Field;
using vnt::regdesc::Header;

// The short names keep each table row on one line. In a Field row the kind comes after the two bit
// numbers and the access after the kind.
constexpr std::uint32_t B = FIELD_BUTTON;
constexpr std::uint32_t H = FIELD_HEX;
constexpr std::uint32_t U = FIELD_UNSIGNED;
// Rows of this kind pass an option text as their last argument, while rows of the other three
// kinds pass none. Changing a row to or from this kind means adding or removing that argument too.
constexpr std::uint32_t O = FIELD_OPTIONS;
// Access is given per field, not per register: FSCTRLH mixes read-only status bits with the
// writable LOCK_THR and FREQ bits.
constexpr std::uint32_t RO = 1;
constexpr std::uint32_t RW = 0;
// Same number as RO but for another place: this is the optional last argument of Header, RO the
// access argument of Field. RSSIL, RXFIFOCNT, CHVER, CHIPID and RFSTATUS carry it, and their
// fields are all RO.
constexpr std::uint32_t STATUS = 1;

// Option texts, one line per value; lists shared by several fields appear once.
const char kOptions0[] = "(0) Leave frame type as it is\n(1) Invert MSB of frame type\n(2) Set MSB of frame type to "
                         "0\n(3) Set MSB of frame type to 1\n";
// For bit 5 of MDMCTRL0H. The header value 0x0A has that bit clear, so reserved frame types are
// rejected.
const char kOptions1[] = "(0) Reserved frame types rejection\n(1) Reserved frame types acceptance\n";
// For ADR_DECODE, bit 3 of MDMCTRL0H, which 0x0A sets to enabled. The packet RX panel writes 0x02
// to the same register, which turns address decoding off.
const char kOptions2[] = "(0) Disabled\n(1) Enabled\n";
// For bits 7:6 of MDMCTRL0L; the header value 0xE2 gives 3, the combined rule. The names in the
// text are fields of other registers: CCA_THR fills RSSIH and CCA_HYST is bits 2:0 of MDMCTRL0H.
// The two limits differ by the hysteresis, so a level between them meets neither RSSI condition.
const char kOptions3[] = "(0) Reserved\n(1) CCA=1 when RSSI < CCA_THR-CCA_HYST, CCA=0 when RSSI >= CCA_THR\n(2) CCA=1 "
                         "when not receiving a packet\n(3) CCA=1 when RSSI < CCA_THR-CCA_HYST and not receiving a "
                         "packet, CCA=0 when RSSI >= CCA_THR or receiving a packet\n";
// Shared by AUTOCRC and AUTOACK, so new wording here changes both. In 0xE2 bit 5 is set and bit 4
// clear: AUTOCRC is on and AUTOACK off.
const char kOptions4[] = "(0) Off\n(1) On\n";
// Value n stands for 2 * (n + 1) leading zero bytes. The low four bits of 0xE2 are 2, which gives
// 6 bytes. One-digit numbers are padded with a space so that the lines align in a list.
const char kOptions5[] = "( 0)  2 leading zero bytes\n( 1)  4 leading zero bytes\n( 2)  6 leading zero bytes\n( 3)  8 "
                         "leading zero bytes\n( 4) 10 leading zero bytes\n( 5) 12 leading zero bytes\n( 6) 14 leading "
                         "zero bytes\n( 7) 16 leading zero bytes\n( 8) 18 leading zero bytes\n( 9) 20 leading zero "
                         "bytes\n(10) 22 leading zero bytes\n(11) 24 leading zero bytes\n(12) 26 leading zero "
                         "bytes\n(13) 28 leading zero bytes\n(14) 30 leading zero bytes\n(15) 32 leading zero bytes\n";
// For bit 5 of MDMCTRL1L; the header value 0x00 selects the locked DC level.
const char kOptions6[] =
    "(0) Lock DC level to be removed after preamble match\n(1) Continuously update DC average level\n";
// For bit 4 of MDMCTRL1L. Both panel previews in packetrecords.cpp print the same bit as
// MODULATION_MODE, but as a plain number.
const char kOptions7[] = "(0) IEEE 802.15.4 compliant mode\n(1) Reversed phase, non-IEEE compliant\n";
// For bits 3:2 of MDMCTRL1L. Both TX test modes write 0x0C there, which is value 3, the endless
// random data; what tells the carrier from the modulated spectrum is DACTSTH, not this field.
const char kOptions8[] = "(0) Normal operation, transmit TXFIFO\n(1) Serial mode\n(2) TXFIFO looping ignore underflow "
                         "in TXFIFO\n(3) Send random data from CRC, infinite transmission\n";
// For bits 1:0 of MDMCTRL1L, beside TX_MODE in the same byte, so a write meant for one of them
// must carry the other along. The header value 0x00 selects the RXFIFO.
const char kOptions9[] = "(0) Normal operation, use RXFIFO\n(1) Receive serial mode\n(2) RXFIFO looping ignore "
                         "overflow in RXFIFO\n(3) Reserved\n";
// Shared across two registers at different bit positions: TXMIXBUF_CUR in bits 7:6 of TXCTRLH and
// RXMIXBUF_CUR in bits 5:4 of RXCTRL0H. The header value 0xA1 gives 2, the nominal current, for
// the first, and 0x12 gives 1 for the second. The packet RX panel's 0x32 raises the second to 3,
// 1.44 mA.
const char kOptions10[] = "(0) 690 uA\n(1) 980 uA\n(2) 1.16 mA (nominal)\n(3) 1.44 mA\n";
// The times follow from the 16 us symbol of the 2.4 GHz 802.15.4 radio: 8 * 16 = 128 and 12 * 16 =
// 192. The header value 0xA1 has bit 5 set, so it selects 12 symbols.
const char kOptions11[] = "(0) 8 symbol periods (128 us)\n(1) 12 symbol periods (192 us)\n";
// For bits 2:1 of TXCTRLH. In 0xA1 both are clear, which is the lowest current, 1.72 mA.
const char kOptions12[] = "(0) 1.72 mA\n(1) 1.88 mA\n(2) 2.05 mA\n(3) 2.21 mA\n";
// For bit 0 of TXCTRLH; the header value 0xA1 sets it, giving the differential output.
const char kOptions13[] = "(0) Single-ended output\n(1) Differential output\n";
// Value n means an adjustment of n - 3, so 3 is nominal. The field is the top three bits of
// TXCTRLL, whose low five are PA_LEVEL, and a power list entry sets both at once: 0x7F ("-0.1") is
// nominal current with level 0x1F, 0xFF ("0.6") is +4 with the same level.
const char kOptions14[] =
    "(0) -3 current adjustment\n(1) -2 current adjustment\n(2) -1 current adjustment\n(3) Nominal setting\n(4) +1 "
    "current adjustment\n(5) +2 current adjustment\n(6) +3 current adjustment\n(7) +4 current adjustment\n";
// For bits 3:2 of RXCTRL0H, clear in the header value 0x12 and also in the packet RX panel's 0x32,
// so compensation is disabled in both. The µ is not ASCII: its bytes in the string depend on the
// character sets the compiler is set to, and the code that shows the text must expect the same
// encoding.
const char kOptions15[] = "(0) Compensation disabled\n(1) 100 µA compensation current\n(2) 300 µA compensation current "
                          "(Nominal)\n(3) 1000 µA compensation current\n";
// For bits 5:4 of RXCTRL0L. The header value 0xE5 gives 2, 640 µA; the packet RX panel writes
// 0xF5, which changes just this field, to 3 and 1280 µA.
const char kOptions16[] = "(0) 240 µA LNA current (x2)\n(1) 480 µA LNA current (x2)\n(2) 640 µA LNA current (x2)\n(3) "
                          "1280 µA LNA current (x2)\n";
// For bit 5 of RXCTRL1H. The higher value is the lower current here. The header value 0x2A sets
// the bit, in line with the entry marked as default.
const char kOptions17[] = "(0) 4 uA\n(1) 3 uA (Default)\n";
// For bit 4 of RXCTRL1H, clear in 0x2A, so again the entry marked as default. Unlike the list
// before it, the default is value 0, so the two cannot share a text.
const char kOptions18[] = "(0) 4 uA (Default)\n(1) 3.5 uA\n";
// For bits 7:6 of RXCTRL1L. The header value 0x56 splits into 1, 1, 1 and 2 from the top, and each
// of its four fields thereby lands on the entry marked nominal in its own list.
const char kOptions19[] = "(0) OFF\n(1) 0.1 pF (x2) (Nominal)\n(2) 0.2 pF (x2)\n(3) 0.3 pF (x2)\n";
// For bits 5:4 of RXCTRL1L. Value n is 12 + 4n µA, so the 1 from 0x56 is 16 µA.
const char kOptions20[] = "(0) 12 µA\n(1) 16 µA (Nominal)\n(2) 20 µA\n(3) 24 µA\n";
// For bits 3:2 of RXCTRL1L, in steps of 4 µA from 8; the 1 from 0x56 is 12 µA.
const char kOptions21[] =
    "(0) 8 µA mixer current\n(1) 12 µA mixer current (Nominal)\n(2) 16 µA mixer current\n(3) 20 µA mixer current\n";
// For bits 1:0 of RXCTRL1L. The steps are uneven, so the text cannot be worked out from the value;
// the 2 from 0x56 is 900 µA.
const char kOptions22[] = "(0) 360 µA mixer current (x2)\n(1) 720 µA mixer current (x2)\n(2) 900 µA mixer current (x2) "
                          "(Nominal)\n(3) 1260 µA mixer current (x2)\n";
// Value n is 64 shifted left by n. The header value 0x65 of FSCTRLH has 1 in bits 7:6, so 128
// periods.
const char kOptions23[] = "(0) 64 clock periods\n(1) 128 clock periods\n(2) 256 clock periods\n(3) 512 clock periods\n";
// For bit 3 of FSCTRLH, clear in 0x65, which gives 2 periods.
const char kOptions24[] = "(0) 2 CLK_PRE periods\n(1) 4 CLK_PRE periods\n";
// For LOCK_STATUS, bit 2 of FSCTRLH, a read-only field: the list explains what was read and offers
// no choice. The same byte holds the top two frequency bits, which make 0x165 with the 0x65 of
// FSCTRLL.
const char kOptions25[] = "(0) PLL is not in lock\n(1) PLL is in lock\n";
// The most widely shared list: power-down bits of RFPWR, MANANDH, MANANDL, MANORH, MANORL and
// TOPTST use it. A set bit means powered down. The header value 0xFF of MANANDH thus reads as down
// for each of its fields with this list, and 0x00 of MANORH as up. BIAS_PD uses it in MANORH but
// is a button without a list in MANANDH.
const char kOptions26[] = "(0) Power up\n(1) Power down\n";
// For bits 2:0 of RFPWR. The header value 0x1C gives 4, 250 µs. Each step from 1 up about doubles
// the delay, with the short ones rounded.
const char kOptions27[] =
    "(0) 0 µs\n(1) 31 µs\n(2) 63 µs\n(3) 125 µs\n(4) 250 µs\n(5) 500 µs\n(6) 1000 µs\n(7) 2000 µs\n";
// Shared by BALUN_CTRL in MANANDH and MANORH, bit 5 in both. Their header values 0xFF and 0x00
// select opposite entries.
const char kOptions28[] = "(0) Not receive external biasing\n(1) Receive external biasing\n";
// Shared by RXTX in MANANDH and MANORH, bit 4 in both, so the two registers show the same wording
// for it.
const char kOptions29[] = "(0) Use LO buffers\n(1) Use PA buffers\n";
const char kOptions30[] = "(0) Use VGA_GAIN value\n(1) Use AGC value\n";
// For LNAMIX_GAINMODE_O, bits 3:2 of AGCCTRLL, where 0 leaves the choice to the AGC and 1 to 3 fix
// the gain. The read-only LNAMIX_GAINMODE in bits 1:0 is shown in hex and does not use this list.
const char kOptions31[] = "(0) Set by AGC algorithm\n(1) Always low-gain\n(2) Always med-gain\n(3) Always high-gain\n";
const char kOptions32[] = "(0) Conditional blanking\n(1) Never banking\n";
// Value n is 8 shifted left by n. The header value 0x54 of AGCTST1L has 1 in bits 7:6, so 16
// samples.
const char kOptions33[] = "(0) 8 samples\n(1) 16 samples\n(2) 32 samples\n(3) 64 samples\n";
// For bit 6 of FSTST0L, clear in the header value 0x00, so the settling time is the normal one.
const char kOptions34[] = "(0) Normal VCO settling time\n(1) Double allowed VCO settling time\n";
// Shared by VCO_ARRAY_OE, bit 5 of FSTST0L, and VCO_CURRENT_OE, bit 6 of FSTST2H. The value for
// the first lies in another register, VCO_ARRAY_O in FSTST0H, so that override takes two
// registers; the second has its value in the same byte. The header value 0x20 of FSTST2H holds an
// override value of 32 with the enable bit clear.
const char kOptions35[] = "(0) Manual override disable\n(1) Manual override enable\n";
// For VCO_TX_NOCAL, bit 7 of FSTST1H. The header value 0x40 has it clear, the first entry.
const char kOptions36[] = "(0) Into RX/TX\n(1) Into RX or upon STXCAL\n";
// For bit 6 of FSTST1H, which 0x40 sets, so the longer 57 us applies.
const char kOptions37[] = "(0) PLL Calibration time is 37 us\n(1) PLL Calibration time is 57 us\n";
// For bit 7 of FSTST1L, clear in the header value 0x32, so the loop filter is used. The DAC value
// for the open loop is in bits 2:0 of the same register, 2 in this byte.
const char kOptions38[] = "(0) Loop filter (closed loop PLL)\n(1) VC DAC (open loop PLL)\n";
// For bits 7:6 of FSTST2L. The values are not in order of speed: 1 is double and 2 is half.
const char kOptions39[] = "(0) Normal speed\n(1) Double speed\n(2) Half speed\n(3) Undefined\n";
const char kOptions40[] = "(0) Disable charge pump\n(1) Ensable charge pump\n";
// For bit 6 of FSTST3H, clear in the header value 0x82, so calibration sets the current.
// START_CHP_CURRENT, named in the text, is in another register: the low four bits of FSTST3L, 13
// in its 0xDD.
const char kOptions41[] =
    "(0) Charge pump current set by calibration\n(1) Charge pump current set by START_CHP_CURRENT\n";
// For CHP_TEST_UP, bit 5 of FSTST3H. It has its own bit beside CHP_TEST_DN, so the two are listed
// apart; 0x82 leaves both at ordinary current.
const char kOptions42[] = "(0) Output ordinary current\n(1) Output up current\n";
const char kOptions43[] = "(0) Output ordinary current\n(1) Output down current\n";
// For CHP_DISABLE, bit 3 of FSTST3H. The bit disables when set, so the clear bit in 0x82 reads as
// enabled.
const char kOptions44[] = "(0) Enable charge pump\n(1) Disable charge pump\n";
// For PD_DELAY, bit 2 of FSTST3H, clear in 0x82 and so the short delay.
const char kOptions45[] = "(0) Short reset delay\n(1) Long reset delay\n";
const char kOptions46[] = "(0) 0.25 us\n(1)  0.5 us\n(1)    1 us\n(1)    4 us\n";
// For RXBPF_CAP_OE, bit 7 of RXBPFTSTH, whose low seven bits are the override value. The
// calibrated result is in RXBPFTSTL, the one field shown through FormatCapacitanceSetting.
const char kOptions47[] = "(0) Override disable\n(1) Override enable\n";
// One line for each of the 64 values of a 6-bit field; values without a state name keep their
// number so that no gap appears in the list. The header value 0x2E of FSMSTATE is 46, one of
// those. Several values share a name, RX_SFD_SEARCH being 3 to 6, so a name does not lead back to
// one value.
const char kOptions48[] =
    "(0)\n(1) IDLE\n(2) RX_CALIBRATE\n(3) RX_SFD_SEARCH\n(4) RX_SFD_SEARCH\n(5) RX_SFD_SEARCH\n(6) RX_SFD_SEARCH\n(7) "
    "RX_FRAME\n(8) RX_FRAME\n(9) RX_FRAME\n(10) RX_FRAME\n(11) RX_FRAME\n(12) RX_FRAME\n(13) "
    "RX_FRAME\n(14)\n(15)\n(16) "
    "RX_FRAME\n(17)\n(18)\n(19)\n(20)\n(21)\n(22)\n(23)\n(24)\n(25)\n(26)\n(27)\n(28)\n(29)\n(30)\n(31) "
    "RX_INFINITE\n(32) TX_CALIBRATE\n(33)\n(34) TX_PREAMBLE\n(35) TX_PREAMBLE\n(36) TX_PREAMBLE\n(37) TX_FRAME\n(38) "
    "TX_FRAME\n(39) TX_FRAME\n(40) RX_CALIBRATE\n(41)\n(42)\n(43)\n(44)\n(45)\n(46)\n(47)\n(48) TX_ACK_CALIBRATE\n(49) "
    "TX_ACK_PREAMBLE\n(50) TX_ACK_PREAMBLE\n(51) TX_ACK_PREAMBLE\n(52) TX_ACK\n(53) TX_ACK\n(54) TX_ACK\n(55) "
    "TX_ACK_CALIBRATE\n(56)\n(57)\n(58)\n(59)\n(60)\n(61)\n(62)\n(63)\n";
// For bit 7 of ADCTSTH. The clear bit in the header value 0x00 lets the ADC clock follow the ADC's
// own enable.
const char kOptions49[] = "(0) Enabled when ADC enabled\n(1) Disabled, even if ADC is enabled\n";
const char kOptions50[] =
    "(0) Normal operation (from modulator)\n(1) The DAC_I_O and DAC_Q_O override values\n(2) From ADC, most "
    "significant bits\n(3) I/Q after digital down mix and channel filtering\n(4) Full-spectrum White Noise (from "
    "CRC)\n(5) From ADC, least significant bits\n(6) RSSI\n(7) Cordic Magnitude Output\n";
// For bit 7 of TOPTST; the header value 0x10 has it clear, so the test does not run.
const char kOptions51[] = "(0) RAM BIST disabled\n(1) RAM BIST Enabled\n";
// For VC_IN_TEST_EN, bit 5 of TOPTST, clear in 0x10. The text of ATESTMOD_MODE value 7 in the next
// list refers to this field.
const char kOptions52[] = "(0) Output the VC node voltage\n(1) Control the VC node voltage\n";
const char kOptions53[] =
    "(0) Outputs 'I' (ATEST2) and 'Q' (ATEST1) from RxMIX\n(1) Inputs 'I' (ATEST2) and 'Q' (ATEST1) to BPF\n(2) "
    "Outputs 'I' (ATEST2) and 'Q' (ATEST1) from VGA\n(3) Inputs 'I' (ATEST2) and 'Q' (ATEST1) to ADC\n(4) Outputs 'I' "
    "(ATEST2) and 'Q' (ATEST1) from LPF\n(5) Inputs 'I' (ATEST2) and 'Q' (ATEST1) to TxMIX\n(6) Outputs 'P' (ATEST2) "
    "and 'N' (ATEST1) from Prescaler.\n(7) Connects TX IF to RX IF and simultaneously the ATEST1 pin to the internal "
    "VC node (see VC_IN_TEST_EN)\n(8) Connect TEST1 to TEST2 through single2diff and diff2single buffers, used for "
    "measurements on the test-interface\n(19) NA\n(10) NA\n(19) NA\n(19) NA\n(19) NA\n(19) NA\n(19) NA\n";
// For OE_CCA, bit 6 of IOCFG1. Each of the four signals has its own pin of port 1: CCA 7, SFD 6,
// FIFOP 5 and FIFO 4.
const char kOptions54[] = "(0) No CCA output\n(1) CCA is output on P1.7\n";
const char kOptions55[] = "(0) IO_CCA polarity X...\n(1) IO_CCA polarity Y...\n";
// For OE_SFD, bit 6 of IOCFG2, the same position that OE_CCA has in IOCFG1.
const char kOptions56[] = "(0) No SFD output\n(1) SFD is output on P1.6\n";
const char kOptions57[] = "(0) IO_SFD polarity X...\n(1) IO_SFD polarity Y...\n";
// For bits 5:4 of IOCFG3, which also holds the enable and polarity bits of FIFOP and FIFO.
const char kOptions58[] = "(0) Off\n(1) Output AGC status\n(2) Output ADC I and Q values\n(3) Output I/Q after digital "
                          "down mix and channel filtering\n";
// For OE_FIFOP, bit 3 of IOCFG3. The byte count at which FIFOP goes high is set in another
// register, FIFOP_THR in IOCFG0.
const char kOptions59[] = "(0) No FIFOP output\n(1) FIFOP is output on P1.5\n";
const char kOptions60[] = "(0) IO_FIFOP polarity X...\n(1) IO_FIFOP polarity Y...\n";
// For OE_FIFO, bit 1 of IOCFG3, two bits below OE_FIFOP.
const char kOptions61[] = "(0) No FIFO output\n(1) FIFO is output on P1.4\n";
const char kOptions62[] = "(0) IO_FIFO polarity X...\n(1) IO_FIFO polarity Y...\n";
// For bit 5 of FSMTC1. It is set both in the header value 0x21 and in the 0x29 that the packet
// panels and TX test modes write, so SRXON aborts a running reception in either case.
const char kOptions63[] =
    "(0) Packet reception is not aborted upon SRXON\n(1) Packet reception is aborted upon SRXON\n";
// For bit 3 of FSMTC1, the one bit in which 0x21 and 0x29 differ: with the header value the radio
// goes to RX after TX, with the panels' value it does not.
const char kOptions64[] = "(0) Automatic RX after TX\n(1) No automatic RX after TX\n";
// For bit 2 of FSMTC1. A set bit turns the timeout off; it is clear in 0x21 and 0x29, so the
// timeout is on with both.
const char kOptions65[] = "(0) 12 symbol timeout ON\n(1) 12 symbol timeout OFF\n";
// For bit 0 of FSMTC1, set in 0x21 and 0x29, so ACK packets are received with both.
const char kOptions66[] = "(0) Reject all ACK packets\n(1) ACK packets are received\n";

} // namespace

// Rows depend on their order: a Header opens a register, its fields follow from bit 7 down to bit
// 0 with no gap, EndRegister closes it and EndTable ends the table. A new register needs all of
// these. Registers stand in rising address order from 0xDF02 to 0xDF62, the same limits as
// registerBase and lastRegister in the SocRadio, but addresses are skipped in between, such as
// 0xDF18 to 0xDF1F, so a row cannot be found by arithmetic on the address.
const REG_DESC_ITEM kRegisterTable[] = {
    Header("MDMCTRL0H", 0xDF02, 0x0A, "MDMCTRL0H Register "),
    Field("FRAMET_FILT", 7, 6, O, RW, "FRAMET_FILT setting.", kOptions0),
    Field("RESERVED_FRAME_MODE", 5, 5, O, RW, "RESERVED_FRAME_MODE setting.", kOptions1),
    Field("PAN_COORDINATOR", 4, 4, B, RW, "PAN_COORDINATOR setting."),
    Field("ADR_DECODE", 3, 3, O, RW, "Hardware Address decode enable.", kOptions2),
    Field("CCA_HYST[2:0]", 2, 0, U, RW, "CCA Hysteresis in dB, values 0 through 7 dB."),
    EndRegister(),
    Header("MDMCTRL0L", 0xDF03, 0xE2, "MDMCTRL0L Register "),
    Field("CCA_MODE[1:0]", 7, 6, O, RW, "CCA_MODE setting.", kOptions3),
    Field("AUTOCRC", 5, 5, O, RW, "AUTOCRC setting.", kOptions4),
    Field("AUTOACK", 4, 4, O, RW, "AUTOACK setting.", kOptions4),
    Field("PREAMBLE_LENGTH[3:0]", 3, 0, O, RW, "PREAMBLE_LENGTH setting.", kOptions5),
    EndRegister(),
    Header("MDMCTRL1H", 0xDF04, 0x30, "MDMCTRL1H Register."),
    Field("Reserved", 7, 5, U, RW, "Reserved, read as 0."),
    Field("CORR_THR[4:0]", 4, 0, U, RW, "CORR_THR setting."),
    EndRegister(),
    Header("MDMCTRL1L", 0xDF05, 0x00, "MDMCTRL1L Register."),
    Field("Reserved", 7, 6, U, RW, "Reserved, read as 0."),
    Field("DEMOD_AVG_MODE", 5, 5, O, RW, "DEMOD_AVG_MODE setting.", kOptions6),
    Field("MODULATION_MODE", 4, 4, O, RW, "MODULATION_MODE setting.", kOptions7),
    Field("TX_MODE[1:0]", 3, 2, O, RW, "TX_MODE setting.", kOptions8),
    Field("RX_MODE[1:0]", 1, 0, O, RW, "RX_MODE setting.", kOptions9),
    EndRegister(),
    Header("RSSIH", 0xDF06, 0xE0, "RSSIH Register."),
    Field("CCA_THR[7:0]", 7, 0, U, RW, "CCA_THR setting."),
    EndRegister(),
    Header("RSSIL", 0xDF07, 0x00, "RSSIL Register.", STATUS),
    Field("RSSI_VAL[7:0]", 7, 0, U, RO, "RSSI_VAL setting."),
    EndRegister(),
    Header("SYNCWORDH", 0xDF08, 0xA7, "SYNCWORDH Register."),
    Field("SYNCWORD[15:8]", 7, 0, U, RW, "SYNCWORD setting."),
    EndRegister(),
    Header("SYNCWORDL", 0xDF09, 0x0F, "SYNCWORDL Register."),
    Field("SYNCWORD[7:0]", 7, 0, U, RW, "SYNCWORD setting."),
    EndRegister(),
    Header("TXCTRLH", 0xDF0A, 0xA1, "TXCTRLH Register."),
    Field("TXMIXBUF_CUR[1:0]", 7, 6, O, RW, "TXMIXBUF_CUR setting.", kOptions10),
    Field("TX_TURNAROUND", 5, 5, O, RW, "TX_TURNAROUND setting.", kOptions11),
    Field("TXMIX_CAP_ARRAY[1:0]", 4, 3, U, RW, "TXMIX_CAP_ARRAY setting."),
    Field("TXMIX_CURRENT[1:0]", 2, 1, O, RW, "TXMIX_CURRENT setting.", kOptions12),
    Field("PA_DIFF", 0, 0, O, RW, "PA_DIFF setting.", kOptions13),
    EndRegister(),
    Header("TXCTRLL", 0xDF0B, 0x7F, "TXCTRLL Register."),
    Field("PA_CURRENT[2:0]", 7, 5, O, RW, "PA_CURRENT setting.", kOptions14),
    Field("PA_LEVEL[4:0]", 4, 0, H, RW, "Output PA level. (~0 dBm)."),
    EndRegister(),
    Header("RXCTRL0H", 0xDF0C, 0x12, "RXCTRL0H Register."),
    Field("Reserved", 7, 6, U, RO, "Reserved, read as 0."),
    Field("RXMIXBUF_CUR[1:0]", 5, 4, O, RW, "RXMIXBUF_CUR setting.", kOptions10),
    Field("HIGH_LNA_GAIN[1:0]", 3, 2, O, RW, "HIGH_LNA_GAIN setting.", kOptions15),
    Field("MED_LNA_GAIN[1:0]", 1, 0, U, RW, "MED_LNA_GAIN setting."),
    EndRegister(),
    Header("RXCTRL0L", 0xDF0D, 0xE5, "RXCTRL0L Register."),
    Field("LOW_LNA_GAIN[1:0]", 7, 6, U, RW, "LOW_LNA_GAIN setting."),
    Field("HIGH_LNA_CURRENT[1:0]", 5, 4, O, RW, "HIGH_LNA_CURRENT setting.", kOptions16),
    Field("MED_LNA_CURRENT[1:0]", 3, 2, U, RW, "MED_LNA_CURRENT setting."),
    Field("LOW_LNA_CURRENT[1:0]", 1, 0, U, RW, "LOW_LNA_CURRENT setting."),
    EndRegister(),
    Header("RXCTRL1H", 0xDF0E, 0x2A, "RXCTRL1H Register."),
    Field("Reserved", 7, 6, U, RO, "Reserved, read as 0."),
    Field("RXBPF_LOCUR", 5, 5, O, RW, "RXBPF_LOCUR setting.", kOptions17),
    Field("RXBPF_MIDCUR", 4, 4, O, RW, "RXBPF_MIDCUR setting.", kOptions18),
    Field("LOW_LOWGAIN", 3, 3, B, RW, "LOW_LOWGAIN setting."),
    Field("MED_LOWGAIN", 2, 2, B, RW, "MED_LOWGAIN setting."),
    Field("HIGH_HGM", 1, 1, B, RW, "HIGH_HGM setting."),
    Field("MED_HGM", 0, 0, B, RW, "MED_HGM setting."),
    EndRegister(),
    Header("RXCTRL1L", 0xDF0F, 0x56, "RXCTRL1L Register."),
    Field("LNA_CAP_ARRAY[1:0]", 7, 6, O, RW, "LNA_CAP_ARRAY setting.", kOptions19),
    Field("RXMIX_TAIL[1:0]", 5, 4, O, RW, "RXMIX_TAIL setting.", kOptions20),
    Field("RXMIX_VCM[1:0]", 3, 2, O, RW, "RXMIX_VCM setting.", kOptions21),
    Field("RXMIX_CURRENT[1:0]", 1, 0, O, RW, "RXMIX_CURRENT setting.", kOptions22),
    EndRegister(),
    Header("FSCTRLH", 0xDF10, 0x65, "FSCTRLH Register."),
    Field("LOCK_THR[1:0]", 7, 6, O, RW, "LOCK_THR setting.", kOptions23),
    Field("CAL_DONE", 5, 5, B, RO, "CAL_DONE setting."),
    Field("CAL_RUNNING", 4, 4, B, RO, "CAL_RUNNING setting."),
    Field("LOCK_LENGTH", 3, 3, O, RW, "LOCK_LENGTH setting.", kOptions24),
    Field("LOCK_STATUS", 2, 2, O, RO, "LOCK_STATUS setting.", kOptions25),
    Field("FREQ[9:8]", 1, 0, H, RW, "Frequency control word."),
    EndRegister(),
    Header("FSCTRLL", 0xDF11, 0x65, "FSCTRLL Register."),
    Field("FREQ[7:0]", 7, 0, U, RW, "Frequency control word."),
    EndRegister(),
    Header("CSPX", 0xDF12, 0x00, "CSPX Register."),
    Field("CSPX", 7, 0, U, RW, "CSPX setting."),
    EndRegister(),
    Header("CSPY", 0xDF13, 0x00, "CSPY Register."),
    Field("CSPY", 7, 0, U, RW, "CSPY setting."),
    EndRegister(),
    Header("CSPZ", 0xDF14, 0x00, "CSPZ Register."),
    Field("CSPZ", 7, 0, U, RW, "CSPZ setting."),
    EndRegister(),
    Header("CSPCTRL", 0xDF15, 0x00, "CSPCTRL Register."),
    Field("Reserved", 7, 1, U, RO, "Reserved, read as 0."),
    Field("CPU_CTRL", 0, 0, B, RW, "CPU_CTRL setting."),
    EndRegister(),
    Header("CSPT", 0xDF16, 0x00, "CSPT Register."),
    Field("CSPT", 7, 0, U, RW, "CSPT setting."),
    EndRegister(),
    Header("RFPWR", 0xDF17, 0x1C, "RFPWR Register."),
    Field("Reserved", 7, 5, U, RO, "Reserved, read as 0."),
    Field("ADI_RADIO_PD", 4, 4, B, RO, "ADI_RADIO_PD setting."),
    Field("VREG_RADIO_PD", 3, 3, O, RW, "VREG_RADIO_PD setting.", kOptions26),
    Field("VREG_DELAY[2:0]", 2, 0, O, RW, "VREG_DELAY setting.", kOptions27),
    EndRegister(),
    Header("FSMTCH", 0xDF20, 0x7A, "FSMTCH Register."),
    Field("TC_RXCHAIN2RX[2:0]", 7, 5, U, RW, "TC_RXCHAIN2RX setting."),
    Field("TC_SWITCH2TX[2:0]", 4, 2, U, RW, "TC_SWITCH2TX setting."),
    Field("TC_PAON2TX[3:2]", 1, 0, U, RW, "TC_PAON2TX setting."),
    EndRegister(),
    Header("FSMTCL", 0xDF21, 0x94, "FSMTCL Register."),
    Field("TC_PAON2TX[1:0]", 7, 6, U, RW, "TC_PAON2TX setting."),
    Field("TC_TXEND2SWITCH[2:0]", 5, 3, U, RW, "TC_TXEND2SWITCH setting."),
    Field("TC_TXEND2PAOFF[2:0]", 2, 0, U, RW, "TC_TXEND2PAOFF setting."),
    EndRegister(),
    Header("MANANDH", 0xDF22, 0xFF, "MANANDH Register."),
    Field("VGA_RESET_N", 7, 7, B, RW, "VGA_RESET_N setting."),
    Field("BIAS_PD", 6, 6, B, RW, "BIAS_PD setting."),
    Field("BALUN_CTRL", 5, 5, O, RW, "BALUN_CTRL setting.", kOptions28),
    Field("RXTX", 4, 4, O, RW, "RXTX setting.", kOptions29),
    Field("PRE_PD", 3, 3, O, RW, "PRE_PD setting.", kOptions26),
    Field("PA_N_PD", 2, 2, O, RW, "PA_N_PD setting.", kOptions26),
    Field("PA_P_PD", 1, 1, O, RW, "PA_P_PD setting.", kOptions26),
    Field("DAC_LPF_PD", 0, 0, O, RW, "DAC_LPF_PD setting.", kOptions26),
    EndRegister(),
    Header("MANANDL", 0xDF23, 0x7F, "MANANDL Register."),
    Field("Reserved", 7, 7, B, RO, "Reserved, read as 0."),
    Field("RXBPF_CAL_PD", 6, 6, O, RW, "RXBPF_CAL_PD setting.", kOptions26),
    Field("CHP_PD", 5, 5, O, RW, "CHP_PD setting.", kOptions26),
    Field("FS_PD", 4, 4, O, RW, "FS_PD setting.", kOptions26),
    Field("ADC_PD", 3, 3, O, RW, "ADC_PD setting.", kOptions26),
    Field("VGA_PD", 2, 2, O, RW, "VGA_PD setting.", kOptions26),
    Field("RXBPF_PD", 1, 1, O, RW, "RXBPF_PD setting.", kOptions26),
    Field("LNAMIX_PD", 0, 0, O, RW, "LNAMIX_PD setting.", kOptions26),
    EndRegister(),
    Header("MANORH", 0xDF24, 0x00, "MANORH Register."),
    Field("VGA_RESET_N", 7, 7, B, RW, "VGA_RESET_N setting."),
    Field("BIAS_PD", 6, 6, O, RW, "BIAS_PD setting.", kOptions26),
    Field("BALUN_CTRL", 5, 5, O, RW, "BALUN_CTRL setting.", kOptions28),
    Field("RXTX", 4, 4, O, RW, "RXTX setting.", kOptions29),
    Field("PRE_PD", 3, 3, O, RW, "PRE_PD setting.", kOptions26),
    Field("PA_N_PD", 2, 2, O, RW, "PA_N_PD setting.", kOptions26),
    Field("PA_P_PD", 1, 1, O, RW, "PA_P_PD setting.", kOptions26),
    Field("DAC_LPF_PD", 0, 0, O, RW, "DAC_LPF_PD setting.", kOptions26),
    EndRegister(),
    Header("MANORL", 0xDF25, 0x00, "MANORL Register."),
    Field("Reserved", 7, 7, B, RO, "Reserved, read as 0."),
    Field("RXBPF_CAL_PD", 6, 6, O, RW, "RXBPF_CAL_PD setting.", kOptions26),
    Field("CHP_PD", 5, 5, O, RW, "CHP_PD setting.", kOptions26),
    Field("FS_PD", 4, 4, O, RW, "FS_PD setting.", kOptions26),
    Field("ADC_PD", 3, 3, O, RW, "ADC_PD setting.", kOptions26),
    Field("VGA_PD", 2, 2, O, RW, "VGA_PD setting.", kOptions26),
    Field("RXBPF_PD", 1, 1, O, RW, "RXBPF_PD setting.", kOptions26),
    Field("LNAMIX_PD", 0, 0, O, RW, "LNAMIX_PD setting.", kOptions26),
    EndRegister(),
    Header("AGCCTRLH", 0xDF26, 0x7F, "AGCCTRLH Register."),
    Field("VGA_GAIN_OE", 7, 7, O, RW, "VGA_GAIN_OE setting.", kOptions30),
    Field("VGA_GAIN[6:0]", 6, 0, U, RW, "VGA_GAIN setting."),
    EndRegister(),
    Header("AGCCTRLL", 0xDF27, 0x00, "AGCCTRLL Register."),
    Field("Reserved", 7, 4, U, RO, "Reserved, read as 0."),
    Field("LNAMIX_GAINMODE_O[1:0]", 3, 2, O, RW, "LNAMIX_GAINMODE_O setting.", kOptions31),
    Field("LNAMIX_GAINMODE[1:0]", 1, 0, H, RO, "LNAMIX_GAINMODE setting."),
    EndRegister(),
    Header("AGCTST0H", 0xDF28, 0x36, "AGCTST0H Register."),
    Field("LNAMIX_HYST[3:0]", 7, 4, U, RW, "LNAMIX_HYST setting."),
    Field("LNAMIX_THR_H[5:2]", 3, 0, U, RW, "LNAMIX_THR_H setting."),
    EndRegister(),
    Header("AGCTST0L", 0xDF29, 0x49, "AGCTST0L Register."),
    Field("LNAMIX_THR_H[1:0]", 7, 6, U, RW, "LNAMIX_THR_H setting."),
    Field("LNAMIX_THR_L[5:0]", 5, 0, U, RW, "LNAMIX_THR_L setting."),
    EndRegister(),
    Header("AGCTST1H", 0xDF2A, 0x08, "AGCTST1H Register."),
    Field("Reserved", 7, 7, B, RO, "Reserved, read as 0."),
    Field("AGC_BLANK_MODE", 6, 6, O, RW, "AGC_BLANK_MODE setting.", kOptions32),
    Field("PEAKDET_CUR_BOOST", 5, 5, B, RO, "PEAKDET_CUR_BOOST setting."),
    Field("AGC_SETTLE_WAIT[1:0]", 4, 3, U, RW, "AGC_SETTLE_WAIT setting."),
    Field("AGC_PEAK_DET_MODE[2:0]", 2, 0, H, RW, "AGC_PEAK_DET_MODE setting."),
    EndRegister(),
    Header("AGCTST1L", 0xDF2B, 0x54, "AGCTST1L Register."),
    Field("AGC_WIN_SIZE[1:0]", 7, 6, O, RW, "AGC_WIN_SIZE setting.", kOptions33),
    Field("AGC_REF[5:0]", 5, 0, U, RW, "AGC_REF setting."),
    EndRegister(),
    Header("AGCTST2H", 0xDF2C, 0x09, "AGCTST2H Register."),
    Field("Reserved", 7, 5, U, RO, "Reserved, read as 0."),
    Field("MED2HIGHGAIN[4:0]", 4, 0, U, RW, "MED2HIGHGAIN setting."),
    EndRegister(),
    Header("AGCTST2L", 0xDF2D, 0x0A, "AGCTST2L Register."),
    Field("Reserved", 7, 5, U, RO, "Reserved, read as 0."),
    Field("LOW2MEDGAIN[4:0]", 4, 0, U, RW, "LOW2MEDGAIN setting."),
    EndRegister(),
    Header("FSTST0H", 0xDF2E, 0x10, "FSTST0H Register."),
    Field("Reserved", 7, 5, U, RO, "Reserved, read as 0."),
    Field("VCO_ARRAY_O[4:0]", 4, 0, U, RW, "VCO_ARRAY_O setting."),
    EndRegister(),
    Header("FSTST0L", 0xDF2F, 0x00, "FSTST0L Register."),
    Field("Reserved", 7, 7, B, RO, "Reserved, read as 0."),
    Field("VCO_ARRAY_SETTLE_LONG", 6, 6, O, RW, "VCO_ARRAY_SETTLE_LONG setting.", kOptions34),
    Field("VCO_ARRAY_OE", 5, 5, O, RW, "VCO_ARRAY_OE setting.", kOptions35),
    Field("VCO_ARRAY_RES[4:0]", 4, 0, U, RO, "VCO_ARRAY_RES setting."),
    EndRegister(),
    Header("FSTST1H", 0xDF30, 0x40, "FSTST1H Register."),
    Field("VCO_TX_NOCAL", 7, 7, O, RW, "VCO_TX_NOCAL setting.", kOptions36),
    Field("VCO_ARRAY_CAL_LONG", 6, 6, O, RW, "VCO_ARRAY_CAL_LONG setting.", kOptions37),
    Field("VCO_CURRENT_K[5:0]", 5, 0, U, RO, "VCO_CURRENT_K setting."),
    EndRegister(),
    Header("FSTST1L", 0xDF31, 0x32, "FSTST1L Register."),
    Field("VC_DAC_EN", 7, 7, O, RW, "VC_DAC_EN setting.", kOptions38),
    Field("VCO_CURRENT_REF[3:0]", 6, 3, U, RW, "VCO_CURRENT_REF setting."),
    Field("VC_DAC_VAL[2:0]", 2, 0, U, RW, "VC_DAC_VAL setting."),
    EndRegister(),
    Header("FSTST2H", 0xDF32, 0x20, "FSTST2H Register."),
    Field("Reserved", 7, 7, B, RO, "Reserved, read as 0."),
    Field("VCO_CURRENT_OE", 6, 6, O, RW, "VCO_CURRENT_OE setting.", kOptions35),
    Field("VCO_CURRENT_O[5:0]", 5, 0, U, RW, "VCO_CURRENT_O setting."),
    EndRegister(),
    Header("FSTST2L", 0xDF33, 0x00, "FSTST2L Register."),
    Field("VCO_CURCAL_SPEED[1:0]", 7, 6, O, RW, "VCO_CURCAL_SPEED setting.", kOptions39),
    Field("VCO_CURRENT_RES[5:0]", 5, 0, U, RO, "VCO_CURRENT_RES setting."),
    EndRegister(),
    Header("FSTST3H", 0xDF34, 0x82, "FSTST3H Register."),
    Field("CHP_CAL_DISABLE", 7, 7, O, RW, "CHP_CAL_DISABLE setting.", kOptions40),
    Field("CHP_CURRENT_OE", 6, 6, O, RW, "CHP_CURRENT_OE setting.", kOptions41),
    Field("CHP_TEST_UP", 5, 5, O, RW, "CHP_TEST_UP setting.", kOptions42),
    Field("CHP_TEST_DN", 4, 4, O, RW, "CHP_TEST_DN setting.", kOptions43),
    Field("CHP_DISABLE", 3, 3, O, RW, "CHP_DISABLE setting.", kOptions44),
    Field("PD_DELAY", 2, 2, O, RW, "PD_DELAY setting.", kOptions45),
    Field("CHP_STEP_PERIOD[1:0]", 1, 0, O, RW, "CHP_STEP_PERIOD setting.", kOptions46),
    EndRegister(),
    Header("FSTST3L", 0xDF35, 0xDD, "FSTST3L Register."),
    Field("STOP_CHP_CURRENT[3:0]", 7, 4, U, RW, "STOP_CHP_CURRENT setting."),
    Field("START_CHP_CURRENT[3:0]", 3, 0, U, RW, "START_CHP_CURRENT setting."),
    EndRegister(),
    Header("RXBPFTSTH", 0xDF37, 0x00, "RXBPFTSTH Register."),
    Field("RXBPF_CAP_OE", 7, 7, O, RW, "RXBPF_CAP_OE setting.", kOptions47),
    Field("RXBPF_CAP_O[6:0]", 6, 0, U, RO, "RXBPF_CAP_O setting."),
    EndRegister(),
    Header("RXBPFTSTL", 0xDF38, 0x00, "RXBPFTSTL Register."),
    Field("Reserved", 7, 7, B, RO, "Reserved, read as 0."),
    ConverterField("RXBPF_CAP_RES[6:0]", 6, 0, RW, "RX band-pass filter capacitance found by calibration.",
                   FormatCapacitanceSetting),
    EndRegister(),
    Header("FSMSTATE", 0xDF39, 0x2E, "FSMSTATE Register."),
    Field("Reserved", 7, 6, U, RO, "Reserved, read as 0."),
    Field("FSM_FFCTRL_STATE[5:0]", 5, 0, O, RO, "FSM_FFCTRL_STATE setting.", kOptions48),
    EndRegister(),
    Header("ADCTSTH", 0xDF3A, 0x00, "ADCTSTH Register."),
    Field("ADC_CLOCK_DISABLE", 7, 7, O, RW, "ADC_CLOCK_DISABLE setting.", kOptions49),
    Field("ADC_I[6:0]", 6, 0, U, RO, "ADC_I setting."),
    EndRegister(),
    Header("ADCTSTL", 0xDF3B, 0x00, "ADCTSTL Register."),
    Field("Reserved", 7, 6, U, RO, "Reserved, read as 0."),
    Field("ADC_Q[6:0]", 5, 0, U, RO, "ADC_Q setting."),
    EndRegister(),
    Header("DACTSTH", 0xDF3C, 0x00, "DACTSTH Register."),
    Field("Reserved", 7, 7, B, RO, "Reserved, read as 0."),
    Field("DAC_SRC[2:0]", 6, 4, O, RW, "DAC_SRC setting.", kOptions50),
    Field("DAC_I_O[5:2]", 3, 0, U, RW, "DAC_I_O setting."),
    EndRegister(),
    Header("DACTSTL", 0xDF3D, 0x00, "DACTSTL Register."),
    Field("DAC_I_O[1:0]", 7, 6, U, RW, "DAC_I_O setting."),
    Field("DAC_Q_O[5:0]", 5, 0, U, RW, "DAC_Q_O setting."),
    EndRegister(),
    Header("TOPTST", 0xDF3F, 0x10, "TOPTST Register."),
    Field("RAM_BIST_RUN", 7, 7, O, RW, "RAM_BIST_RUN setting.", kOptions51),
    Field("Reserved", 6, 6, B, RO, "Reserved, read as 0."),
    Field("VC_IN_TEST_EN", 5, 5, O, RW, "VC_IN_TEST_EN setting.", kOptions52),
    Field("ATESTMOD_PD", 4, 4, O, RW, "ATESTMOD_PD setting.", kOptions26),
    Field("ATESTMOD_MODE[3:0]", 3, 0, O, RW, "ATESTMOD_MODE setting.", kOptions53),
    EndRegister(),
    Header("RESERVEDH", 0xDF40, 0x00, "RESERVEDH Register."),
    Field("RES[7:0]", 7, 0, U, RW, "RES setting."),
    EndRegister(),
    Header("RESERVEDL", 0xDF41, 0x00, "RESERVEDL Register."),
    Field("RES[7:0]", 7, 0, U, RW, "RES setting."),
    EndRegister(),
    Header("IEEE_ADDR0", 0xDF43, 0x00, "IEEE_ADDR0 Register."),
    Field("IEEE_ADDR0[7:0]", 7, 0, U, RW, "IEEE_ADDR0 setting."),
    EndRegister(),
    Header("IEEE_ADDR1", 0xDF44, 0x00, "IEEE_ADDR1 Register."),
    Field("IEEE_ADDR1[7:0]", 7, 0, U, RW, "IEEE_ADDR1 setting."),
    EndRegister(),
    Header("IEEE_ADDR2", 0xDF45, 0x00, "IEEE_ADDR2 Register."),
    Field("IEEE_ADDR2[7:0]", 7, 0, U, RW, "IEEE_ADDR2 setting."),
    EndRegister(),
    Header("IEEE_ADDR3", 0xDF46, 0x00, "IEEE_ADDR3 Register."),
    Field("IEEE_ADDR3[7:0]", 7, 0, U, RW, "IEEE_ADDR3 setting."),
    EndRegister(),
    Header("IEEE_ADDR4", 0xDF47, 0x00, "IEEE_ADDR4 Register."),
    Field("IEEE_ADDR4[7:0]", 7, 0, U, RW, "IEEE_ADDR4 setting."),
    EndRegister(),
    Header("IEEE_ADDR5", 0xDF48, 0x00, "IEEE_ADDR5 Register."),
    Field("IEEE_ADDR5[7:0]", 7, 0, U, RW, "IEEE_ADDR5 setting."),
    EndRegister(),
    Header("IEEE_ADDR6", 0xDF49, 0x00, "IEEE_ADDR6 Register."),
    Field("IEEE_ADDR6[7:0]", 7, 0, U, RW, "IEEE_ADDR6 setting."),
    EndRegister(),
    Header("IEEE_ADDR7", 0xDF4A, 0x00, "IEEE_ADDR7 Register."),
    Field("IEEE_ADDR7[7:0]", 7, 0, U, RW, "IEEE_ADDR7 setting."),
    EndRegister(),
    Header("PANIDH", 0xDF4B, 0x00, "PANIDH Register."),
    Field("PANIDH[7:0]", 7, 0, U, RW, "PANIDH setting."),
    EndRegister(),
    Header("PANIDL", 0xDF4C, 0x00, "PANIDL Register."),
    Field("PANIDL[7:0]", 7, 0, U, RW, "PANIDL setting."),
    EndRegister(),
    Header("SHORTADDRH", 0xDF4D, 0x00, "SHORTADDRH Register."),
    Field("SHORTADDRH[7:0]", 7, 0, U, RW, "SHORTADDRH setting."),
    EndRegister(),
    Header("SHORTADDRL", 0xDF4E, 0x00, "SHORTADDRL Register."),
    Field("SHORTADDRL[7:0]", 7, 0, U, RW, "SHORTADDRL setting."),
    EndRegister(),
    Header("IOCFG0", 0xDF4F, 0x00, "IOCFG0 Register."),
    Field("Reserved", 7, 7, B, RO, "Reserved, read as 0."),
    Field("FIFOP_THR[6:0]", 6, 0, U, RW, "Sets the number of bytes in RXFIFO that is required for FIFOP to go high."),
    EndRegister(),
    Header("IOCFG1", 0xDF50, 0x00, "IOCFG1 Register."),
    Field("Reserved", 7, 7, B, RO, "Reserved, read as 0."),
    Field("OE_CCA", 6, 6, O, RW, "OE_CCA setting.", kOptions54),
    Field("IO_CCA_POL", 5, 5, O, RW, "IO_CCA_POL setting.", kOptions55),
    Field("IO_CCA_SEL", 4, 0, U, RW, "IO_CCA_SEL setting."),
    EndRegister(),
    Header("IOCFG2", 0xDF51, 0x00, "IOCFG2 Register."),
    Field("Reserved", 7, 7, B, RO, "Reserved, read as 0."),
    Field("OE_SFD", 6, 6, O, RW, "OE_SFD setting.", kOptions56),
    Field("IO_SFD_POL", 5, 5, O, RW, "IO_SFD_POL setting.", kOptions57),
    Field("IO_SFD_SEL", 4, 0, U, RW, "IO_SFD_SEL setting."),
    EndRegister(),
    Header("IOCFG3", 0xDF52, 0x00, "IOCFG3 Register."),
    Field("Reserved", 7, 6, U, RO, "Reserved, read as 0."),
    Field("HSSD_SRC", 5, 4, O, RW, "HSSD_SRC setting.", kOptions58),
    Field("OE_FIFOP", 3, 3, O, RW, "OE_FIFOP setting.", kOptions59),
    Field("IO_FIFOP_POL", 2, 2, O, RW, "IO_FIFOP_POL setting.", kOptions60),
    Field("OE_FIFO", 1, 1, O, RW, "OE_FIFO setting.", kOptions61),
    Field("IO_FIFO_POL", 0, 0, O, RW, "IO_FIFO_POL setting.", kOptions62),
    EndRegister(),
    Header("RXFIFOCNT", 0xDF53, 0x00, "RXFIFOCNT Register.", STATUS),
    Field("RXFIFOCNT[7:0]", 7, 0, U, RO, "RXFIFOCNT setting."),
    EndRegister(),
    Header("FSMTC1", 0xDF54, 0x21, "FSMTC1 Register."),
    Field("Reserved", 7, 6, U, RO, "Reserved, read as 0."),
    Field("ABORTRX_ON_SRXON", 5, 5, O, RW, "ABORTRX_ON_SRXON setting.", kOptions63),
    Field("RX_INTERRUPTED", 4, 4, B, RO, "RX_INTERRUPTED setting."),
    Field("AUTO_TX2RX_OFF", 3, 3, O, RW, "AUTO_TX2RX_OFF setting.", kOptions64),
    Field("RX2RX_TIME_OFF", 2, 2, O, RW, "RX2RX_TIME_OFF setting.", kOptions65),
    Field("PENDING_OR", 1, 1, B, RW, "PENDING_OR setting."),
    Field("ACCEPT_ACKPKT", 0, 0, O, RW, "ACCEPT_ACKPKT setting.", kOptions66),
    EndRegister(),
    Header("CHVER", 0xDF60, 0x00, "CHVER Register.", STATUS),
    Field("CHVER[7:0]", 7, 0, U, RO, "CHVER setting."),
    EndRegister(),
    Header("CHIPID", 0xDF61, 0x85, "CHIPID Register.", STATUS),
    Field("CHIPID[7:0]", 7, 0, U, RO, "CHIPID setting."),
    EndRegister(),
    Header("RFSTATUS", 0xDF62, 0x00, "RFSTATUS Register.", STATUS),
    Field("Reserved", 7, 5, U, RO, "Reserved, read as 0."),
    Field("TX_ACTIVE", 4, 4, B, RO, "TX_ACTIVE setting."),
    Field("FIFO", 3, 3, B, RO, "FIFO setting."),
    Field("FIFOP", 2, 2, B, RO, "FIFOP setting."),
    Field("SFD", 1, 1, B, RO, "SFD setting."),
    Field("CCA", 0, 0, B, RO, "CCA setting."),
    EndRegister(),
    EndTable(),
};

// Counts rows and not registers: header, field and EndRegister rows as well as the final EndTable
// are all included. It is worked out here because sizeof needs the complete array; code that sees
// only a declaration without a size cannot do the same. It follows by itself when rows are added
// or removed.
const std::size_t kRegisterTableRows = sizeof kRegisterTable / sizeof kRegisterTable[0];

} // namespace vnt::qx6583
