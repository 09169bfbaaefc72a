#pragma once
// The QX9345 normal view: the three-wire form of the chip reached through its adapter program.
// Update Device checks once per run that the chip holds the adapter program (and loads it through
// the flash programming dialog when not) before the register writes; the "Built in test" group
// switches the adapter's bit-error-rate estimator and polls its count every 500 ms.
#include <QString>
#include <memory>
#include <string>

#include "oldstudio/calc/qx9345.h"
#include "oldstudio/views/threewireviews.h"

namespace vnt::ui {
class Timer;
}

namespace vnt::old {

QX9345Regs ImageQX9345(const CRegister& image);

// Where "vantrel_adapter.hex" is, by absolute path: on simulated ports the simulator's stand-in,
// written to the runtime folder; otherwise the user's data folder, then the shipped data. Empty
// when there is none.
std::string FindAdapterHex();

class CConfigViewQX9345 final : public CThreeWireView {
    Q_OBJECT
public:
    CConfigViewQX9345(CVantrelDoc* doc, QWidget* parent = nullptr);
    ~CConfigViewQX9345() override;
    void OnInitialUpdate() override;
    void OnUpdate(CVantrelView* sender) override;
    void DoDataExchange(CDataExchange& dx) override;

    void OnCalibrate();
    void OnHwReset();
    void OnOptimalFrequency();
    void OnLowLo();
    void OnBerEnable();
    void OnBerChoice();
    void OnBerTimer();

    int berWindow = 0;
    int berEnable = 0;
    int sigType = 0;
    QString berText;
    double refDivRx = 0;
    double refDivTx = 0;

protected:
    void StoreSettings() override;
    ThreeWireOutcome Calculate(CRegister& image) override;
    std::vector<int> StaticIds() const override;
    void OnUpdateDevice() override;
    void OnResetSettings() override;
    void OnPrintSettings() override;
    void OnPrintRegisters() override;

private:
    QX9345Settings Full() const;
    void EnableRfB();
    // Verify, program when needed, verify again; the registers are written only after a chip
    // that verifies.
    void CheckAdapterThenWrite();
    void AfterVerify(std::uint32_t result, bool afterDialog);
    void WriteDeviceRegisters();
    void WriteSigBer();
    void SetBerFields(const QString& ber, const QString& bits);

    std::unique_ptr<vnt::ui::Timer> berTimer_;
    std::string hexPath_;
};

} // namespace vnt::old
