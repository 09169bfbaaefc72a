#pragma once
// The normal view of the eight-register chips QX847 and QX691. The chip is the one the device
// selection gave the view: its checks and every chip rule follow it, whatever device code a
// document brought along.
#include "oldstudio/calc/wordchip.h"
#include "oldstudio/views/vantrelview.h"

namespace vnt::old {

class CConfigView final : public CVantrelView {
    Q_OBJECT
public:
    CConfigView(CVantrelDoc* doc, int device, QWidget* parent = nullptr);

    void OnInitialUpdate() override;
    void OnUpdate(CVantrelView* sender) override;
    void Recalculate() override;
    void DoDataExchange(CDataExchange& dx) override;

    bool OnCommand(int id) override;
    bool OnUpdateCommand(CCmdUI& ui) override;
    bool HandlesCommand(int id) const override;

    void OnUpdateDevice();
    void OnRecalculate();
    void OnResetSettings();
    void OnPrintSettings();
    void OnPrintRegisters();
    void OnParameterChanged();

    bool IsQX691() const { return Device() == kQX691; }
    // The settings in calculation units.
    WordChipInput Input() const;

private:
    // Calculates and, when every check passes, stores the words and the parameters.
    bool Calculate();
    void ShowStatics(const WordChipResult& r);

    double crystalMHz_ = 12.0, accuracyPpm_ = 0, rfMHz_ = 868.0, sepKHz_ = 1.0, rateKbps_ = 1.2, powerDbm_ = 0;
    int ifStage_ = -1, paClass_ = -1, mode_ = -1, receiverMode_ = -1, lock_ = -1, vco_ = 0;
};

} // namespace vnt::old
