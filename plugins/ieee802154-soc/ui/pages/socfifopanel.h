#pragma once
// The FIFO and strobe panel under the Register View's rows: the nine command strobes, the chip
// reset, a TX FIFO writer of typed hex bytes (with an optional length byte) and an RX FIFO reader.
// Every command's board exchange, with the read of the registers after it, runs as the window's
// job; the views show what it read once it is back.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <array>
#include <memory>

#include "framework/controls/coloredit.h"
#include "framework/registers/registerviewpage.h"
#include "plugins/ieee802154-soc/core/calc/socradio.h"

class CPluginMainDlg;
class CToolTipCtrlEx;

namespace vnt::ieee802154soc {

class CSocFifoPanel final : public CRegisterViewCommandPanel {
    Q_OBJECT
public:
    static constexpr int kStrobeCount = 9;

    CSocFifoPanel(CPluginMainDlg* window, QWidget* parent, const SocRadio& radio);
    ~CSocFifoPanel() override;

    void SaveSettings(CRegisterViewSettings& record) override;
    void LoadSettings(const CRegisterViewSettings& record) override;
    void EnableControls(int uiState) override;

    void OnStrobe(int index);
    void OnReset();
    void OnWriteTxFifo();
    void OnReadRxFifo();

    QPushButton* StrobeButton(int index) const { return strobes_[static_cast<std::size_t>(index)]; }
    QPlainTextEdit* TxFifoEdit() const { return txFifo_; }
    QPlainTextEdit* RxFifoEdit() const { return rxFifo_; }
    CColorEdit* LengthEdit() const { return length_; }
    // The note of what a write put in the TX FIFO; it stays until the next click or key.
    CToolTipCtrlEx* InfoTip() const { return info_.get(); }
    QCheckBox* InsertLengthBox() const { return insertLength_; }
    // The hidden "RESET_N pin" and "VREG_EN pin" boxes: they act on nothing, but the
    // configuration keeps their states.
    bool ResetPinBox() const { return resetPin_->isChecked(); }
    bool VregEnPinBox() const { return vregEnPin_->isChecked(); }
    void SetPinBoxes(bool resetN, bool vregEn);

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void OnChangeTxFifo();
    void OnChangeLength();
    void Command(QPushButton* button);

    CPluginMainDlg* window_;
    const SocRadio& radio_;
    std::array<QPushButton*, kStrobeCount> strobes_{};
    QPushButton* reset_;
    QPushButton* writeTx_;
    QPushButton* readRx_;
    QCheckBox* insertLength_;
    QCheckBox* resetPin_;
    QCheckBox* vregEnPin_;
    CColorEdit* length_;
    QLabel* lengthLabel_;
    QPlainTextEdit* txFifo_;
    QPlainTextEdit* rxFifo_;
    QFrame* separator_;
    std::unique_ptr<CToolTipCtrlEx> info_;
};

} // namespace vnt::ieee802154soc
