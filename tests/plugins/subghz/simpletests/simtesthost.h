/*
 * Lets the simple-test panels run without a plug-in window and lets a test see what they did. A
 * panel reads its registers and PA table from the host and sends its chip operations back; the
 * host logs these and, where it has a chip, passes them on to the simulated radio. UI states and
 * recalculations return to the panel through the host's panel pointer, which a test sets once the
 * panel exists, since the panel is built from the host. The fixture supplies the chip: OpenBoard
 * must succeed before chip_ or Radio() is used.
 */
#pragma once
// A simple-test host over a simulated board's chip: it forwards the chip operations to the chip
// object the board library made (as the window's chip access does), keeps a Normal View block
// computed from the chip's default settings, and records every call in order.
#include <QImage>
#include <QWidget>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "boards/chips/qx7302chip.h"
#include "boards/koralchip.h"
#include "boards/koraleb.h"
#include "boards/koralebinfo.h"
#include "platform/fileio.h"
#include "plugins/subghz/core/calc/rfcalc.h"
#include "plugins/subghz/core/profile/rfprofile.h"
#include "plugins/subghz/core/settings/normalviewsettings.h"
#include "plugins/subghz/ui/simpletests/simpletesthost.h"
#include "plugins/subghz/ui/simpletests/simpletestpanel.h"
#include "sim/chips/chipmodels.h"
#include "tests/boards/simfixture.h"

class RecordingSimpleHost : public ISimpleTestHost {
public:
    RecordingSimpleHost(std::uint32_t chipId, CKoralChip* chip) : chipId_(chipId), chip_(chip)
    {
        const vnt::rf::RfChipProfile* profile = vnt::rf::GetReferenceProfile(chipId == 0x8217 ? 0x8217 : chipId);
        std::copy(profile->blockAddress.begin(), profile->blockAddress.end(), addresses_);
        const CNormalViewSettings entered = vnt::rf::DefaultNormalViewSettings(*profile, 1);
        vnt::rf::CalculateRegisters(entered, *profile, true, state_);
        // The list shares state_'s block and is not a copy, so a change made through State() shows
        // in both getters until WithdrawRegisterList makes the list null.
        list_ = state_.block.value;
    }

    std::vector<std::string> log;
    int uiState = 1;
    int testMode = 0;
    // With 2, the start sequence for chip 0x8203 has no "vco" step; a test that wants that step
    // sets 1.
    int revision = 2;
    int recalculations = 0;
    CSimpleTestPanel* panel = nullptr;

    void WithdrawRegisterList() { list_ = nullptr; }
    vnt::rf::RfCalcState& State() { return state_; }

