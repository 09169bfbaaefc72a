#pragma once
// The normal views of the three-wire chips: the transmitter QX9372 (register array B) and the
// transceiver QX9327 (array A). Each holds the chip's settings, computes its registers through
// calc/threewire.h, shows the component values and the current estimate, and writes the
// registers, a calibration pulse or a reset pulse over its own bus as a port job.
#include <QString>
#include <functional>
#include <span>
#include <vector>

#include "oldstudio/bus/chipbus.h"
#include "oldstudio/calc/threewire.h"
#include "oldstudio/views/vantrelview.h"

class QLabel;

namespace vnt::old {

class CRegister;

// The chip's registers as the image holds them.
QX9372Regs ImageB(const CRegister& image);
QX9327Regs ImageA(const CRegister& image);

class CThreeWireView : public CVantrelView {
    Q_OBJECT
public:
    using CVantrelView::CVantrelView;

    bool OnCommand(int id) override;
    bool OnUpdateCommand(CCmdUI& ui) override;
    bool HandlesCommand(int id) const override;

    void OnInitialUpdate() override;
    void Recalculate() override;

    const ThreeWireSettings& Settings() const { return s_; }

protected:
    // The chip's part of a recalculation: its block of the parameters, its registers in the image
    // (the values a failing step keeps are the image's), the statics of its component values.
    virtual void StoreSettings() = 0;
    virtual ThreeWireOutcome Calculate(CRegister& image) = 0;
    virtual std::vector<int> StaticIds() const = 0;
    void WriteInOrder(std::span<const RegWrite> order, const std::function<std::uint32_t(int)>& value);
    virtual void OnUpdateDevice() = 0;
    virtual void OnResetSettings();
    virtual void OnPrintSettings() = 0;
    virtual void OnPrintRegisters() = 0;
    // The register writes (address, value) as one port job.
    void WriteRegisters(std::vector<std::pair<std::uint8_t, std::uint32_t>> writes);
    // CAL low, high for 40 ms, low again; MAIN with reset low, then high.
    void Calibrate(std::uint32_t cal);
    void ChipReset(std::uint32_t main);
    void ShowMessages(const std::vector<std::string>& messages);
    void ShowComponents(const std::vector<ComponentText>& parts, const std::vector<int>& ids);
    // The settings summary followed by the component lines of the groups.
    std::string ComponentLines(const std::vector<ComponentText>& parts, std::size_t vcoCount) const;
    void InfoButton(int id, const QString& text);

    ThreeWireSettings s_;
    std::vector<ComponentText> parts_;
    CChipBus bus_;
};

class CConfigView_QX9372 final : public CThreeWireView {
    Q_OBJECT
public:
    CConfigView_QX9372(CVantrelDoc* doc, QWidget* parent = nullptr);
    void OnUpdate(CVantrelView* sender) override;
    void DoDataExchange(CDataExchange& dx) override;

    void OnCalibrate();
    void OnChipReset();

protected:
    void StoreSettings() override;
    ThreeWireOutcome Calculate(CRegister& image) override;
    std::vector<int> StaticIds() const override;
    void OnUpdateDevice() override;
    void OnPrintSettings() override;
    void OnPrintRegisters() override;
};

class CConfigViewQX9327 final : public CThreeWireView {
    Q_OBJECT
public:
    CConfigViewQX9327(CVantrelDoc* doc, QWidget* parent = nullptr);
    void OnInitialUpdate() override;
    void OnUpdate(CVantrelView* sender) override;
    void DoDataExchange(CDataExchange& dx) override;

    void OnCalibrate();
    void OnChipReset();
    void OnOptimalFrequency();
    void OnLowLo();
    void OnLowCurrent();

    double referenceDivider = 0;
    double txReferenceDivider = 0;

protected:
    void StoreSettings() override;
    ThreeWireOutcome Calculate(CRegister& image) override;
    std::vector<int> StaticIds() const override;
    void OnUpdateDevice() override;
    void OnResetSettings() override;
    void OnPrintSettings() override;
    void OnPrintRegisters() override;

private:
    void EnableRfB();
};

} // namespace vnt::old
