/*
 * Moves values between a form's controls and variables, in the direction that m_bSaveAndValidate
 * gives. Each DDX function finds its control through PrepareCtrl, which also remembers it; the DDV
 * checks take no id, so each has to follow the DDX call of its own control for a failure to point
 * at the right one. A rejected value shows a message and then throws through Fail, which skips the
 * rest of the caller's exchange. A missing control, or one of the wrong kind, leaves the variable
 * as it was.
 */
#include "oldstudio/views/ddx.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QLineEdit>

#include "oldstudio/app/vantrelapp.h"
#include "oldstudio/core/entry.h"
#include "platform/fileio.h"
#include "platform/userdialogs.h"

namespace vnt::old {

namespace {

// How each number edit shows its value and rounds what it reads (-1: not rounded).
struct NumberEdit {
    // A plain function pointer; the lambdas below capture nothing, so they convert to it.
    std::string (*format)(double);
    int decimals;
    const char* notANumber;
};
const NumberEdit kCrystalFrequency{[](double v) { return vnt::io::CFormat("%2.6f", v); }, 6,
                                   "The crystal frequency is not a floating point number"};
const NumberEdit kCrystalAccuracy{[](double v) { return vnt::io::CFormat("%2.0f", v); }, 0,
                                  "The crystal accuracy is not a floating point number"};
// Shown with six decimals but not rounded on reading, so further decimals typed by the user reach
// the variable.
const NumberEdit kRFFrequency{[](double v) { return vnt::io::CFormat("%3.6f", v); }, -1,
                              "The RF frequency is not a floating point number"};
const NumberEdit kFrequencySeparation{[](double v) { return vnt::io::CFormat("%.0f", v); }, 0,
                                      "The frequency separation is not a floating point number"};
// Differs from the coarse separation in its step: 12.3456 is stored as 12.346 here and as 12
// there.
const NumberEdit kFrequencySeparationFine{[](double v) { return vnt::io::CFormat("%3.3f", v); }, 3,
                                          "The frequency separation is not a floating point number"};
const NumberEdit kDataRate{[](double v) { return vnt::io::CFormat("%1.3f", v); }, 3,
                           "The data rate is not a floating point number"};
const NumberEdit kOutputPower{[](double v) { return vnt::io::CFormat("%.0f", v); }, 0,
                              "The RF output power is not a floating point number"};

// Loading writes the formatted value into the edit; saving parses the edit's text and assigns the
// variable last, so text that is not a number leaves it unchanged. A DDV check that follows sees
// the rounded value, and if it refuses that value, the variable already holds it.
void ExchangeNumber(CDataExchange* pDX, int id, double& value, const NumberEdit& edit, bool showTextBack = false)
{
    QLineEdit* control = pDX->PrepareEditCtrl(id);
    if (!control)
        return;
    if (!pDX->m_bSaveAndValidate) {
        control->setText(QString::fromStdString(edit.format(value)));
        return;
    }
    const QString text = control->text().left(31);
    double parsed = 0;
    if (!ParseDouble(text.toStdString(), &parsed)) {
        // Puts the text as it was parsed, cut to 31 characters, back into the edit before the
        // message appears.
        if (showTextBack)
            control->setText(text);
        vnt::ui::MessageBox(pDX->m_pDlgWnd, QString::fromLatin1(edit.notANumber), CVantrelApp::Title());
        // Fail throws, so the assignment below is reached only with a parsed number.
        pDX->Fail();
    }
    value = edit.decimals < 0 ? parsed : RoundToDecimals(parsed, edit.decimals);
}

// A null problem means the value is accepted. The callers work the problem out while loading too,
// but it is ignored then, so loading a value outside the limits raises no message.
void Check(CDataExchange* pDX, const char* problem)
{
    if (!pDX->m_bSaveAndValidate || !problem)
        return;
    vnt::ui::MessageBox(pDX->m_pDlgWnd, QString::fromLatin1(problem), CVantrelApp::Title(),
                        vnt::ui::MB_OK | vnt::ui::MB_ICONWARNING);
    pDX->Fail();
}

} // namespace

QWidget* CDataExchange::PrepareCtrl(int id)
{
    QWidget* w = m_pDlgWnd->findChild<QWidget*>(QString::number(id));
    // An unknown id keeps the earlier control as the one remembered. The control is stored before
    // any caller checks its type.
    if (w)
        last_ = w;
    return w;
}

QLineEdit* CDataExchange::PrepareEditCtrl(int id)
{
    return qobject_cast<QLineEdit*>(PrepareCtrl(id));
}

void CDataExchange::Fail()
{
    throw ExchangeFailure{};
}

void DDX_CrystalFrequency(CDataExchange* pDX, int id, double& value)
{
    ExchangeNumber(pDX, id, value, kCrystalFrequency);
}
void DDX_CrystalAccuracy(CDataExchange* pDX, int id, double& value)
{
    ExchangeNumber(pDX, id, value, kCrystalAccuracy);
}
void DDX_RFFrequency(CDataExchange* pDX, int id, double& value)
{
    ExchangeNumber(pDX, id, value, kRFFrequency, true);
}
void DDX_FrequencySeparation(CDataExchange* pDX, int id, double& value)
{
    ExchangeNumber(pDX, id, value, kFrequencySeparation);
}
void DDX_FrequencySeparationFine(CDataExchange* pDX, int id, double& value)
{
    ExchangeNumber(pDX, id, value, kFrequencySeparationFine);
}
void DDX_DataRate(CDataExchange* pDX, int id, double& value)
{
    ExchangeNumber(pDX, id, value, kDataRate);
}
void DDX_OutputPower(CDataExchange* pDX, int id, double& value)
{
    ExchangeNumber(pDX, id, value, kOutputPower);
}

void DDV_CrystalFrequency(CDataExchange* pDX, double& value, double& kind)
{
    Check(pDX, CrystalFrequencyProblem(value, kind));
}
void DDV_CrystalAccuracy(CDataExchange* pDX, double& value)
{
    Check(pDX, CrystalAccuracyProblem(value));
}
void DDV_RFFrequency(CDataExchange* pDX, double& value, double& kind)
{
    Check(pDX, RFFrequencyProblem(value, kind));
}
// The last parameter is unnamed because the separation is checked on its value alone.
void DDV_FrequencySeparation(CDataExchange* pDX, double& value, double&)
{
    Check(pDX, FrequencySeparationProblem(value));
}
void DDV_DataRate(CDataExchange* pDX, double& value, double kind)
{
    Check(pDX, DataRateProblem(value, kind));
}
void DDV_RFFrequencyBands(CDataExchange* pDX, double& value)
{
    Check(pDX, RFFrequencyBandsProblem(value));
}

void DDX_CBIndex(CDataExchange* pDX, int id, int& index)
{
    // For an editable list made by AddCombo this id names the inner line edit, so the cast gives
    // null and nothing is exchanged; only plain lists work here.
    auto* combo = qobject_cast<QComboBox*>(pDX->PrepareCtrl(id));
    if (!combo)
        return;
    if (pDX->m_bSaveAndValidate)
        index = combo->currentIndex();
    else
        combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : -1);
}

