#pragma once
// The QX6592's Memory View: the RAM from 0x100 to 0x3FF (TX FIFO, RX FIFO, security buffers,
// stack) in a hex editor, read and written in four pieces; a frame written into the TX FIFO; the
// RX FIFO read; and the seventeen strobes, each sent alone. The RAM answers only while the
// crystal oscillator runs, which the page's note says.
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include "framework/controls/coloredit.h"
#include "framework/controls/hexeditctrl.h"
#include "plugins/ieee802154-transceiver2/ui/pages/qx6592strobes.h"
#include "plugins/kit/shell/panelprotocol.h"

namespace vnt::qx6592 {

inline constexpr std::uint16_t kRamStart = 0x100;
inline constexpr int kRamSize = 768;
// The most data bytes a frame may carry so that its length byte fits the 128-byte FIFO too.
inline constexpr int kMaxTxData = 127;

class CMemoryViewPage final : public CPluginPanel {
    Q_OBJECT
public:
    CMemoryViewPage(CPluginMainDlg* window, QWidget* parent);

    std::size_t SettingsSize() const override;
    vnt::io::Bytes SaveSettings() override;
    bool LoadSettings(const std::uint8_t* record, std::size_t size) override;
    void EnableControls(int uiState) override;

    void OnWriteTxFifo();
    void OnReadRxFifo();
    void OnReadRam();
    void OnWriteRam();
    void OnStrobe(int index);

    CHexEditCtrl* HexEdit() const { return hex_; }
    QPlainTextEdit* TxData() const { return txData_; }
    CColorEdit* CountField() const { return count_; }
    QPlainTextEdit* RxBox() const { return rxBox_; }
    QPushButton* StrobeButton(int index) const { return strobes_.Button(index); }

protected:
    void resizeEvent(QResizeEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void OnTxDataChanged();
    void OnCountChanged();

    QPushButton* writeTx_;
    QLabel* countLabel_;
    CColorEdit* count_;
    QPlainTextEdit* txData_;
    QPushButton* readRx_;
    QPlainTextEdit* rxBox_;
    QPushButton* writeRam_;
    QPushButton* readRam_;
    QLabel* note_;
    CHexEditCtrl* hex_;
    CStrobeButtons strobes_;
};

} // namespace vnt::qx6592
