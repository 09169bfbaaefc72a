#pragma once
// The command panel along the bottom of the Register View: the chip's command strobes as buttons,
// a TX FIFO write and an RX FIFO read, and the PATABLE read and write. Every action goes through
// the window's chip access and (except a PATABLE write) ends with a refresh of all registers.
#include <memory>
#include <vector>

#include "framework/registers/registerviewpage.h"
#include "plugins/subghz/ui/commandpanel/commandpanellogic.h"

class CColorEdit;
class CColorMultiLineEdit;
class CPanelHelpTips;
class CToolTipCtrlEx;
class ICommandPanelHost;
class QCheckBox;
class QFrame;
class QLabel;
class QPlainTextEdit;
class QPushButton;

class CCommandPanel : public CRegisterViewCommandPanel {
    Q_OBJECT
public:
    static constexpr int kInfoWidth = 400;

    // description: the family's strobes and parts (it must outlive the panel).
    CCommandPanel(
        std::unique_ptr<ICommandPanelHost> host, QWidget* parent = nullptr,
        const vnt::commandpanel::CommandPanelDescription& description = vnt::commandpanel::kReferenceCommandPanel);
    ~CCommandPanel() override;

    void SaveSettings(CRegisterViewSettings& record) override;
    void LoadSettings(const CRegisterViewSettings& record) override;
    void EnableControls(int uiState) override;

    void OnStrobe(int index);
    void OnWriteTxFifo();
    void OnReadRxFifo();
    void OnWritePaTable();
    void OnReadPaTable();

    QPushButton* StrobeButton(int index) const { return strobes_[static_cast<std::size_t>(index)]; }
    QPushButton* WriteTxButton() const { return writeTx_; }
    QPushButton* ReadRxButton() const { return readRx_; }
    QPushButton* WritePaButton() const { return writePa_; }
    QPushButton* ReadPaButton() const { return readPa_; }
    QCheckBox* InsertLengthCheck() const { return insertLength_; }
    CColorEdit* LengthEdit() const { return length_; }
    QPlainTextEdit* TxDataEdit() const { return txData_; }
    QPlainTextEdit* RxDataEdit() const { return rxData_; }
    CColorEdit* PaWriteEdit() const { return paWrite_; }
    CColorEdit* PaReadEdit() const { return paRead_; }
    CPanelHelpTips* HelpTips() const { return tips_.get(); }
    CToolTipCtrlEx* InfoTip() const { return info_; }

protected:
    void resizeEvent(QResizeEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void Layout();
    void OnTxDataChanged();
    void ColorLengthEdit();
    void OnPaWriteChanged();
    // Shows an information text at the cursor when it is over the button.
    void ShowInfo(QPushButton* button, const std::string& text);

    std::unique_ptr<ICommandPanelHost> host_;
    const vnt::commandpanel::CommandPanelDescription& description_;
    std::vector<QPushButton*> strobes_;
    QPushButton* writeTx_ = nullptr;
    QCheckBox* insertLength_ = nullptr;
    QLabel* lengthLabel_ = nullptr;
    CColorEdit* length_ = nullptr;
    QPlainTextEdit* txData_ = nullptr;
    QPushButton* readRx_ = nullptr;
    QPlainTextEdit* rxData_ = nullptr;
    QFrame* vLine_ = nullptr;
    QPushButton* writePa_ = nullptr;
    CColorEdit* paWrite_ = nullptr;
    QPushButton* readPa_ = nullptr;
    CColorEdit* paRead_ = nullptr;
    QFrame* hLine_ = nullptr;
    std::unique_ptr<CPanelHelpTips> tips_;
    CToolTipCtrlEx* info_ = nullptr;
};

class IPluginWindow;
// The panel as a window's Register View makes it: over the window's chip access.
CCommandPanel* CreateReferenceCommandPanel(
    IPluginWindow* mainDlg, QWidget* parent,
    const vnt::commandpanel::CommandPanelDescription& description = vnt::commandpanel::kReferenceCommandPanel);
