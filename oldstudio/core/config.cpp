/*
 * Keeps the settings of the supported radio chips: fills in defaults per device, stores the values
 * as a fixed run of records, reads them back, and writes text summaries. One table of member
 * pointers, kFields, drives both storing and reading, so the two cannot drift apart in order or
 * type. SetDefaults branches on deviceCode, which therefore has to be set first. The summaries
 * only read the members and mostly turn list indexes into text, so an index means what its own
 * device's list says, and the same number can stand for different things in two devices.
 */
#include "oldstudio/core/config.h"

#include <cmath>
#include <variant>

#include "platform/fileio.h"

namespace vnt::old {

namespace {

// One value of the document file, in file order. `choices` is the length of the list or radio
// group an i32 picks from (0: a check box's flag or a number, taken as it is). A view shows a value
// outside its radio group as no button checked and reads that back as -1, so such a value is
// refused like a list index outside its list.
struct Field {
    std::variant<double CConfig::*, std::int32_t CConfig::*> member;
    int choices = 0;
};

#define F64(name)                                                                                                      \
    Field                                                                                                              \
    {                                                                                                                  \
        &CConfig::name, 0                                                                                              \
    }
// n has to equal the length of the list the value indexes; with 0 Deserialize takes any number.
#define I32(name, n)                                                                                                   \
    Field                                                                                                              \
    {                                                                                                                  \
        &CConfig::name, n                                                                                              \
    }

// The order is the file format. Nothing in the loops of Serialize and Deserialize names a value,
// so its place here is all that identifies it, and moving, inserting or dropping an entry shifts
// the meaning of those after it in files already stored. qx9361RxBandwidth has to stay at the end
// for the same reason, although ResetQX9356 treats it as part of the qx9356 block.
const Field kFields[] = {
    F64(wordXtalHz),
    F64(wordXtalAccuracy),
    F64(wordRfHz),
    I32(wordIfStage, 4),
    F64(wordFreqSepHz),
    F64(wordDataRateBps),
    I32(wordPaClass, 4),
    F64(wordOutputPowerDbm),
    I32(wordMode, 5),
    I32(wordReceiverMode, 2),
    I32(wordLockIndicator, 3),
    I32(wordVcoCurrent, 8),
    F64(deviceCode),
    // QX9327
    F64(qx9327XtalMHz),
    F64(qx9327XtalPpm),
    F64(qx9327RfAMHz),
    F64(qx9327RfBMHz),
    F64(qx9327FreqSepKHz),
    F64(qx9327DataRateKBaud),
    I32(qx9327DataFormat, 3),
    F64(qx9327OutputPowerDbm),
    I32(qx9327ReceiverMode, 2),
    I32(qx9327ModulationShape, 4),
    I32(qx9327LockIndicator, 5),
    I32(qx9327IfRssi, 3),
    I32(qx9327OperatorMode, 6),
    I32(qx9327XtalExternal, 2),
    I32(qx9327RfSelect, 2),
    I32(qx9327RfATx, 2),
    I32(qx9327RfBTx, 2),
    I32(qx9327Accurate, 2),
    I32(qx9327OptimalFreq, 0),
    I32(qx9327LowSideLo, 0),
    I32(qx9327LowCurrent, 0),
    // QX9372
    F64(qx9372XtalMHz),
    F64(qx9372RfAMHz),
    F64(qx9372RfBMHz),
    F64(qx9372FreqSepKHz),
    F64(qx9372DataRateKBaud),
    I32(qx9372DataFormat, 3),
    F64(qx9372OutputPowerDbm),
    I32(qx9372ModulationShape, 4),
    I32(qx9372LockIndicator, 4),
    I32(qx9372Mode, 5),
    I32(qx9372XtalExternal, 2),
    I32(qx9372RfSelect, 2),
    // QX9345
    F64(qx9345XtalMHz),
    F64(qx9345XtalPpm),
    F64(qx9345RfAMHz),
    F64(qx9345RfBMHz),
    F64(qx9345FreqSepKHz),
    F64(qx9345DataRateKBaud),
    I32(qx9345DataFormat, 4),
    F64(qx9345OutputPowerDbm),
    I32(qx9345Spare, 0),
    I32(qx9345ModulationShape, 4),
    I32(qx9345LockIndicator, 2),
    I32(qx9345IfRssi, 3),
    I32(qx9345OperatorMode, 6),
    I32(qx9345XtalExternal, 2),
    I32(qx9345RfSelect, 2),
    I32(qx9345RfATx, 2),
    I32(qx9345RfBTx, 2),
    I32(qx9345Accurate, 2),
    I32(qx9345OptimalFreq, 0),
    I32(qx9345LowSideLo, 0),
    I32(qx9345LowCurrent, 0),
    // QX9356 and QX9361
    F64(qx9356XtalMHz),
    I32(qx9356XtalExternal, 2),
    F64(qx9356XtalPpm),
    I32(qx9356RfSelect, 2),
    I32(qx9356RfATx, 2),
    I32(qx9356RfBTx, 2),
    F64(qx9356RfAMHz),
    F64(qx9356RfBMHz),
    F64(qx9356DataRateKBaud),
    F64(qx9356FreqSepKHz),
    F64(qx9356CarrierSenseOffsetDbm),
    I32(qx9356DataFormat, 3),
    I32(qx9356DclkSquelch, 0),
    I32(qx9356Dithering, 0),
    I32(qx9356Accurate, 2),
    I32(qx9356LockIndicator, 6),
    I32(qx9356OperatorMode, 9),
    I32(qx9356Modulation, 3),
    F64(qx9356OutputPowerDbm),
    I32(qx9356ChannelSpacing, 8),
    // QX9383
    F64(qx9383XtalMHz),
    I32(qx9383XtalExternal, 2),
    F64(qx9383XtalPpm),
    I32(qx9383RfSelect, 2),
    I32(qx9383RfATx, 2),
    I32(qx9383RfBTx, 2),
    F64(qx9383RfAMHz),
    F64(qx9383RfBMHz),
    F64(qx9383DataRateKBaud),
    F64(qx9383FreqSepKHz),
    F64(qx9383CarrierSenseOffsetDbm),
    I32(qx9383DataFormat, 3),
    I32(qx9383DclkSquelch, 0),
    I32(qx9383Dithering, 0),
    I32(qx9383Accurate, 2),
    I32(qx9383LockIndicator, 4),
    I32(qx9383OperatorMode, 6),
    I32(qx9383Modulation, 3),
    F64(qx9383OutputPowerDbm),
    // the QX9361's bandwidth comes last, after block F
    I32(qx9361RxBandwidth, 4),
};

#undef F64
#undef I32

// Catches an entry lost or added by accident. Two entries swapped still give 107 and pass, so the
// order needs checking by eye.
static_assert(sizeof(kFields) / sizeof(kFields[0]) == 107);

// The text of a list by index; empty outside the list (such a value never reaches a summary from a
// file, which refuses it, nor from a view, whose lists hold these texts).
template <std::size_t N>
const char* Pick(const char* const (&texts)[N], std::int32_t index)
{
    // N is taken from the array, so a longer list widens this range by itself, while its choices
    // number in kFields has to be raised by hand. With three texts, -1 and 3 both give an empty
    // string.
    return index >= 0 && static_cast<std::size_t>(index) < N ? texts[index] : "";
}

} // namespace

CConfig::CConfig()
{
    // SetDefaults reads deviceCode, so it needs a value before the call. -1 matches no device
    // there, which makes it fill every block.
    deviceCode = -1;
    SetDefaults();
}

// The QX847 and QX691 share one set of members, so a reset for one chip overwrites the settings of
// the other. Texts such as wordIfStageText are not touched and keep what they held.
void CConfig::ResetWordChips(bool qx847)
{
    // This block is kept in Hz, bps and plain fractions, where the other devices use MHz, kHz,
    // kBaud and ppm. An accuracy of 5e-5 is 50 ppm, 1e-5 is 10 ppm.
    wordXtalHz = 12000000;
    wordXtalAccuracy = qx847 ? 5e-5 : 1e-5;
    wordRfHz = qx847 ? 433920000 : 869000000;
    wordIfStage = 1;
    wordFreqSepHz = 10000;
    wordDataRateBps = 1200;
    wordPaClass = qx847 ? 2 : 3;
    wordOutputPowerDbm = qx847 ? 10 : 0;
    wordMode = 0;
    wordReceiverMode = 0;
    wordLockIndicator = 0;
    wordVcoCurrent = 0;
}

// The indexes follow the lists in WriteSummaryQX9327: data format 1 is Manchester and lock 0 is
// continuous. Frequency A is set to receive and B to transmit, both on the same value.
void CConfig::ResetQX9327()
{
    qx9327XtalMHz = 14.7456;
    qx9327XtalPpm = 20;
    qx9327RfAMHz = 868.2972;
    qx9327RfBMHz = 868.2972;
    qx9327FreqSepKHz = 64;
    qx9327DataRateKBaud = 2.4;
    qx9327DataFormat = 1;
    qx9327OutputPowerDbm = 0;
    qx9327ReceiverMode = 0;
    qx9327ModulationShape = 0;
    qx9327LockIndicator = 0;
    qx9327IfRssi = 0;
    qx9327OperatorMode = 0;
    qx9327XtalExternal = 0;
    qx9327RfSelect = 0;
    qx9327RfATx = 0;
    qx9327RfBTx = 1;
    qx9327Accurate = 1;
    qx9327OptimalFreq = 1;
    qx9327LowSideLo = 1;
    qx9327LowCurrent = 0;
}

// There is no receive setting in this block: qx9372Mode 0 already means Tx, and neither frequency
// carries a Tx or Rx flag.
void CConfig::ResetQX9372()
{
    qx9372XtalMHz = 14.7456;
    qx9372RfAMHz = 868.3;
    qx9372RfBMHz = 868.3;
    qx9372FreqSepKHz = 64;
    qx9372DataRateKBaud = 2.4;
    qx9372DataFormat = 1;
    qx9372OutputPowerDbm = 0;
    qx9372ModulationShape = 0;
    qx9372LockIndicator = 0;
    qx9372Mode = 0;
    qx9372XtalExternal = 0;
    qx9372RfSelect = 0;
}

// Close to the QX9327 block but not a copy: lock 0 means disabled here, where it means continuous
// there, and the low current flag starts at 1.
void CConfig::ResetQX9345()
{
    qx9345XtalMHz = 14.7456;
    qx9345XtalPpm = 20;
    qx9345RfAMHz = 868.2772;
    qx9345RfBMHz = 868.2772;
    qx9345FreqSepKHz = 64;
    qx9345DataRateKBaud = 2.4;
    qx9345DataFormat = 1;
    qx9345OutputPowerDbm = 0;
    qx9345Spare = 0;
    qx9345ModulationShape = 0;
    qx9345LockIndicator = 0;
    qx9345IfRssi = 0;
    qx9345OperatorMode = 0;
    qx9345XtalExternal = 0;
    qx9345RfSelect = 0;
    qx9345RfATx = 0;
    qx9345RfBTx = 1;
    qx9345Accurate = 1;
    qx9345OptimalFreq = 1;
    qx9345LowSideLo = 1;
    qx9345LowCurrent = 1;
}

// Serves the QX9356 and the QX9361, which share these members. Both frequencies take rfMHz;
// SetDefaults passes 869.3125 for device code 12 and 868.3 when it fills everything.
void CConfig::ResetQX9356(double rfMHz)
{
    qx9356XtalMHz = 14.7456;
    qx9356XtalExternal = 0;
    qx9356XtalPpm = 5;
    qx9356RfSelect = 0;
    qx9356RfATx = 0;
    qx9356RfBTx = 1;
    qx9356RfAMHz = rfMHz;
    qx9356RfBMHz = rfMHz;
    qx9356DataRateKBaud = 4.8;
    qx9356FreqSepKHz = 4.95;
    qx9356CarrierSenseOffsetDbm = 0;
    qx9356DataFormat = 0;
    qx9356DclkSquelch = 0;
    qx9356Dithering = 1;
    qx9356Accurate = 1;
    qx9356LockIndicator = 0;
    qx9356OperatorMode = 0;
    qx9356Modulation = 1;
    qx9356OutputPowerDbm = 0;
    qx9356ChannelSpacing = 2;
    // Index 0 is 51.2 kHz. The member sits at the end of kFields but is reset with this block,
    // since the QX9361 has no reset of its own.
    qx9361RxBandwidth = 0;
}

void CConfig::ResetQX9383()
{
    qx9383XtalMHz = 14.7456;
    qx9383XtalExternal = 0;
    qx9383XtalPpm = 5;
    qx9383RfSelect = 0;
    // Both frequencies start as transmit, and operator mode 0 is Tx as well, unlike the QX9356
    // block, where 0 is Rx.
    qx9383RfATx = 1;
    qx9383RfBTx = 1;
    qx9383RfAMHz = 869.3125;
    qx9383RfBMHz = 869.3125;
    qx9383DataRateKBaud = 4.8;
    qx9383FreqSepKHz = 4.95;
    qx9383CarrierSenseOffsetDbm = 0;
    qx9383DataFormat = 0;
    qx9383DclkSquelch = 0;
    qx9383Dithering = 1;
    qx9383Accurate = 1;
    qx9383LockIndicator = 0;
    qx9383OperatorMode = 0;
    qx9383Modulation = 1;
    qx9383OutputPowerDbm = 0;
}

// Resets just the members of the device named by deviceCode and leaves the other devices' values
// alone. A code not listed falls to the last branch, which resets all the blocks.
void CConfig::SetDefaults()
{
    // The codes are doubles, but small whole numbers are held exactly, so == is reliable here. 9
    // is the QX691 and 4 the QX847, as WriteSummaryWordChips names them.
    if (deviceCode == 9.0) {
        ResetWordChips(false);
    } else if (deviceCode == 4.0) {
        ResetWordChips(true);
    } else if (deviceCode == 11.0) {
        ResetQX9345();
    } else if (deviceCode == 12.0) {
        ResetQX9356(869.3125);
    } else if (deviceCode == 17.0) {
        ResetQX9383();
    } else {
        ResetWordChips(false);
        ResetQX9327();
        ResetQX9372();
        ResetQX9345();
        ResetQX9356(868.3);
        ResetQX9383();
        // An unlisted code does not survive: 5 comes out as -1, and the next call takes this
        // branch again.
        deviceCode = -1;
    }
}

std::vector<std::uint8_t> CConfig::Serialize() const
{
    vnt::io::RecordWriter w;
    for (const Field& f : kFields) {
        // get_if gives a pointer to the member pointer, or null for an i32 entry, so *d is the
        // member pointer and this->* applies it. The variant has just two alternatives, so
        // std::get in the other branch finds the type it asks for.
        if (auto* d = std::get_if<double CConfig::*>(&f.member))
            w.F64(this->**d);
        else
            w.I32(this->*std::get<std::int32_t CConfig::*>(f.member));
    }
    return w.data();
}

bool CConfig::Deserialize(const std::vector<std::uint8_t>& bytes)
{
    // Read into a copy and take it only when every value is sound, so a refused file changes nothing.
    CConfig read = *this;
    // The copy was made from *this, so members outside kFields, such as wordIfStageText, keep
    // their current values through a read.
    vnt::io::RecordReader r(bytes);
    for (const Field& f : kFields) {
        if (auto* d = std::get_if<double CConfig::*>(&f.member)) {
            double v = 0;
            // A failed read ends it here, and so does a NaN or infinity, which would otherwise be
            // taken in as a setting.
            if (!r.F64(v) || !std::isfinite(v))
                return false;
            read.** d = v;
        } else {
            std::int32_t v = 0;
            // With choices 4 the values 0 to 3 pass, and -1 and 4 are refused. With choices 0 any
            // number passes, which is why the summaries test such flags for non-zero and not for
            // 1.
            if (!r.I32(v) || (f.choices > 0 && (v < 0 || v >= f.choices)))
                return false;
            read.*std::get<std::int32_t CConfig::*>(f.member) = v;
        }
    }
    *this = std::move(read);
    return true;
}

using vnt::io::CFormat;

int CConfig::WriteSummaryWordChips(CStdioFile& f) const
{
    if (deviceCode == 4.0)
        f.WriteString("Device: QX847\n\n");
    else if (deviceCode == 9.0)
        f.WriteString("Device: QX691\n\n");
    else
        f.WriteString("Device: QX847/QX691\n\n");
    f.WriteString("System parameters:\n");
    f.WriteString(CFormat("X-tal frequency: %.6f MHz\n", wordXtalHz * 1e-6));
    f.WriteString(CFormat("X-tal accuracy: +/- %2.0f ppm\n", wordXtalAccuracy * 1e6));
    f.WriteString(CFormat("RF frequency: %3.3f MHz\n", wordRfHz * 1e-6));
    // The text is a member of its own, not looked up from wordIfStage, and kFields does not store
    // it. After a reset or a read it has to be brought up to date before this runs, or the summary
    // shows the old choice. The same goes for the class, mode, receiver mode, lock and VCO texts
    // below.
    f.WriteString(CFormat("IF stage: %s kHz\n", wordIfStageText.c_str()));
    f.WriteString(CFormat("Frequency separation: %2.0f kHz\n", wordFreqSepHz * 0.001));
    f.WriteString(CFormat("Data rate: %1.1f kbps\n", wordDataRateBps * 0.001));
    f.WriteString(CFormat("Power amplifier class: %s\n", wordPaClassText.c_str()));
    f.WriteString(CFormat("RF output power: %.0f dBm\n", wordOutputPowerDbm));
    f.WriteString(CFormat("Mode: %s\n", wordModeText.c_str()));
    f.WriteString(CFormat("Receiver mode: %s\n", wordReceiverModeText.c_str()));
    f.WriteString(CFormat("LOCK indicator: %s\n", wordLockText.c_str()));
    f.WriteString(CFormat("VCO gain: %s\n", wordVcoText.c_str()));
    return 1;
}

namespace {

// select is 0 for A and 1 for B; any other value prints both as inactive.
void WriteFrequencyLines(CStdioFile& f, double rfA, double rfB, std::int32_t select, std::int32_t aTx, std::int32_t bTx)
{
    f.WriteString(CFormat("RF frequency A: %3.6f MHz\t", rfA));
    // The two spaces bring "Active" to the eight characters of "Inactive", so the tab after it
    // lands in the same column.
    f.WriteString(select == 0 ? "Active  \t" : "Inactive\t");
    f.WriteString(aTx ? "Tx\n" : "Rx\n");
    f.WriteString(CFormat("RF frequency B: %3.6f MHz\t", rfB));
    f.WriteString(select == 1 ? "Active  \t" : "Inactive\t");
    f.WriteString(bTx ? "Tx\n" : "Rx\n");
}

void WriteXtalLine(CStdioFile& f, double xtal, std::int32_t external)
{
    f.WriteString(CFormat("X-tal frequency: %.6f MHz\t", xtal));
    f.WriteString(external ? "External\n" : "Internal\n");
}

// Shared by the QX9327 and QX9345, whose operator mode fields both have 6 choices. The QX9383 also
// has 6, but its 0 is Tx, so it needs its own list.
const char* const kOperatorModes[] = {
    "Operator Mode: Rx\n",
    "Operator Mode: Tx\n",
    "Operator Mode: PD\n",
    "Operator Mode: XOSC Core only\n",
    "Operator Mode: XOSC Core & Bias\n",
    "Operator Mode: XOSC Core, Bias & Synth\n",
};
const char* const kIfRssi[] = {"IF/RSSI: RSSI Enabled\n", "IF/RSSI: External 10,7 MHz IF\n", "IF/RSSI: Disabled\n"};

} // namespace

int CConfig::WriteSummaryQX9327(CStdioFile& f) const
{
    f.WriteString("Device: QX9327\n\n");
    f.WriteString("System parameters:\n");
    WriteXtalLine(f, qx9327XtalMHz, qx9327XtalExternal);
    f.WriteString(CFormat("X-tal accuracy: +/- %2.0f ppm\n", qx9327XtalPpm));
    WriteFrequencyLines(f, qx9327RfAMHz, qx9327RfBMHz, qx9327RfSelect, qx9327RfATx, qx9327RfBTx);
    f.WriteString("RX Mode:  ");
    f.WriteString(qx9327LowCurrent ? "Low Current: yes,\t" : "Low Current: no,\t");
    f.WriteString(qx9327OptimalFreq ? "Optimal frequency: yes,\t" : "Optimal frequency: no,\t");
    f.WriteString(qx9327LowSideLo ? "Low side LO\n" : "High side LO\n");
    f.WriteString(CFormat("Frequency separation: %2.0f kHz\n", qx9327FreqSepKHz));
    f.WriteString(CFormat("Data rate: %1.1f kBaud\n", qx9327DataRateKBaud));
    // These texts end in tabs, not a line end, because Accurate or Fast follows on the same line
    // and closes it.
    static const char* const formats[] = {"Data Format: NRZ\t\t", "Data Format: Manchester\t\t",
                                          "Data Format: UART\t\t"};
    f.WriteString(Pick(formats, qx9327DataFormat));
    f.WriteString(qx9327Accurate ? "Accurate\n" : "Fast\n");
    f.WriteString(CFormat("RF output power: %.0f dBm\n", qx9327OutputPowerDbm));
    static const char* const locks[] = {"LOCK indicator: Continuous\n", "LOCK indicator: One-shot\n",
                                        "LOCK indicator: External PA control\n",
                                        "LOCK indicator: External LNA control\n", "LOCK indicator: Disable\n"};
    f.WriteString(Pick(locks, qx9327LockIndicator));
    f.WriteString(Pick(kIfRssi, qx9327IfRssi));
    f.WriteString(Pick(kOperatorModes, qx9327OperatorMode));
    return 1;
}

int CConfig::WriteSummaryQX9345(CStdioFile& f) const
{
    f.WriteString("Device: QX9345\n\n");
    f.WriteString("System parameters:\n");
    WriteXtalLine(f, qx9345XtalMHz, qx9345XtalExternal);
    f.WriteString(CFormat("X-tal accuracy: +/- %2.0f ppm\n", qx9345XtalPpm));
    WriteFrequencyLines(f, qx9345RfAMHz, qx9345RfBMHz, qx9345RfSelect, qx9345RfATx, qx9345RfBTx);
    f.WriteString("RX Mode:  ");
    f.WriteString(qx9345OptimalFreq ? "Optimal frequency: yes,\t" : "Optimal frequency: no,\t");
    f.WriteString(qx9345LowSideLo ? "Low side LO\n" : "High side LO\n");
    f.WriteString(CFormat("Frequency separation: %2.0f kHz\n", qx9345FreqSepKHz));
    f.WriteString(CFormat("Data rate: %1.1f kBaud\n", qx9345DataRateKBaud));
    // Transparent comes third, so UART is 3 here, while it is 2 in the other devices' format
    // lists.
    static const char* const formats[] = {"Data Format: NRZ\t\t", "Data Format: Manchester\t\t",
                                          "Data Format: Transparent\t\t", "Data Format: UART\t\t"};
    f.WriteString(Pick(formats, qx9345DataFormat));
    f.WriteString(qx9345Accurate ? "Accurate\n" : "Fast\n");
    f.WriteString(CFormat("RF output power: %.0f dBm\n", qx9345OutputPowerDbm));
    static const char* const locks[] = {"LOCK indicator: Disable\n", "LOCK indicator: Enable\n"};
    f.WriteString(Pick(locks, qx9345LockIndicator));
    f.WriteString(Pick(kIfRssi, qx9345IfRssi));
    f.WriteString(Pick(kOperatorModes, qx9345OperatorMode));
    return 1;
}

int CConfig::WriteSummaryQX9372(CStdioFile& f) const
{
    f.WriteString("Device: QX9372\n\n");
    f.WriteString("System parameters:\n");
    WriteXtalLine(f, qx9372XtalMHz, qx9372XtalExternal);
    // Written out here and not through WriteFrequencyLines, which would need Tx and Rx flags this
    // device does not have; the line ends after the active mark.
    f.WriteString(CFormat("RF frequency A: %3.6f MHz\t", qx9372RfAMHz));
    f.WriteString(qx9372RfSelect == 0 ? "Active  \n" : "Inactive\n");
    f.WriteString(CFormat("RF frequency B: %3.6f MHz\t", qx9372RfBMHz));
    f.WriteString(qx9372RfSelect == 1 ? "Active  \n" : "Inactive\n");
    f.WriteString(CFormat("Frequency separation: %2.0f kHz\n", qx9372FreqSepKHz));
    f.WriteString(CFormat("Data rate: %1.1f kBaud\n", qx9372DataRateKBaud));
    static const char* const formats[] = {"Data Format: NRZ\n", "Data Format: Manchester\n", "Data Format: UART\n"};
    f.WriteString(Pick(formats, qx9372DataFormat));
    f.WriteString(CFormat("RF output power: %.0f dBm\n", qx9372OutputPowerDbm));
    static const char* const locks[] = {"LOCK indicator: Continuous\n", "LOCK indicator: One-shot\n",
                                        "LOCK indicator: External PA control\n", "LOCK indicator: Disable\n"};
    f.WriteString(Pick(locks, qx9372LockIndicator));
    // The list starts at Tx and has no Rx, so these indexes are one lower than in kOperatorModes:
    // PD is 1, not 2.
    static const char* const modes[] = {"Mode: Tx\n", "Mode: PD\n", "Mode: XOSC Core only\n",
                                        "Mode: XOSC Core & Bias\n", "Mode: XOSC Core, Bias & Synth\n"};
    f.WriteString(Pick(modes, qx9372Mode));
    return 1;
}

namespace {
// The dithering text follows on the same line. The tab counts differ to line it up: with stops
// every 8 columns, FSK ends at column 15 and needs three tabs to reach 32, while GFSK at 16 and
// OOK/ASK at 19 need two.
const char* const kModulations[] = {"Modulation: FSK\t\t\t", "Modulation: GFSK\t\t", "Modulation: OOK/ASK\t\t"};
}

// Writes both devices from the qx9356 members; the flag only chooses between the receive bandwidth
// line and the channel spacing line. device is the complete heading with its blank line.
void CConfig::WriteSummaryFourWire(CStdioFile& f, const char* device, bool qx9361) const
{
    f.WriteString(device);
    f.WriteString("System parameters:\n");
    WriteXtalLine(f, qx9356XtalMHz, qx9356XtalExternal);
    f.WriteString(CFormat("X-tal accuracy: +/- %2.0f ppm\n", qx9356XtalPpm));
    WriteFrequencyLines(f, qx9356RfAMHz, qx9356RfBMHz, qx9356RfSelect, qx9356RfATx, qx9356RfBTx);
    // Three decimals matter here: the default separation of 4.95 kHz would print as 5 with the
    // %2.0f used for the QX9327.
    f.WriteString(CFormat("Frequency separation: %3.3f kHz\n", qx9356FreqSepKHz));
    f.WriteString(CFormat("Data rate: %3.3f kBaud\n", qx9356DataRateKBaud));
    static const char* const formats[] = {"Data Format: NRZ\t\t", "Data Format: Manchester\t\t",
                                          "Data Format: UART\t\t"};
    f.WriteString(Pick(formats, qx9356DataFormat));
    f.WriteString(qx9356Accurate ? "Accurate\n" : "Fast\n");
    f.WriteString(CFormat("RF output power: %.0f dBm\n", qx9356OutputPowerDbm));
    if (qx9361) {
        static const char* const widths[] = {"Rx channel bandwidth: 51.2 kHz\n", "Rx channel bandwidth: 102.4 kHz\n",
                                             "Rx channel bandwidth: 153.6 kHz\n", "Rx channel bandwidth: 307.2 kHz\n"};
        f.WriteString(Pick(widths, qx9361RxBandwidth));
    } else {
        static const char* const spacings[] = {"Channel spacing: 12.5 kHz selectivity\n",
                                               "Channel spacing: 12.5 kHz sensitivity\n",
                                               "Channel spacing: 25 kHz\n",
                                               "Channel spacing: 50 kHz\n",
                                               "Channel spacing: 100 kHz\n",
                                               "Channel spacing: 150 kHz\n",
                                               "Channel spacing: 200 kHz\n",
                                               "Channel spacing: 500 kHz\n"};
        f.WriteString(Pick(spacings, qx9356ChannelSpacing));
    }
    f.WriteString(Pick(kModulations, qx9356Modulation));
    f.WriteString(qx9356Dithering ? "Dithering enabled\n" : "Dithering disabled\n");
    static const char* const locks[] = {"Lock: Continuous\n",  "Lock: Instant\n",      "Lock: Carrier Sense\n",
                                        "Lock: Data output\n", "Lock: Disable high\n", "Lock: Disable low\n"};
    f.WriteString(Pick(locks, qx9356LockIndicator));
    f.WriteString(CFormat("Carrier sense offset: %3.0f dBm\t", qx9356CarrierSenseOffsetDbm));
    f.WriteString(qx9356DclkSquelch ? "DCLK squelch enabled\n" : "DCLK squelch disabled\n");
    // The pseudo random modes sit next to their plain ones, so Tx is 2 here and PD is 4.
    static const char* const modes[] = {"Operator Mode: Rx\n",
                                        "Operator Mode: Rx Pseudo Random\n",
                                        "Operator Mode: Tx\n",
                                        "Operator Mode: Tx Pseudo Random\n",
                                        "Operator Mode: PD\n",
                                        "Operator Mode: XOSC Core only\n",
                                        "Operator Mode: XOSC Core & Bias\n",
                                        "Operator Mode: XOSC Core, Bias & Synth\n",
                                        "Automatic power up sequence\n"};
    f.WriteString(Pick(modes, qx9356OperatorMode));
}

int CConfig::WriteSummaryQX9356(CStdioFile& f) const
{
    WriteSummaryFourWire(f, "Device: QX9356\n\n", false);
    return 1;
}

int CConfig::WriteSummaryQX9361(CStdioFile& f) const
{
    WriteSummaryFourWire(f, "Device: QX9361\n\n", true);
    return 1;
}

// The ppm value, the carrier sense offset, the squelch, the Accurate setting and the Tx and Rx
// flags are stored for this device but do not appear in its summary.
int CConfig::WriteSummaryQX9383(CStdioFile& f) const
{
    f.WriteString("Device: QX9383\n\n");
    f.WriteString("System parameters:\n");
    WriteXtalLine(f, qx9383XtalMHz, qx9383XtalExternal);
    f.WriteString(CFormat("RF frequency A: %3.6f MHz\t", qx9383RfAMHz));
    f.WriteString(qx9383RfSelect == 0 ? "Active  \t" : "Inactive\t\n");
    f.WriteString(CFormat("RF frequency B: %3.6f MHz\t", qx9383RfBMHz));
    f.WriteString(qx9383RfSelect == 1 ? "Active  \t" : "Inactive\t");
    f.WriteString(CFormat("Frequency separation: %3.3f kHz\n", qx9383FreqSepKHz));
    f.WriteString(CFormat("Data rate: %3.3f kBaud\n", qx9383DataRateKBaud));
    static const char* const formats[] = {"Data Format: NRZ\t\n", "Data Format: Manchester\t\n",
                                          "Data Format: UART\t\n"};
    f.WriteString(Pick(formats, qx9383DataFormat));
    f.WriteString(CFormat("RF output power: %.0f dBm\n", qx9383OutputPowerDbm));
    f.WriteString(Pick(kModulations, qx9383Modulation));
    f.WriteString(qx9383Dithering ? "Dithering enabled\n" : "Dithering disabled\n");
    static const char* const locks[] = {"Lock: Continuous\n", "Lock: Instant\n", "Lock: Disable high\n",
                                        "Lock: Disable low\n"};
    f.WriteString(Pick(locks, qx9383LockIndicator));
    // These are the QX9356's modes without the receive ones and the power up sequence, so Tx is 0
    // and PD is 2.
    static const char* const modes[] = {"Operator Mode: Tx\n",
                                        "Operator Mode: Tx Pseudo Random\n",
                                        "Operator Mode: PD\n",
                                        "Operator Mode: XOSC Core only\n",
                                        "Operator Mode: XOSC Core & Bias\n",
                                        "Operator Mode: XOSC Core, Bias & Synth\n"};
    f.WriteString(Pick(modes, qx9383OperatorMode));
    return 1;
}

} // namespace vnt::old
