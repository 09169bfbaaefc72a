#pragma once
// The QX6546's command area under the Register View's rows: the command strobes, the chip reset,
// the board FPGA's pin mode and test outputs, and FIFO writes and reads through register 0x70. Its
// settings are the Register View record's last 236 bytes.
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <array>
#include <vector>

#include "framework/controls/coloredit.h"
#include "framework/registers/registerviewpage.h"

class CPluginMainDlg;

namespace vnt::qx6546 {

class CQx6546CommandPanel final : public CRegisterViewCommandPanel {
    Q_OBJECT
public:
    static constexpr int kHeight = 150;
    static constexpr std::size_t kPartSize = 236;
    static constexpr int kMaxFifoBytes = 32;

    CQx6546CommandPanel(CPluginMainDlg* window, QWidget* parent);

    void SaveSettings(CRegisterViewSettings& record) override;
    void LoadSettings(const CRegisterViewSettings& record) override;
    void EnableControls(int uiState) override;
    // The default part of the record.
    static vnt::io::Bytes DefaultPart();

    // Sends the pin mode, SMA and test port bytes to the board: at once while the window opens,
    // else on the window job (while another job runs, the bytes the controls then hold once it has
    // ended).
    void WritePins();
    void OnReset();
    void OnWriteFifo();
    void OnReadFifo();

    QPushButton* Strobe(int index) const { return strobes_[static_cast<std::size_t>(index)]; }
    CColorEdit* FifoEdit() const { return fifo_; }
    CColorEdit* LengthEdit() const { return length_; }
    QComboBox* PinModeList() const { return pinMode_; }

protected:
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void OnFifoTextChanged();
    void CheckLength();
    int LengthValue() const;

    CPluginMainDlg* window_;
    bool pinsWaiting_ = false;
    std::array<QPushButton*, 9> strobes_{};
    QPushButton* reset_;
    QComboBox* pinMode_;
    QCheckBox* dio_;
    QCheckBox* rxPin_;
    QCheckBox* txPin_;
    QComboBox* sma_;
    QComboBox* port1_;
    QComboBox* port2_;
    QPushButton* writeFifo_;
    QPushButton* readFifo_;
    CColorEdit* fifo_;
    CColorEdit* length_;
};

} // namespace vnt::qx6546
