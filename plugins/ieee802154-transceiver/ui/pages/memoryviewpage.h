#pragma once
// The QX6559's Memory View: its 368-byte RAM in a hex editor (TX FIFO, RX FIFO and the security
// buffers), a frame written into the TX FIFO, the RX FIFO read, and the fourteen strobes again so
// that the oscillator can be started here.
#include <QLabel>
#include <QPushButton>

#include "framework/controls/coloredit.h"
#include "framework/controls/hexeditctrl.h"
#include "plugins/ieee802154-transceiver/ui/pages/qx6559strobes.h"
#include "plugins/kit/shell/panelprotocol.h"

namespace vnt::qx6559 {

class CMemoryViewPage final : public CPluginPanel {
    Q_OBJECT
public:
    // The length edit accepts frames up to 126 bytes (with the length byte and the two check
    // bytes the chip appends, 128: the FIFO).
    static constexpr int kMaxLength = 126;

    CMemoryViewPage(CPluginMainDlg* window, QWidget* parent);

    std::size_t SettingsSize() const override;
    vnt::io::Bytes SaveSettings() override;
    bool LoadSettings(const std::uint8_t* record, std::size_t size) override;
    using CPluginPanel::LoadSettings;
    void EnableControls(int uiState) override;

    void OnWriteRam();
    void OnReadRam();
    void OnWriteTxFifo();
    void OnReadRxFifo();

    CHexEditCtrl* HexEditor() const { return hex_; }
    QPlainTextEdit* TxFifoText() const { return txText_; }
    CColorEdit* LengthEdit() const { return length_; }
    QPlainTextEdit* RxFifoText() const { return rxText_; }
    QPushButton* WriteRamButton() const { return writeRam_; }
    QPushButton* ReadRamButton() const { return readRam_; }
    QPushButton* WriteTxFifoButton() const { return writeTx_; }
    QPushButton* ReadRxFifoButton() const { return readRx_; }
    const CStrobeButtons& Strobes() const { return strobes_; }

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void OnChangeTxFifo();
    void OnChangeLength();

    QLabel* note_;
    QFrame* upperLine_;
    QFrame* lowerLine_;
    QPushButton* writeRam_;
    QPushButton* readRam_;
    QLabel* lengthLabel_;
    QPlainTextEdit* txText_;
    QPlainTextEdit* rxText_;
    CColorEdit* length_;
    QPushButton* readRx_;
    QPushButton* writeTx_;
    CHexEditCtrl* hex_;
    CStrobeButtons strobes_;
};

} // namespace vnt::qx6559
