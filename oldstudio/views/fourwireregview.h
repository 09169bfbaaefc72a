#pragma once
// The register views of the four-wire chips: every configuration and test register as a two-digit
// edit with its own Update button, on the view's own copy of the values (taken from array C of the
// register image when the view is made, never written back). One body for the three chips, driven
// by the class table of fourwireregtable.h; the receivers add the image-rejection calibration.
// Every chip sequence runs as a port job.
#include <cstdint>
#include <span>
#include <vector>

#include "oldstudio/bus/chipbus.h"
#include "oldstudio/views/fourwireregtable.h"
#include "oldstudio/views/vantrelview.h"

class QLineEdit;

namespace vnt::old {

class CFourWireRegisterView : public CVantrelView {
    Q_OBJECT
public:
    CFourWireRegisterView(CVantrelDoc* doc, int device, QWidget* parent = nullptr);

    void OnInitialUpdate() override;
    void OnUpdate(CVantrelView* sender) override;
    bool OnCommand(int id) override;
    bool HandlesCommand(int id) const override;

    // Edits into their slots (an edit that is not two hex digits keeps its slot), and back.
    void ReadEdits();
    void ShowRegisters();
    void ApplyEdits();

    void OnUpdateDevice();
    void OnUpdateRegister(int buttonId);
    void OnReset();
    void OnCalibrate();
    void OnRead();
    void OnDiagnose();
    void OnCalibrateIR();
    void OnPrintRegisters();
    void OnLoadRegisters();

    std::span<const std::uint32_t> RegisterValues() const { return registerValues; }

protected:
    const FourWireRegClass& class_;
    std::vector<std::uint32_t> registerValues;
    std::vector<QLineEdit*> edits_; // parallel to the class's rows
    CChipBus chipBus;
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