    std::uint32_t GetChipId() const override { return chipId_; }
    std::string GetChipName() const override { return vnt::io::CFormat("QX%04X", chipId_); }
    void SetUIState(int state) override
    {
        uiState = state;
        log.push_back(vnt::io::CFormat("ui %d", state));
        // Without an attached panel the state is still stored and logged, but the panel's controls
        // stay as they were.
        if (panel != nullptr)
            panel->EnableControls(state);
    }
    void SetTestMode(int mode) override
    {
        testMode = mode;
        log.push_back(vnt::io::CFormat("mode %d", mode));
    }
    void ResetChip() override
    {
        log.push_back("reset");
        // The log entry comes before this check, so a host built with a null chip still records
        // the whole sequence.
        if (chip_ != nullptr)
            chip_->Reset();
    }
    void WriteRegister(std::uint32_t address, std::uint32_t value) override
    {
        // Two hex digits and "=" follow the address, so 0x12 written to 0x08 reads "w 08=12" and
        // can be found by the prefix "w 08=".
        log.push_back(vnt::io::CFormat("w %02X=%02X", address, value));
        if (chip_ != nullptr)
            chip_->WriteRegister(address, value);
    }
    void Strobe(std::uint32_t command) override
    {
        log.push_back(vnt::io::CFormat("strobe %02X", command));
        if (chip_ != nullptr)
            chip_->Strobe(command);
    }
    void WritePaTable(const std::uint8_t table[8]) override
    {
        log.push_back("pa");
        // The cast gives null for a null chip or one of another class; then "pa" is logged but no
        // table is written.
        if (auto* radioChip = dynamic_cast<CQx7302Chip*>(chip_))
            radioChip->WritePaTable(table);
    }
    void SetUnbufferedRx(int format) override { log.push_back(vnt::io::CFormat("unbuffered rx %d", format)); }
    void SetUnbufferedTx(int format) override { log.push_back(vnt::io::CFormat("unbuffered tx %d", format)); }
    void Pause(std::uint32_t ms) override { log.push_back(vnt::io::CFormat("pause %u", ms)); }
    // The sequence runs at once, so that the log holds it when OnStart returns.
    bool RunSequence(std::function<void()> sequence, std::function<void()> done) override
    {
        sequence();
        if (done)
            done();
        return true;
    }
    void RunStop(std::uint32_t strobe, std::function<void()> ended) override
    {
        // The strobe must come before ended(), which lets the panel leave the test with the chip
        // already told to stop. Unlike done in RunSequence, ended may not be empty.
        Strobe(strobe);
        ended();
    }
    void RecalculateAndDisplay() override
    {
        ++recalculations;
        // The block in state_ is not computed again here; the attached panel prepares its own
        // registers from it and then shows them.
        if (panel != nullptr) {
            panel->PrepareRegisters();
            panel->ShowRegisterPreview();
        }
    }
    const std::uint8_t* GetRegisterList() const override { return list_; }
    const std::uint8_t* GetRegisterBlock() const override { return state_.block.value; }
    const std::uint8_t* GetRegisterBlockAddresses() const override { return addresses_; }
    const std::uint8_t* GetPaTable() const override { return state_.paTable; }
    int GetRevision() const override { return revision; }
    void CalibrateVco() override { log.push_back("vco"); }

    // Entries of the log that start with prefix.
    std::vector<std::string> Only(const std::string& prefix) const
    {
        std::vector<std::string> out;
        for (const auto& l : log)
            if (l.rfind(prefix, 0) == 0)
                out.push_back(l);
        return out;
    }

private:
    std::uint32_t chipId_;
    CKoralChip* chip_;
    vnt::rf::RfCalcState state_;
    std::uint8_t addresses_[vnt::rf::reg::kCount] = {};
    const std::uint8_t* list_ = nullptr;
};

// A simulated board with the chip, opened through the board library.
class SimChipFixture : public vnt::test::SimBoardsTest {
protected:
    void OpenBoard(std::uint16_t chipId)
    {
        sim_ = AddBoard(KORAL_EBTYPE_VANTREL04EB, chipId, 1);
        CKoralEbInfo infos[16];
        // Goes in as the capacity of infos and comes back as the number of boards found, so it
        // must match the array size.
        int count = 16;
        KoralEnumEbs(infos, &count, KORAL_EBTYPE_VANTREL04EB);
        ASSERT_GE(count, 1);
        board_.reset(KoralOpenEb(&infos[0], 0));
        ASSERT_NE(board_, nullptr);
        chip_ = board_->GetChip();
    }
    void TearDown() override
    {
        // The board is closed before the base class's teardown runs. chip_ came from this board
        // and must not be used afterwards.
        board_.reset();
        vnt::test::SimBoardsTest::TearDown();
    }
    vnt::sim::SimPacketRadio& Radio() const
    {
        return dynamic_cast<vnt::sim::SimPacketRadioModel*>(sim_->SpiDevice())->Radio();
    }

    std::shared_ptr<vnt::sim::SimBoard> sim_;
    std::unique_ptr<CKoralEb> board_;
    CKoralChip* chip_ = nullptr;
};
