#pragma once
// VNTSCodeExport: the code-export dialog every chip plug-in fills with its registers and Normal
// View summary, and the four functions through which a plug-in runs one export:
//   CreateCodeExportDlg(); CCodeExportDlg* dlg = GetCodeExportDlg();
//   dlg->AddRegister(...) per register; dlg->SetNormalViewSummary(...); dlg->SetChipType("7302");
//   OpenCodeExportDlg(); dlg->ResetRegisters(); DestroyCodeExportDlg();
// Each calling thread has its own stack of export dialogs: an export started while another one's
// dialog is open (nested modal loops end last-in first-out) gets a dialog of its own, and
// Get/Open/Destroy act on the newest one, so two exports never share or delete each other's dialog.
#include <QDialog>
#include <cstdint>
#include <string>
#include <vector>

#include "codeexport/engine/templateengine.h"

#define VNTS_CODEEXPORT_API __attribute__((visibility("default")))

class QCheckBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QTabBar;

class VNTS_CODEEXPORT_API CCodeExportDlg : public QDialog {
    Q_OBJECT

public:
    explicit CCodeExportDlg(QWidget* parent = nullptr);
    ~CCodeExportDlg() override;

    // Copies name and description; either may be freed by the caller at once. Null is empty text.
    void AddRegister(const char* name, const char* description, std::uint32_t address, std::int32_t addressBytes,
                     std::uint32_t value, std::int32_t valueBytes);
    void SetNormalViewSummary(const char* text);
    void SetChipType(const char* text);
    void ResetRegisters();
    // Renders the output into the Output box; 0 when the register template has an odd number of '@'.
    int GenerateOutput();
    // Replaces the register template's selection by the tag.
    void AddTag(const char* tag);

    // Dialog start-up, then the modal loop; returns the modal result.
    int DoModal();
    void OnInitDialog();

    const std::vector<CodeExportRegister>& Registers() const { return m_registers; }
    const std::string& ChipType() const { return m_chipType; }
    const std::string& OutputText() const { return m_outputText; } // as last rendered, CR LF
    const std::string& OutputKind() const { return m_outputKind; } // "h", "c" or "prs"

    void OnSelchangeTab();
    void OnBtnRnUpper();
    void OnBtnRnLower();
    void OnBtnRdUpper();
    void OnBtnRd();
    void OnBtnRdLower();
    void OnBtnAhUpper();
    void OnBtnAhLower();
    void OnBtnAd();
    void OnBtnVhUpper();
    void OnBtnVhLower();
    void OnBtnVd();
    void OnBtnLeftAlign();
    // Every field that changes the output renders it again; one body.
    void OnChangeEdtRegisterFormat();
    void OnChangeEdtFooter() { OnChangeEdtRegisterFormat(); }
    void OnChangeEdtHeader() { OnChangeEdtRegisterFormat(); }
    void OnChangeEdtCommentStart() { OnChangeEdtRegisterFormat(); }
    void OnChangeEdtCommentEnd() { OnChangeEdtRegisterFormat(); }
    void OnChkNormalViewSummary() { OnChangeEdtRegisterFormat(); }
    void OnBtnSave();
    void OnBtnRefreshList();
    void OnDblclkLstTemplates();
    void OnBtnDelete();
    void OnWriteToFile();
    void OnBtnCopyToClipboard();
    // Enter: nothing.
    void OnOK() {}

protected:
    // Enter never closes the dialog; only Close (or Escape) does.
    void accept() override { OnOK(); }

private:
    void BuildControls();

    QLineEdit* m_edtTemplateName = nullptr;
    QCheckBox* m_chkChipSpecific = nullptr;
    QCheckBox* m_chkNormalViewSummary = nullptr;
    QLineEdit* m_edtCommentStart = nullptr;
    QLineEdit* m_edtCommentEnd = nullptr;
    QPlainTextEdit* m_edtHeader = nullptr;
    QLineEdit* m_edtRegisterFormat = nullptr;
    QPlainTextEdit* m_edtFooter = nullptr;
    QListWidget* m_lstTemplates = nullptr;
    QTabBar* m_tab = nullptr;
    QPlainTextEdit* m_edtOutput = nullptr;
    QPlainTextEdit* m_edtHelp = nullptr;
    QLineEdit* m_edtFileName = nullptr;

    std::string m_chipType;
    std::string m_summary;
    std::string m_outputKind = "h";
    std::vector<std::string> m_outputLines;
    std::vector<vnt::codeexport::TemplateToken> m_tokens;
    std::string m_outputText;
    std::vector<CodeExportRegister> m_registers;
};

VNTS_CODEEXPORT_API void CreateCodeExportDlg();
VNTS_CODEEXPORT_API CCodeExportDlg* GetCodeExportDlg();
VNTS_CODEEXPORT_API void OpenCodeExportDlg();
VNTS_CODEEXPORT_API void DestroyCodeExportDlg();
