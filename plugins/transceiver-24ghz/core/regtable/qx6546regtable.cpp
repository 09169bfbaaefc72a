/*
 * Describes the chip's registers as one flat, constant array of rows. A Header row starts a
 * register, the Field rows after it name its bit ranges, EndRegister closes the group and EndTable
 * closes the array. Field rows do not say which register they belong to, so they count for the
 * last Header before them and the order of rows carries meaning. The short constants fill the type
 * and access arguments, and the shared strings spell out the codes of fields that have a list of
 * meanings.
 */
#include "plugins/transceiver-24ghz/core/regtable/qx6546regtable.h"

namespace vnt::qx6546 {
namespace {

using vnt::regdesc::EndRegister;
using vnt::regdesc::EndTable;
using vnt::regdesc::Field;
using vnt::regdesc::Header;

// Passed as the last argument of each Header, as the registers here are 16 bits wide and their
// fields lie within bits 15 to 0. A longer value is split over two registers: the sync word has
// its upper half in SYNCH and its lower half in SYNCL. With SYNC_WORD_SIZE at 0 or 1 the chip
// takes the top 8 or 16 bits of the word. Those lie wholly in SYNCH, so SYNCL then plays no part
// in the match.
constexpr std::uint32_t R16 = REG_TYPE_16BIT;
// Used for fields of one bit, where the high and low bit numbers are equal. A one-bit field whose
// two values both need a name takes O instead, such as RXN_TX with its RX and TX. Mind the sense
// of the bit: names ending in _N are active low, so RESET_N at 1 lets the chip run, while names
// ending in _PD are power-downs, so ADC_PD set in MANOR turns the ADC off.
constexpr std::uint32_t B = FIELD_BUTTON;
// Used for VGA_GAIN alone, which has two roles: it reads back the current gain, and it supplies
// the gain while VGA_GAIN_OE is 1. With that bit at 0 the AGC's own gain stays in force whatever
// is written here. The gain lies in bits 15 to 8 and the override in bit 0, so a gain of 0x40 with
// the override on and the lock bits at 0 is 0x4001.
constexpr std::uint32_t H = FIELD_HEX;
// For values that can be below zero. The sign is the top bit of the field, not of the register,
// and the widths differ: RSSI_VAL has 8 bits, ADC_I and ADC_Q have 7, and RSSI_CS_THRES has 6. Cut
// the field out first, then extend the sign from its own width. An RSSI_VAL of 0xEC is -20, which
// means about -74 dBm at the input, and an RX_FREQ_OFFSET of -10 means -52 kHz.
constexpr std::uint32_t S = FIELD_SIGNED;
// For plain numbers that have no list of meanings. A unit, where one is known, is in the field's
// text: MOD_DEV counts steps of 3.9 kHz, so 64 is 249.6 kHz, and FREQ counts whole MHz. In RX the
// synthesizer runs 1 MHz below the signal, so FREQ must be 2401 (0x961) to receive at 2402 MHz;
// entering the RF frequency itself would tune 1 MHz too high.
constexpr std::uint32_t U = FIELD_UNSIGNED;
// For fields whose value is a code. These rows take one more argument, a string with a "(code)
// meaning" line for each value the field can hold, so a 2-bit field has 4 lines and a 6-bit field
// 64. The code is often not the quantity itself: PRE_BYTES 5 stands for 16 preamble bytes, and
// DEC_SHIFT 2 for -2 shifts. When a field's width changes, its list must change with it.
constexpr std::uint32_t O = FIELD_OPTIONS;
// Access of a single field, needed because several writable registers also hold results. FSTST2,
// for one, has the override VCO_CURRENT_O in bits 11 to 6 and the calibrated VCO_CURRENT_RES in
// bits 5 to 0. To hold a calibrated current of 0x18, it has to be moved up by 6 bits to 0x600 and
// joined with VCO_CURRENT_OE in bit 12, which gives 0x1600 with the speed bits at 0.
constexpr std::uint32_t RO = 1;
// Serves both Header and Field rows, as the counterpart of STATUS and RO. Writable fields can
// depend on each other: an override value such as VCO_ARRAY_O replaces the calibrated one when its
// _OE bit is set. MAIN needs special care, since its bit 15 is the active-low RESET_N. To set
// XOSC16M_FORCE_EN and keep the settings of the chip, write 0x8001; writing 0x0001 would reset
// every register.
constexpr std::uint32_t RW = 0;
// Access of a whole register. It has the same number as RO but stands in Header rows, for the
// registers without a writable field: FREQEST, ADCTST, MANFIDL, MANFIDH and PKTSTATUS. If one of
// them gained an RW field, its Header would have to become RW as well. The part number is spread
// over two of them: 0x5 in bits 15 to 12 of MANFIDL and 0xABC in bits 11 to 0 of MANFIDH make
// 0xABC5.
constexpr std::uint32_t STATUS = 1;

// The analog overrides of MANAND (AND mask) and MANOR (OR mask) share their fields.
#define VNT_QX6546_MANUAL_FIELDS(verb)                                                                                 \
    Field("VGA_RESET_N", 15, 15, B, RW, "Manual " verb " of the VGA reset (active low). "),                            \
        Field("LOCK_STATUS", 14, 14, B, RW, "Manual " verb " of the synthesizer lock indication. "),                   \
        Field("BALUN_CTRL", 13, 13, B, RW, "Manual " verb " of the balun control. "),                                  \
        Field("RXTX", 12, 12, O, RW, "Manual " verb " of the RX/TX buffer switch. ",                                   \
              "(0) LO buffer\n(1) PA buffer\n"),                                                                       \
        Field("PRE_PD", 11, 11, B, RW, "Manual " verb " of the prescaler power-down. "),                               \
        Field("PA_N_PD", 10, 10, B, RW, "Manual " verb " of the negative PA branch power-down. "),                     \
        Field("PA_P_PD", 9, 9, B, RW, "Manual " verb " of the positive PA branch power-down. "),                       \
        Field("DAC_LPF_PD", 8, 8, B, RW, "Manual " verb " of the TX DAC and low-pass filter power-down. "),            \
        Field("BIAS_PD", 7, 7, B, RW, "Manual " verb " of the global bias power-down. "),                              \
        Field("XOSC16M_PD", 6, 6, B, RW, "Manual " verb " of the 16 MHz crystal oscillator power-down. "),             \
        Field("CHP_PD", 5, 5, B, RW, "Manual " verb " of the charge pump power-down. "),                               \
        Field("FS_PD", 4, 4, B, RW, "Manual " verb " of the frequency synthesizer power-down. "),                      \
        Field("ADC_PD", 3, 3, B, RW, "Manual " verb " of the ADC power-down. "),                                       \
        Field("VGA_PD", 2, 2, B, RW, "Manual " verb " of the VGA power-down. "),                                       \
        Field("RXBPF_PD", 1, 1, B, RW, "Manual " verb " of the RX band-pass filter power-down. "),                     \
        Field("LNAMIX_PD", 0, 0, B, RW, "Manual " verb " of the LNA and mixer power-down. ")

// Texts for FSM_CUR_STATE, a 5-bit field, so the list runs from 0 to 31 and keeps the codes
// without a state as NA. Receiving and transmitting have two codes each, by the way the state was
// entered: RX is 10 from the pins and 16 from a strobe, so code that tests for RX must accept
// both. FSM_STATE_BKPT is a plain number without this list; look its value up here. OFF cannot be
// a breakpoint, because 0 there means none.
const char kFsmStates[] = "( 0) OFF\n( 1) IDLE\n( 2) NA\n( 3) NA\n( 4) NA\n( 5) NA\n( 6) NA\n( 7) NA\n"
                          "( 8) PIN RXTX_CAL\n( 9) PIN FS_ON\n(10) PIN RX\n(11) PIN RX_OFF\n(12) PIN TX\n"
                          "(13) PIN TX_OFF\n(14) STROBE RXTX_CAL\n(15) STROBE FS_ON\n(16) STROBE RX\n"
                          "(17) STROBE TX\n(18) STROBE TX_OFF\n(19) NA\n(20) NA\n(21) NA\n(22) NA\n(23) NA\n"
                          "(24) BEFORE _IDLE\n(25) NA\n(26) NA\n(27) NA\n(28) NA\n(29) NA\n(30) NA\n(31) NA\n";

// The signals GIO1 and GIO6 can show.
const char kGioSignals[] = "(0) LOCK_N\n(1) Reserved\n(2) Reserved\n(3) PA_EN\n(4) PA_EN_N\n(5) SYNC_RECEIVED\n"
                           "(6) PKT\n(7) Reserved\n(8) Reserved\n(9) Reserved\n(10) CARRIER_SENSE_N\n(11) CRC_OK\n"
                           "(12) AGC_EN\n(13) FS_PD\n(14) RX_PD\n(15) TX_PD\n(16) Reserved\n(17) Reserved\n"
                           "(18) Reserved\n(19) Reserved\n(20) Reserved\n(21) Reserved\n(22) PKT_ACTIVE\n"
                           "(23) MDM_TX_DIN\n(24) MDM_TX_DCLK\n(25) MDM_RX_DOUT\n(26) MDM_RX_DCLK\n"
                           "(27) MDM_RX_BIT_RAW\n(28) Reserved\n(29) MDM_BACKEND_EN\n(30) MDM_DEC_OVERFLW\n"
                           "(31) AGC_CHANGE\n(32) VGA_RESET_N\n(33) CAL_RUNNING\n(34) SETTLING_RUNNING\n"
                           "(35) RXBPF_CAL_RUNNING\n(36) VCO_CAL_START\n(37) RXBPF_CAL_START\n(38) FIFO_EMPTY\n"
                           "(39) FIFO_FULL\n(40) CLKEN_FS_DIG\n(41) CLKEN_RXBPF_CAL\n(42) CLKEN_GR\n"
                           "(43) XOSC_16M_STABLE\n(44) XOSC_16M_EN\n(45) XOSC_16M\n(46) CLK_16M\n(47) CLK_16M_MOD\n"
                           "(48) CLK_8M16M_FSDIG\n(49) CLK_8M\n(50) CLK_8M_DEMOD_AGC\n(51) CLK_ADC\n"
                           "(52) CLK_ADC_DIG\n(53) FREF\n(54) FPLL\n(55) PD_F_COMP\n(56) WINDOW\n"
                           "(57) LOCK_INSTANT\n(58) RESET_N_SYSTEM\n(59) FIFO_FLUSH\n(60) LOCK_STATUS\n(61) ZERO\n"
                           "(62) ONE\n(63) HIGH_Z\n";

// Code n stands for 5 x n microseconds, up to 35 for the 3-bit field TC_RXON2AGCEN. That field is
// in bits 15 to 13 of FSMTC, so 15 usec is code 3, or 0x6000 in the register. The other four times
// in FSMTC do not use this list and their texts give no unit, so do not read their values as steps
// of 5 usec.
const char kUsecSteps[] = "(0) 0 usec\n(1) 5 usec\n(2) 10 usec\n(3) 15 usec\n(4) 20 usec\n(5) 25 usec\n"
                          "(6) 30 usec\n(7) 35 usec\n";
// Code n stands for n cycles of the 8 MHz clock, 125 ns each, so the longest blanking, code 7,
// lasts 875 ns and code 0 turns it off. The list serves gain steps in both directions, but the two
// fields are in different registers at different places: four cycles are 0x8000 in AGCTST0 for a
// step down (bits 15 to 13) and 0x2000 in AGCTST1 for a step up (bits 13 to 11).
const char kBlanking[] = "(0) Disable\n(1) 1 x 8 MHz clock cycle\n(2) 2 x 8 MHz clock cycles\n"
                         "(3) 3 x 8 MHz clock cycles\n(4) 4 x 8 MHz clock cycles\n(5) 5 x 8 MHz clock cycles\n"
                         "(6) 6 x 8 MHz clock cycles\n(7) 7 x 8 MHz clock cycles\n";
// Shared by the RX and TX mixer buffers, in bits 15 to 14 and 13 to 12 of FSTST0. The steps are
// uneven, 290, 180 and 280 uA, so a current has to be looked up and cannot be worked out from the
// code. Code 2 in both fields, 1.16 mA each, is 0xA000.
const char kBufferCurrents[] = "(0) 690 uA\n(1) 980 uA\n(2) 1.16 mA\n(3) 1.44 mA\n";
// Shared by PKT_POLARITY and FIFO_POLARITY, bits 6 and 5 of INT. Both are single bits but are
// listed as options, so that 0 and 1 have a name; inverting both signals is 0x60, to which
// FIFO_THRESHOLD adds its value in bits 4 to 0.
const char kPolarity[] = "(0) Normal polarity\n(1) Inverted polarity\n";

} // namespace

// Registers stand in rising order of number, with gaps, and their fields from the high bits down,
// without overlap; bits that no field names are left out. SYNCL and SYNCH have no fields, as their
// 16 bits are one value. MANAND and MANOR get the same 16 rows from the macro, so an edit there
// changes both. A 0 bit in MANAND holds its signal at 0 and a 1 bit in MANOR holds it at 1: for
// PA_P_PD, bit 9, 0xFDFF in MANAND keeps the branch powered and 0x0200 in MANOR powers it down.
const REG_DESC_ITEM kRegisterTable[] = {
    Header("MAIN", 0x00, 0x8000, "Main Control Register ", RW, R16),
    Field("RESET_N", 15, 15, B, RW, "Active-low reset of the whole chip: writing 0 resets every register. "),
    Field("FS_FORCE_EN", 9, 9, B, RW, "Keeps the frequency synthesizer running whatever the state. "),
    Field("RXN_TX", 8, 8, O, RW, "Direction used by the pin-controlled modes. ",
          "(0) RX operation\n(1) TX operation\n"),
    Field("XOSC16M_BYPASS", 1, 1, B, RW, "Bypasses the crystal oscillator for an external clock. "),
    Field("XOSC16M_FORCE_EN", 0, 0, B, RW, "Keeps the 16 MHz crystal oscillator running. "),
    EndRegister(),

    Header("FSCTRL", 0x01, 0x0010, "Frequency Synthesizer Control and Status ", RW, R16),
    Field("LOCK_THRESHOLD", 5, 4, O, RW, "Time the synthesizer must stay in lock before lock is reported. ",
          "(0) 64 clock periods\n(1) 128 clock periods\n(2) 256 clock periods\n(3) 512 clock periods\n"),
    Field("CAL_DONE", 3, 3, B, RO, "The synthesizer has been calibrated since the last reset. "),
    Field("CAL_RUNNING", 2, 2, B, RO, "A synthesizer calibration is running. "),
    Field("LOCK_LENGTH", 1, 1, O, RW, "Length of the lock window. ",
          "(0) 2 clock pre periods\n(1) 4 clock pre periods\n"),
    Field("LOCK_STATUS", 0, 0, B, RO, "The synthesizer is in lock. "),
    EndRegister(),

    Header("FSDIV", 0x02, 0x0961, "Frequency Synthesizer Frequency Division Control ", RW, R16),
    Field("FREQ (MHz)", 11, 0, U, RW, "Synthesizer frequency in MHz; in RX 1 MHz below the RF frequency. "),
    EndRegister(),

    Header("MDMCTRL", 0x03, 0x0040, "Modem Control ", RW, R16),
    Field("MODEM_OFFSET", 12, 7, U, RW, "Modem frequency offset. "),
    Field("MOD_DEV", 6, 0, U, RW, "Frequency deviation of the modulation, in steps of 3.9 kHz. "),
    EndRegister(),

    Header("AGCCTRL", 0x04, 0xF700, "AGC Control ", RW, R16),
    Field("VGA_GAIN", 15, 8, H, RW, "VGA gain: read the current gain, or the gain used when the override is on. "),
    Field("AGC_LOCKED", 3, 3, B, RO, "The AGC has locked its gain. "),
    Field("AGC_LOCK", 2, 2, B, RW, "Locks the AGC gain after a while. "),
    Field("AGC_SYNC_LOCK", 1, 1, B, RW, "Locks the AGC gain when the sync word is received. "),
    Field("VGA_GAIN_OE", 0, 0, B, RW, "Uses VGA_GAIN in place of the AGC's gain. "),
    EndRegister(),

    Header("FREND", 0x05, 0x000F, "Front End Control ", RW, R16),
    Field("PA_DIFF", 3, 3, O, RW, "Output stage of the PA. ", "(0) PA single-ended\n(1) PA differential\n"),
    Field("PA_LEVEL", 2, 0, O, RW, "Output power of the PA. ",
          "(0) PA level 0 (min)\n(1) PA level 1\n(2) PA level 2\n(3) PA level 3\n(4) PA level 4\n"
          "(5) PA level 5\n(6) PA level 6\n(7) PA level 7 (max)\n"),
    EndRegister(),

    Header("RSSI", 0x06, 0x7FF2, "RSSI Status and Control ", RW, R16),
    Field("RSSI_VAL", 15, 8, S, RO, "Received signal strength; the input power is about this value - 54 dBm. "),
    Field("RSSI_CS_THRES", 7, 2, S, RW, "Carrier sense threshold. "),
    Field("RSSI_FILT", 1, 0, O, RW, "Averaging of the RSSI value. ",
          "(0) 0 symbols (no filtering)\n(1) 1 symbol\n(2) 4 symbols\n(3) 8 symbols\n"),
    EndRegister(),

    Header("FREQEST", 0x07, 0x0000, "Received Frequency Offset Estimation ", STATUS, R16),
    Field("RX_FREQ_OFFSET", 15, 8, S, RO, "Frequency offset of the received signal, in steps of 5.2 kHz. "),
    EndRegister(),

    Header("IOCFG", 0x08, 0x17E0, "I/O Configuration ", RW, R16),
    Field("GIO6_CFG", 14, 9, O, RW, "Signal on the GIO6 pin. ", kGioSignals),
    Field("GIO1_CFG", 8, 3, O, RW, "Signal on the GIO1 pin. ", kGioSignals),
    Field("HSSD_SRC", 2, 0, O, RW, "Source of the high-speed serial data interface. ",
          "(0) Off\n(1) Output AGC status\n(2) Output ADC I/Q values\n(3) Output I/Q after downm. and ch.filt.\n"
          "(4) Output RX signal magn./freq.unfilt.\n(5) Output RX signal magn./freq.filt.\n"
          "(6) Output RSSI / RX freq.off.est.\n(7) Input DAC values\n"),
    EndRegister(),

    Header("FSMTC", 0x0B, 0x7A94, "Finite State Machine Time Constants ", RW, R16),
    Field("TC_RXON2AGCEN", 15, 13, O, RW, "Time from RX on to AGC enable. ", kUsecSteps),
    Field("TC_PAON2PASWITCH", 12, 10, U, RW, "Time from PA on to the PA switch. "),
    Field("TC_PAON2TX", 9, 6, U, RW, "Time from PA on to TX data. "),
    Field("TC_TXEND2SWITCH", 5, 3, U, RW, "Time from the end of TX data to the switch. "),
    Field("TC_TXEND2PAOFF", 2, 0, U, RW, "Time from the end of TX data to PA off. "),
    EndRegister(),

    Header("MANAND", 0x0D, 0xFFFF, "Manual AND Override ", RW, R16),
    VNT_QX6546_MANUAL_FIELDS("AND override"),
    EndRegister(),

    Header("FSMSTATE", 0x0E, 0x0000, "Finite State Machine Information and Breakpoint ", RW, R16),
    Field("FSM_STATE_BKPT", 12, 8, U, RW, "State the state machine stops in (0 = no breakpoint). "),
    Field("FSM_CUR_STATE", 4, 0, O, RO, "Current state of the radio's state machine. ", kFsmStates),
    EndRegister(),

    Header("ADCTST", 0x0F, 0x0000, "ADC Test ", STATUS, R16),
    Field("ADC_I", 14, 8, S, RO, "Current output of the ADC's I branch. "),
    Field("ADC_Q", 6, 0, S, RO, "Current output of the ADC's Q branch. "),
    EndRegister(),

    Header("RXBPFTST", 0x10, 0x0000, "Receiver Band-pass Filter Test ", RW, R16),
    Field("RXBPF_CAP_OE", 14, 14, B, RW, "Uses RXBPF_CAP_O in place of the calibrated capacitance. "),
    Field("RXBPF_CAP_O", 13, 7, U, RW, "Band-pass filter capacitance override. "),
    Field("RXBPF_CAP_RES", 6, 0, U, RO, "Band-pass filter capacitance found by the calibration. "),
    EndRegister(),

    Header("PAMTST", 0x11, 0x0803, "PA and Transmit Mixers Test ", RW, R16),
    Field("VC_IN_TEST_EN", 12, 12, O, RW, "Use of the VCO control node in test. ",
          "(0) Output VC node voltage\n(1) Control VC node voltage\n"),
    Field("ATESTMOD_PD", 11, 11, B, RW, "Powers down the analog test module. "),
    Field("ATESTMOD_MODE", 10, 8, O, RW, "Signal of the analog test module. ",
          "(0) Output 'I'+'Q' from RxMIX\n(1) Inputs 'I'+'Q' to BPF\n(2) Output 'I'+'Q' from VGA\n"
          "(3) Input 'I'+'Q' to ADC\n(4) Output 'I'+'Q' from LPF\n(5) Input 'I'+'Q' to TxMIX\n"
          "(6) Output 'P'+'N' from Presc.\n(7) Connect TX_IF to RX_IF\n"),
    Field("TXMIX_CAP_ARRAY", 6, 5, U, RW, "Capacitance of the transmit mixer's tank. "),
    Field("TXMIX_CURRENT", 4, 3, O, RW, "Transmit mixer current. ",
          "(0) 1.72 mA\n(1) 1.88 mA\n(2) 2.05 mA\n(3) 2.21 mA\n"),
    Field("PA_CURRENT", 2, 0, O, RW, "PA current adjustment. ",
          "(0) -3 current adjustment\n(1) -2 current adjustment\n(2) -1 current adjustment\n(3) normal settings\n"
          "(4) +1 current adjustment\n(5) +2 current adjustment\n(6) +3 current adjustment\n"
          "(7) +4 current adjustment\n"),
    EndRegister(),

    Header("LMTST", 0x12, 0x2B22, "LNA and Mixer Test ", RW, R16),
    Field("RXMIX_HGM", 13, 13, B, RW, "High-gain mode of the receive mixer. "),
    Field("RXMIX_TAIL", 12, 11, O, RW, "Receive mixer tail current. ", "(0) TBD\n(1) TBD\n(2) TBD\n(3) TBD\n"),
    Field("RXMIX_VCM", 10, 9, O, RW, "Receive mixer output common mode. ",
          "(0) 8 uA\n(1) 12 uA\n(2) 16 uA\n(3) 20 uA\n"),
    Field("RXMIX_CURRENT", 8, 7, O, RW, "Receive mixer current. ", "(0) 360 uA\n(1) 720 uA\n(2) 900 uA\n(3) 1260 uA\n"),
    Field("LNA_CAP_ARRAY", 6, 5, O, RW, "LNA tank capacitance. ",
          "(0) OFF\n(1) 0.1 pF (Nominal)\n(2) 0.2 pF\n(3) 0.3 pF\n"),
    Field("LNA_LOWGAIN", 4, 4, O, RW, "LNA gain mode. ", "(0) 19 dBm (Nominal)\n(1) 7 dBm\n"),
    Field("LNA_GAIN", 3, 2, O, RW, "LNA gain current. ", "(0) OFF\n(1) 100 uA\n(2) 300 uA (Nominal)\n(3) 1000 uA\n"),
    Field("LNA_CURRENT", 1, 0, O, RW, "LNA main current. ",
          "(0) 240 uA\n(1) 480 uA (Nominal)\n(2) 640 uA\n(3) 1280 uA\n"),
    EndRegister(),

    Header("MANOR", 0x13, 0x0000, "Manual OR Override ", RW, R16),
    VNT_QX6546_MANUAL_FIELDS("OR override"),
    EndRegister(),

    Header("MDMTST0", 0x14, 0x124B, "Modem Test 0 ", RW, R16),
    Field("TX_PRNG", 13, 13, B, RW, "Transmits the internal pseudo-random sequence in unbuffered TX. "),
    Field("TX_1MHZ_OFFSET_N", 12, 12, O, RW, "TX frequency offset against the synthesizer. ", "(0) 1 MHz\n(1) 0 MHz\n"),
    Field("INVERT_DATA", 11, 11, B, RW, "Inverts the data in TX and RX. "),
    Field("AFC_ADJUST_ON_PAKCET", 10, 10, O, RW, "Frequency tracking during a packet. ",
          "(0) Fast tracking\n(1) Slow tracking\n"),
    Field("AFC_SETTLING", 9, 8, O, RW, "Symbol pairs the frequency estimate settles over. ",
          "(0) 1 pair\n(1) 2 pairs\n(2) 4 pairs\n(3) 8 pairs\n"),
    Field("AFC_DELTA", 7, 0, U, RW, "Expected frequency step between symbols; set by the data rate. "),
    EndRegister(),

    Header("MDMTST1", 0x15, 0x004B, "Modem Test 1 ", RW, R16),
    Field("BSYNC_THRESHOLD", 7, 0, U, RW, "Bit synchronisation threshold; set by the data rate. "),
    EndRegister(),

    Header("DACTST", 0x16, 0x0000, "DAC Test ", RW, R16),
    Field("DAC_SRC", 14, 12, O, RW, "Source of the TX DACs. ",
          "(0) Normal operation\n(1) DAC_I_O + DAC_Q_O values override\n(2) From ADC\n"
          "(3) I/Q after dig.downm.+ch.filt.\n(4) Full-spectrum White noise\n(5) RX sign.magn./freq.filt.\n"
          "(6) RSSI/RX freq.off.est.\n(7) HSSD module\n"),
    Field("DAC_I_O", 11, 6, U, RW, "I-branch DAC override value. "),
    Field("DAC_Q_O", 5, 0, U, RW, "Q-branch DAC override value. "),
    EndRegister(),

    Header("AGCTST0", 0x17, 0x9110, "AGC Test 0 ", RW, R16),
    Field("AGC_SETTLE_BLANK_DN", 15, 13, O, RW, "Blanking after a gain step down. ", kBlanking),
    Field("AGC_WIN_SIZE", 12, 11, U, RW, "AGC window size. "),
    Field("AGC_SETTLE_PEAK", 10, 7, U, RW, "Settling time of the peak detector. "),
    Field("AGC_SETTLE_ADC", 6, 3, U, RW, "Settling time of the ADC. "),
    Field("AGC_ATTEMPTS", 2, 0, U, RW, "Number of AGC attempts. "),
    EndRegister(),

    Header("AGCTST1", 0x18, 0x4010, "AGC Test 1 ", RW, R16),
    Field("AGC_VAR_GAIN_SAT", 14, 14, O, RW, "Gain steps on saturation. ",
          "(0) -1/-3 gain steps\n(1) -3/-5 gain steps\n"),
    Field("AGC_SETTLE_BLANK_UP", 13, 11, O, RW, "Blanking after a gain step up. ", kBlanking),
    Field("PEAK_DET_CUR_BOOST", 10, 10, B, RW, "Doubles the peak detector current. "),
    Field("AGC_MULT_SLOW", 9, 6, U, RW, "Slow AGC multiplier. "),
    Field("AGC_SETTLE_FIXED", 5, 2, U, RW, "Settling time after a fixed gain step. "),
    Field("AGC_SETTLE_VAR", 1, 0, U, RW, "Settling time after a variable gain step. "),
    EndRegister(),

    Header("AGCTST2", 0x19, 0x0000, "AGC Test 2 ", RW, R16),
    Field("AGC_BACKEND_BLANKING", 13, 12, O, RW, "Blanking of the demodulator back end. ",
          "(0) Disable\n(1) Fixed/variable enable\n(2) Fixed/variable enable\n(3) Fixed/variable enable\n"),
    Field("AGC_ADJUST_M3DB", 11, 9, U, RW, "Adjustment of the -3 dB gain step. "),
    Field("AGC_ADJUST_M1DB", 8, 6, U, RW, "Adjustment of the -1 dB gain step. "),
    Field("AGC_ADJUST_P3DB", 5, 3, U, RW, "Adjustment of the +3 dB gain step. "),
    Field("AGC_ADJUST_P1DB", 2, 0, U, RW, "Adjustment of the +1 dB gain step. "),
    EndRegister(),

    Header("FSTST0", 0x1A, 0xA210, "Frequency Synthesizer Test 0 ", RW, R16),
    Field("RXMIXBUF_CUR", 15, 14, O, RW, "Current of the RX mixer buffer. ", kBufferCurrents),
    Field("TXMIXBUF_CUR", 13, 12, O, RW, "Current of the TX mixer buffer. ", kBufferCurrents),
    Field("VCO_ARRAY_SETTLE_LONG", 11, 11, B, RW, "Doubles the settling time of the VCO array calibration. "),
    Field("VCO_ARRAY_OE", 10, 10, B, RW, "Uses VCO_ARRAY_O in place of the calibrated array value. "),
    Field("VCO_ARRAY_O", 9, 5, U, RW, "VCO array override value. "),
    Field("VCO_ARRAY_RES", 4, 0, U, RO, "VCO array value found by the calibration. "),
    EndRegister(),

    Header("FSTST1", 0x1B, 0x1002, "Frequency Synthesizer Test 1 ", RW, R16),
    Field("RXBPF_LOCUR", 15, 15, O, RW, "Band-pass filter low current. ", "(0) 4 uA\n(1) 3 uA\n"),
    Field("RXBPF_MIDCUR", 14, 14, O, RW, "Band-pass filter middle current. ", "(0) 4 uA\n(1) 3.5 uA\n"),
    Field("VCO_CURRENT_REF", 13, 10, U, RW, "VCO reference current. "),
    Field("VCO_CURRENT_K", 9, 4, U, RW, "VCO current constant. "),
    Field("VC_DAC_EN", 3, 3, O, RW, "VCO control voltage source. ",
          "(0) Loop filter (closed loop PLL)\n(1) VC DAC  (open loop PLL)\n"),
    Field("VC_DAC_VAL", 2, 0, U, RW, "VC DAC value. "),
    EndRegister(),

    Header("FSTST2", 0x1C, 0x0620, "Frequency Synthesizer Test 2 ", RW, R16),
    Field("VCO_CURCAL_SPEED", 14, 13, O, RW, "Speed of the VCO current calibration. ",
          "(0) Normal\n(1) Double speed\n(2) Half speed\n(3) Undefined\n"),
    Field("VCO_CURRENT_OE", 12, 12, B, RW, "Uses VCO_CURRENT_O in place of the calibrated current. "),
    Field("VCO_CURRENT_O", 11, 6, U, RW, "VCO current override value. "),
    Field("VCO_CURRENT_RES", 5, 0, U, RO, "VCO current found by the calibration. "),
    EndRegister(),

    Header("FSTST3", 0x1D, 0x02DD, "Frequency Synthesizer Test 3 ", RW, R16),
    Field("CHP_TST_UP", 13, 13, B, RW, "Forces the charge pump up. "),
    Field("CHP_TST_DN", 12, 12, B, RW, "Forces the charge pump down. "),
    Field("CHP_DISABLE", 11, 11, B, RW, "Disables the charge pump. "),
    Field("PD_DELAY", 10, 10, O, RW, "Reset delay of the phase detector. ",
          "(0) Short reset delay\n(1) Long reset delay\n"),
    Field("CHP_STEP_PERIOD", 9, 8, O, RW, "Step period of the charge pump current calibration. ",
          "(0) 0.25 us\n(1) 0.5 us\n(2) 1 us\n(3) 4 us\n"),
    Field("STOP_CHP_CURRENT", 7, 4, U, RW, "Charge pump current at the end of the calibration. "),
    Field("START_CHP_CURRENT", 3, 0, U, RW, "Charge pump current at the start of the calibration. "),
    EndRegister(),

    Header("MANFIDL", 0x1E, 0x0000, "Manufacturer ID, Lower 16 Bit ", STATUS, R16),
    Field("PARTNUM[3:0]", 15, 12, U, RO, "Low four bits of the part number. "),
    Field("MANFID", 11, 0, U, RO, "Manufacturer code. "),
    EndRegister(),

    Header("MANFIDH", 0x1F, 0x0000, "Manufacturer ID, Upper 16 Bit ", STATUS, R16),
    Field("VERSION", 15, 12, U, RO, "Chip revision. "),
    Field("PARTNUM[15:4]", 11, 0, U, RO, "High twelve bits of the part number. "),
    EndRegister(),

    Header("GRMDM", 0x20, 0x0DF1, "Generic Radio Modem Control ", RW, R16),
    Field("SYNC_ERRBITS_ALLOWED", 14, 13, U, RW, "Bit errors accepted in the sync word. "),
    Field("PIN_MODE", 12, 11, O, RW, "Interface of the data pins. ",
          "(0) Generic Radio unbuffered mode\n(1) Generic Radio buffered mode\n(2) HSSD test mode\n(3) Unused\n"),
    Field("PACKET_MODE", 10, 10, B, RW, "Packet handling (preamble, sync word, CRC) by the chip. "),
    Field("PRE_BYTES", 9, 7, O, RW, "Preamble bytes sent before the sync word. ",
          "(0) 0 preamble bytes\n(1) 1 preamble bytes\n(2) 2 preamble bytes\n(3) 4 preamble bytes\n"
          "(4) 8 preamble bytes\n(5) 16 preamble bytes\n(6) 32 preamble bytes\n(7) Infinetily on\n"),
    Field("SYNC_WORD_SIZE", 6, 5, O, RW, "Bits of the sync word sent and searched. ",
          "(0) 8 MSB of SYNC_WORD\n(1) 16 MSB of SYNC_WORD\n(2) 24 MSB of SYNC_WORD\n(3) 32 MSB of SYNC_WORD\n"),
    Field("CRC_ON", 4, 4, B, RW, "Appends and checks a CRC-16 in packet mode. "),
    Field("DATA_FORMAT", 3, 2, O, RW, "Line coding of the data. ",
          "(0) NRZ format\n(1) Manchester\n(2) 8/10 Line Coding\n(3) Reserved\n"),
    Field("MODULATION_FORMAT", 1, 1, O, RW, "Modulation. ", "(0) (G)FSK\n(1) OOK\n"),
    Field("TX_GAUSSIAN_FILTER", 0, 0, B, RW, "Gaussian filtering of the TX data (GFSK). "),
    EndRegister(),

    Header("GRDEC", 0x21, 0x0000, "Generic Radio Decimation Control and Status ", RW, R16),
    Field("IND_SATURATION", 12, 12, B, RO, "The decimation filter saturated. "),
    Field("DEC_SHIFT", 11, 10, O, RW, "Decimation shifts. ",
          "(0) 0 decimation shifts\n(1) 1 decimation shifts\n(2) -2 decimation shifts\n(3) -1 decimation shifts\n"),
    Field("CHANNEL_DEC", 9, 8, O, RW, "Channel filter bandwidth. ",
          "(0) 1 MHz\n(1) 500 kHz\n(2) 250 kHz\n(3) 125 kHz\n"),
    Field("DEC_VAL", 7, 0, U, RW, "Decimation value; set by the data rate. "),
    EndRegister(),

    Header("PKTSTATUS", 0x22, 0x0000, "Packet Mode Status ", STATUS, R16),
    Field("SYNC_WORD_RECEIVED", 10, 10, B, RO, "A sync word has been received. "),
    Field("CRC_OK", 9, 9, B, RO, "The last packet's CRC was correct. "),
    EndRegister(),

    Header("INT", 0x23, 0x001E, "Interrupt Pin Configuration ", RW, R16),
    Field("PKT_POLARITY", 6, 6, O, RW, "Polarity of the packet signal. ", kPolarity),
    Field("FIFO_POLARITY", 5, 5, O, RW, "Polarity of the FIFO signal. ", kPolarity),
    Field("FIFO_THRESHOLD", 4, 0, U, RW, "FIFO fill in bytes that raises the FIFO signal. "),
    EndRegister(),

    Header("SYNCL", 0x2C, 0xDA26, "Sync Word, Lower 16 Bit ", RW, R16),
    Header("SYNCH", 0x2D, 0xD391, "Sync Word, Upper 16 Bit ", RW, R16),

    EndTable(),
};

// Counts rows, not registers: Header, Field and EndRegister rows are all in it, and so is the
// closing EndTable. FREQEST adds three rows and MANAND eighteen, as its macro expands to sixteen
// fields. The count is worked out from the array itself, so it follows when rows are added or
// removed. It has to stay in this file after the table, where the size of the array is known.
const std::size_t kRegisterTableRows = sizeof(kRegisterTable) / sizeof(kRegisterTable[0]);

} // namespace vnt::qx6546
