// The simple test panels' host in a plug-in window: the main dialog's chip access and the Normal
// View page. The chip calls run on the window job's worker during a start; the main dialog's register
// access and the chip access it goes through may be used from there.
#include <chrono>
#include <thread>

#include "devmgr/devicerecord.h"
#include "plugins/kit/shell/chipstatuspanel.h"
#include "plugins/kit/shell/pluginwindow.h"
#include "plugins/kit/shell/windowjob.h"
#include "plugins/subghz/core/calc/vcocalibration.h"
#include "plugins/subghz/core/profile/rfprofile.h"
#include "plugins/subghz/ui/normalview/normalviewbase.h"
#include "plugins/subghz/ui/simpletests/simpletesthost.h"
#include "plugins/subghz/ui/simpletests/simpletestpanel.h"

namespace {

// Forwards each call to the main dialog, which it does not own, so the dialog must outlive the
// host. The private base lets the host pass itself to the VCO calibration without offering that
// narrower access to the panels. Both bases declare Strobe and WriteRegister, told apart here only
// by their argument widths.
class CWindowSimpleTestHost final : public ISimpleTestHost, private vnt::rf::VcoChipAccess {
public:
    explicit CWindowSimpleTestHost(IPluginWindow* mainDlg) : mainDlg_(mainDlg) {}

    // The record is looked up on each call, and 0 stands for a dialog without one.
    std::uint32_t GetChipId() const override { return mainDlg_->Record() ? mainDlg_->Record()->chipId : 0; }
    std::string GetChipName() const override { return mainDlg_->GetChipName(GetChipId()); }
    void SetUIState(int state) override { mainDlg_->SetUIState(state); }
    void SetTestMode(int mode) override
    {
        if (CChipStatusPanel* status = mainDlg_->StatusPanel())
            status->SetTestMode(mode);
    }
    void ResetChip() override { mainDlg_->ResetChip(); }
    void WriteRegister(std::uint32_t address, std::uint32_t value) override { mainDlg_->WriteRegister(address, value); }
    void Strobe(std::uint32_t command) override
    {
        // Without chip access the command is dropped silently, and the caller gets no sign of it.
        // The PA table and unbuffered mode calls below behave the same way.
        if (CChipAccess* chip = mainDlg_->GetChipAccess())
            chip->Strobe(command);
    }
    void WritePaTable(const std::uint8_t table[8]) override
    {
        if (CChipAccess* chip = mainDlg_->GetChipAccess())
            chip->WritePaTable(table);
    }
    void SetUnbufferedRx(int dataFormat) override
    {
        if (CChipAccess* chip = mainDlg_->GetChipAccess())
            chip->SetUnbufferedRx(dataFormat);
    }
    void SetUnbufferedTx(int dataFormat) override
    {
        if (CChipAccess* chip = mainDlg_->GetChipAccess())
            chip->SetUnbufferedTx(dataFormat);
    }
    // Blocks the calling thread for the whole time.
    void Pause(std::uint32_t ms) override { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
    // The window's job: the window disabled and its polling paused until the sequence has ended.
    bool RunSequence(std::function<void()> sequence, std::function<void()> done) override
    {
        return mainDlg_->Job()->Start(std::move(sequence), std::move(done));
    }
    void RunStop(std::uint32_t strobe, std::function<void()> ended) override
    {
        // The strobe is captured by value and the callback moved in, so neither refers to this
        // call's locals. The bool handed to the completion is ignored: ended runs whichever value
        // it has.
        mainDlg_->RunTestStop([strobe](CChipAccess& chip) { chip.Strobe(strobe); },
                              [ended = std::move(ended)](bool) { ended(); });
    }

    void RecalculateAndDisplay() override
    {
        if (CNormalViewBase* nv = ReferenceNormalView(mainDlg_)) {
            // The registers are recalculated first so that the display shows the new values.
            // Without a Normal View nothing happens.
            nv->CalculateRegisters(true);
            nv->UpdateDisplay();
        }
    }
    // The Normal View's register list is its register block while its settings are supported.
    const std::uint8_t* GetRegisterList() const override
    {
        const CNormalViewBase* nv = ReferenceNormalView(mainDlg_);
        // A list shorter than kCount counts as absent, so a non-null result covers all the
        // registers; callers must handle null.
        return nv != nullptr && nv->registerListSize >= vnt::rf::reg::kCount ? nv->registerList : nullptr;
    }
    const std::uint8_t* GetRegisterBlock() const override { return GetRegisterList(); }
    const std::uint8_t* GetRegisterBlockAddresses() const override
    {
        const vnt::rf::RfChipProfile* p = vnt::rf::GetReferenceProfile(GetChipId());
        // When the chip id has no reference profile, the addresses come from the 0x8214 profile.
        if (p == nullptr)
            p = vnt::rf::GetReferenceProfile(0x8214);
        return p->blockAddress.data();
    }
    const std::uint8_t* GetPaTable() const override
    {
        // Static, so the pointer returned without a Normal View stays valid after the call.
        static const std::uint8_t none[8] = {};
        const CNormalViewBase* nv = ReferenceNormalView(mainDlg_);
        return nv != nullptr ? nv->GetPaTable() : none;
    }
    int GetRevision() const override
    {
        // Without a Normal View the revision is the default of a fresh settings object.
        CNormalViewSettings s;
        if (CNormalViewBase* nv = ReferenceNormalView(mainDlg_))
            nv->SaveSettings(s, false);
        return s.revision;
    }
    void CalibrateVco() override { vnt::rf::CalibrateVco(*this); }

private:
    // The calibration's chip access: the main dialog's register access and strobes.
    bool ReadRegister(std::uint8_t address, std::uint8_t& value) override
    {
        std::uint32_t v = 0;
        // On failure value is left untouched. On success only the low 8 bits of the 32-bit result
        // are kept.
        if (!mainDlg_->ReadRegister(address, &v))
            return false;
        value = static_cast<std::uint8_t>(v);
        return true;
    }
    void WriteRegister(std::uint8_t address, std::uint8_t value) override { mainDlg_->WriteRegister(address, value); }
    // The cast selects the 32-bit overload above; without it this function would call itself
    // endlessly.
    void Strobe(std::uint8_t command) override { Strobe(static_cast<std::uint32_t>(command)); }

    IPluginWindow* mainDlg_;
};

} // namespace

std::unique_ptr<ISimpleTestHost> MakeWindowSimpleTestHost(IPluginWindow* mainDlg)
{
    return std::make_unique<CWindowSimpleTestHost>(mainDlg);
}

CSimpleRxPanel* CreateSimpleRxPanel(IPluginWindow* mainDlg, QWidget* parent)
{
    auto host = std::make_unique<CWindowSimpleTestHost>(mainDlg);
    // The panel is built with a plain pointer while the unique_ptr still owns the host, so a
    // throwing constructor does not leak it. Ownership passes to the panel in the next step.
    auto* panel = new CSimpleRxPanel(host.get(), mainDlg, parent);
    panel->AdoptHost(std::move(host));
    return panel;
}

CSimpleTxPanel* CreateSimpleTxPanel(IPluginWindow* mainDlg, QWidget* parent)
{
    auto host = std::make_unique<CWindowSimpleTestHost>(mainDlg);
    auto* panel = new CSimpleTxPanel(host.get(), mainDlg, parent);
    panel->AdoptHost(std::move(host));
    return panel;
}
