#include "plugins/ezusb/ezusbchipaccess.h"

#include <algorithm>

#include "devmgr/devicerecord.h"
#include "plugins/kit/shell/pluginwindow.h"
#include "plugins/kit/shell/windowjob.h"

namespace vnt::ezusb {

const EzUsbChipCalls kQx6546Calls = {&CEzUsbAccess::Qx6546ReadRegister, &CEzUsbAccess::Qx6546WriteRegister,
                                     &CEzUsbAccess::Qx6546ReadAllRegs, &CEzUsbAccess::Qx6546WriteAllRegs, 0x6546};
const EzUsbChipCalls kQx6559Calls = {&CEzUsbAccess::Qx6559ReadRegister, &CEzUsbAccess::Qx6559WriteRegister,
                                     &CEzUsbAccess::Qx6559ReadAllRegs, &CEzUsbAccess::Qx6559WriteAllRegs, 0x6559};

int CEzUsbChipAccess::WriteRegister(std::uint32_t address, std::uint32_t value)
{
    const auto hold = Hold();
    return (board_.*calls_.writeRegister)(static_cast<std::uint8_t>(address), static_cast<std::uint16_t>(value));
}

std::uint32_t CEzUsbChipAccess::ReadRegister(std::uint32_t address)
{
    const auto hold = Hold();
    std::uint16_t value = 0;
    (board_.*calls_.readRegister)(static_cast<std::uint8_t>(address), &value);
    return value;
}

void CEzUsbChipAccess::WriteRegisterRange(std::uint32_t first, std::uint32_t last, const std::uint32_t* values)
{
    const auto hold = Hold();
    std::uint16_t image[256] = {};
    for (std::uint32_t a = first; a <= last && a < 256; ++a)
        image[a] = static_cast<std::uint16_t>(values[a - first]);
    (board_.*calls_.writeAll)(image);
}

void CEzUsbChipAccess::ReadRegisterRange(std::uint32_t first, std::uint32_t last, std::uint32_t* values)
{
    const auto hold = Hold();
    std::uint16_t image[256] = {};
    if ((board_.*calls_.readAll)(image) != 0)
        std::copy(std::begin(image), std::end(image), lastImage_.begin());
    for (std::uint32_t a = first; a <= last && a < 256; ++a)
        values[a - first] = lastImage_[a];
}

void CEzUsbChipAccess::ReadPaTable(std::uint8_t* table)
{
    std::fill(table, table + 8, 0);
}

std::uint16_t CEzUsbBoardAccess::GetBoardType()
{
    // The window's state rule asks this on the thread every window shares: while an exchange has
    // the board (a job on a board slow to answer), its last answer stands rather than a wait.
    const std::unique_lock<std::recursive_mutex> hold(*Lock(), std::try_to_lock);
    if (hold.owns_lock())
        alive_ = board_.IsAlive() != 0;
    return alive_ ? calls_.boardType : 0;
}

void AttachEzUsbBoard(vnt_dlg_data_t& record, const EzUsbChipCalls& calls, std::unique_ptr<CChipAccess>& chip,
                      std::unique_ptr<CBoardAccess>& board)
{
    if (record.calcOnly != 0)
        return;
    chip = std::make_unique<CEzUsbChipAccess>(&record, calls);
    board = std::make_unique<CEzUsbBoardAccess>(&record, calls);
    board->ShareLock(chip->Lock());
}

bool RunBoardCommand(IPluginWindow& window, BoardExchange exchange, std::function<void()> shown, bool readBack)
{
    // The worker keeps to the board the window has now, whatever a re-attach does to the record;
    // once the window has been told to let go of the board it makes no further call on it.
    const CWindowJob* job = window.Job();
    const auto board = CEzUsbAccess::ForBoard(CEzUsbAccess(window.Record()).Board(), &job->StopFlag());
    return window.RunRegisterCommand(
        [job, board, exchange = std::move(exchange)](CChipAccess& chip) {
            const auto hold = chip.Hold();
            if (!job->StopRequested())
                exchange(chip, board);
        },
        std::move(shown), readBack);
}

} // namespace vnt::ezusb
