/*
 * Turns four status registers and the window's settings into the texts and check boxes of the
 * radio band. StartPoll collects the settings on the window's thread and returns the register
 * reads; those run on the poll worker and return a second function, which fills the widgets back
 * on the window's thread. The enabled state of the CRC OK box is shared state: EnableControls and
 * SetTestMode set it, while PollingAllowed and StartPoll decide by it.
 */
#include "plugins/kit/readouts/radioreadouts.h"

#include <QCheckBox>
#include <QLabel>
#include <optional>
#include <string>

#include "framework/regdesc/regdesc.h"
#include "plugins/kit/shell/pluginwindow.h"

namespace {
// Compared with the whole register byte, so 31 and everything above it shows as NA, including the
// 255 that stands for a failed read.
constexpr std::uint32_t kMarcStateInvalid = 31;
constexpr std::uint32_t kMarcStateRx = 13;
} // namespace

CRadioStatusReadouts::CRadioStatusReadouts(IPluginWindow* window, CChipStatusPanel* panel,
                                           const RadioReadoutRegisters& registers, bool checkFirstPoll,
                                           bool receiverRows)
    : CStatusReadouts(window, panel), panel_(panel), registers_(registers), commErrorArmed(checkFirstPoll),
      receiverRows_(receiverRows)
{
    freqOff_ = new QLabel(QStringLiteral("FREQOFF_EST: 0 kHz"), this);
    marcState_ = new QLabel(QStringLiteral("MARCSTATE: 0"), this);
    obw_ = new QLabel(QStringLiteral("OBW: 0 kHz"), this);
    rssi_ = new QLabel(QStringLiteral("RSSI: 0 dB"), this);
    syncRx_ = new QCheckBox(QStringLiteral("Sync RX"), this);
    lock_ = new QCheckBox(QStringLiteral("Lock"), this);
    crcOk_ = new QCheckBox(QStringLiteral("CRC OK"), this);
    // The indicators show the chip's state; the user does not tick them.
    for (QCheckBox* box : {syncRx_, lock_, crcOk_})
        box->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    syncRx_->hide();
    if (!receiverRows_) {
        for (QWidget* w : std::initializer_list<QWidget*>{freqOff_, rssi_, crcOk_})
            w->hide();
    }
}

// The box stands in for the whole band; it may be hidden, since Qt keeps the enabled state of a
// hidden widget.
bool CRadioStatusReadouts::PollingAllowed() const
{
    return crcOk_->isEnabled();
}

void CRadioStatusReadouts::EnableControls(int uiState)
{
    const bool active = uiState == 1 || uiState == 3;
    for (QWidget* w : std::initializer_list<QWidget*>{freqOff_, marcState_, obw_, rssi_, lock_, crcOk_})
        w->setEnabled(active);
    syncRx_->setEnabled(false);
}

// Mode 0 does not enable the box again; that is left to EnableControls. If EnableControls enables
// it during a test, the stored mode still keeps StartPoll from reading the CRC.
void CRadioStatusReadouts::SetTestMode(int mode)
{
    if (mode == 1 || mode == 2) {
        crcOk_->setChecked(false);
        crcOk_->setEnabled(false);
    }
    testMode = mode;
}

