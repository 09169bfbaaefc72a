#pragma once
// The QX6559's command area under the Register View's rows: the fourteen strobes, "Reset QX6559"
// and the board's RESET_N and VREG_EN pin boxes.
#include <QCheckBox>
#include <QFrame>
#include <QPushButton>

#include "framework/registers/registerviewpage.h"
#include "plugins/ieee802154-transceiver/ui/pages/qx6559strobes.h"

class CPluginMainDlg;

namespace vnt::qx6559 {

class CQx6559CommandPanel final : public CRegisterViewCommandPanel {
    Q_OBJECT
public:
    static constexpr int kHeight = 145;

    CQx6559CommandPanel(CPluginMainDlg* window, QWidget* parent);

    // The pins live in the family's part of the Register View record.
    void SaveSettings(CRegisterViewSettings&) override {}
    void LoadSettings(const CRegisterViewSettings&) override {}
    void EnableControls(int uiState) override;

    // The boxes as a record holds them; setting them writes nothing to the board.
    bool ResetN() const { return resetN_->isChecked(); }
    bool VregEn() const { return vregEn_->isChecked(); }
    void SetPins(bool resetN, bool vregEn);
    // Writes the pin byte of the boxes: at once (the window's start), or on the window job (a box
    // clicked).
    void WritePins(bool onJob = false);
    // Chip reset on the window job: MAIN 0x0000 then 0xF800 with refreshes, 0x3002 = 0, 0x3000 =
    // the module number.
    void OnReset();

    QPushButton* ResetButton() const { return reset_; }
    QCheckBox* ResetNBox() const { return resetN_; }
    QCheckBox* VregEnBox() const { return vregEn_; }
    const CStrobeButtons& Strobes() const { return strobes_; }

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    CPluginMainDlg* window_;
    QFrame* line_;
    CStrobeButtons strobes_;
    QPushButton* reset_;
    QCheckBox* resetN_;
    QCheckBox* vregEn_;
};

} // namespace vnt::qx6559
