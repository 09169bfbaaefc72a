#pragma once
// The simulated USB bus: the boards attached to it, as a USB backend the board access library
// uses unchanged. One bus per process.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/usb/usbdevice.h"
#include "sim/simboard.h"

namespace vnt::sim {

class SimBus : public usb::UsbBackend {
public:
    static SimBus& Instance();

    // Attaches a new board (with the chip model of its chip id when one exists).
    std::shared_ptr<SimBoard> Add(const SimBoardConfig& config);
    void Remove(const std::shared_ptr<SimBoard>& board);
    // Detaches every board and clears the list failure.
    void Clear();
    std::vector<std::shared_ptr<SimBoard>> Boards() const;

    // Makes every device list fail to build.
    void SetListFailure(bool fail);
    // Open devices and bound pipes (handles) right now.
    int OpenHandles() const;

    std::unique_ptr<usb::UsbDeviceList> CreateDeviceList(const std::vector<usb::UsbId>& ids) override;

    // Lets every due return to the bus happen (virtual clock moves, background timer).
    void PollRestarts();

    // --- used by the backend's handles ---
    void HandleOpened();
    void HandleClosed();
    // A board came or went.
    void BusChanged();

private:
    SimBus();
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Called (on any thread) whenever a simulated board comes or goes, besides the device-change
// notification every DeviceChangeNotifier reports.
void SetDeviceChangeHook(std::function<void()> hook);

// Installs the simulator as the USB backend (tests), or the libusb backend back.
void UseSimulator(bool on = true);

// Reads a kit: "demo" (one board of each type) or a comma-separated list of boards, each
// TYPE[/CHIP][#DID][@FWREV] in hexadecimal (e.g. "7302/7302#1,5/6583#2"). Entries of EZ-USB boards
// ("ez...", ParseEzUsbKit) and of probes ("uif...", "eif...", ParseProbeKit) are skipped here.
// False on a bad or empty kit.
bool ParseKit(const std::string& text, std::vector<SimBoardConfig>* out);

// When VANTREL_SIM names a kit: attaches its boards (EZ-USB boards on their own bus), installs the simulator and
// returns true. Runs once per process; later calls return the first answer.
bool InstallFromEnvironment();

} // namespace vnt::sim
