#pragma once
// The QX6592's command panel under the Register View's rows: the seventeen strobes, the power-up
// reset, the RESET_N and VREG_EN pin boxes, and the instruction line (CInstructionCombo) with Send
// and the reply bytes.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include "framework/registers/registerviewpage.h"
#include "plugins/ieee802154-transceiver2/ui/family/qx6592access.h"
#include "plugins/ieee802154-transceiver2/ui/pages/qx6592strobes.h"

class CPluginMainDlg;
class CBoardAccess;

namespace vnt::qx6592 {

// The editable instruction line over the instruction table: ">" and every instruction with its
// operand template, sorted; encoding is the core's EncodeInstruction.
class CInstructionCombo final : public QComboBox {
    Q_OBJECT
public:
    explicit CInstructionCombo(QWidget* parent);
    void FillList();
};

class CCommandPanel final : public CRegisterViewCommandPanel {
    Q_OBJECT
public:
    static constexpr int kHeight = 200;
    // Where the pin boxes sit in the panel's part of the Register View record.
    static constexpr std::size_t kResetNOffset = 212;
    static constexpr std::size_t kVregEnOffset = 216;

    CCommandPanel(CPluginMainDlg* window, QWidget* parent);

    void SaveSettings(CRegisterViewSettings& record) override;
    void LoadSettings(const CRegisterViewSettings& record) override;
    void EnableControls(int uiState) override;

    void OnStrobe(int index);
    void OnReset();
    void OnResetNClicked();
    void OnVregEnClicked();
    void OnSendInstruction();
    // While either pin box is unchecked: the chip is in reset or without its regulator.
    bool HoldsChip() const override;

    QPushButton* StrobeButton(int index) const { return strobes_.Button(index); }
    QPushButton* ResetButton() const { return reset_; }
    QCheckBox* ResetNBox() const { return resetN_; }
    QCheckBox* VregEnBox() const { return vregEn_; }
    CInstructionCombo* Instruction() const { return combo_; }
    QPushButton* SendButton() const { return send_; }
    QPlainTextEdit* Output() const { return output_; }

protected:
    void resizeEvent(QResizeEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    // Drives a pin as its box now says, on the window's job.
    void OnPinClicked(QCheckBox* box, int (CBoardAccess::*drive)(int));

    CPluginMainDlg* window_;
    CStrobeButtons strobes_;
    QPushButton* reset_;
    QCheckBox* vregEn_;
    QCheckBox* resetN_;
    QLabel* comboLabel_;
    CInstructionCombo* combo_;
    QPushButton* send_;
    QLabel* outputLabel_;
    QPlainTextEdit* output_;
};

} // namespace vnt::qx6592
