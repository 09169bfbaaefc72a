/*
 * Describes the chip's registers 0x10 to 0x30 as one flat array of rows, from which other code can
 * look up names, bit ranges and option texts. A register is a Header row with its address and
 * reset value, then Field rows from the high bits down, then EndRegister; EndTable closes the
 * array. The option lists are plain strings with one numbered line per field value, and several
 * are shared between fields. FsmStateText in the calculations depends on the FSMSTATE rows, so
 * names and lists here are more than display text.
 */
#include "plugins/ieee802154-transceiver/core/regtable/qx6559regtable.h"

namespace vnt::qx6559 {
namespace {

using vnt::regdesc::EndRegister;
using vnt::regdesc::EndTable;
using vnt::regdesc::Field;
using vnt::regdesc::Header;

// Passed as the last argument of each Header row, because the registers in this table are 16 bits
// wide. Bit numbers in the Field rows therefore run from 15 down to 0, and the reset values are
// four hex digits. Bits that have no Field row, such as 10 to 1 of MAIN, are simply not described.
constexpr std::uint32_t R16 = REG_TYPE_16BIT;
// Used for one-bit fields, whose high and low bit numbers are the same, and given no option list,
// so the description has to say what a 1 does. MAIN shows how they read: its reset value 0xF800
// sets bits 15 to 11, which releases the five active-low resets, and leaves bit 0 clear, so the
// crystal oscillator is not bypassed.
constexpr std::uint32_t B = FIELD_BUTTON;
// Chosen where the digits matter more than the quantity, as in identifiers, the sync word and the
// VGA gain. The reset value 0x2033 of MANFIDL splits into PARTNUM 0x2 and MANFID 0x033, which is
// easier to check against the whole word in hex than in decimal. AGCCTRL's 0x07F0 likewise gives
// VGA_GAIN 0x7F.
constexpr std::uint32_t H = FIELD_HEX;
// For two's complement fields, where the field's own top bit is the sign. CCA_THR resets to 0xE0,
// which is -32 and not 224; with the offset of about -45 that is a threshold near -77 dBm. The
// width counts as well: the seven-bit ADC_I and ADC_Q run from -64 to 63, so their sign is bit 6
// of the field.
constexpr std::uint32_t S = FIELD_SIGNED;
// For plain quantities and counts, taken from the field's bits after shifting them down to bit 0.
// FREQ in the reset value 0x4165 is 0x165, or 357, which means 2048 + 357 = 2405 MHz, channel 11.
// AGCTST2's 0x012A splits at bit 5 into MED2HIGHGAIN 9 and LOW2MEDGAIN 10.
constexpr std::uint32_t U = FIELD_UNSIGNED;
// Fields of this type carry a further argument, the option list. The list needs a line for each
// value the bits can take, so a field of n bits has 2 to the power n lines: two for
// DEMOD_AVG_MODE, four for CCA_MODE, 32 for SFDMUX. Reserved values get a line too, which keeps
// numbers and positions in step.
constexpr std::uint32_t O = FIELD_OPTIONS;
// Marks a field the chip sets itself. Such a field can sit inside a writable register: FSCTRL
// holds LOCK_STATUS, CAL_DONE and CAL_RUNNING next to the writable FREQ, so access has to be
// judged per field and not from the Header alone. LOCK_STATUS is bit 10, the same bit that LockOf
// tests with 0x0400.
constexpr std::uint32_t RO = 1;
// The same zero serves Header rows and Field rows. On a Header it does not promise that all bits
// can be written: the RSSI register is RW for its threshold in the high byte, while RSSI_VAL in
// the low byte is RO.
constexpr std::uint32_t RW = 0;
// Has the value of RO but is used in Header rows, for registers that are read as a whole. Here
// these are the two identification registers, whose fields are RO as well. The part number is
// spread over both: the upper bits 0x000 from MANFIDH and the low nibble 0x2 from MANFIDL make
// 0x002.
constexpr std::uint32_t STATUS = 1;

// The analog power-down overrides of MANAND (AND mask) and MANOR (OR mask) share their fields.
#define VNT_QX6559_MANUAL_FIELDS(verb)                                                                                 \
    Field("VGA_RESET_N", 15, 15, B, RW, "Manual " verb " of the VGA reset (active low). "),                            \
        Field("BIAS_PD", 14, 14, B, RW, "Manual " verb " of the global bias power-down. "),                            \
        Field("BALUN_CTRL", 13, 13, B, RW, "Manual " verb " of the balun control: 1 routes the PA to the antenna. "),  \
        Field("RXTX", 12, 12, B, RW, "Manual " verb " of the RX/TX switch: 1 selects TX. "),                           \
        Field("PRE_PD", 11, 11, B, RW, "Manual " verb " of the prescaler power-down. "),                               \
        Field("PA_N_PD", 10, 10, B, RW, "Manual " verb " of the negative PA branch power-down. "),                     \
        Field("PA_P_PD", 9, 9, B, RW, "Manual " verb " of the positive PA branch power-down. "),                       \
        Field("DAC_LPF_PD", 8, 8, B, RW, "Manual " verb " of the TX DAC and low-pass filter power-down. "),            \
        Field("XOSC16M_PD", 7, 7, B, RW, "Manual " verb " of the 16 MHz crystal oscillator power-down. "),             \
        Field("RXBPF_CAL_PD", 6, 6, B, RW, "Manual " verb " of the RX band-pass filter calibration power-down. "),     \
        Field("CHP_PD", 5, 5, B, RW, "Manual " verb " of the charge pump power-down. "),                               \
        Field("FS_PD", 4, 4, B, RW, "Manual " verb " of the frequency synthesizer power-down. "),                      \
        Field("ADC_PD", 3, 3, B, RW, "Manual " verb " of the ADC power-down. "),                                       \
        Field("VGA_PD", 2, 2, B, RW, "Manual " verb " of the VGA power-down. "),                                       \
        Field("RXBPF_PD", 1, 1, B, RW, "Manual " verb " of the RX band-pass filter power-down. "),                     \
        Field("LNAMIX_PD", 0, 0, B, RW, "Manual " verb " of the LNA and mixer power-down. ")

// Shared by the mixer buffer fields of TXCTRL and RXCTRL0, so an edit changes the text of both.
// The fields sit at different places: bits 15 to 14 of TXCTRL, where the reset value 0xA0FF
// selects 2, and bits 13 to 12 of RXCTRL0, where 0x12E5 selects 1, the nominal current.
const char kFourBufferCurrents[] = "(0): 690uA\n(1): 980uA (nominal)\n(2): 1.16mA\n(3): 1.44mA\n";
// One list serves the high, medium and low gain mode fields of RXCTRL0, which hold separate
// two-bit settings for the same amplifier. The AGC's gain mode decides which of the three applies,
// so the step numbers here are not the gain modes themselves. In the reset value 0x12E5, bits 9 to
// 8 are 2, which is the nominal step for the medium mode.
const char kLnaGain[] = "(0): Gain step 0 (lowest)\n(1): Gain step 1\n(2): Gain step 2 (nominal)\n(3): Gain step 3 "
                        "(highest)\n";
// The counterpart of the gain list for the lower six bits of RXCTRL0, again with one field for
// each gain mode. Gain and current are set independently, so a mode's full setting takes two
// fields: the high gain mode uses bits 11 to 10 for gain and 5 to 4 for current. The reset value
// 0x12E5 puts the latter at 2, the nominal step.
const char kLnaCurrent[] = "(0): Current step 0 (lowest)\n(1): Current step 1\n(2): Current step 2 (nominal)\n(3): "
                           "Current step 3 (highest)\n";
// Used three times in SECCTRL0, since stand-alone, transmit and receive encryption pick their key
// independently. The reset value 0x03C4 has bits 7 and 6 set and bit 5 clear, so stand-alone and
// TX use key 1 while RX uses key 0. Two devices that talk to each other need the same key contents
// behind those choices, not the same key number.
const char kKeySelect[] = "(0): Key 0 is used\n(1): Key 1 is used\n";
// For the FIFO, FIFOP and SFD pins in IOCFG0. Their bits 10 to 8 are clear in the reset value
// 0x0040, so these pins start active high. The CCA polarity in bit 7 is a button field with its
// own description and does not use this list, so a change of wording here does not reach it.
const char kPolarity[] = "(0): Active high\n(1): Active low\n";

// Signals the FPGA test pins can follow (SFDMUX and CCAMUX share the list).
const char kTestMux[] = "(0): Default: SFD / CCA\n"
                        "(1): XOSC16M_STABLE\n"
                        "(2): TX_ACTIVE\n"
                        "(3): RX_ACTIVE\n"
                        "(4): Frequency synthesizer lock\n"
                        "(5): Frequency synthesizer calibration running\n"
                        "(6): AGC gain change\n"
                        "(7): RSSI valid\n"
                        "(8): Correlator match\n"
                        "(9): Preamble found\n"
                        "(10): SFD found\n"
                        "(11): Length byte received\n"
                        "(12): Frame received\n"
                        "(13): CRC OK\n"
                        "(14): Address recognition passed\n"
                        "(15): Acknowledge request\n"
                        "(16): RX FIFO not empty\n"
                        "(17): RX FIFO above threshold\n"
                        "(18): RX FIFO overflow\n"
                        "(19): TX FIFO underflow\n"
                        "(20): TX FIFO not empty\n"
                        "(21): Encryption module busy\n"
                        "(22): Decryption done\n"
                        "(23): Encryption done\n"
                        "(24): Battery monitor output\n"
                        "(25): RAM BIST running\n"
                        "(26): RAM BIST result\n"
                        "(27): Modulator data\n"
                        "(28): Demodulator data\n"
                        "(29): Symbol clock\n"
                        "(30): Chip clock\n"
                        "(31): Constant 0\n";

// FsmStateText fetches its line from this list. It masks the register to six bits, so values 0 to
// 63 can be asked for and all 64 need a line; the NA lines fill the numbers without a named state.
// Several numbers share a name because a phase spans several states: 3 to 6 all read
// RX_SFD_SEARCH. One-digit numbers are padded with a space, unlike in the other lists, so the
// padding shows in the status text.
const char kFsmStates[] = "( 0) PD\n"
                          "( 1) IDLE\n"
                          "( 2) RX_CALIBRATE\n"
                          "( 3) RX_SFD_SEARCH\n"
                          "( 4) RX_SFD_SEARCH\n"
                          "( 5) RX_SFD_SEARCH\n"
                          "( 6) RX_SFD_SEARCH\n"
                          "( 7) NA\n"
                          "( 8) NA\n"
                          "( 9) NA\n"
                          "(10) NA\n"
                          "(11) NA\n"
                          "(12) NA\n"
                          "(13) NA\n"
                          "(14) RX_WAIT\n"
                          "(15) NA\n"
                          "(16) RX_FRAME\n"
                          "(17) NA\n"
                          "(18) NA\n"
                          "(19) NA\n"
                          "(20) NA\n"
                          "(21) NA\n"
                          "(22) NA\n"
                          "(23) NA\n"
                          "(24) NA\n"
                          "(25) NA\n"
                          "(26) NA\n"
                          "(27) NA\n"
                          "(28) NA\n"
                          "(29) NA\n"
                          "(30) NA\n"
                          "(31) NA\n"
                          "(32) TX_CALIBRATE\n"
                          "(33) NA\n"
                          "(34) TX_PREAMBLE\n"
                          "(35) TX_PREAMBLE\n"
                          "(36) TX_PREAMBLE\n"
                          "(37) TX_FRAME\n"
                          "(38) TX_FRAME\n"
                          "(39) TX_FRAME\n"
                          "(40) RX_CALIBRATE/RX_FRAME\n"
                          "(41) NA\n"
                          "(42) NA\n"
                          "(43) NA\n"
                          "(44) NA\n"
                          "(45) NA\n"
                          "(46) NA\n"
                          "(47) NA\n"
                          "(48) TX_ACK_CALIBRATE\n"
                          "(49) TX_ACK_PREAMBLE\n"
                          "(50) TX_ACK_PREAMBLE\n"
                          "(51) TX_ACK_PREAMBLE\n"
                          "(52) TX_ACK\n"
                          "(53) TX_ACK\n"
                          "(54) TX_ACK\n"
                          "(55) NA\n"
                          "(56) NA\n"
                          "(57) NA\n"
                          "(58) NA\n"
                          "(59) NA\n"
                          "(60) NA\n"
                          "(61) NA\n"
                          "(62) NA\n"
                          "(63) NA\n";

// The field holds one less than the number of bytes: value n sends n + 1. The packet RX setting
// 0x02E2 and the reset value 0x0AE2 both end in nibble 2, which is three zero bytes, the compliant
// choice. The preview in PacketRxPreview prints the raw field, so it shows 2 there and not 3. All
// 16 values of the four bits are usable, so none is reserved.
const char kPreambleLength[] = "(0): 1 leading zero byte\n"
                               "(1): 2 leading zero bytes\n"
                               "(2): 3 leading zero bytes (IEEE 802.15.4 compliant)\n"
                               "(3): 4 leading zero bytes\n"
                               "(4): 5 leading zero bytes\n"
                               "(5): 6 leading zero bytes\n"
                               "(6): 7 leading zero bytes\n"
                               "(7): 8 leading zero bytes\n"
                               "(8): 9 leading zero bytes\n"
                               "(9): 10 leading zero bytes\n"
                               "(10): 11 leading zero bytes\n"
                               "(11): 12 leading zero bytes\n"
                               "(12): 13 leading zero bytes\n"
                               "(13): 14 leading zero bytes\n"
                               "(14): 15 leading zero bytes\n"
                               "(15): 16 leading zero bytes\n";

// Picking a signal is not enough to see it, because the module has its own power bit: ATESTMOD_PD,
// bit 4 of TOPTST, is 1 for power down. The reset value 0x0010 has that bit set and mode 0, so the
// module starts both unpowered and off. Selecting the temperature sensor with the module powered
// means a low part of 0x03 in place of 0x10.
const char kAtestMode[] = "(0): Analog test module off\n"
                          "(1): Bias currents\n"
                          "(2): Band-gap reference\n"
                          "(3): Temperature sensor\n"
                          "(4): VCO control voltage\n"
                          "(5): Charge pump output\n"
                          "(6): LNA output\n"
                          "(7): Mixer I output\n"
                          "(8): Mixer Q output\n"
                          "(9): Band-pass filter I output\n"
                          "(10): Band-pass filter Q output\n"
                          "(11): VGA I output\n"
                          "(12): VGA Q output\n"
                          "(13): DAC I output\n"
                          "(14): DAC Q output\n"
                          "(15): Regulator output\n";

// The adjustment is the field value minus 3, so 0 is the lowest setting and not the nominal one.
// Bits 8 to 6 of 0xA0FF are 3, nominal, and the other words of kTxctrlByPower keep the same bits.
// The power list therefore works through PA_LEVEL alone, which falls in steps of four from 31 to
// 3, and leaves this current untouched.
const char kPaCurrent[] = "(0): -3 current adjustment\n"
                          "(1): -2 current adjustment\n"
                          "(2): -1 current adjustment\n"
                          "(3): Nominal setting\n"
                          "(4): +1 current adjustment\n"
                          "(5): +2 current adjustment\n"
                          "(6): +3 current adjustment\n"
                          "(7): +4 current adjustment\n";

// A value v stands for 2v + 2 bytes, which is the length coding that CCM uses: 1 gives 4 bytes and
// 7 gives 16. By that formula 0 would be 2 bytes, but it is reserved. The reset value 0x03C4 holds
// 1 in bits 4 to 2, so the length is 4 bytes once SEC_MODE, which resets to 0, turns
// authentication on.
const char kSecM[] = "(0): Reserved\n"
                     "(1): 4 bytes authentication field\n"
                     "(2): 6 bytes authentication field\n"
                     "(3): 8 bytes authentication field\n"
                     "(4): 10 bytes authentication field\n"
                     "(5): 12 bytes authentication field\n"
                     "(6): 14 bytes authentication field\n"
                     "(7): 16 bytes authentication field\n";

// The field shares IOCFG1 with the SFD and CCA pin selections, in bits 12 to 10 above SFDMUX and
// CCAMUX. Writing the register for one of them has to carry the other two along. Source 6 alone is
// 6 << 10 = 0x1800; the reset value 0x0000 keeps the output off and leaves both pins on their
// default signals.
const char kHssdSrc[] = "(0): Off\n"
                        "(1): AGC status\n"
                        "(2): ADC I and Q outputs\n"
                        "(3): I/Q after digital down-mixing and channel filtering\n"
                        "(4): Magnitude and angle of I/Q after the channel filter\n"
                        "(5): Demodulator soft decisions\n"
                        "(6): RSSI and correlator peak\n"
                        "(7): Modulator input to the DACs\n";

// The TX test modes rest on the first two entries. For the unmodulated carrier, DACTST 0x1800
// selects 1, so the DACs hold the constant values 32 and 0 from DAC_I_O and DAC_Q_O, and a
// constant input yields a bare carrier. For the modulated spectrum, 0x0000 selects 0 and the
// modulator's random data reaches the DACs. The override fields have an effect with source 1, so
// TxTestModePreview lists them in mode 0 alone.
const char kDacSrc[] = "(0): Normal operation (from the modulator)\n"
                       "(1): DAC_I_O and DAC_Q_O override values\n"
                       "(2): From the ADC, the ADC clock drives the DAC\n"
                       "(3): I/Q after the channel filter\n"
                       "(4): Full-spectrum white noise (from the CRC generator)\n"
                       "(5): From the ADC, the ADC clock drives the DAC, unsigned\n"
                       "(6): Reserved\n"
                       "(7): Reserved\n";

} // namespace

// Registers stand in rising address order without gaps. MANAND and MANOR take their rows from one
// macro, so a change there reaches both; its argument has to be a string literal, since it is
// joined to the neighbouring text. Their reset values 0xFFFF and 0x0000 are neutral: a cleared
// MANAND bit forces a signal to 0, a set MANOR bit forces it to 1. In RXMIX_TAIL the literals are
// split after \xB5 because the A that follows is a hex digit and would be read as part of the
// escape.
const REG_DESC_ITEM kRegisterTable[] = {
    Header("MAIN", 0x10, 0xF800, "Main Control Register ", RW, R16),
    Field("RESETn", 15, 15, B, RW,
          "Active low reset of entire circuit, should be applied before doing anything else. Equivalent to pin "
          "reset. "),
    Field("ENC_RESETn", 14, 14, B, RW, "Active low reset of the encryption module. "),
    Field("DEMOD_RESETn", 13, 13, B, RW, "Active low reset of the demodulator module. "),
    Field("MOD_RESETn", 12, 12, B, RW, "Active low reset of the modulator module. "),
    Field("FS_RESETn", 11, 11, B, RW, "Active low reset of the frequency synthesizer module. "),
    Field("XOSC16M_BYPASS", 0, 0, B, RW,
          "Bypasses the crystal oscillator and uses a buffered version of the signal "
          "on Q1 directly. "),
    EndRegister(),

    Header("MDMCTRL0", 0x11, 0x0AE2, "Modem Control Register 0 ", RW, R16),
    Field("RESERVED_FRAME_MODE", 13, 13, O, RW, "Mode for accepting reserved IEEE 802.15.4 frame types. ",
          "(0): Reserved frame types are rejected by address recognition\n(1): Reserved frame types are always "
          "accepted\n"),
    Field("PAN_COORDINATOR", 12, 12, B, RW,
          "Should be set high when the device is a PAN coordinator, to accept frames "
          "with no destination address. "),
    Field("ADDR_DECODE", 11, 11, O, RW, "Hardware address decode enable. ",
          "(0): Address decoding is disabled\n(1): Address decoding is enabled\n"),
    Field("CCA_HYST[2:0]", 10, 8, U, RW, "CCA hysteresis in dB, values 0 through 7 dB. "),
    Field("CCA_MODE[1:0]", 7, 6, O, RW, "Clear channel assessment mode. ",
          "(0): Reserved\n(1): CCA=1 when RSSI_VAL < CCA_THR - CCA_HYST, CCA=0 when RSSI_VAL >= CCA_THR\n(2): CCA=1 "
          "when not receiving valid IEEE 802.15.4 data\n(3): CCA=1 when both conditions of modes 1 and 2 hold\n"),
    Field("AUTOCRC", 5, 5, B, RW,
          "In packet mode a CRC-16 is calculated and transmitted after the last data byte in "
          "TX; in RX the CRC is checked and the CRC OK bit set in place of the checksum. "),
    Field("AUTOACK", 4, 4, B, RW,
          "Sends an acknowledge frame automatically when a frame with the acknowledge "
          "request set passes address recognition. "),
    Field("PREAMBLE_LENGTH", 3, 0, O, RW, "The number of zero bytes sent as preamble before the SFD. ",
          kPreambleLength),
    EndRegister(),

    Header("MDMCTRL1", 0x12, 0x0500, "Modem Control Register 1 ", RW, R16),
    Field("CORR_THR[4:0]", 10, 6, U, RW, "Demodulator correlator threshold value, required before the SFD search. "),
    Field("DEMOD_AVG_MODE", 5, 5, O, RW, "Frequency offset averaging filter behaviour. ",
          "(0): Lock the frequency offset filter after the preamble match\n(1): Continuously update the frequency "
          "offset filter\n"),
    Field("MODULATION_MODE", 4, 4, O, RW, "Modulation mode. ",
          "(0): IEEE 802.15.4 compliant mode\n(1): Reversed phase, not IEEE 802.15.4 compliant\n"),
    Field("TX_MODE[1:0]", 3, 2, O, RW, "Transmit test mode. ",
          "(0): Buffered mode, the TX FIFO is used (normal operation)\n(1): Serial mode, data from the FIFO pin\n(2): "
          "TX FIFO looping, for test only\n(3): Random data from the CRC generator, endless transmission\n"),
    Field("RX_MODE[1:0]", 1, 0, O, RW, "Receive test mode. ",
          "(0): Buffered mode, the RX FIFO is used (normal operation)\n(1): Serial mode, data to the FIFO pin\n(2): "
          "RX FIFO looping, ignoring under- and overflow\n(3): Reserved\n"),
    EndRegister(),

    Header("RSSI", 0x13, 0xE080, "RSSI and CCA Status and Control Register ", RW, R16),
    Field("CCA_THR[7:0]", 15, 8, S, RW,
          "Clear channel assessment threshold value, signed two's complement, with the "
          "same offset as RSSI_VAL. "),
    Field("RSSI_VAL[7:0]", 7, 0, S, RO,
          "RSSI estimate over the last 8 symbol periods, signed two's complement. Add "
          "the RSSI offset of about -45 dB to get the input power in dBm. "),
    EndRegister(),

    Header("SYNCWORD", 0x14, 0xA70F, "Sync Word ", RW, R16),
    Field("SYNCWORD[15:0]", 15, 0, H, RW,
          "Synchronisation word, sent least significant nibble first; the reset "
          "value gives the IEEE 802.15.4 SFD. "),
    EndRegister(),

    Header("TXCTRL", 0x15, 0xA0FF, "Transmit Control Register ", RW, R16),
    Field("TXMIXBUF_CUR[1:0]", 15, 14, O, RW, "TX mixer buffer bias current. ", kFourBufferCurrents),
    Field("TX_TURNAROUND", 13, 13, O, RW, "Sets the wait time after STXON before transmission is started. ",
          "(0): 8 symbol periods (128 us)\n(1): 12 symbol periods (192 us)\n"),
    Field("TXMIX_CAP_ARRAY[1:0]", 12, 11, U, RW, "Selects the varactor array settings in the transmit mixers. "),
    Field("TXMIX_CURRENT[1:0]", 10, 9, O, RW, "Transmit mixers current. ",
          "(0): 1.72 mA\n(1): 1.88 mA\n(2): 2.05 mA\n(3): 2.21 mA\n"),
    Field("PA_CURRENT[2:0]", 8, 6, O, RW, "Current programming of the PA. ", kPaCurrent),
    Field("PA_DIFF", 5, 5, B, RW, "Reserved: keep at 1. "),
    Field("PA_LEVEL[4:0]", 4, 0, U, RW, "Output PA level: 31 gives about 0 dBm, lower values less power. "),
    EndRegister(),

    Header("RXCTRL0", 0x16, 0x12E5, "Receive Control Register 0 ", RW, R16),
    Field("RXMIXBUF_CUR[1:0]", 13, 12, O, RW, "RX mixer buffer bias current. ", kFourBufferCurrents),
    Field("HIGH_LNA_GAIN[1:0]", 11, 10, O, RW, "LNA gain in the high gain mode. ", kLnaGain),
    Field("MED_LNA_GAIN[1:0]", 9, 8, O, RW, "LNA gain in the medium gain mode. ", kLnaGain),
    Field("LOW_LNA_GAIN[1:0]", 7, 6, O, RW, "LNA gain in the low gain mode. ", kLnaGain),
    Field("HIGH_LNA_CURRENT[1:0]", 5, 4, O, RW, "LNA current in the high gain mode. ", kLnaCurrent),
    Field("MED_LNA_CURRENT[1:0]", 3, 2, O, RW, "LNA current in the medium gain mode. ", kLnaCurrent),
    Field("LOW_LNA_CURRENT[1:0]", 1, 0, O, RW, "LNA current in the low gain mode. ", kLnaCurrent),
    EndRegister(),

    Header("RXCTRL1", 0x17, 0x2A56, "Receive Control Register 1 ", RW, R16),
    Field("RXBPF_LOCUR", 13, 13, O, RW, "Controls the reference bias current of the RX band-pass filters. ",
          "(0): 4 uA (Default)\n(1): 3 uA\n"),
    Field("RXBPF_MIDCUR", 12, 12, O, RW, "Controls the reference bias current of the RX band-pass filters. ",
          "(0): 4 uA (Default)\n(1): 3.5 uA\n"),
    Field("LOW_LOWGAIN", 11, 11, B, RW, "LNA low gain mode setting in the AGC low gain mode. "),
    Field("MED_LOWGAIN", 10, 10, B, RW, "LNA low gain mode setting in the AGC medium gain mode. "),
    Field("HIGH_HGM", 9, 9, B, RW, "RX mixers high gain mode enable in the AGC high gain mode. "),
    Field("MED_HGM", 8, 8, B, RW, "RX mixers high gain mode enable in the AGC medium gain mode. "),
    Field("LNA_CAP_ARRAY[1:0]", 7, 6, O, RW, "Selects the varactor array setting in the LNA. ",
          "(0): OFF\n(1): 0.1pF (x2) (Nominal)\n(2): 0.2pF (x2)\n(3): 0.3pF (x2)\n"),
    Field("RXMIX_TAIL[1:0]", 5, 4, O, RW, "Controls the receiver mixers output current. ",
          "(0): 12 \xB5"
          "A\n(1): 16 \xB5"
          "A (Nominal)\n(2): 20 \xB5"
          "A\n(3): 24 \xB5"
          "A\n"),
    Field("RXMIX_VCM[1:0]", 3, 2, O, RW, "Controls the VCM level in the mixer feedback loop. ",
          "(0): 8 uA mixer current\n(1): 12 uA mixer current (Nominal)\n(2): 16 uA mixer current\n(3): 20 uA mixer "
          "current\n"),
    Field("RXMIX_CURRENT[1:0]", 1, 0, O, RW, "Controls the current in the mixer. ",
          "(0): 360 uA mixer current\n(1): 720 uA mixer current\n(2): 900 uA mixer current (Nominal)\n(3): 1260 uA "
          "mixer current\n"),
    EndRegister(),

    Header("FSCTRL", 0x18, 0x4165, "Frequency Synthesizer Control and Status Register ", RW, R16),
    Field("LOCK_THR[1:0]", 15, 14, O, RW, "Number of consistent reference clock periods in the lock detector. ",
          "(0): 64\n(1): 128\n(2): 256\n(3): 512\n"),
    Field("CAL_DONE", 13, 13, B, RO,
          "Frequency synthesizer calibration has been performed since the last time the "
          "synthesizer was turned on. "),
    Field("CAL_RUNNING", 12, 12, B, RO, "Frequency synthesizer calibration status. "),
    Field("LOCK_LENGTH", 11, 11, O, RW, "Lock window width of the lock detector. ",
          "(0): 2 CLK_PRE periods\n(1): 4 CLK_PRE periods\n"),
    Field("LOCK_STATUS", 10, 10, B, RO, "1 when the PLL is in lock. "),
    Field("FREQ[9:0]", 9, 0, U, RW,
          "Frequency control word: f = 2048 + FREQ MHz; IEEE 802.15.4 channel k uses "
          "FREQ = 357 + 5 (k - 11). "),
    EndRegister(),

    Header("SECCTRL0", 0x19, 0x03C4, "Security Control Register 0 ", RW, R16),
    Field("RXFIFO_PROTECTION", 9, 9, B, RW, "Protects the RX FIFO from being read while in-line decryption runs. "),
    Field("SEC_CBC_HEAD", 8, 8, O, RW, "Defines what CBC-MAC authenticates first. ",
          "(0): The first data byte\n(1): The length byte first, then the data\n"),
    Field("SEC_SAKEYSEL", 7, 7, O, RW, "Stand-alone key select. ", kKeySelect),
    Field("SEC_TXKEYSEL", 6, 6, O, RW, "TX key select. ", kKeySelect),
    Field("SEC_RXKEYSEL", 5, 5, O, RW, "RX key select. ", kKeySelect),
    Field("SEC_M[2:0]", 4, 2, O, RW, "Number of bytes in the authentication field for CBC-MAC. ", kSecM),
    Field("SEC_MODE[1:0]", 1, 0, O, RW, "Security mode. ",
          "(0): In-line security is disabled\n(1): CBC-MAC\n(2): CTR\n(3): CCM\n"),
    EndRegister(),

    Header("SECCTRL1", 0x1A, 0x0000, "Security Control Register 1 ", RW, R16),
    Field("SEC_TXL", 14, 8, U, RW,
          "Multi-purpose length byte for TX in-line security: bytes not covered after "
          "the length byte. "),
    Field("SEC_RXL", 6, 0, U, RW,
          "Multi-purpose length byte for RX in-line security: bytes not covered after "
          "the length byte. "),
    EndRegister(),

    Header("BATTMON", 0x1B, 0x0000, "Battery Monitor Control and Status Register ", RW, R16),
    Field("BATT_OK", 6, 6, B, RO, "Battery monitor comparator output: 1 while the supply is above the threshold. "),
    Field("BATTMON_EN", 5, 5, O, RW, "Battery monitor enable. ",
          "(0): Battery monitor is disabled\n(1): Battery monitor is enabled\n"),
    Field("BATTMON_VOLTAGE", 4, 0, U, RW, "Battery monitor threshold: lower values give a higher threshold voltage. "),
    EndRegister(),

    Header("IOCFG0", 0x1C, 0x0040, "Input / Output Control Register 0 ", RW, R16),
    Field("BCN_ACCEPT", 11, 11, O, RW,
          "The BCN_ACCEPT configuration bit applies to address recognition of beacon frames. ",
          "(0): Beacon frames need a matching PAN identifier\n(1): Beacon frames are accepted with any PAN "
          "identifier\n"),
    Field("FIFO_POLARITY", 10, 10, O, RW, "Polarity of the FIFO pin. ", kPolarity),
    Field("FIFOP_POLARITY", 9, 9, O, RW, "Polarity of the FIFOP pin. ", kPolarity),
    Field("SFD_POLARITY", 8, 8, O, RW, "Polarity of the SFD pin. ", kPolarity),
    Field("CCA_POLARITY", 7, 7, B, RW, "Polarity of the CCA pin: 1 inverts it. "),
    Field("FIFOP_THR[6:0]", 6, 0, U, RW,
          "FIFOP threshold: the FIFOP pin goes active when this many bytes are in the "
          "RX FIFO. "),
    EndRegister(),

    Header("IOCFG1", 0x1D, 0x0000, "Input / Output Control Register 1 ", RW, R16),
    Field("HSSD_SRC[2:0]", 12, 10, O, RW, "High speed serial data source on the test pins. ", kHssdSrc),
    Field("SFDMUX[4:0]", 9, 5, O, RW, "Signal on the SFD pin. ", kTestMux),
    Field("CCAMUX[4:0]", 4, 0, O, RW, "Signal on the CCA pin. ", kTestMux),
    EndRegister(),

    Header("MANFIDL", 0x1E, 0x2033, "Manufacturer ID, Low 16 bits ", STATUS, R16),
    Field("PARTNUM[3:0]", 15, 12, H, RO, "The device part number. QX6559 has part number 0x002. "),
    Field("MANFID[11:0]", 11, 0, H, RO, "The maker's JEDEC code. "),
    EndRegister(),

    Header("MANFIDH", 0x1F, 0x0000, "Manufacturer ID, High 16 bits ", STATUS, R16),
    Field("VERSION[3:0]", 15, 12, H, RO, "Version number of the chip. "),
    Field("PARTNUM[15:4]", 11, 0, H, RO, "The device part number. QX6559 has part number 0x002. "),
    EndRegister(),

    Header("FSMTC", 0x20, 0x7A94, "Finite State Machine Time Constants ", RW, R16),
    Field("TC_RXCHAIN2RX[2:0]", 15, 13, U, RW, "Time in 2 us steps from the RX chain start to RX enabled. "),
    Field("TC_SWITCH2TX[2:0]", 12, 10, U, RW, "Time in 2 us steps from the RX/TX switch to TX enabled. "),
    Field("TC_PAON2TX[3:0]", 9, 6, U, RW, "Time in symbol periods from PA on to the start of the preamble. "),
    Field("TC_TXEND2SWITCH[2:0]", 5, 3, U, RW, "Time in 2 us steps from the end of TX to the RX/TX switch. "),
    Field("TC_TXEND2PAOFF[2:0]", 2, 0, U, RW, "Time in 2 us steps from the end of TX to PA off. "),
    EndRegister(),

    Header("MANAND", 0x21, 0xFFFF, "Manual signal AND override register ", RW, R16),
    VNT_QX6559_MANUAL_FIELDS("AND override"),
    EndRegister(),

    Header("MANOR", 0x22, 0x0000, "Manual signal OR override register ", RW, R16),
    VNT_QX6559_MANUAL_FIELDS("OR override"),
    EndRegister(),

    Header("AGCCTRL", 0x23, 0x07F0, "AGC Control Register ", RW, R16),
    Field("VGA_GAIN_OE", 11, 11, B, RW, "Use VGA_GAIN as the VGA gain instead of the AGC's value. "),
    Field("VGA_GAIN[6:0]", 10, 4, H, RW, "VGA gain override value; reads the gain the AGC has set. "),
    Field("LNAMIX_GAINMODE_O[1:0]", 3, 2, O, RW, "Override of the LNA and mixer gain mode. ",
          "(0): Gain mode set by the AGC\n(1): Low gain mode\n(2): Medium gain mode\n(3): High gain mode\n"),
    Field("LNAMIX_GAINMODE[1:0]", 1, 0, U, RO, "Status of the LNA and mixer gain mode. "),
    EndRegister(),

    Header("AGCTST0", 0x24, 0x3649, "AGC Test Register 0 ", RW, R16),
    Field("LNAMIX_HYST[3:0]", 15, 12, U, RW, "Hysteresis of the LNA and mixer gain switching. "),
    Field("LNAMIX_THR_H[5:0]", 11, 6, U, RW, "Upper threshold of the LNA and mixer gain switching. "),
    Field("LNAMIX_THR_L[5:0]", 5, 0, U, RW, "Lower threshold of the LNA and mixer gain switching. "),
    EndRegister(),

    Header("AGCTST1", 0x25, 0x0854, "AGC Test Register 1 ", RW, R16),
    Field("AGC_BLANK_MODE", 14, 14, O, RW, "Blanking of the AGC while it switches gain. ",
          "(0): No blanking\n(1): Blank the ADC output while the gain settles\n"),
    Field("PEAKDET_CUR_BOOST", 13, 13, B, RW, "Doubles the peak detector current. "),
    Field("AGC_SETTLE_WAIT[1:0]", 12, 11, U, RW, "Time for the AGC to wait for the gain to settle. "),
    Field("AGC_PEAK_DET_MODE[2:0]", 10, 8, U, RW, "Peak detector mode of the AGC. "),
    Field("AGC_WIN_SIZE[1:0]", 7, 6, O, RW, "Window size of the AGC's accumulate and dump. ",
          "(0): 8 samples\n(1): 16 samples\n(2): 32 samples\n(3): 64 samples\n"),
    Field("AGC_REF[5:0]", 5, 0, U, RW, "Target value of the AGC control loop. "),
    EndRegister(),

    Header("AGCTST2", 0x26, 0x012A, "AGC Test Register 2 ", RW, R16),
    Field("MED2HIGHGAIN[4:0]", 9, 5, U, RW, "Gain step when the AGC switches from medium to high gain. "),
    Field("LOW2MEDGAIN[4:0]", 4, 0, U, RW, "Gain step when the AGC switches from low to medium gain. "),
    EndRegister(),

    Header("FSTST0", 0x27, 0x0200, "Frequency Synthesizer Test Register 0 ", RW, R16),
    Field("VCO_ARRAY_SETTLE_LONG", 11, 11, B, RW, "Doubles the settling time of the VCO array calibration. "),
    Field("VCO_ARRAY_OE", 10, 10, B, RW, "Use VCO_ARRAY_O instead of the calibrated value. "),
    Field("VCO_ARRAY_O[4:0]", 9, 5, U, RW, "VCO array override value. "),
    Field("VCO_ARRAY_RES[4:0]", 4, 0, U, RO, "Result of the VCO array calibration. "),
    EndRegister(),

    Header("FSTST1", 0x28, 0x5002, "Frequency Synthesizer Test Register 1 ", RW, R16),
    Field("VCO_TX_NOCAL", 15, 15, O, RW, "VCO calibration at the switch to TX. ",
          "(0): The VCO is calibrated when TX starts\n(1): The VCO is not calibrated when TX starts\n"),
    Field("VCO_ARRAY_CAL_LONG", 14, 14, O, RW, "Length of the VCO array calibration. ",
          "(0): PLL Calibration time is 37 us\n(1): PLL Calibration time is 57 us\n"),
    Field("VCO_CURRENT_REF[3:0]", 13, 10, U, RW, "Reference value of the VCO current calibration. "),
    Field("VCO_CURRENT_K[5:0]", 9, 4, U, RW, "Gain of the VCO current calibration. "),
    Field("VC_DAC_EN", 3, 3, O, RW, "Control voltage source of the VCO. ",
          "(0): Loop filter (closed loop PLL)\n(1): VC DAC (open loop PLL)\n"),
    Field("VC_DAC_VAL[2:0]", 2, 0, U, RW, "VC DAC output value in open loop. "),
    EndRegister(),

    Header("FSTST2", 0x29, 0x0600, "Frequency Synthesizer Test Register 2 ", RW, R16),
    Field("VCO_CURCAL_SPEED[1:0]", 14, 13, O, RW, "Speed of the VCO current calibration. ",
          "(0): Normal\n(1): Double speed\n(2): Half speed\n(3): Undefined.\n"),
    Field("VCO_CURRENT_OE", 12, 12, B, RW, "Use VCO_CURRENT_O instead of the calibrated value. "),
    Field("VCO_CURRENT_O[5:0]", 11, 6, U, RW, "VCO current override value. "),
    Field("VCO_CURRENT_RES[5:0]", 5, 0, U, RO, "Result of the VCO current calibration. "),
    EndRegister(),

    Header("FSTST3", 0x2A, 0x82DD, "Frequency Synthesizer Test Register 3 ", RW, R16),
    Field("CHP_CAL_DISABLE", 15, 15, B, RW, "Disables the charge pump current calibration. "),
    Field("CHP_CURRENT_OE", 14, 14, O, RW, "Charge pump current source. ",
          "(0): Calibrated charge pump current\n(1): START_CHP_CURRENT overrides the current\n"),
    Field("CHP_TEST_UP", 13, 13, B, RW, "Forces the charge pump to pump up. "),
    Field("CHP_TEST_DN", 12, 12, B, RW, "Forces the charge pump to pump down. "),
    Field("CHP_DISABLE", 11, 11, B, RW, "Disables the charge pump. "),
    Field("PD_DELAY", 10, 10, O, RW, "Reset delay of the phase detector. ",
          "(0): Short reset delay\n(1): Long reset delay\n"),
    Field("CHP_STEP_PERIOD[1:0]", 9, 8, O, RW, "Time between charge pump current steps during calibration. ",
          "(0): 0.25 us\n(1): 0.5 us\n(2): 1 us\n(3): 4 us\n"),
    Field("STOP_CHP_CURRENT[3:0]", 7, 4, U, RW, "Charge pump current at the end of the calibration. "),
    Field("START_CHP_CURRENT[3:0]", 3, 0, U, RW, "Charge pump current at the start of the calibration. "),
    EndRegister(),

    Header("RXBPFTST", 0x2B, 0x0000, "Receiver Band-pass Filters Test Register ", RW, R16),
    Field("RXBPF_CAP_OE", 14, 14, B, RW, "Use RXBPF_CAP_O instead of the calibrated value. "),
    Field("RXBPF_CAP_O[6:0]", 13, 7, U, RW, "Band-pass filter capacitance override value. "),
    Field("RXBPF_CAP_RES[6:0]", 6, 0, U, RO, "Result of the band-pass filter capacitance calibration. "),
    EndRegister(),

    Header("FSMSTATE", 0x2C, 0x0000, "Finite State Machine State Status Register ", RW, R16),
    Field("FSM_CUR_STATE[5:0]", 5, 0, O, RO, "Current state of the radio control state machine. ", kFsmStates),
    EndRegister(),

    Header("ADCTST", 0x2D, 0x0000, "ADC Test Register ", RW, R16),
    Field("ADC_CLOCK_DISABLE", 15, 15, O, RW, "ADC clock control. ",
          "(0): Clock enabled when ADC enabled\n(1): Clock disabled, even if ADC is enabled\n"),
    Field("ADC_I[6:0]", 14, 8, S, RO, "Current output of the ADC's I branch. "),
    Field("ADC_Q[6:0]", 6, 0, S, RO, "Current output of the ADC's Q branch. "),
    EndRegister(),

    Header("DACTST", 0x2E, 0x0000, "DAC Test Register ", RW, R16),
    Field("DAC_SRC[2:0]", 14, 12, O, RW, "Source of the TX DACs. ", kDacSrc),
    Field("DAC_I_O[5:0]", 11, 6, U, RW, "I-branch DAC override value. "),
    Field("DAC_Q_O[5:0]", 5, 0, U, RW, "Q-branch DAC override value. "),
    EndRegister(),

    Header("TOPTST", 0x2F, 0x0010, "Top Level Test Register ", RW, R16),
    Field("RAM_BIST_RUN", 7, 7, O, RW, "RAM built-in self test. ", "(0): RAM BIST is off\n(1): RAM BIST runs\n"),
    Field("TEST_BATTMON_EN", 6, 6, B, RW, "Connects the battery monitor to the analog test module. "),
    Field("VC_IN_TEST_EN", 5, 5, B, RW, "Connects the VCO control voltage to the analog test module. "),
    Field("ATESTMOD_PD", 4, 4, O, RW, "Analog test module power. ", "(0): Power up\n(1): Power down\n"),
    Field("ATESTMOD_MODE[3:0]", 3, 0, O, RW, "Signal of the analog test module. ", kAtestMode),
    EndRegister(),

    Header("RESERVED", 0x30, 0x0000, "Reserved register ", RW, R16),
    Field("RES[15:0]", 15, 0, H, RW, "Reserved for future use. "),
    EndRegister(),

    EndTable(),
};

// Counts rows, not registers: Header, EndRegister and the final EndTable are included, so MAIN
// with its six fields accounts for eight. The division has to stand here, where the array's size
// is known; applied to a pointer, such as the table parameter of FsmStateText, the same expression
// would measure the pointer. Since the compiler works it out, rows can be added above without
// touching this line.
const std::size_t kRegisterTableRows = sizeof(kRegisterTable) / sizeof(kRegisterTable[0]);

} // namespace vnt::qx6559