void DDX_Check(CDataExchange* pDX, int id, int& checked)
{
    auto* button = qobject_cast<QAbstractButton*>(pDX->PrepareCtrl(id));
    if (!button)
        return;
    // Any nonzero value checks the box, but saving gives back 1, so a flag of 4 returns as 1 after
    // a load and a save.
    if (pDX->m_bSaveAndValidate)
        checked = button->isChecked() ? 1 : 0;
    else
        button->setChecked(checked != 0);
}

void DDX_Radio(CDataExchange* pDX, int id, int& value)
{
    auto* first = qobject_cast<QAbstractButton*>(pDX->PrepareCtrl(id));
    // The value is a group id, not a control id. A button outside any group ends the exchange with
    // the variable unchanged.
    QButtonGroup* group = first ? first->group() : nullptr;
    if (!group)
        return;
    if (pDX->m_bSaveAndValidate) {
        value = group->checkedId();
        return;
    }
    if (QAbstractButton* b = group->button(value)) {
        b->setChecked(true);
        return;
    }
    // No button of that position: none is checked.
    const bool exclusive = group->exclusive();
    // An exclusive group does not let its checked button be unchecked, so exclusivity is lifted
    // for the loop and then put back.
    group->setExclusive(false);
    for (QAbstractButton* b : group->buttons())
        b->setChecked(false);
    group->setExclusive(exclusive);
}

void DDX_Text(CDataExchange* pDX, int id, QString& text)
{
    QWidget* w = pDX->PrepareCtrl(id);
    if (auto* edit = qobject_cast<QLineEdit*>(w)) {
        if (pDX->m_bSaveAndValidate)
            text = edit->text();
        else
            edit->setText(text);
    }
}

void DDV_MinMaxDouble(CDataExchange* pDX, double value, double minimum, double maximum)
{
    // Both limits are allowed values. A NaN fails both comparisons and is therefore refused.
    if (!pDX->m_bSaveAndValidate || (value >= minimum && value <= maximum))
        return;
    vnt::ui::MessageBox(pDX->m_pDlgWnd,
                        QStringLiteral("Please enter a number between %1 and %2.")
                            .arg(QString::fromStdString(vnt::io::CFormat("%.15g", minimum)),
                                 QString::fromStdString(vnt::io::CFormat("%.15g", maximum))),
                        CVantrelApp::Title(), vnt::ui::MB_OK | vnt::ui::MB_ICONWARNING);
    pDX->Fail();
}

} // namespace vnt::old
