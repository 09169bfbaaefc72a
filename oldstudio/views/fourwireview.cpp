/*
 * Runs the settings form of three radio chips: it turns the user's entries into register values
 * and sends them to the chip. Controls are found by a number kept as their object name, and
 * DoDataExchange moves their contents to and from s_. Recalculate is the main path: form to s_, s_
 * to the document's config, then Calc, which fills the register image and passes adjusted settings
 * back to s_, config and form. Chip actions then give port jobs copies of the values they need.
 * The QX9356 and QX9361 share most stored settings, while the QX9383 has its own.
 */
#include "oldstudio/views/fourwireview.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <cstdio>

#include "framework/controls/uiclock.h"
#include "oldstudio/app/commands.h"
#include "oldstudio/app/vantrelapp.h"
#include "oldstudio/app/vantreldoc.h"
#include "oldstudio/bus/parallelport.h"
#include "oldstudio/bus/portjob.h"
#include "oldstudio/core/config.h"
#include "oldstudio/core/registerimage.h"
#include "oldstudio/core/stdiofile.h"
#include "oldstudio/views/ddx.h"
#include "oldstudio/views/formparts.h"
#include "platform/userdialogs.h"

namespace vnt::old {

namespace {

// Presets for an editable combo. DoDataExchange checks the entry against 4 to 20 MHz, not against
// this list.
const QStringList kCrystals{QStringLiteral("4.915200"), QStringLiteral("7.372800"),  QStringLiteral("9.830400"),
                            QStringLiteral("12.28800"), QStringLiteral("14.745600"), QStringLiteral("17.203200"),
                            QStringLiteral("19.660800")};
// The position in this list is what s_.spacing and the config keep, so moving or inserting an
// entry changes the meaning of stored settings.
const QStringList kSpacings{QStringLiteral("12.5 kHz selectivity"),
                            QStringLiteral("12.5 kHz sensitivity"),
                            QStringLiteral("25 kHz"),
                            QStringLiteral("50 kHz"),
                            QStringLiteral("100 kHz"),
                            QStringLiteral("150 kHz"),
                            QStringLiteral("200 kHz"),
                            QStringLiteral("500 kHz")};
// Stands in for kSpacings on the QX9361. The same field, s_.spacing, then holds a position from 0
// to 3 in this list and goes to a config entry of its own.
const QStringList kBandwidths{QStringLiteral("51.2 kHz "), QStringLiteral("102.4 kHz"), QStringLiteral("153.6 kHz"),
                              QStringLiteral("307.2 kHz")};
// On the transceivers the position is the mode number itself, so the order must agree with the kFw
// mode constants. The QX9383 shows entries 2 to 7, and its combo position is the mode less kFwTx.
const QStringList kModes{QStringLiteral("RX"),
                         QStringLiteral("RX Pseudo Random"),
                         QStringLiteral("TX"),
                         QStringLiteral("TX Pseudo Random"),
                         QStringLiteral("PD"),
                         QStringLiteral("XOSC core only"),
                         QStringLiteral("XOSC core and bias"),
                         QStringLiteral("XOSC core, bias and synth"),
                         QStringLiteral("Automatic power up sequence")};
// The QX9383 offers entries 0, 1, 4 and 5. The lockCombo tables in StoreFourWire and
// DoDataExchange depend on that choice and must change with it.
const QStringList kLocks{QStringLiteral("Continuous"),    QStringLiteral("Instant"),
                         QStringLiteral("Carrier Sense"), QStringLiteral("Data output"),
                         QStringLiteral("Disabled high"), QStringLiteral("Disabled low")};

constexpr const char* kMsgRxNotActive =
    "Rx frequency not activated.\nThe active frequency A or B\nmust correspond to the\nselected Mode.";
constexpr const char* kMsgTxNotActive =
    "Tx frequency not activated.\nThe active frequency A or B\nmust correspond to the\nselected Mode";
constexpr const char* kMsgVersion = "Chip version is incompatible with current Vantrel Studio version\nor the "
                                    "Evaluation Board is not properly connected.";

// A device other than kQX9361 and kQX9383 is treated as a QX9356.
FourWireChip ChipOf(int device)
{
    return device == kQX9361 ? FourWireChip::QX9361 : (device == kQX9383 ? FourWireChip::QX9383 : FourWireChip::QX9356);
}

// An explicit setVisible(false) makes Qt leave the child hidden when its form is shown later. The
// control still exists, so lookups by number and the data exchange go on working with it.
void Hide(QWidget* w)
{
    w->setVisible(false);
    w->setProperty("hiddenControl", true);
}

// The id names the label that shows the value. Calc writes the label's text and OnPrintSettings
// reads it back, so a printout shows the same figures as the form.
struct Part {
    int id;
    const char* name;
    const char* unit;
};
// The component lines of the settings printout, by group.
const Part kTransceiverMatch[] = {
    {1072, "C1", "pF"}, {1449, "R10", "Ohm"}, {1070, "C3", "pF"}, {1308, "L1", "nH"}, {1309, "L2", "nH"}};
const Part kTransceiverLc[] = {{1073, "C71", "pF"}, {1074, "C72", "pF"}, {1310, "L71", "nH"}};
// Some ids serve both chip families for different parts: 1308 is L1 in nH on a transceiver but R6
// in Ohm here. Name and unit must therefore come from the table of the current chip, not from the
// id.
const Part kTransmitterMatch[] = {
    {1072, "C1", "pF"}, {1071, "C2", "pF"}, {1070, "C3", "pF"}, {1308, "R6", "Ohm"}, {1309, "L2", "nH"}};
const Part kTransmitterLc[] = {{1073, "C71", "pF"}, {1310, "L71", "nH"}, {1447, "L72", "nH"}};
const Part kLoopFilter[] = {
    {1410, "R2", "k Ohm"}, {1411, "R3", "k Ohm"}, {1067, "C6", "nF"}, {1066, "C7", "pF"}, {1065, "C8", "pF"}};
// One help text and the id of the info button that opens it. The texts hold typographic quotes, so
// they have to be decoded as UTF-8.
struct Info {
    int id;
    const char* text;
};
const Info kTransceiverInfo[] = {
    {1179, "QX9356: Crystal frequency\nThe reference crystal frequency of your Development Kit Evaluation Module "
           "is\n14.7456 MHz. Changing the reference frequency shall not be done when using\nthis module. If you are "
           "using this program to generate configuration data\nfor your special application, the following frequencies "
           "will give you exact data rate:\n4.9152, 7.3728, 9.8304, 12.288, 14.7456, 17.2032, 19.6608 MHz. 14.7456 MHz "
           "is\nhowever recommended in order to get optimum performance. Please see AN417\nfor details."},
    {1180,
     "QX9356: Crystal Accuracy\nEnter the total crystal accuracy between 0 and 100 ppm, including initial\ntolerance, "
     "temperature stability, and ageing. If you are using a trimming\ncapacitor for the crystal oscillator, the "
     "initial tolerance will be zero.\nThe crystal stability has an influence on the maximum data rate and\nfrequency "
     "separation that can be used to stay in the pass-band of the\nprogrammable internal IF filter bandwidth."},
    {1181, "QX9356: RF frequency\nThere are two sets of frequency registers that can be programmed and either\nused "
           "for two TX channels, two RX channels, or one TX and one RX channel.\nQX9356 can operate at frequencies "
           "between 402 - 470 MHz and 804 - 940 MHz.\nYour Development Kit Evaluation Module is optimised for "
           "operation in the ISM band\nat 868 or 433 MHz. However, it is possible to use the test module for "
           "frequencies\noutside this ISM band with the restriction of the external components."},
    {1182,
     "QX9356: Frequency separation\nThe frequency separation dF can be between 0 and 108 kHz at 402 - 470\nMHz, and "
     "between 0 and 216 at 804 - 940 MHz. This is the difference\nbetween the frequency transmitted for a ‘0’ (F0) and "
     "a ‘1’ (F1). That\nmeans, F0 = Fc- dF/2 and F1= Fc+ dF/2, where Fc is the carrier frequency\nentered in the ‘RF "
     "frequency’ field. The total occupied signal\nbandwidth can be approximated by Carson’s rule: BW =  dF + 2 "
     "Fm,\nwhere Fm is the modulation frequency. Using NRZ coding the baud rate\nis equal to the bit rate. Using "
     "Manchester coding the modulation\nfrequency (in kHz) will be equal to the bit rate (in kbit/s) and the\nbaud "
     "rate is twice the bit rate.\n\nFor best performance set the separation equal to the baud rate in FSK mode."},
    {1183, "QX9356: Data rate\nThe data rate can be set between 1.8 and 153.6 kBaud. Using NRZ mode,\nthe data rate in "
           "kbits/s is equal to the Baud rate. Using Manchester\ncode, the Baud rate is twice the bit rate. The "
           "demodulator, data slicer\nand bit synchroniser is optimised according to the selected\ndata rate."},
    {1184,
     "QX9356: Data format\nQX9356 can be configured for three different data formats: Synchronous\n‘NRZ’, Synchronous "
     "‘Manchester’ or ‘Asynchronous UART’.  The data\nformats refer to the encoding used when modulating the signal, "
     "either\nNRZ (Non-Return-to-Zero) data or Manchester encoded data (also known\nas bi-phase-level) can be used. In "
     "the synchronous modes QX9356\nprovide the data clock at DCLK. \n\nWhen Manchester mode is selected, the output "
     "signal will be modulated\neven if no signal is connected to the DIO line. This is because of the\nManchester "
     "coding of the data is done by the QX9356. Therefore the DIO\nsignal should be NRZ coded even when Manchester "
     "mode is selected.\n\nThe selection between Fast and Accurate controls the settling time of\nthe averaging filter "
     "in the demodulator. Please see the data sheet for\ndetails."},
    {1185, "QX9356: RF output power\nThe output RF power can be set in 1 dB steps from -20 and up to 5\ndBm at 868 MHz "
           "and from -20 and up to 10 dBm at 433 MHz.\nCorresponding current consumption is shown in the status "
           "bar.\nPower in dBm is 10 log (P) where P is in mW.\n "},
    {1186, "QX9356: Channel spacing\nThe 6 dB IF bandwidth is programmable according to the wanted channel\nwidth. In "
           "narrow band applications the IF bandwidth is critical in order\nto get good adjacent channel rejection."},
    {1187,
     "QX9356: Modulation\nQX9356 can modulate FSK, GFSK or OOK/ASK. Using GFSK the data is shaped, using a "
     "Gaussian\nfilter before FSK modulation, in order to improve the occupied bandwidth. OOK is a type of\namplitude "
     "modulation used in digital systems where the RF carrier is turned on and off in\norder to modulate the "
     "data.\n\nIn a fractional-N synthesizer, spurious signals can occur at certain frequencies depending\non the "
     "division ratios in the PLL. To reduce the strength of these spurs the Dithering can\nbe enabled."},
    {1188,
     "QX9356: Lock\nThe synthesiser PLL lock indicator can be set in one of three modes: ‘Continuous’,\n‘instant’ or "
     "‘Disabled’.  Choosing ‘Continuous’ the lock indicator will monitor the PLL\nlock continuously also after an "
     "initial lock have occurred. Choosing the ‘Instant’ mode the\nLOCK pin will stay high after an initial lock has "
     "occurred, even if the PLL occasionally\nshould fall out of lock. If ‘Disabled’ is selected, the lock signal will "
     "be fixed to high or\nlow regardless of the PLL status. The LOCK pin can also be used Carrier Sense indicator "
     "or\nbe set to a fixed level. In synchronous mode the data in RX mode can be given on the LOCK\npin when Data "
     "output is selected. The default in asynchronous is to provide data output\non DCLK. "},
    {1189, "QX9356: Carrier sense\nThe carrier sense signal is based on the RSSI value and the programmable carrier "
           "sense\noffset. The Carrier sense signal is high as long as the RSSI is stronger than the given\nthreshold. "
           "The DCLK pin on QX9356 can be used to give an interrupt signal to the MCU when\nthe RSSI level exceeds the "
           "given threshold level. This function can be used to wake or\ninterrupt the MCU when a strong signal is "
           "received. The DCLK Squelch enables this feature.\nThe squelch feature must be disabled in TX mode in order "
           "to provide the clock signal on DCLK."},
    {1190, "QX9356: Mode\nQX9356 can be set in RX (receive), TX (transmit) or PD (power down) mode.  You can "
           "also\npower up selected parts of the chip; the crystal oscillator core, the bias module and "
           "the\nsynthesiser. These modes can be used to evaluate performance during a power up sequence.\n\nWhen "
           "Automatic power up sequence is selected, the QX9356 wakes up in RX mode and checks the\ncarrier sense "
           "signal.  The power up sequencing is initiated by a negative transition on\nPSEL. The  ‘wake up’ button "
           "sets PSEL low.  Please refer to the data sheet for further\ninformation on power-on sequencing.\n\nIf "
           "pseudo random sequence is selected, the DIO is XOR’ed with this predefined sequence both\nin TX and RX. "
           "BER can easily be found by having DIO low in TX and count the number of 1\nreceived on the DIO in RX and "
           "divide by 3. The ‘Start PN-9’ button toggle the DIO line to\nstart the PN-9 sequence in TX mode."},
    {1212,
     "QX9356: Match\nThe component reference numbers refer to the application circuit shown in the datasheet.\nUsing "
     "the specified component values will give an optimum match at the specified operating\nfrequency. Minor tuning of "
     "the component values may be necessary to compensate for layout\nparasitics\n\nThe matching components calculated "
     "in Vantrel Studio is valid only when external\nRX/TX-switch is used."},
    {1213, "QX9356: PLL loop filter\nThe component reference numbers refer to the application circuit shown in the "
           "datasheet.\nUsing the specified component values will give an optimum loop bandwidth for the "
           "selected\nsystem parameters.\n"},
    {1214, "QX9356: Diagnose\nBy enabling the diagnose feature, the average value of the\nRSSI, AFC and IF offset are "
           "calculated and updated each second.\nThe RSSI signal is given in dBm and the AFC and IF Offset are\ngiven "
           "in kHz. For optimum sensitivity the crystal loading, or\nthe RX frequency should be tuned until AFC "
           "indicates 0 kHz.\n"},
};
// The wideband chip shows the transceiver's texts under its own name, except for its bandwidth.
constexpr const char* kWidebandBandwidthInfo =
    "QX9361: Rx channel bandwidth\nThe 6 dB IF bandwidth is programmable according to the wanted channel\nwidth. In "
    "relaxed narrow band applications the IF bandwidth is critical in order\nto get good adjacent channel rejection.";
// The ids overlap with kTransceiverInfo but the topics are shifted: 1180 is the crystal accuracy
// there and the RF frequency here. A text can't be looked up by id without knowing the chip.
const Info kTransmitterInfo[] = {
    {1179, "QX9383: Crystal frequency\nThe reference crystal frequency of your Development Kit Evaluation Module "
           "is\n14.7456 MHz. Changing the reference frequency shall not be done when using\nthis module. If you are "
           "using this program to generate configuration data\nfor your special application, the following frequencies "
           "will give you exact data rate:\n4.9152, 7.3728, 9.8304, 12.288, 14.7456, 17.2032, 19.6608 MHz. 14.7456 "
           "MHz.\nThe crystal frequency selection can however be between 4 - 20 MHz."},
    {1180,
     "QX9383: RF frequecy\nThere are two sets of frequency registers that can be programmed for two TX "
     "channels.\nQX9383 can operate at frequencies between 402 - 470 MHz and 804 - 940 MHz.\nYour Development Kit "
     "Evaluation Module is optimised for operation in the ISM band\nat 868 or 433 MHz. However, it is possible to use "
     "the test module for frequencies\noutside this ISM band with the restriction of the external components."},
    {1181, "QX9383: Frequency separation\nThe frequency separation dF can be between 0 and 108 kHz at 402 - 470\nMHz, "
           "and between 0 and 216 at 804 - 940 MHz. This is the difference\nbetween the frequency transmitted for a "
           "‘0’ (F0) and a ‘1’ (F1). That\nmeans, F0 = Fc- dF/2 and F1= Fc+ dF/2, where Fc is the carrier "
           "frequency\nentered in the ‘RF frequency’ field. The total occupied signal\nbandwidth can be approximated "
           "by Carson’s rule: BW =  dF + 2 Fm,\nwhere Fm is the modulation frequency. Using NRZ coding the baud "
           "rate\nis equal to the bit rate. Using Manchester coding the modulation\nfrequency (in kHz) will be equal "
           "to the bit rate (in kbit/s) and the\nbaud rate is twice the bit rate."},
    {1182, "QX9383: Data rate\nThe data rate can be set between 1.8 and 153.6 kBaud. Using NRZ mode,\nthe data rate in "
           "kbits/s is equal to the Baud rate. Using Manchester\ncode, the Baud rate is twice the bit rate. The "
           "demodulator, data slicer\nand bit synchroniser is optimised according to the selected\ndata rate."},
    {1183, "QX9383 Data format\nQX9383 can be configured for three different data formats: Synchronous\n‘NRZ’, "
           "Synchronous ‘Manchester’ or ‘Asynchronous UART’.  The data\nformats refer to the encoding used when "
           "modulating the signal, either\nNRZ (Non-Return-to-Zero) data or Manchester encoded data (also known\nas "
           "bi-phase-level) can be used. In the synchronous modes QX9383\nprovide the data clock at DCLK. \n\nWhen "
           "Manchester mode is selected, the output signal will be modulated\neven if no signal is connected to the "
           "DIO line. This is because of the\nManchester coding of the data is done by the QX9383. Therefore the "
           "DIO\nsignal should be NRZ coded even when Manchester mode is selected."},
    {1184, "QX9383: RF Output Power\nThe output RF power can be set in 1 dB steps from -20 and up to 8\ndBm at 868 MHz "
           "and from -20 and up to 10 dBm at 433 MHz.\nCorresponding current consumption is shown in the status "
           "bar.\nPower in dBm is 10 log (P) where P is in mW.\n "},
    {1185,
     "QX9383: Modulation\nQX9383 can modulate FSK, GFSK or OOK/ASK. Using GFSK the data is shaped, using a "
     "Gaussian\nfilter before FSK modulation, in order to improve the occupied bandwidth. OOK is a type of\namplitude "
     "modulation used in digital systems where the RF carrier is turned on and off in\norder to modulate the "
     "data.\n\nIn a fractional-N synthesizer, spurious signals can occur at certain frequencies depending\non the "
     "division ratios in the PLL. To reduce the strength of these spurs the Dithering can\nbe enabled."},
    {1186, "QX9383: Lock\nThe synthesiser PLL lock indicator can be set in one of three modes: "
           "‘Continuous’,\n‘instant’ or ‘Disabled’.  Choosing ‘Continuous’ the lock indicator will monitor the "
           "PLL\nlock continuously also after an initial lock have occurred. Choosing the ‘Instant’ mode the\nLOCK pin "
           "will stay high after an initial lock has occurred, even if the PLL occasionally\nshould fall out of lock. "
           "If ‘Disabled’ is selected, the lock signal will be fixed to high or\nlow regardless of the PLL status."},
    {1187, "QX9383: Mode\nQX9356 can be set TX (transmit) or PD (power down) mode.  You can also\npower up selected "
           "parts of the chip; the crystal oscillator core, the bias module and the\nsynthesiser. The ‘Start PN-9’ "
           "button toggle the DIO line to start the PN-9 sequence\nin TX mode Pseudo Random mode. This mode can be "
           "used to measure the occupied bandwidth."},
    {1188,
     "QX9383: Match\nThe component reference numbers refer to the application circuit shown in the datasheet.\nUsing "
     "the specified component values will give an optimum match at the specified operating\nfrequency. Minor tuning of "
     "the component values may be necessary to compensate for layout\nparasitics."},
    {1189, "QX9383: PLL Loop filter\nThe component reference numbers refer to the application circuit shown in the "
           "datasheet.\nUsing the specified component values will give an optimum loop bandwidth for the "
           "selected\nsystem parameters.\n"},
};

// One register line; `word` is the mode the line is for (none on plain lines).
std::string Line(unsigned a, unsigned b, const char* word = nullptr)
{
    // The longest word passed in, "XOSC Core, Bias & Synth", has 23 characters and makes a line of
    // 31 for byte-sized values, well within the buffer.
    char buf[64];
    if (word)
        std::snprintf(buf, sizeof buf, "%02X\t\t%02X\t%s\n", a, b, word);
    else
        std::snprintf(buf, sizeof buf, "%02X\t\t%02X\n", a, b);
    return buf;
}

// Copies the registers out of the document's image. The result stands on its own, so a job can
// capture it and later changes to the image do not reach it.
FourWireRegs Image(const CRegister& image)
{
    FourWireRegs regs{};
    for (std::size_t i = 0; i < regs.size(); ++i)
        regs[i] = image.GetRegC(static_cast<int>(i));
    return regs;
}

} // namespace

// Gathers one chip's settings from the config's flat fields into the common structure.
// StoreFourWire is the counterpart: a field added to one must be added to the other, or it is lost
// on the next Recalculate, which stores s_ and loads it again.
FourWireSettings LoadFourWire(const CConfig& c, FourWireChip chip)
{
    FourWireSettings s;
    s.chip = chip;
    // The QX9383 keeps its lock and mode as combo positions in the config, so both are converted
    // to the common numbering here. Its spacing is not stored and keeps the structure's default.
    if (chip == FourWireChip::QX9383) {
        s.xtalMHz = c.qx9383XtalMHz, s.xtalExternal = c.qx9383XtalExternal, s.xtalPpm = c.qx9383XtalPpm;
        s.rfSelect = c.qx9383RfSelect, s.rfATx = c.qx9383RfATx, s.rfBTx = c.qx9383RfBTx;
        s.rfAMHz = c.qx9383RfAMHz, s.rfBMHz = c.qx9383RfBMHz, s.dataRateKBaud = c.qx9383DataRateKBaud;
        s.freqSepKHz = c.qx9383FreqSepKHz, s.carrierSenseOffsetDb = c.qx9383CarrierSenseOffsetDbm;
        s.dataFormat = c.qx9383DataFormat, s.dclkSquelch = c.qx9383DclkSquelch, s.dithering = c.qx9383Dithering;
        s.accurate = c.qx9383Accurate, s.lockIndicator = QX9383LockToFourWire(c.qx9383LockIndicator);
        s.mode = QX9383ModeToFourWire(c.qx9383OperatorMode), s.modulation = c.qx9383Modulation;
        s.outputPowerDbm = c.qx9383OutputPowerDbm;
        return s;
    }
    s.xtalMHz = c.qx9356XtalMHz, s.xtalExternal = c.qx9356XtalExternal, s.xtalPpm = c.qx9356XtalPpm;
    s.rfSelect = c.qx9356RfSelect, s.rfATx = c.qx9356RfATx, s.rfBTx = c.qx9356RfBTx;
    s.rfAMHz = c.qx9356RfAMHz, s.rfBMHz = c.qx9356RfBMHz, s.dataRateKBaud = c.qx9356DataRateKBaud;
    s.freqSepKHz = c.qx9356FreqSepKHz, s.carrierSenseOffsetDb = c.qx9356CarrierSenseOffsetDbm;
    s.dataFormat = c.qx9356DataFormat, s.dclkSquelch = c.qx9356DclkSquelch, s.dithering = c.qx9356Dithering;
    s.accurate = c.qx9356Accurate, s.lockIndicator = c.qx9356LockIndicator, s.mode = c.qx9356OperatorMode;
    s.modulation = c.qx9356Modulation, s.outputPowerDbm = c.qx9356OutputPowerDbm;
    // The one field in which the two transceivers differ. The rest comes from the QX9356 fields
    // for both, so a change made on one form also shows up on the other.
    s.spacing = chip == FourWireChip::QX9361 ? c.qx9361RxBandwidth : c.qx9356ChannelSpacing;
    return s;
}

void StoreFourWire(const FourWireSettings& s, CConfig& c)
{
    if (s.chip == FourWireChip::QX9383) {
        // Maps a common lock number to its position in the QX9383's four-entry combo: 4 becomes 2
        // and 5 becomes 3. Numbers 2 and 3 have no entry there and fall back to 0, Continuous. The
        // clamp below keeps the index inside the table.
        constexpr int lockCombo[6] = {0, 1, 0, 0, 2, 3};
        c.qx9383XtalMHz = s.xtalMHz, c.qx9383XtalExternal = s.xtalExternal, c.qx9383XtalPpm = s.xtalPpm;
        c.qx9383RfSelect = s.rfSelect, c.qx9383RfATx = s.rfATx, c.qx9383RfBTx = s.rfBTx;
        c.qx9383RfAMHz = s.rfAMHz, c.qx9383RfBMHz = s.rfBMHz, c.qx9383DataRateKBaud = s.dataRateKBaud;
        c.qx9383FreqSepKHz = s.freqSepKHz, c.qx9383CarrierSenseOffsetDbm = s.carrierSenseOffsetDb;
        c.qx9383DataFormat = s.dataFormat, c.qx9383DclkSquelch = s.dclkSquelch, c.qx9383Dithering = s.dithering;
        c.qx9383Accurate = s.accurate, c.qx9383LockIndicator = lockCombo[std::clamp(s.lockIndicator, 0, 5)];
        // Receive modes lie below kFwTx and would give a negative position, so they are stored as
        // 0, which is TX.
        c.qx9383OperatorMode = std::max(0, s.mode - kFwTx), c.qx9383Modulation = s.modulation;
        c.qx9383OutputPowerDbm = s.outputPowerDbm;
        return;
    }
    c.qx9356XtalMHz = s.xtalMHz, c.qx9356XtalExternal = s.xtalExternal, c.qx9356XtalPpm = s.xtalPpm;
    c.qx9356RfSelect = s.rfSelect, c.qx9356RfATx = s.rfATx, c.qx9356RfBTx = s.rfBTx;
    c.qx9356RfAMHz = s.rfAMHz, c.qx9356RfBMHz = s.rfBMHz, c.qx9356DataRateKBaud = s.dataRateKBaud;
    c.qx9356FreqSepKHz = s.freqSepKHz, c.qx9356CarrierSenseOffsetDbm = s.carrierSenseOffsetDb;
    c.qx9356DataFormat = s.dataFormat, c.qx9356DclkSquelch = s.dclkSquelch, c.qx9356Dithering = s.dithering;
    c.qx9356Accurate = s.accurate, c.qx9356LockIndicator = s.lockIndicator, c.qx9356OperatorMode = s.mode;
    c.qx9356Modulation = s.modulation, c.qx9356OutputPowerDbm = s.outputPowerDbm;
    (s.chip == FourWireChip::QX9361 ? c.qx9361RxBandwidth : c.qx9356ChannelSpacing) = s.spacing;
}

std::string FourWireRegisterText(const FourWireSettings& s, const FourWireRegs& regs)
{
    std::string out = "\nRegister:\tData:\tmode:\n";
    auto plain = [&](unsigned a) { out += Line(a, regs[a]); };
    // Register 0 depends on the mode, so its lines are computed for one mode after another instead
    // of being taken from regs, which holds a single value.
    auto main = [&](const char* word, int mode, int sel) { out += Line(0, FourWireMain(s.chip, mode, sel), word); };
    if (s.chip == FourWireChip::QX9383) {
        main("TX A", kFwTx, 0);
        main("TX B", kFwTx, 1);
    } else {
        // The direction of frequency A decides which channel each line uses. If A is a transmit
        // frequency, RX is computed for channel 1 (B) and TX for channel 0 (A); otherwise the
        // other way round.
        const int rxChannel = s.rfATx ? 1 : 0;
        main("RX", kFwRx, rxChannel);
        main("TX", kFwTx, 1 - rxChannel);
    }
    main("PD", kFwPowerDown, 0);
    main("XOSC Core Only", kFwXoscCore, 0);
    main("XOSC Core & Bias", kFwXoscBias, 0);
    main("XOSC Core, Bias & Synth", kFwXoscSynth, 0);
    if (s.chip == FourWireChip::QX9383) {
        // The QX9383 listing leaves gaps: 0x03, 0x0F to 0x14, 0x16 and 0x1D to 0x1F are not
        // printed.
        for (unsigned a : {0x01u, 0x02u})
            plain(a);
        for (unsigned a = 0x04; a <= 0x0E; ++a)
            plain(a);
        plain(0x15);
        for (unsigned a = 0x17; a <= 0x1C; ++a)
            plain(a);
        plain(0x20);
        return out;
    }
    // Register 1 also depends on the mode. A copy is switched to TX and then to RX, so both values
    // can be worked out while the caller's settings stay as they are.
    FourWireSettings t = s;
    t.mode = kFwTx;
    out += Line(1, FourWireInterface(t), "TX");
    t.mode = kFwRx;
    out += Line(1, FourWireInterface(t), "RX");
    // The bounds here are decimal while the output is hex: 2 to 22 prints as 02 to 16, and the
    // last loop's 24 to 32 as 18 to 20.
    for (unsigned a = 2; a <= 22; ++a)
        plain(a);
    // Register 23 (0x17) gets a line for each direction, both with the value in regs.
    out += Line(23, regs[23], "TX");
    out += Line(23, regs[23], "RX");
    for (unsigned a = 24; a <= 32; ++a)
        plain(a);
    return out;
}

// status holds the readings from 0x40 on, so status[6] is register 0x46. Its top three bits are
// the version: a reading of 0x5A prints as 2. afc and gauss come in separately because OnStatus
// reads those two registers again after the block.
std::string FourWireStatusText(FourWireChip chip, const std::uint8_t (&status)[12], std::uint8_t afc,
                               std::uint8_t gauss)
{
    static const char* const kBits[8] = {"DIO",          "DCLK",      "LOCK",        "CARRER SENSE", "LOCK_CONTINOUS",
                                         "LOCK_INSTANT", "SEQ_ERROR", "CAL_COMPLETE"};
    const char* name = chip == FourWireChip::QX9361 ? "QX9361" : (chip == FourWireChip::QX9383 ? "QX9383" : "QX9356");
    char buf[96];
    std::snprintf(buf, sizeof buf, "Status from %s version: %i\n\nValue\tRegister/Bit\n\n%02X\tSTATUS\n", name,
                  status[6] >> 5, status[0]);
    std::string out = buf;
    for (int bit = 7; bit >= 0; --bit) {
        // SEQ_ERROR and CARRER SENSE are left out for the QX9383. The bit numbers of the other
        // lines do not close up.
        if (chip == FourWireChip::QX9383 && (bit == 6 || bit == 3))
            continue;
        std::snprintf(buf, sizeof buf, "%01X\tSTATUS[%d] / %s\n", (status[0] >> bit) & 1, bit, kBits[bit]);
        out += buf;
    }
    // The transmitter's text ends here, so the caller may leave afc and gauss at 0 for it.
    if (chip == FourWireChip::QX9383)
        return out;
    // The signal strength prints as an unsigned byte, the other two as signed ones: an afc of 0xFE
    // shows as -2.
    std::snprintf(buf, sizeof buf, "%i\tRSS\n%i\tAFC\n%i\tGAUSS_FILTER\n", status[2], static_cast<std::int8_t>(afc),
                  static_cast<std::int8_t>(gauss));
    return out + buf;
}

CFourWireView::CFourWireView(CVantrelDoc* doc, int device, QWidget* parent)
    : CVantrelView(doc, device, ViewKind::Normal, parent)
{
    // Set before the rest, because the layout below, AddInfoButtons and each later load of the
    // settings go by this value.
    s_.chip = ChipOf(device);
    const bool tx383 = s_.chip == FourWireChip::QX9383;
    const bool wide = s_.chip == FourWireChip::QX9361;
    QVBoxLayout* top = FormLayout(this);

    auto* sysBox = new QGroupBox(QStringLiteral("System parameters"), this);
    auto* g = new QGridLayout(sysBox);
    int row = 0;
    AddCombo(g, row++, QStringLiteral("Crystal frequency"), 1198, kCrystals, true);
    AddRadios(sysBox, g, row++, QStringLiteral("Crystal"), {{1400, "Int"}, {1401, "Ext"}});
    AddEdit(g, row++, QStringLiteral("Crystal accuracy"), 1191, QStringLiteral("ppm"));
    AddEdit(g, row++, QStringLiteral("RF frequency A"), 1192, QStringLiteral("MHz"));
    AddRadios(sysBox, g, row++, QStringLiteral("A"), {{1396, "Rx"}, {1397, "Tx"}});
    AddEdit(g, row++, QStringLiteral("RF frequency B"), 1193, QStringLiteral("MHz"));
    AddRadios(sysBox, g, row++, QStringLiteral("B"), {{1398, "Rx"}, {1399, "Tx"}});
    AddRadios(sysBox, g, row++, QStringLiteral("Active frequency"), {{1249, "A"}, {1250, "B"}});
    AddEdit(g, row++, QStringLiteral("Data rate"), 1195, QStringLiteral("kBaud"));
    AddEdit(g, row++, QStringLiteral("Frequency separation"), 1194, QStringLiteral("kHz"));
    AddCombo(g, row++, QStringLiteral("Data format"), 1199,
             {QStringLiteral("NRZ"), QStringLiteral("Manchester"), QStringLiteral("UART")});
    AddRadios(sysBox, g, row++, QStringLiteral("Settling"), {{1273, "Fast"}, {1274, "Accurate"}});
    AddEdit(g, row++, QStringLiteral("RF output power"), 1196, QStringLiteral("dBm"));
    // One of the two combos exists, under its own id, and feeds the same field. DoDataExchange has
    // to pick the id by the same test.
    if (wide)
        AddCombo(g, row++, QStringLiteral("Rx channel Bandwidth"), 1448, kBandwidths);
    else
        AddCombo(g, row++, QStringLiteral("Channel spacing"), 1200, kSpacings);
    AddCombo(g, row++, QStringLiteral("Modulation"), 1201,
             {QStringLiteral("FSK"), QStringLiteral("GFSK"), QStringLiteral("OOK/ASK")});
    // With four entries the position no longer equals the lock number. DoDataExchange translates
    // it in both directions.
    AddCombo(g, row++, QStringLiteral("Lock"), 1158,
             tx383 ? QStringList{kLocks[0], kLocks[1], kLocks[4], kLocks[5]} : kLocks);
    AddEdit(g, row++, QStringLiteral("Carrier sense offset"), 1197, QStringLiteral("dB"));
    auto* squelch = new QCheckBox(QStringLiteral("DCLK Squelch"), sysBox);
    squelch->setObjectName(QStringLiteral("1205"));
    g->addWidget(squelch, row++, 1);
    // mid(2, 6) keeps "TX" up to "XOSC core, bias and synth", dropping the two receive modes and
    // the automatic power up.
    AddCombo(g, row++, QStringLiteral("Mode"), 1020, tx383 ? kModes.mid(2, 6) : kModes);
    if (tx383) {
        // This box exists on the QX9383 form alone, so code that looks up 1204 must allow for its
        // absence on the other two.
        auto* dither = new QCheckBox(QStringLiteral("Dithering"), sysBox);
        dither->setObjectName(QStringLiteral("1204"));
        g->addWidget(dither, row++, 1);
        // The transmitter has no receiver: its receive-side controls are kept but not shown.
        for (int id : {1191, 1197, 1396, 1397, 1398, 1399, 1273, 1274, 1205, 1200})
            if (QWidget* w = findChild<QWidget*>(QString::number(id)))
                Hide(w);
    }
    top->addWidget(sysBox);

    auto* boardBox = new QGroupBox(QStringLiteral("Board Control"), this);
    auto* bl = new QHBoxLayout(boardBox);
    QPushButton* reset = AddButton(boardBox, 1216, QStringLiteral("&Reset"));
    QPushButton* cal = AddButton(boardBox, 1215, QStringLiteral("&Calibrate"));
    QPushButton* status = AddButton(boardBox, 1405, QStringLiteral("&Diagnose"));
    QPushButton* start = AddButton(boardBox, 1404, QStringLiteral("Start mode"));
    QPushButton* read = AddButton(boardBox, 1409, QStringLiteral("R&ead"));
    // EnableStart switches this button on later, when the mode has something to start.
    start->setEnabled(false);
    read->setEnabled(false);
    for (QPushButton* b : {reset, cal, status, start, read})
        bl->addWidget(b);
    bl->addStretch();
    top->addWidget(boardBox);

    auto* partsBox = new QGroupBox(QStringLiteral("Component values"), this);
    auto* pg = new QGridLayout(partsBox);
    int prow = 0;
    auto addPart = [&](const Part& p) {
        AddStatic(pg, prow++, QString::fromLatin1(p.name), p.id, QString::fromLatin1(p.unit));
    };
    // The two arrays differ in length and so in type. The conversion to spans gives both branches
    // of the ?: one common type.
    for (const Part& p : tx383 ? std::span<const Part>(kTransmitterMatch) : std::span<const Part>(kTransceiverMatch))
        addPart(p);
    for (const Part& p : tx383 ? std::span<const Part>(kTransmitterLc) : std::span<const Part>(kTransceiverLc))
        addPart(p);
    if (!tx383)
        addPart({1450, "L70", "nH"});
    for (const Part& p : kLoopFilter)
        addPart(p);
    if (!tx383) {
        auto* unit = new QLabel(QStringLiteral("nH"), partsBox);
        unit->setObjectName(QStringLiteral("1451"));
        pg->addWidget(unit, prow++, 2);
    } else {
        // Fixed texts for parts of the transmitter circuit. They have to be set after addPart has
        // made the labels. Calc replaces a label's text when the calculation returns its id and
        // leaves the others alone.
        Ctrl<QLabel>(this, 1071)->setText(QStringLiteral("N.A"));
        Ctrl<QLabel>(this, 1308)->setText(QStringLiteral("82"));
        Hide(Ctrl<QLabel>(this, 1072));
    }
    top->addWidget(partsBox);

    // On the QX9383 neither the diagnose box nor the timer is made, so timer_ must not be used for
    // that chip. Its one user, OnDiagnoseEnable, is reached through the check box created here.
    if (!tx383) {
        auto* diagBox = new QGroupBox(QStringLiteral("Diagnose"), this);
        auto* dg = new QGridLayout(diagBox);
        auto* enable = new QCheckBox(QStringLiteral("Enable"), diagBox);
        enable->setObjectName(QStringLiteral("1206"));
        dg->addWidget(enable, 0, 1);
        for (QLineEdit* e : {AddEdit(dg, 1, QStringLiteral("RSSI"), 1406, QStringLiteral("dBm")),
                             AddEdit(dg, 2, QStringLiteral("AFC"), 1407, QStringLiteral("kHz")),
                             AddEdit(dg, 3, QStringLiteral("IF offset"), 1408, QStringLiteral("kHz"))})
            e->setReadOnly(true);
        top->addWidget(diagBox);
        // Qt sends clicked for a user's click but not for setChecked, so filling the form from
        // code does not start or stop the timer.
        connect(enable, &QCheckBox::clicked, this, &CFourWireView::OnDiagnoseEnable);
        timer_ = vnt::ui::Clock::Current().MakeTimer();
        timer_->timeout = [this] { OnDiagnoseTimer(); };
    }
    top->addStretch();
    AddInfoButtons(sysBox);

    connect(reset, &QPushButton::clicked, this, &CFourWireView::OnResetChip);
    connect(cal, &QPushButton::clicked, this, &CFourWireView::OnCalibrate);
    connect(status, &QPushButton::clicked, this, &CFourWireView::OnStatus);
    connect(start, &QPushButton::clicked, this, &CFourWireView::OnStartMode);
    connect(Ctrl<QComboBox>(this, 1020), &QComboBox::activated, this, &CFourWireView::OnModeChanged);
    // Qt sends activated when the user picks an entry, not when code sets the index. The
    // UpdateData(false) at the end of a calculation therefore does not start another one. An id
    // without a control on this chip's form, such as 1448 on the QX9356, is skipped.
    for (int id : {1199, 1200, 1448, 1201, 1158})
        if (auto* c = Ctrl<QComboBox>(this, id))
            connect(c, &QComboBox::activated, this, [this] { Recalculate(); });
    for (int id : {1204, 1205, 1400, 1401, 1249, 1250, 1396, 1397, 1398, 1399, 1273, 1274})
        if (auto* b = Ctrl<QAbstractButton>(this, id))
            connect(b, &QAbstractButton::clicked, this, [this] { Recalculate(); });
    // Qt sends editingFinished on Return or when the field loses focus, so the crystal is taken
    // over when the entry is complete, not at each keystroke.
    connect(Ctrl<QLineEdit>(this, 1198), &QLineEdit::editingFinished, this, &CFourWireView::OnCrystalKillFocus);
}

CFourWireView::~CFourWireView() = default;

void CFourWireView::AddInfoButtons(QWidget* box)
{
    // Rows of a few buttons: the transceivers' fifteen in one row would make the form wider than
    // the window.
    constexpr int kPerRow = 5;
    auto* strip = new QGridLayout;
    // The cast relies on the constructor having given the box a grid layout. Row 99 lies below the
    // at most 20 rows filled there, so the strip stays at the bottom when rows are added.
    static_cast<QGridLayout*>(box->layout())->addLayout(strip, 99, 0, 1, 4);
    int placed = 0;
    // Returns the button so that the caller can hide it. The click handler holds its own copy of
    // the text, since the argument is gone by the time of the click. The eighth button, placed =
    // 7, goes to row 1, column 2.
    auto add = [&](int id, const QString& text) {
        QPushButton* b = AddButton(box, id, QStringLiteral("info"));
        strip->addWidget(b, placed / kPerRow, placed % kPerRow);
        ++placed;
        connect(b, &QPushButton::clicked, this, [this, text] { ShowInfo(this, text); });
        return b;
    };
    if (s_.chip == FourWireChip::QX9383) {
        for (const Info& i : kTransmitterInfo)
            add(i.id, QString::fromUtf8(i.text));
        // These three ids have no text for the transmitter. Their buttons are made so that they
        // can be found by number, but stay hidden.
        for (int id : {1190, 1212, 1213})
            Hide(add(id, QString()));
        return;
    }
    for (const Info& i : kTransceiverInfo) {
        QString text = QString::fromUtf8(i.text);
        // The channel text is swapped whole, since the name is not all that differs. In the
        // others, each mention of the chip is renamed. Both branches work on this local copy and
        // leave the table unchanged.
        if (s_.chip == FourWireChip::QX9361)
            text = i.id == 1186 ? QString::fromUtf8(kWidebandBandwidthInfo)
                                : text.replace(QStringLiteral("QX9356"), QStringLiteral("QX9361"));
        add(i.id, text);
    }
}

const char* CFourWireView::Name() const
{
    return s_.chip == FourWireChip::QX9361 ? "QX9361" : (s_.chip == FourWireChip::QX9383 ? "QX9383" : "QX9356");
}

// Must list the same commands as OnCommand: an id present in just one of the two would be
// announced but not carried out, or the reverse.
bool CFourWireView::HandlesCommand(int id) const
{
    switch (id) {
    case ID_UPDATE_DEVICE:
    case ID_RECALCULATE:
    case ID_RESET_SETTINGS:
    case ID_PRINT_SETTINGS:
    case ID_PRINT_REGISTERS: return true;
    default: return false;
    }
}

// Returns true for a command this view has carried out and false for the rest.
bool CFourWireView::OnCommand(int id)
{
    switch (id) {
    case ID_UPDATE_DEVICE: OnUpdateDevice(); return true;
    case ID_RECALCULATE: Recalculate(); return true;
    case ID_RESET_SETTINGS: ResetSettings(this, vnt::ui::MB_ICONQUESTION); return true;
    case ID_PRINT_SETTINGS: OnPrintSettings(); return true;
    case ID_PRINT_REGISTERS: OnPrintRegisters(); return true;
    default: return false;
    }
}

// Claims no command, so this view sets no menu or button state of its own.
bool CFourWireView::OnUpdateCommand(CCmdUI& ui)
{
    (void)ui;
    return false;
}

void CFourWireView::OnInitialUpdate()
{
    CVantrelView::OnInitialUpdate();
    Ctrl<QLineEdit>(this, 1191)->setFocus();
    GetDocument()->SetCalculated(true);
    FirstCalculation(this);
    // Comes last because it reads s_.mode, which has to be settled by then.
    EnableStart();
}

// Builds s_ anew from the config, keeping the chip, and shows it. What is in s_ but not yet in the
// config is lost here, which is why Recalculate stores before it updates the views.
void CFourWireView::OnUpdate(CVantrelView*)
{
    s_ = LoadFourWire(*GetDocument()->m_pConfig, s_.chip);
    UpdateData(false);
}

// Works in both directions: with m_bSaveAndValidate set, the controls are read into s_ and
// checked, otherwise s_ is written to the controls. Each range check follows the transfer of its
// own field, so it tests the fresh value.
void CFourWireView::DoDataExchange(CDataExchange& dx)
{
    const bool tx383 = s_.chip == FourWireChip::QX9383;
    if (!dx.m_bSaveAndValidate) {
        // The combo positions must be ready before the transfers below show them. Reading the form
        // goes the other way round: positions are transferred first and turned into mode and lock
        // numbers at the end.
        modeCombo_ = tx383 ? std::max(0, s_.mode - kFwTx) : s_.mode;
        constexpr int lockCombo[6] = {0, 1, 0, 0, 2, 3};
        // The same table as in StoreFourWire; the two must agree, or the form would show another
        // lock setting than the config keeps.
        lockCombo_ = tx383 ? lockCombo[std::clamp(s_.lockIndicator, 0, 5)] : s_.lockIndicator;
    }
    DDX_CrystalFrequency(&dx, 1198, s_.xtalMHz);
    DDV_MinMaxDouble(&dx, s_.xtalMHz, 4, 20);
    DDX_Radio(&dx, 1400, s_.xtalExternal);
    DDX_CrystalAccuracy(&dx, 1191, s_.xtalPpm);
    DDV_MinMaxDouble(&dx, s_.xtalPpm, 0, 100);
    // A radio group goes by its first button, and the value is the position of the checked one:
    // rfSelect is 0 for A and 1 for B, rfATx and rfBTx are 0 for Rx and 1 for Tx.
    DDX_Radio(&dx, 1249, s_.rfSelect);
    DDX_Radio(&dx, 1396, s_.rfATx);
    DDX_Radio(&dx, 1398, s_.rfBTx);
    // The QX9383 form has a hidden channel spacing combo, but it takes no part in the exchange, so
    // s_.spacing is left alone.
    if (!tx383)
        DDX_CBIndex(&dx, s_.chip == FourWireChip::QX9361 ? 1448 : 1200, s_.spacing);
    DDX_CBIndex(&dx, 1199, s_.dataFormat);
    DDX_Check(&dx, 1205, s_.dclkSquelch);
    // The transceiver forms have no such box. There, s_.dithering keeps the value loaded from the
    // config.
    if (tx383)
        DDX_Check(&dx, 1204, s_.dithering);
    DDX_Radio(&dx, 1273, s_.accurate);
    DDX_CBIndex(&dx, 1158, lockCombo_);
    DDX_CBIndex(&dx, 1020, modeCombo_);
    DDX_CBIndex(&dx, 1201, s_.modulation);
    if (!tx383)
        DDX_Check(&dx, 1206, diagnose_);
    DDX_RFFrequency(&dx, 1192, s_.rfAMHz);
    DDV_RFFrequencyBands(&dx, s_.rfAMHz);
    DDX_RFFrequency(&dx, 1193, s_.rfBMHz);
    DDV_RFFrequencyBands(&dx, s_.rfBMHz);
    DDX_DataRate(&dx, 1195, s_.dataRateKBaud);
    DDV_MinMaxDouble(&dx, s_.dataRateKBaud, 1.8, 153.6);
    DDX_FrequencySeparationFine(&dx, 1194, s_.freqSepKHz);
    DDV_MinMaxDouble(&dx, s_.freqSepKHz, 0, 216);
    // The carrier sense offset goes through the same transfer routine as the output power, but has
    // a range of its own, -6 to 28 dB.
    DDX_OutputPower(&dx, 1197, s_.carrierSenseOffsetDb);
    DDV_MinMaxDouble(&dx, s_.carrierSenseOffsetDb, -6, 28);
    DDX_OutputPower(&dx, 1196, s_.outputPowerDbm);
    DDV_MinMaxDouble(&dx, s_.outputPowerDbm, -20, 10);
    if (dx.m_bSaveAndValidate) {
        s_.mode = tx383 ? QX9383ModeToFourWire(modeCombo_) : modeCombo_;
        s_.lockIndicator = tx383 ? QX9383LockToFourWire(lockCombo_) : lockCombo_;
    }
}

// Takes over the form and brings the config, the other views, the registers and the form itself up
// to date. A successful pass marks the document as modified even if no value has changed.
void CFourWireView::Recalculate()
{
    // busy_ is tested first, so a call arriving in the middle of a pass returns before UpdateData
    // can overwrite s_ under the running calculation. Entries that fail validation end the pass
    // with config and registers untouched.
    if (busy_ || !UpdateData(true))
        return;
    busy_ = true;
    CVantrelDoc* doc = GetDocument();
    // Has to come before UpdateAllViews: this view's OnUpdate reloads s_ from the config and would
    // otherwise bring back the old settings.
    StoreFourWire(s_, *doc->m_pConfig);
    doc->SetCalculated(true);
    doc->UpdateAllViews(nullptr);
    doc->SetModifiedFlag(true);
    Calc();
    busy_ = false;
}

// Computes the registers from s_ and hands out the results. It does not read the form first, so s_
// must already be current.
void CFourWireView::Calc()
{
    CVantrelDoc* doc = GetDocument();
    CRegister& image = *doc->m_pRegister;
    FourWireRegs regs = Image(image);
    // regs goes in with the image's present contents and comes back changed. The last current
    // figure goes in too and is replaced further down by the new one.
    const FourWireOutcome out = CalcFourWire(s_, regs, currentConsumptionMa);
    for (std::size_t i = 0; i < regs.size(); ++i)
        image.SetRegC(static_cast<int>(i), regs[i]);
    // The calculation may return settings other than those it was given, so they replace s_ and go
    // to both config and form. Without this step the form could show values that do not match the
    // registers.
    s_ = out.settings;
    StoreFourWire(s_, *doc->m_pConfig);
    UpdateData(false);
    // Ids that this chip's form does not have are passed over.
    for (const auto& [id, on] : out.enable)
        if (QWidget* w = findChild<QWidget*>(QString::number(id)))
            w->setEnabled(on);
    for (const FourWireComponent& c : out.components)
        if (auto* l = Ctrl<QLabel>(this, c.id))
            l->setText(QString::fromStdString(c.text));
    currentConsumptionMa = out.currentMa;
    // The calculation's warnings carry the exclamation icon; the crystal's spurious message none.
    for (const std::string& m : out.messages)
        vnt::ui::MessageBox(this, QString::fromStdString(m), CVantrelApp::Title(),
                            m == kMsgFourWireSpurious ? vnt::ui::MB_OK : vnt::ui::MB_OK | vnt::ui::MB_ICONWARNING);
}

// Sends the whole image to the chip. On a transceiver, a mode that contradicts the active
// frequency's direction stops the update before anything is written. The QX9383 is exempt, since
// it only transmits.
void CFourWireView::OnUpdateDevice()
{
    Recalculate();
    const bool tx383 = s_.chip == FourWireChip::QX9383;
    if (!tx383) {
        // With rfSelect = 1 the direction of B counts, otherwise that of A. If B is active and set
        // to Tx, mode RX brings up the first message. Power down and the crystal oscillator modes
        // pass with either direction.
        const bool activeTx = (s_.rfSelect == 1 ? s_.rfBTx : s_.rfATx) != 0;
        if ((s_.mode == kFwRx || s_.mode == kFwRxPn9) && activeTx) {
            vnt::ui::MessageBox(this, QString::fromLatin1(kMsgRxNotActive), CVantrelApp::Title(),
                                vnt::ui::MB_OK | vnt::ui::MB_ICONWARNING);
            return;
        }
        if ((s_.mode == kFwTx || s_.mode == kFwTxPn9) && !activeTx) {
            vnt::ui::MessageBox(this, QString::fromLatin1(kMsgTxNotActive), CVantrelApp::Title(),
                                vnt::ui::MB_OK | vnt::ui::MB_ICONWARNING);
            return;
        }
    }
    // Taken after Recalculate so that it holds the new values. The job gets this copy and does not
    // reach into the document while it runs.
    const FourWireRegs regs = Image(*GetDocument()->m_pRegister);
    CChipBus* bus = &bus_;
    RunPortJob(window(), [bus, regs, tx383] {
        // The transceiver takes MAIN last, so the mode starts on the new settings.
        for (std::uint32_t a = tx383 ? 0 : 1; a <= 32; ++a)
            bus->WriteFourWire(regs[a], a);
        if (!tx383)
            bus->WriteFourWire(regs[0], 0);
    });
}

// Takes bit 0 of register 0 low and then high, with the image's other bits in both writes, so the
// chip leaves the reset with the current mode already in register 0.
void CFourWireView::OnResetChip()
{
    Recalculate();
    const std::uint32_t m = GetDocument()->m_pRegister->GetRegC(0);
    const bool checkVersion = s_.chip == FourWireChip::QX9356;
    CChipBus* bus = &bus_;
    // Starts at 0xFF so that the test below passes when no version is read, as on the QX9361 and
    // QX9383: 0xFF & 0xE0 is 0xE0, not below 0x40. Both lambdas share it, so it outlives this
    // function if need be.
    auto version = std::make_shared<std::uint8_t>(0xFF);
    RunPortJob(
        window(),
        [bus, m, checkVersion, version] {
            bus->WriteFourWire(m & ~1u, 0);
            bus->WriteFourWire(m | 1u, 0);
            if (checkVersion)
                *version = bus->ReadFourWire(0x46);
        },
        [this, version] {
            // Compares the top three bits, the version number, with 2: a reading of 0x3F counts as
            // version 1 and brings up the message, while 0x40 is accepted.
            if ((*version & 0xE0) < 0x40)
                vnt::ui::MessageBox(this, QString::fromLatin1(kMsgVersion), CVantrelApp::Title());
        });
}

// Register 0 is read from the chip so that its current bits are kept. Bit 5 is cleared and bit 4
// set for the calibration, and both are cleared afterwards: a reading of 0x60 is written as 0x50,
// then as 0x40 if 0x50 reads back. Bit 7 of 0x1B is added in the write alone and does not enter
// the image.
void CFourWireView::OnCalibrate()
{
    Recalculate();
    const std::uint32_t cal = GetDocument()->m_pRegister->GetRegC(0x1B);
    CChipBus* bus = &bus_;
    RunPortJob(window(), [bus, cal] {
        std::uint32_t m = bus->ReadFourWire(0);
        bus->WriteFourWire((m & ~0x20u) | 0x10u, 0);
        bus->WriteFourWire(cal | 0x80u, 0x1B);
        m = bus->ReadFourWire(0);
        bus->WriteFourWire(m & ~0x30u, 0);
    });
}

// Label and state follow s_.mode: two modes have something to start, and in the others the button
// is off. The tests here and in OnStartMode belong together, because the label promises what the
// click will do.
void CFourWireView::EnableStart()
{
    auto* start = Ctrl<QPushButton>(this, 1404);
    if (s_.mode == kFwTxPn9) {
        start->setText(QStringLiteral("Start PN9"));
        start->setEnabled(true);
    } else if (s_.mode == kFwAutoPowerUp) {
        start->setText(QStringLiteral("Wake-Up"));
        start->setEnabled(true);
    } else {
        start->setText(QStringLiteral("Start mode"));
        start->setEnabled(false);
    }
}

void CFourWireView::OnModeChanged()
{
    // Must come first: s_.mode takes the combo's new position during this call, and EnableStart
    // goes by s_.mode, not by the combo.
    Recalculate();
    EnableStart();
}

void CFourWireView::OnStartMode()
{
    CChipBus* bus = &bus_;
    // Tested before the chip, so the PN9 start is the same for all three. A transceiver in another
    // mode gets a single select pulse, which is the wake-up.
    if (s_.mode == kFwTxPn9) {
        RunPortJob(window(), [bus] { bus->ResetPulse(); });
    } else if (s_.chip == FourWireChip::QX9383) {
        RunPortJob(window(), [bus] {
            bus->PulseSelect();
            bus->port->SleepMs(1);
            bus->PulseSelect();
            bus->port->SleepMs(1);
            bus->PulseSelect();
        });
    } else {
        RunPortJob(window(), [bus] { bus->PulseSelect(); });
    }
}

// Recalculates with the new crystal, then points out on the transceivers that another frequency
// may cost performance. It is a notice only: the entry stays in force.
void CFourWireView::OnCrystalKillFocus()
{
    Recalculate();
    // An exact comparison, so even 14.7457 brings up the notice.
    if (s_.chip == FourWireChip::QX9383 || s_.xtalMHz == 14.7456)
        return;
    const QString text = QStringLiteral("This is not an optimal crystal frequency\nfor %1 and the performance given "
                                        "in the\ndata sheet may be reduced. Please see\nApplication Note AN417 for "
                                        "details.\nPush OK to continue.")
                             .arg(QString::fromLatin1(Name()));
    vnt::ui::MessageBox(this, text, CVantrelApp::Title());
}

// Reads the twelve status registers in one job and shows them as text when it is done. The chip
// type is copied into the closing step, so the text fits the chip that was read.
void CFourWireView::OnStatus()
{
    CChipBus* bus = &bus_;
    struct Read {
        std::uint8_t status[12]{};
        std::uint8_t afc = 0, gauss = 0;
    };
    auto r = std::make_shared<Read>();
    const bool again = s_.chip != FourWireChip::QX9383;
    const FourWireChip chip = s_.chip;
    RunPortJob(
        window(),
        [bus, r, again] {
            for (std::uint32_t a = 0; a < 12; ++a)
                r->status[a] = bus->ReadFourWire(0x40 + a);
            // 0x43 and 0x44 are read a second time on the transceivers, and it is these later
            // values that the text shows. On the QX9383 both stay 0 and are not printed.
            if (again) {
                r->afc = bus->ReadFourWire(0x43);
                r->gauss = bus->ReadFourWire(0x44);
            }
        },
        [this, r, chip] {
            vnt::ui::MessageBox(this, QString::fromStdString(FourWireStatusText(chip, r->status, r->afc, r->gauss)),
                                CVantrelApp::Title());
        });
}

void CFourWireView::OnDiagnoseEnable()
{
    // Has to follow the box here, because the next UpdateData(false) writes diagnose_ back and
    // would otherwise undo the click.
    diagnose_ = Ctrl<QCheckBox>(this, 1206)->isChecked() ? 1 : 0;
    if (diagnose_) {
        timer_->Start(1000);
        return;
    }
    // Stopping comes before clearing, so no later reading fills the fields again. Empty fields
    // then mean that the display is off.
    timer_->Stop();
    for (int id : {1406, 1407, 1408})
        Ctrl<QLineEdit>(this, id)->clear();
}

// Called once a second while the diagnose box is ticked. Unlike the other chip actions it reads
// the bus directly and not in a port job, which is why it first has to check that no job is using
// the port.
void CFourWireView::OnDiagnoseTimer()
{
    if (PortClaim::Busy())
        return; // a job holds the port: this second is skipped
    // Five rounds of three reads, so the samples of the three quantities are taken close together.
    // FourWireDiagnose turns them into one figure each, using the current settings.
    std::uint8_t rss[5], afc[5], gauss[5];
    for (int i = 0; i < 5; ++i) {
        rss[i] = bus_.ReadFourWire(0x42);
        afc[i] = bus_.ReadFourWire(0x43);
        gauss[i] = bus_.ReadFourWire(0x44);
    }
    const DiagnoseReading d = FourWireDiagnose(s_, rss, afc, gauss);
    // With OOK, signal strength and AFC are shown as N.A; the IF offset is still given as a
    // number.
    const bool ook = s_.modulation == kFwOok;
    Ctrl<QLineEdit>(this, 1406)->setText(ook ? QStringLiteral("N.A") : QString::asprintf("%3.2f", d.rssiDbm));
    Ctrl<QLineEdit>(this, 1407)->setText(ook ? QStringLiteral("N.A") : QString::asprintf("%2.3f", d.afcKHz));
    Ctrl<QLineEdit>(this, 1408)->setText(QString::asprintf("%2.3f", d.ifOffsetKHz));
}

// Joins the config's summary for this chip with the component values on the form. It does not
// recalculate first, so the summary reflects the settings as last stored.
void CFourWireView::OnPrintSettings()
{
    const CConfig& c = *GetDocument()->m_pConfig;
    CStdioFile f({});
    if (s_.chip == FourWireChip::QX9383)
        c.WriteSummaryQX9383(f);
    else if (s_.chip == FourWireChip::QX9361)
        c.WriteSummaryQX9361(f);
    else
        c.WriteSummaryQX9356(f);
    std::string text = f.Text();
    // Leaves plain line feeds, matching the lines appended below.
    std::erase(text, '\r');
    const bool tx383 = s_.chip == FourWireChip::QX9383;
    auto group = [&](const char* title, std::span<const Part> parts) {
        text += title;
        for (const Part& p : parts) {
            const auto* l = Ctrl<QLabel>(this, p.id);
            // A label that is not found leaves an empty value between name and unit, and the line
            // is still printed.
            text += std::string(p.name) + " = " + (l ? l->text().toStdString() : std::string()) + " " + p.unit + "\n";
        }
    };
    group("\nComponent values, Match\n", tx383 ? std::span<const Part>(kTransmitterMatch) : kTransceiverMatch);
    group("\nComponent values, LC-filter\n", tx383 ? std::span<const Part>(kTransmitterLc) : kTransceiverLc);
    group("\nComponent values, PLL loop filter:\n", kLoopFilter);
    PrintTextToFile(this, QStringLiteral("Print settings to file"), text);
}

// Registers that depend on the mode are worked out from s_, the others come from the image, so
// both should stem from the same calculation.
void CFourWireView::OnPrintRegisters()
{
    PrintTextToFile(this, QStringLiteral("Print registers to file"),
                    FourWireRegisterText(s_, Image(*GetDocument()->m_pRegister)));
}

} // namespace vnt::old
