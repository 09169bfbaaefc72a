#pragma once
// The normal view of the four-wire chips: the QX9356 transceiver, its wideband variant QX9361
// (both on the parameters' block E) and the QX9383 transmitter (block F). One body for the three;
// the chip's differences live in calc/fourwire.h and in the few controls the form shows or hides.
#include <memory>
#include <string>
#include <vector>

#include "oldstudio/bus/chipbus.h"
#include "oldstudio/calc/fourwire.h"
#include "oldstudio/views/vantrelview.h"

namespace vnt::ui {
class Timer;
}

namespace vnt::old {

class CRegister;
class CConfig;

FourWireSettings LoadFourWire(const CConfig& c, FourWireChip chip);
void StoreFourWire(const FourWireSettings& s, CConfig& c);

// The registers printout ("\n" line ends): MAIN for every mode, INTERFACE and ANALOG per role of
// the transceiver, the other registers as the image holds them.
std::string FourWireRegisterText(const FourWireSettings& s, const FourWireRegs& regs);
// The status listing of the status registers 0x40..0x4B (and the second reads of AFC and
// GAUSS_FILTER for the transceivers).
std::string FourWireStatusText(FourWireChip chip, const std::uint8_t (&status)[12], std::uint8_t afc,
                               std::uint8_t gauss);

class CFourWireView final : public CVantrelView {
    Q_OBJECT
public:
    CFourWireView(CVantrelDoc* doc, int device, QWidget* parent = nullptr);
    ~CFourWireView() override;

    bool OnCommand(int id) override;
    bool OnUpdateCommand(CCmdUI& ui) override;
    bool HandlesCommand(int id) const override;
    void OnInitialUpdate() override;
    void OnUpdate(CVantrelView* sender) override;
    void DoDataExchange(CDataExchange& dx) override;
    void Recalculate() override;

    void OnUpdateDevice();
    void OnResetChip();
    void OnCalibrate();
    void OnModeChanged();
    void OnStartMode();
    void OnStatus();
    void OnDiagnoseEnable();
    void OnDiagnoseTimer();

    const FourWireSettings& Settings() const { return s_; }

private:
    void Calc();
    void OnPrintSettings();
    void OnPrintRegisters();
    void OnCrystalKillFocus();
    void EnableStart();
    void AddInfoButtons(QWidget* box);
    const char* Name() const;
    int ModeIndex() const; // the mode in the form's numbering

    FourWireSettings s_;
    int modeCombo_ = 0, lockCombo_ = 0;
    int diagnose_ = 0;
    std::vector<FourWireComponent> parts_;
    CChipBus bus_;
    std::unique_ptr<vnt::ui::Timer> timer_;
    bool busy_ = false;
};

} // namespace vnt::old