CStatusReadouts::ChipRead CRadioStatusReadouts::StartPoll()
{
    const RadioReadoutInputs in = Inputs();
    const RadioReadoutRegisters regs = registers_;
    const bool receiverRows = receiverRows_;
    const bool readCrc = receiverRows_ && crcOk_->isEnabled() && testMode == 0;
    return [this, in, regs, receiverRows, readCrc](const StatusPollReader& chip) -> Show {
        // In the order the chip is read: RSSI only while receiving, the packet status, the radio
        // state, the frequency offset.
        std::optional<std::uint32_t> rssi;
        // Empty means not read, and then the box keeps its tick; an empty rssi is shown as NA
        // instead.
        std::optional<bool> crcOk;
        std::uint32_t freqEst = 0;
        if (receiverRows) {
            std::uint32_t v = 0;
            if (chip.ReadRegister(regs.marcState, &v) && (v & 0x1F) == kMarcStateRx) {
                std::uint32_t r = 0;
                chip.ReadRegister(regs.rssi, &r);
                rssi = r;
            }
        }
        if (readCrc) {
            std::uint32_t status = 0;
            if (chip.ReadRegister(regs.pktStatus, &status))
                crcOk = (status & 0x80) != 0;
        }
        // A register is a byte; a board that failed the read gives all ones.
        std::uint32_t m = 255;
        // A read can also succeed and give all ones, as the probe access does without a radio:
        // 0xFFFFFFFF & 0xFF is 255 too.
        if (chip.ReadRegister(regs.marcState, &m))
            m &= 0xFF;
        else
            m = 255;
        if (receiverRows)
            chip.ReadRegister(regs.freqEst, &freqEst);
        return [this, in, regs, receiverRows, rssi, crcOk, m, freqEst] {
            obw_->setText(ObwText(in.modulation, in.deviation, in.dataRate));
            if (receiverRows)
                rssi_->setText(rssi ? RssiText(*rssi, in.rssiOffset) : QStringLiteral("RSSI: NA"));
            if (crcOk)
                crcOk_->setChecked(*crcOk);
            if (m < kMarcStateInvalid) {
                const std::string text =
                    GetFieldOptionText16(PluginWindow()->GetRegisterTable(), static_cast<std::uint16_t>(regs.marcState),
                                         "MARC_STATE[4:0]", static_cast<std::uint8_t>(m & 31));
                marcState_->setText(QStringLiteral("MARCSTATE:\n") + QString::fromLatin1(text.c_str()));
            } else {
                marcState_->setText(QString::asprintf("MARCSTATE:\nNA (0x%02X)", m));
                // Disarmed before the call, because the message box it opens can let further polls
                // be shown, and the report must come once.
                if (commErrorArmed) {
                    commErrorArmed = false;
                    panel_->ReportBoardNotAnswering();
                }
            }
            commErrorArmed = false;
            lock_->setChecked((m & 31) > 11);
            if (receiverRows)
                freqOff_->setText(FrequencyOffsetText(freqEst, in.xtalMHz));
        };
    };
}

QString CRadioStatusReadouts::ObwText(int modulation, double dev, double rate)
{
    // With deviation 50 and rate 38.4 the first form applies: 100 >= 38.4, so 120 + 38.4 gives
    // 158.4 kHz. With deviation 5 it is the second: 19.3 + 10.368 gives 29.7 kHz.
    if (modulation == 0 || modulation == 1) {
        const double obw = 2.0 * dev >= rate ? 2.4 * dev + rate : 3.86 * dev + 0.27 * rate;
        return QString::asprintf("OBW: %.1f kHz", obw);
    }
    if (modulation == 7)
        return QString::asprintf("OBW: %.1f kHz", rate / 1.0 + 0.18 * rate);
    return QStringLiteral("OBW: NA");
}

QString CRadioStatusReadouts::RssiText(std::uint32_t rssiRegister, int rssiOffset)
{
    // The low byte is signed and counts half dB: 0xD0 is -48, so with an offset of 74 the text
    // reads -98.0 dBm.
    const auto r = static_cast<std::int8_t>(rssiRegister & 0xFF);
    return QString::asprintf("RSSI: %.1f dBm", r / 2.0 - rssiOffset);
}

QString CRadioStatusReadouts::FrequencyOffsetText(std::uint32_t freqEstRegister, double xtalMHz)
{
    // Signed steps of the crystal frequency over 16384: 0xFE is -2, and at 26 MHz that is -2 *
    // 1.587 kHz, shown as -3.2 kHz.
    const auto f = static_cast<std::int8_t>(freqEstRegister & 0xFF);
    return QString::asprintf("Frequency offset: %.1f kHz", f * xtalMHz * 1000000.0 / 16384.0 / 1000.0);
}

void CRadioStatusReadouts::resizeEvent(QResizeEvent* e)
{
    CStatusReadouts::resizeEvent(e);
    LayoutReadouts();
}

// Rows are 13 pixels apart in the original layout; a row is as high as the font needs.
void CRadioStatusReadouts::LayoutReadouts()
{
    const int w = width();
    marcState_->setGeometry(2, 8, w - 4, 26);
    const int rowH = std::max(13, fontMetrics().height() + 2);
    // At a width of 200 the left column ends at 133 and the right one starts at 140, so the two do
    // not overlap.
    const int leftW = 2 * w / 3 - 2;
    const int rightX = 7 * w / 10;
    const int rightW = w - 2 - rightX;
    freqOff_->setGeometry(2, 42, leftW, rowH);
    crcOk_->setGeometry(rightX, 42, rightW, rowH);
    rssi_->setGeometry(2, 63, leftW, rowH);
    syncRx_->setGeometry(rightX, 63, rightW, rowH);
    obw_->setGeometry(2, 84, leftW, rowH);
    lock_->setGeometry(rightX, 84, rightW, rowH);
}
