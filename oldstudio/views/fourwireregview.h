#pragma once
// The register views of the four-wire chips: every configuration and test register as a two-digit
// edit with its own Update button, on the view's own copy of the values (taken from array C of the
// register image when the view is made, never written back). One body for the three chips, driven
// by the class table of fourwireregtable.h; the receivers add the image-rejection calibration.
// Every chip sequence runs as a port job.
#include <cstdint>
#include <span>
#include <vector>

#include "oldstudio/views/fourwireregtable.h"
#include "oldstudio/views/regeditform.h"

class QLineEdit;

namespace vnt::old {

class CFourWireRegisterView : public CRegisterEditView {
    Q_OBJECT
public:
    CFourWireRegisterView(CVantrelDoc* doc, int device, QWidget* parent = nullptr);

    void OnInitialUpdate() override;

    // Edits into their slots (an edit that is not two hex digits keeps its slot), and back.
    void ReadEdits();
    void ShowRegisters();
    void ApplyEdits() override;

    void OnUpdateDevice() override;
    void OnUpdateRegister(int buttonId);
    void OnReset();
    void OnCalibrate();
    void OnRead();
    void OnDiagnose();
    void OnCalibrateIR();
    void OnPrintRegisters() override;
    void OnLoadRegisters() override;

protected:
    const FourWireRegClass& class_; // the edits are parallel to its rows
};

class CRegisterViewQX9356 final : public CFourWireRegisterView {
    Q_OBJECT
public:
    CRegisterViewQX9356(CVantrelDoc* doc, QWidget* parent = nullptr) : CFourWireRegisterView(doc, kQX9356, parent) {}
};

class CRegisterView_QX9361 final : public CFourWireRegisterView {
    Q_OBJECT
public:
    CRegisterView_QX9361(CVantrelDoc* doc, QWidget* parent = nullptr) : CFourWireRegisterView(doc, kQX9361, parent) {}
};

class CRegisterViewQX9383 final : public CFourWireRegisterView {
    Q_OBJECT
public:
    CRegisterViewQX9383(CVantrelDoc* doc, QWidget* parent = nullptr) : CFourWireRegisterView(doc, kQX9383, parent) {}
};

} // namespace vnt::old
