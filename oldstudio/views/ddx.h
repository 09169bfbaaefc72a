#pragma once
// Data exchange between a form's controls and its members, as the normal views use it: loading
// fills the controls, saving reads, checks and stores them. A rejected value shows its message,
// stops the exchange and puts the focus back on the control; members exchanged before it keep
// their new values, the rest keep theirs. Controls are found by their object name, the decimal
// control id ("1000").
#include <QString>

class QLineEdit;
class QWidget;

namespace vnt::old {

// Thrown by CDataExchange::Fail and caught by CVantrelView::UpdateData: the exchange stops there.
struct ExchangeFailure {};

class CDataExchange {
public:
    CDataExchange(QWidget* form, bool saveAndValidate) : m_bSaveAndValidate(saveAndValidate), m_pDlgWnd(form) {}

    // The control of that id, remembered as the one a failure returns the focus to; null when the
    // form has none.
    QWidget* PrepareCtrl(int id);
    QLineEdit* PrepareEditCtrl(int id);
    [[noreturn]] void Fail();
    QWidget* LastControl() const { return last_; }

    const bool m_bSaveAndValidate;
    QWidget* const m_pDlgWnd;

private:
    QWidget* last_ = nullptr;
};

// The number edits: format while loading; parse (at most 31 characters), refuse and round while
// saving.
void DDX_CrystalFrequency(CDataExchange* pDX, int id, double& value);
void DDX_CrystalAccuracy(CDataExchange* pDX, int id, double& value);
void DDX_RFFrequency(CDataExchange* pDX, int id, double& value);
void DDX_FrequencySeparation(CDataExchange* pDX, int id, double& value);
void DDX_FrequencySeparationFine(CDataExchange* pDX, int id, double& value);
void DDX_DataRate(CDataExchange* pDX, int id, double& value);
void DDX_OutputPower(CDataExchange* pDX, int id, double& value);

// The range checks (only while saving): the message in a box with the exclamation icon, then the
// exchange fails.
void DDV_CrystalFrequency(CDataExchange* pDX, double& value, double& kind);
void DDV_CrystalAccuracy(CDataExchange* pDX, double& value);
void DDV_RFFrequency(CDataExchange* pDX, double& value, double& kind);
void DDV_FrequencySeparation(CDataExchange* pDX, double& value, double& kind);
void DDV_DataRate(CDataExchange* pDX, double& value, double kind);
void DDV_RFFrequencyBands(CDataExchange* pDX, double& value);

// The plain exchanges the forms share: a drop-down list's position (-1: none), a check box
// (0 or 1), an edit's text, and a closed range of doubles.
void DDX_CBIndex(CDataExchange* pDX, int id, int& index);
void DDX_Check(CDataExchange* pDX, int id, int& checked);
// A radio group, named by its first button: the position of the checked button in its
// QButtonGroup (the group's button ids), -1 for none.
void DDX_Radio(CDataExchange* pDX, int id, int& value);
void DDX_Text(CDataExchange* pDX, int id, QString& text);
void DDV_MinMaxDouble(CDataExchange* pDX, double value, double minimum, double maximum);

} // namespace vnt::old
