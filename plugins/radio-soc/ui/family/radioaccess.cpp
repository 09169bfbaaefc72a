/*
 * Carries out register sequences directly on the chip: the clock set-up, a test's register writes
 * and the PATABLE transfers, plus a debug reset through the board's chip object. WriteSetUpOn
 * finishes with WritePaTableOn, so the PATABLE goes in last.
 */
#include "plugins/radio-soc/ui/family/radioaccess.h"

#include "boards/debug/koraldebugif.h"
#include "boards/koraleb.h"
#include "devmgr/devicerecord.h"
#include "platform/clock.h"
#include "plugins/kit/shell/hostaccess.h"
#include "plugins/radio-soc/core/regtable/regtable.h"
#include "plugins/subghz/ui/packettests/testpanelcommon.h"

namespace vnt::radiosoc {

const std::vector<ChipStep> kClockSetUp = {
    {kClkcon, 0x00, 0},
    {kSleepSfr, 0x00, 700},
    {kClkcon, 0x80, 0},
    {kSleepSfr, 0x04, 0},
};

const std::vector<ChipStep> kWriteAllPrologue = {{kClkcon, 0x00, 100}};

void RunClockSetUpOn(CChipAccess& chip, const std::function<bool()>& stopping)
{
    for (const ChipStep& step : kClockSetUp) {
        chip.WriteRegister(step.address, step.value);
        if (step.pauseMs == 0)
            continue;
        // Stopping shortens just the pause: the loop goes on, so the closing clock writes still
        // reach the chip.
        if (stopping)
            pkt::WaitMsUnless(step.pauseMs, stopping);
        else
            clock::Sleep(step.pauseMs);
    }
}

void DebugReset(CChipAccess& chip, const vnt_dlg_data_t& record)
{
    if (record.pEb == nullptr)
        return;
    // Named so that it lasts through the reset; an unnamed result would be released at once.
    const auto hold = chip.Hold();
    if (auto* debugIf = dynamic_cast<CKoralDebugIf*>(record.pEb->GetChip()))
        debugIf->Reset(1);
}

void WriteSetUpOn(CChipAccess& chip, const std::vector<std::pair<std::uint8_t, std::uint8_t>>& writes,
                  const std::uint8_t pa[8])
{
    for (const auto& [offset, value] : writes)
        chip.WriteRegister(kRegisterBase + offset, value);
    WritePaTableOn(chip, pa);
}

void WritePaTableOn(CChipAccess& chip, const std::uint8_t bytes[8])
{
    // Addresses run downwards: entry 0 goes to 0xDF2E and entry 7 to 0xDF27.
    for (std::uint32_t i = 0; i < 8; ++i)
        chip.WriteRegister(kPaTable0 - i, bytes[i]);
}

void ReadPaTableOn(CChipAccess& chip, std::uint8_t bytes[8])
{
    for (std::uint32_t i = 0; i < 8; ++i)
        bytes[i] = static_cast<std::uint8_t>(chip.ReadRegister(kPaTable0 - i));
}

} // namespace vnt::radiosoc
