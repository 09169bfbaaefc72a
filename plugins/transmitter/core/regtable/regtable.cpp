// The transmitters' register description table: 37 registers at SPI addresses 0x01..0x3A, with
// register 0x02 described three times (its normal meaning and the two analog-test meanings).
#include "plugins/transmitter/core/regtable/regtable.h"

namespace vnt::transmitter {
namespace {

using vnt::regdesc::EndRegister;
using vnt::regdesc::EndTable;
using vnt::regdesc::Field;
using vnt::regdesc::Header;

constexpr std::uint32_t T = FIELD_BUTTON;
// Used for bytes that are parts of a longer word. SYNC1 0xD3 and SYNC0 0x91 form the sync word
// 0xD391, and FREQ2, FREQ1 and FREQ0 form 0x1EC4EC, which in steps of f_XOSC/2^16 with a 26 MHz
// crystal is about 800 MHz.
constexpr std::uint32_t H = FIELD_HEX;
// The number is the field's bits shifted down to bit 0. The MDMCFG4 reset value 0x8C holds DRATE_E
// = 12 in bits 3..0, and DEVIATN 0x47 holds DEVIATION_E = 4 in bits 6..4 and DEVIATION_M = 7 in
// bits 2..0.
constexpr std::uint32_t U = FIELD_UNSIGNED;
// Each field of this kind passes a value list as its last argument. The list has one line for each
// value the bit range can hold, rising from 0: 2 lines for one bit, 4 for two, 64 for six.
constexpr std::uint32_t O = FIELD_OPTIONS;
// Access is given per field because one register can mix both kinds: MDMCFG2 has a read-only bit 7
// beside the writable modulation, Manchester and sync fields.
constexpr std::uint32_t RO = 1;
constexpr std::uint32_t RW = 0;
// Given as the last Header argument for the registers from 0x30 up. These addresses overlap the
// command strobes: 0x35 sent as it stands is the STX strobe, while MARCSTATE at 0x35 is read as
// 0x35 | 0xC0 = 0xF5.
constexpr std::uint32_t STATUS = 1;

// clang-format off
const char kGdoDs[] =
    "(0) Low  output drive strength\n"
    "(1) High output drive strength\n";
// Inversion acts on the signal that GDO1_CFG selects. Signal 47 is a constant 0, so a pin held at
// 1 needs 47 with this bit set: IOCFG1 = 0x40 | 0x2F = 0x6F.
const char kGdo1Inv[] =
    "(0) Non-inverted GDO1\n"
    "(1) Inverted GDO1\n";
const char kGdo0Inv[] =
    "(0) Non-inverted GDO0\n"
    "(1) Inverted GDO0\n";
// Shared by bit 7 in all three descriptions of address 0x02, so a change of wording shows at
// TEMP_SENSOR_ENABLE and at both ATEST_PD_N fields. With the temperature sensor on, the other bits
// have to be 0, which makes the whole byte 0x80.
const char kTempSensor[] =
    "(0) Disable temperature sensor.\n"
    "(1) Enable temperature sensor.\n";
const char kChargePump[] =
    "(0) Disable charge pump\n"
    "(1) Enable charge pump\n";
// With bit 7 set, this bit decides which list names the low five bits: kAnalogTest at 0
// (IOCFG0A1), kAdcTestSignals at 1 (IOCFG0A2). For example 0x8D has bit 5 clear and 13 below it,
// the VCO control voltage; 0xAD has bit 5 set and the same 13, now the Q output of the quantizer.
const char kAdcTest[] =
    "(0) Disable ADC test\n"
    "(1) Enable ADC test\n";
// The NA lines keep each number equal to its place among the 64 values of a six-bit field. The
// reset value 0x2E has bits 5..0 = 46, the 3-state entry. Values 48 to 63, the divided crystal
// clocks on GDO0, are NA here, so a clock output has to use GDO0.
const char kGdo1Cfg[] =
    "( 0) NA\n"
    "( 1) NA\n"
    "( 2) Associated to the TXFIFO\n"
    "( 3) Associated to the TXFIFO\n"
    "( 4) Asserts when the RXFIFO has overflowed\n"
    "( 5) Asserts when the TXFIFO has underflowed\n"
    "( 6) Asserts when sync word has been sent, and de-asserts at the end of the packet\n"
    "( 7) NA\n"
    "( 8) NA\n"
    "( 9) NA\n"
    "(10) Lock detector output\n"
    "(11) Serial Clock\n"
    "(12) NA\n"
    "(13) NA\n"
    "(14) NA\n"
    "(15) NA\n"
    "(16) NA\n"
    "(17) NA\n"
    "(18) NA\n"
    "(19) NA\n"
    "(20) NA\n"
    "(21) F_COMP\n"
    "(22) NA\n"
    "(23) NA\n"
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
    "(35) NA\n"
    "(36) NA\n"
    "(37) NA\n"
    "(38) NA\n"
    "(39) NA\n"
    "(40) NA\n"
    "(41) CHIP_RDY\n"
    "(42) PWR_STABLE\n"
    "(43) XOSC_STABLE\n"
    "(44) CLK_PWRNRST\n"
    "(45) GDO0_Z_EN_N\n"
    "(46) High impedance (3-state)\n"
    "(47) HW to 0 (HW1 achieved with _INV signal)\n"
    "(48) NA\n"
    "(49) NA\n"
    "(50) NA\n"
    "(51) NA\n"
    "(52) NA\n"
    "(53) NA\n"
    "(54) NA\n"
    "(55) NA\n"
    "(56) NA\n"
    "(57) NA\n"
    "(58) NA\n"
    "(59) NA\n"
    "(60) NA\n"
    "(61) NA\n"
    "(62) NA\n"
    "(63) NA\n";
// Kept apart from kGdo1Cfg because a value that selects a signal here can be NA there, for example
// 9 or 63. The reset value 0x3F gives 63, CLK_XOSC/192, which with a 26 MHz crystal is about 135
// kHz on the pin.
const char kGdo0Cfg[] =
    "( 0) Associated to the RX FIFO: asserts at or above the threshold\n"
    "( 1) Associated to the RX FIFO: asserts at the threshold or at the end of packet\n"
    "( 2) Associated to the TX FIFO: asserts at or above the threshold\n"
    "( 3) Associated to the TX FIFO: asserts when full\n"
    "( 4) Asserts when the RXFIFO has overflowed\n"
    "( 5) Asserts when the TXFIFO has underflowed\n"
    "( 6) Asserts when sync word has been sent, and de-asserts at the end of the packet\n"
    "( 7) Asserts when a packet with CRC OK has been received\n"
    "( 8) Preamble quality reached\n"
    "( 9) Clear channel assessment\n"
    "(10) Lock detector output\n"
    "(11) Serial Clock\n"
    "(12) Serial Synchronous Data Output\n"
    "(13) Serial Data Output\n"
    "(14) Carrier sense\n"
    "(15) CRC OK\n"
    "(16) RX_HARD_DATA[1]\n"
    "(17) RX_HARD_DATA[0]\n"
    "(18) NA\n"
    "(19) NA\n"
    "(20) NA\n"
    "(21) F_COMP\n"
    "(22) NA\n"
    "(23) NA\n"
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
// Names for TEST_CTRL while ADC_TEST_EN is 0. The N/A lines at 4, 8, 11 and 24 hold their places:
// dropping one would shift the names after it away from their values.
const char kAnalogTest[] =
    "( 0) Temperature sensor voltage\n"
    "( 1) Bias current, PTAT\n"
    "( 2) Bias current, constant\n"
    "( 3) Bias voltage, reference\n"
    "( 4) N/A\n"
    "( 5) Charge pump current, up\n"
    "( 6) Charge pump current, down\n"
    "( 7) Charge pump voltage\n"
    "( 8) N/A\n"
    "( 9) Regulated supply, analog\n"
    "(10) Regulated supply, digital\n"
    "(11) N/A\n"
    "(12) Regulated supply, VCO\n"
    "(13) VCO control voltage\n"
    "(14) VCO bias current\n"
    "(15) VCO buffer bias\n"
    "(16) Mixer bias, I\n"
    "(17) Mixer bias, Q\n"
    "(18) Mixer output, I\n"
    "(19) Mixer output, Q\n"
    "(20) ADC bias, I\n"
    "(21) ADC bias, Q\n"
    "(22) ADC reference, positive\n"
    "(23) ADC reference, negative\n"
    "(24) N/A\n"
    "(25) ADC input, I\n"
    "(26) ADC input, Q\n"
    "(27) LO buffer bias\n"
    "(28) PA bias\n"
    "(29) PA supply\n"
    "(30) Ring oscillator bias\n"
    "(31) Band gap output\n";
// Names for the same five bits while ADC_TEST_EN is 1. The two lists share no meaning by number,
// so TEST_CTRL can only be read together with bit 5.
const char kAdcTestSignals[] =
    "( 0) 'VCM'\n"
    "( 1) 'VB2'\n"
    "( 2) 'V_IB'\n"
    "( 3) 'VB1'\n"
    "( 4) Integrator 1 output, I\n"
    "( 5) Integrator 1 output, Q\n"
    "( 6) Integrator 2 output, I\n"
    "( 7) Integrator 2 output, Q\n"
    "( 8) N/A\n"
    "( 9) N/A\n"
    "(10) N/A\n"
    "(11) N/A\n"
    "(12) Quantizer output, I\n"
    "(13) Quantizer output, Q\n"
    "(14) Quantizer input, I\n"
    "(15) Quantizer input, Q\n"
    "(16) N/A\n"
    "(17) N/A\n"
    "(18) N/A\n"
    "(19) N/A\n"
    "(20) Integrator 1 input, I\n"
    "(21) Integrator 1 input, Q\n"
    "(22) Integrator 2 input, I\n"
    "(23) Integrator 2 input, Q\n"
    "(24) N/A\n"
    "(25) N/A\n"
    "(26) N/A\n"
    "(27) N/A\n"
    "(28) N/A\n"
    "(29) N/A\n"
    "(30) N/A\n"
    "(31) N/A\n";
// The byte count falls by 4 with each step: 61 - 4 * value. The reset value 7 gives 61 - 28 = 33
// bytes and 15 gives 1, so a larger setting means a lower threshold, reached with fewer bytes in
// the FIFO.
const char kFifoThr[] =
    "( 0) TXFIFO=61\n"
    "( 1) TXFIFO=57\n"
    "( 2) TXFIFO=53\n"
    "( 3) TXFIFO=49\n"
    "( 4) TXFIFO=45\n"
    "( 5) TXFIFO=41\n"
    "( 6) TXFIFO=37\n"
    "( 7) TXFIFO=33\n"
    "( 8) TXFIFO=29\n"
    "( 9) TXFIFO=25\n"
    "(10) TXFIFO=21\n"
    "(11) TXFIFO=17\n"
    "(12) TXFIFO=13\n"
    "(13) TXFIFO= 9\n"
    "(14) TXFIFO= 5\n"
    "(15) TXFIFO= 1\n";
// Bit 6 of PKTCTRL0. The reset value 0x45 is 0100 0101 in binary: whitening on, normal FIFO mode,
// CRC on, variable packet length. Clearing only this bit gives 0x05.
const char kWhiteData[] =
    "(0) Whitening off\n"
    "(1) Whitening on\n";
const char kCrcEn[] =
    "(0) CRC disabled for TX\n"
    "(1) CRC calculation in TX enabled\n";
// Bits 5..4 choose the data source as well as the mode: 0 takes the FIFO, 2 the PN9 generator.
// From the reset value 0x45, random TX is 0x65. With 3, GDO0 is the data input, so it cannot carry
// an output signal at the same time.
const char kPktFormat[] =
    "(0) Normal mode, use FIFOs for TX\n"
    "(1) Serial Synchronous mode, used for backwards compatibility\n"
    "(2) Random TX mode; sends random data using PN9 generator. Used for test/debug. Works as normal mode, setting 0 (00), in RX.\n"
    "(3) Asynchronous transparent mode. Data in on GDO0 and Data out on either of the GDO pins\n";
// The choice changes what PKTLEN means: at 0 it is the length of the packet, at 1 only the upper
// limit. With the reset values 0x45 and PKTLEN 0xFF, packets have variable length up to 255 bytes.
const char kLengthConfig[] =
    "(0) Fixed length packets, length configured in PKTLEN register.\n"
    "(1) Variable length packets, packet length configured by the first received byte after sync word.\n"
    "(2) Enable infinite length packets.\n"
    "(3) Reserved.\n";
// The dashes at 2, 4, 5 and 6 keep the numbering, which jumps from ASK/OOK at 3 to MSK at 7. The
// reset value 0x12 has bits 6..4 = 1, GFSK; 0x72 selects MSK. MSK also changes the meaning of
// DEVIATION_M, so MDMCFG2 and DEVIATN have to be set together.
const char kModFormat[] =
    "(0) 2-FSK\n"
    "(1) GFSK\n"
    "(2) -\n"
    "(3) ASK/OOK\n"
    "(4) -\n"
    "(5) -\n"
    "(6) -\n"
    "(7) MSK\n";
const char kManchester[] =
    "(0) Manchester disabled\n"
    "(1) Manchester enabled\n";
// The bit shares MDMCFG1 with the preamble length and the spacing exponent, so a change must keep
// the other bits: from the reset value 0x22, 0xA2 turns FEC on and leaves NUM_PREAMBLE at 2, which
// is 4 bytes.
const char kFecEn[] =
    "(0) FEC disabled\n"
    "(1) FEC enabled\n";
const char kSyncMode[] =
    "(0) No preamble/sync\n"
    "(1) 15/16 sync word bits detected\n"
    "(2) 16/16 sync word bits detected\n"
    "(3) 30/32 sync word bits detected\n"
    "(4) No preamble/sync, carrier-sense above threshold\n"
    "(5) 15/16 + carrier-sense above threshold\n"
    "(6) 16/16 + carrier-sense above threshold\n"
    "(7) 30/32 + carrier-sense above threshold\n";
// The value is an index, not a byte count. Even values n give 2^(n/2 + 1) bytes and odd ones 3 *
// 2^((n - 1)/2): 4 gives 8 bytes, 5 gives 12.
const char kNumPreamble[] =
    "(0)  2 bytes\n"
    "(1)  3 bytes\n"
    "(2)  4 bytes\n"
    "(3)  6 bytes\n"
    "(4)  8 bytes\n"
    "(5) 12 bytes\n"
    "(6) 16 bytes\n"
    "(7) 24 bytes\n";
// FSTXON keeps the synthesizer running, so the next packet can start sooner than from IDLE. The
// MCSM1 reset value 0x30 has 0 in bits 1..0, which takes the chip to IDLE after a packet.
const char kTxoffMode[] =
    "(0) IDLE\n"
    "(1) FSTXON\n"
    "(2) Stay in TX (start sending preamble)\n"
    "(3) NA\n";
const char kPoTimeout[] =
    "(0)   1 expire count\n"
    "(1)  16 expire count\n"
    "(2)  64 expire count\n"
    "(3) 256 expire count\n";
// The MCSM0 reset value 0x08 has 0 in bits 5..4, so nothing calibrates the synthesizer by itself
// and the strobe has to do it. 0x18 gives 1, calibration on leaving IDLE, and keeps PO_TIMEOUT at
// 2, which is 64 expire counts.
const char kFsAutocal[] =
    "(0) Never (manually calibrate using FSCAL strobe)\n"
    "(1) When going from IDLE to RX or TX (or FSTXON)\n"
    "(2) When going from RX or TX back to IDLE\n"
    "(3) Every 4th time when going from RX or TX to IDLE\n";
// This is a position in the eight-byte PATABLE, not a power: the power depends on the byte stored
// there. The FREND0 reset value 0x10 selects entry 0, so changing another PATABLE byte does not
// alter the selected entry.
const char kPaPower[] =
    "(0) Final PATABLE index 0\n"
    "(1) Final PATABLE index 1\n"
    "(2) Final PATABLE index 2\n"
    "(3) Final PATABLE index 3\n"
    "(4) Final PATABLE index 4\n"
    "(5) Final PATABLE index 5\n"
    "(6) Final PATABLE index 6\n"
    "(7) Final PATABLE index 7\n";
// Each line gives the detailed state, then the wider state it belongs to. Several values share the
// second name: 3, 4 and 5 are all MANCAL, 19 and 20 both TX. Code that waits for a wider state has
// to accept each of its values. Values 23 to 31 fill up the five-bit range.
const char kMarcState[] =
    "( 0) SLEEP / SLEEP\n"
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

} // namespace

// The order of rows carries the structure: a Header with name, address, reset value and help, its
// fields from bit 7 down, then EndRegister, with EndTable after the last register. Without its end
// row a register would run into the next. Addresses rise but have gaps, so a row number is not an
// address. Address 0x02 occurs three times, and a search from the top by address alone meets
// IOCFG0D, the normal meaning, first; moving the test descriptions ahead of it would change that
// result.
const REG_DESC_ITEM kRegisterTable[] = {
    Header("IOCFG1", 0x01, 0x2E, "GDO1 output pin configuration."),
    Field("GDO_DS", 7, 7, O, RW, "Set high (1) or low (0) output drive strength on the GDO pins.", kGdoDs),
    Field("GDO1_INV", 6, 6, O, RW, "Invert output, i.e. select active low (1) / high (0).", kGdo1Inv),
    Field("GDO1_CFG[5:0]", 5, 0, O, RW, "Default is 3-state.", kGdo1Cfg),
    EndRegister(),
    Header("IOCFG0D", 0x02, 0x3F, "GDO0 output pin configuration. Refer to Vantrel® Studio User Manual for detailed pseudo register explanation."),
    Field("TEMP_SENSOR_ENABLE", 7, 7, O, RW, "Enable analog temperature sensor. Write 0 in all other register bits when using temperature sensor.", kTempSensor),
    Field("GDO0_INV", 6, 6, O, RW, "Invert output, i.e. select active low (1) / high (0).", kGdo0Inv),
    Field("GDO0_CFG[5:0]", 5, 0, O, RW, "Default is CLK_XOSC/192.", kGdo0Cfg),
    EndRegister(),
    Header("IOCFG0A1", 0x02, 0x7F, "GDO0 output pin configuration: ATEST_PD_N=1 & ADC_TEST_EN=0. Refer to Vantrel® Studio User Manual for detailed pseudo register explanation."),
    Field("ATEST_PD_N", 7, 7, O, RW, "Analog test module enable.", kTempSensor),
    Field("CHP_DISABLE", 6, 6, O, RW, "Charge pump control in test mode.", kChargePump),
    Field("ADC_TEST_EN", 5, 5, O, RW, "ADC test enable.", kAdcTest),
    Field("TEST_CTRL[4:0]", 4, 0, O, RW, "Analog test signal on GDO0.", kAnalogTest),
    EndRegister(),
    Header("IOCFG0A2", 0x02, 0x3F, "GDO0 output pin configuration: ATEST_PD_N=1 & ADC_TEST_EN=1. Refer to Vantrel® Studio User Manual for detailed pseudo register explanation."),
    Field("ATEST_PD_N", 7, 7, O, RW, "Analog test module enable.", kTempSensor),
    Field("CHP_DISABLE", 6, 6, O, RW, "Charge pump control in test mode.", kChargePump),
    Field("ADC_TEST_EN", 5, 5, O, RW, "ADC test enable.", kAdcTest),
    Field("TEST_CTRL[4:0]", 4, 0, O, RW, "ADC test signal on GDO0.", kAdcTestSignals),
    EndRegister(),
    Header("FIFOTHR", 0x03, 0x07, "TX FIFO thresholds."),
    Field("Reserved", 7, 4, U, RW, "Write 0 for compatibility with possible future extensions."),
    Field("FIFO_THR", 3, 0, O, RW, "Set the threshold for the TX FIFO. The threshold is exceeded when the number of bytes in the FIFO is equal to or higher than the threshold value.", kFifoThr),
    EndRegister(),
    Header("SYNC1", 0x04, 0xD3, "Sync word, high byte."),
    Field("SYNC[15:8]", 7, 0, H, RW, "8 MSB of 16-bit sync word."),
    EndRegister(),
    Header("SYNC0", 0x05, 0x91, "Sync word, low byte."),
    Field("SYNC[7:0]", 7, 0, H, RW, "8 LSB of 16-bit sync word."),
    EndRegister(),
    Header("PKTLEN", 0x06, 0xFF, "Packet length."),
    Field("PACKET_LENGTH", 7, 0, U, RW, "Packet length in fixed length mode, maximum length in variable length mode."),
    EndRegister(),
    Header("PKTCTRL0", 0x08, 0x45, "Packet automation control."),
    Field("Reserved", 7, 7, T, RO, "Reserved."),
    Field("WHITE_DATA", 6, 6, O, RW, "Turn data whitening on / off.", kWhiteData),
    Field("PKT_FORMAT[1:0]", 5, 4, O, RW, "Format of TX data.", kPktFormat),
    Field("QX6546_EN", 3, 3, T, RW, "Enable 6546 support. Use same CRC implementation as QX6546."),
    Field("CRC_EN", 2, 2, O, RW, "CRC calculation in TX.", kCrcEn),
    Field("LENGTH_CONFIG[1:0]", 1, 0, O, RW, "Configure the packet length.", kLengthConfig),
    EndRegister(),
    Header("CHANNR", 0x0A, 0x00, "Channel number."),
    Field("CHAN[7:0]", 7, 0, U, RW, "The 8-bit unsigned channel number, which is multiplied by the channel spacing setting and added to the base frequency."),
    EndRegister(),
    Header("FREQ2", 0x0D, 0x1E, "Frequency control word, high byte."),
    Field("FREQ[23:16]", 7, 0, H, RW, "FREQ[23:0] is the base frequency for the frequency synthesiser in increments of f_XOSC/2^16."),
    EndRegister(),
    Header("FREQ1", 0x0E, 0xC4, "Frequency control word, middle byte."),
    Field("FREQ[15:8]", 7, 0, H, RW, "Ref. FREQ2 register."),
    EndRegister(),
    Header("FREQ0", 0x0F, 0xEC, "Frequency control word, low byte."),
    Field("FREQ[7:0]", 7, 0, H, RW, "Ref. FREQ2 register."),
    EndRegister(),
    Header("MDMCFG4", 0x10, 0x8C, "Modem configuration."),
    Field("Reserved", 7, 4, U, RO, "Defined on the transceiver version."),
    Field("DRATE_E[3:0]", 3, 0, U, RW, "The exponent of the user specified symbol rate."),
    EndRegister(),
    Header("MDMCFG3", 0x11, 0x22, "Modem configuration."),
    Field("DRATE_M[7:0]", 7, 0, U, RW, "The mantissa of the user specified symbol rate."),
    EndRegister(),
    Header("MDMCFG2", 0x12, 0x12, "Modem configuration."),
    Field("Reserved", 7, 7, T, RO, "Reserved."),
    Field("MOD_FORMAT[2:0]", 6, 4, O, RW, "The modulation format of the radio signal.", kModFormat),
    Field("MANCHESTER_EN", 3, 3, O, RW, "Enables Manchester encoding.", kManchester),
    Field("SYNC_MODE[2:0]", 2, 0, O, RW, "Combined sync-word qualifier mode.", kSyncMode),
    EndRegister(),
    Header("MDMCFG1", 0x13, 0x22, "Modem configuration."),
    Field("FEC_EN", 7, 7, O, RW, "Enable Forward Error Correction with interleaving for packet payload.", kFecEn),
    Field("NUM_PREAMBLE[2:0]", 6, 4, O, RW, "Sets the minimum number of preamble bytes to be transmitted.", kNumPreamble),
    Field("Reserved", 3, 2, U, RO, "Reserved."),
    Field("CHANSPC_E[1:0]", 1, 0, U, RW, "2 bit exponent of channel spacing."),
    EndRegister(),
    Header("MDMCFG0", 0x14, 0xF8, "Modem configuration."),
    Field("CHANSPC_M[7:0]", 7, 0, U, RW, "8-bit mantissa of channel spacing."),
    EndRegister(),
    Header("DEVIATN", 0x15, 0x47, "Modem deviation setting."),
    Field("Reserved", 7, 7, T, RO, "Reserved."),
    Field("DEVIATION_E[2:0]", 6, 4, U, RW, "Deviation exponent."),
    Field("Reserved", 3, 3, T, RO, "Reserved."),
    Field("DEVIATION_M[2:0]", 2, 0, U, RW, "Deviation mantissa; for MSK the fraction of a symbol period used for phase change."),
    EndRegister(),
    Header("MCSM1", 0x17, 0x30, "Main Radio Control State Machine configuration."),
    Field("Reserved", 7, 6, U, RO, "Reserved."),
    Field("Reserved", 5, 2, U, RO, "Reserved."),
    Field("TXOFF_MODE[1:0]", 1, 0, O, RW, "Select what should happen when a packet has been sent.", kTxoffMode),
    EndRegister(),
    Header("MCSM0", 0x18, 0x08, "Main Radio Control State Machine configuration."),
    Field("Reserved", 7, 6, U, RO, "Reserved."),
    Field("FS_AUTOCAL[1:0]", 5, 4, U, RW, "Automatically calibrate when going to TX, or back to IDLE.", kFsAutocal),
    Field("PO_TIMEOUT", 3, 2, O, RW, "Programs the number of times the six-bit ripple counter must expire before CHP_RDYn goes low.", kPoTimeout),
    Field("Reserved", 1, 0, U, RO, "Reserved."),
    EndRegister(),
    Header("FREND0", 0x22, 0x10, "Front end TX configuration."),
    Field("Reserved", 7, 6, U, RO, "Reserved."),
    Field("LODIV_BUF_CURR_TX[1:0]", 5, 4, U, RW, "Adjusts current TX LO buffer (input to PA). The value to use in this field is given by the Vantrel® Studio software."),
    Field("Reserved", 3, 3, T, RO, "Reserved."),
    Field("PA_POWER[2:0]", 2, 0, O, RW, "Selects PA power setting: an index to the PATABLE, which can be programmed with up to 8 different PA settings.", kPaPower),
    EndRegister(),
    Header("FSCAL3", 0x23, 0xA9, "Frequency synthesizer calibration."),
    Field("FSCAL3[7:0]", 7, 0, U, RW, "Frequency synthesizer calibration configuration. The value to write is given by the Vantrel® Studio software."),
    EndRegister(),
    Header("FSCAL2", 0x24, 0x0A, "Frequency synthesizer calibration."),
    Field("Reserved", 7, 6, U, RO, "Reserved."),
    Field("FSCAL2[5:0]", 5, 0, U, RW, "Frequency synthesizer calibration result register."),
    EndRegister(),
    Header("FSCAL1", 0x25, 0x00, "Frequency synthesizer calibration."),
    Field("Reserved", 7, 6, U, RO, "Reserved."),
    Field("FSCAL1[5:0]", 5, 0, U, RW, "Frequency synthesizer calibration result register."),
    EndRegister(),
    Header("FSCAL0", 0x26, 0x0D, "Frequency synthesizer calibration."),
    Field("Reserved", 7, 7, T, RO, "Reserved."),
    Field("FSCAL0[6:0]", 5, 0, U, RW, "Frequency synthesizer calibration control. The value to use is given by the Vantrel® Studio software."),
    EndRegister(),
    Header("FSTEST", 0x29, 0x57, "Frequency synthesizer calibration control."),
    Field("FSTEST[7:0]", 7, 0, U, RW, "For test only. Do not write to this register."),
    EndRegister(),
    Header("PTEST", 0x2A, 0x7F, "Production test."),
    Field("PTEST[7:0]", 7, 0, U, RW, "Writing 0xBF to this register makes the on-chip temperature sensor available in the IDLE state."),
    EndRegister(),
    Header("TEST2", 0x2C, 0x98, "Various test settings."),
    Field("TEST2[7:0]", 7, 0, U, RW, "The value to use in this register is given by the Vantrel® Studio software."),
    EndRegister(),
    Header("TEST1", 0x2D, 0x21, "Various test settings."),
    Field("TEST1[7:0]", 7, 0, U, RW, "The value to use in this register is given by the Vantrel® Studio software."),
    EndRegister(),
    Header("TEST0", 0x2E, 0x0B, "Various test settings."),
    Field("TEST0[7:2]", 7, 2, U, RW, "The value to use in this register is given by the Vantrel® Studio software."),
    Field("VCO_SEL_CAL_EN", 1, 1, T, RW, "Enable VCO selection calibration stage when 1."),
    Field("TEST0[0]", 0, 0, T, RW, "The value to use in this register is given by the Vantrel® Studio software."),
    EndRegister(),
    Header("PARTNUM", 0x30, 0x00, "Chip part number.", STATUS),
    Field("PARTNUM[7:0]", 7, 0, U, RO, "Chip part number."),
    EndRegister(),
    Header("VERSION", 0x31, 0x00, "Chip version number.", STATUS),
    Field("VERSION[7:0]", 7, 0, U, RO, "Chip version number."),
    EndRegister(),
    Header("MARCSTATE", 0x35, 0x00, "Main Radio Control State Machine state.", STATUS),
    Field("Reserved", 7, 5, U, RO, "Reserved."),
    Field("MARC_STATE[4:0]", 4, 0, O, RO, "Main Radio Control FSM State.", kMarcState),
    EndRegister(),
    Header("PKTSTATUS", 0x38, 0x00, "Current GDOx status.", STATUS),
    Field("Reserved", 7, 2, U, RO, "Reserved."),
    Field("GDO1", 1, 1, T, RO, "Current GDO1 value."),
    Field("GDO0", 0, 0, T, RO, "Current GDO0 value."),
    EndRegister(),
    Header("VCO_VC_DAC", 0x39, 0x00, "Current setting from PLL calibration module.", STATUS),
    Field("CHP_CURRENT_A[3:0]", 7, 4, U, RO, "Charge pump current of the last calibration."),
    Field("VCO_VC_DAC[3:0]", 3, 0, U, RO, "Status register for test only."),
    EndRegister(),
    Header("TXBYTES", 0x3A, 0x00, "Underflow and number of bytes in the TX FIFO.", STATUS),
    Field("TXFIFO_UNDERFLOW", 7, 7, T, RO, "The TX FIFO has underflowed."),
    Field("NUM_TXBYTES", 6, 0, U, RO, "Number of bytes in TX FIFO."),
    EndRegister(),
    EndTable(),
};
// clang-format on

const std::size_t kRegisterTableRows = sizeof kRegisterTable / sizeof kRegisterTable[0];

} // namespace vnt::transmitter
