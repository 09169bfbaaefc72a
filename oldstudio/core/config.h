#pragma once
// The older studio's parameter model: the RF parameters of every older chip family at once, in
// six blocks, and the device code. It is the whole content of a .vnt document and writes the
// settings summaries at the top of the views' printouts.
#include <cstdint>
#include <string>
#include <vector>

#include "oldstudio/core/stdiofile.h"

namespace vnt::old {

class CConfig {
public:
    // The .vnt document: 107 values, little-endian, no header.
    static constexpr std::size_t kFileSize = 600;

    CConfig();

    // Resets the block of the current device code; a code without a block resets every block and
    // sets the code to -1.
    void SetDefaults();

    // The document's bytes.
    std::vector<std::uint8_t> Serialize() const;
    // Takes the values of a whole document file. A file shorter than a document, one with a value
    // that is no finite number or a position outside its list or radio group is refused and nothing changes;
    // bytes after the document are ignored.
    bool Deserialize(const std::vector<std::uint8_t>& bytes);

    // The settings summaries; each writes whole lines and returns 1.
    int WriteSummaryWordChips(CStdioFile& f) const;
    int WriteSummaryQX9327(CStdioFile& f) const;
    int WriteSummaryQX9372(CStdioFile& f) const;
    int WriteSummaryQX9345(CStdioFile& f) const;
    int WriteSummaryQX9356(CStdioFile& f) const;
    int WriteSummaryQX9361(CStdioFile& f) const;
    int WriteSummaryQX9383(CStdioFile& f) const;

    // Block A, word chips QX847 and QX691.
    double wordXtalHz;
    double wordXtalAccuracy;
    double wordRfHz;
    std::int32_t wordIfStage;
    double wordFreqSepHz;
    double wordDataRateBps;
    std::int32_t wordPaClass;
    double wordOutputPowerDbm;
    std::int32_t wordMode;
    std::int32_t wordReceiverMode;
    std::int32_t wordLockIndicator;
    std::int32_t wordVcoCurrent;

    // 4 QX847, 9 QX691, 11 QX9345, 12 QX9356 and QX9361, 17 QX9383, -1 after a reset of all blocks.
    double deviceCode;

    // Block B, QX9327.
    double qx9327XtalMHz;
    double qx9327XtalPpm;
    double qx9327RfAMHz;
    double qx9327RfBMHz;
    double qx9327FreqSepKHz;
    double qx9327DataRateKBaud;
    std::int32_t qx9327DataFormat;
    double qx9327OutputPowerDbm;
    std::int32_t qx9327ReceiverMode;
    std::int32_t qx9327ModulationShape;
    std::int32_t qx9327LockIndicator;
    std::int32_t qx9327IfRssi;
    std::int32_t qx9327OperatorMode;
    std::int32_t qx9327XtalExternal;
    std::int32_t qx9327RfSelect;
    std::int32_t qx9327RfATx;
    std::int32_t qx9327RfBTx;
    std::int32_t qx9327Accurate;
    std::int32_t qx9327OptimalFreq;
    std::int32_t qx9327LowSideLo;
    std::int32_t qx9327LowCurrent;

    // Block C, QX9372.
    double qx9372XtalMHz;
    double qx9372RfAMHz;
    double qx9372RfBMHz;
    double qx9372FreqSepKHz;
    double qx9372DataRateKBaud;
    std::int32_t qx9372DataFormat;
    double qx9372OutputPowerDbm;
    std::int32_t qx9372ModulationShape;
    std::int32_t qx9372LockIndicator;
    std::int32_t qx9372Mode;
    std::int32_t qx9372XtalExternal;
    std::int32_t qx9372RfSelect;

    // Block D, QX9345.
    double qx9345XtalMHz;
    double qx9345XtalPpm;
    double qx9345RfAMHz;
    double qx9345RfBMHz;
    double qx9345FreqSepKHz;
    double qx9345DataRateKBaud;
    std::int32_t qx9345DataFormat;
    double qx9345OutputPowerDbm;
    std::int32_t qx9345Spare;
    std::int32_t qx9345ModulationShape;
    std::int32_t qx9345LockIndicator;
    std::int32_t qx9345IfRssi;
    std::int32_t qx9345OperatorMode;
    std::int32_t qx9345XtalExternal;
    std::int32_t qx9345RfSelect;
    std::int32_t qx9345RfATx;
    std::int32_t qx9345RfBTx;
    std::int32_t qx9345Accurate;
    std::int32_t qx9345OptimalFreq;
    std::int32_t qx9345LowSideLo;
    std::int32_t qx9345LowCurrent;

    // Block E, QX9356 and QX9361.
    double qx9356XtalMHz;
    std::int32_t qx9356XtalExternal;
    double qx9356XtalPpm;
    std::int32_t qx9356RfSelect;
    std::int32_t qx9356RfATx;
    std::int32_t qx9356RfBTx;
    double qx9356RfAMHz;
    double qx9356RfBMHz;
    double qx9356DataRateKBaud;
    double qx9356FreqSepKHz;
    double qx9356CarrierSenseOffsetDbm;
    std::int32_t qx9356DataFormat;
    std::int32_t qx9356DclkSquelch;
    std::int32_t qx9356Dithering;
    std::int32_t qx9356Accurate;
    std::int32_t qx9356LockIndicator;
    std::int32_t qx9356OperatorMode;
    std::int32_t qx9356Modulation;
    double qx9356OutputPowerDbm;
    std::int32_t qx9356ChannelSpacing;
    std::int32_t qx9361RxBandwidth;

    // Block F, QX9383.
    double qx9383XtalMHz;
    std::int32_t qx9383XtalExternal;
    double qx9383XtalPpm;
    std::int32_t qx9383RfSelect;
    std::int32_t qx9383RfATx;
    std::int32_t qx9383RfBTx;
    double qx9383RfAMHz;
    double qx9383RfBMHz;
    double qx9383DataRateKBaud;
    double qx9383FreqSepKHz;
    double qx9383CarrierSenseOffsetDbm;
    std::int32_t qx9383DataFormat;
    std::int32_t qx9383DclkSquelch;
    std::int32_t qx9383Dithering;
    std::int32_t qx9383Accurate;
    std::int32_t qx9383LockIndicator;
    std::int32_t qx9383OperatorMode;
    std::int32_t qx9383Modulation;
    double qx9383OutputPowerDbm;

    // The list texts of the word-chip view's selections; not stored in the file.
    std::string wordVcoText;
    std::string wordLockText;
    std::string wordReceiverModeText;
    std::string wordModeText;
    std::string wordPaClassText;
    std::string wordIfStageText;

private:
    void ResetWordChips(bool qx847);
    void ResetQX9327();
    void ResetQX9372();
    void ResetQX9345();
    void ResetQX9356(double rfMHz);
    void ResetQX9383();
    void WriteSummaryFourWire(CStdioFile& f, const char* device, bool qx9361) const;
};

} // namespace vnt::old
