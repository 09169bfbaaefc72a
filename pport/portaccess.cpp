/*
 * Gives C callers byte access to parallel port registers, a timed wait and the port addresses, on
 * top of a replaceable backend. The functions share one LibraryState. qxpportInit claims a named
 * lock, opens the backend and fills the port list, and register reads and writes reach a port only
 * after that. qxpportRelease undoes these steps. The address query, the wait and the simulation
 * flag also work before the driver is open, using fallback values where needed.
 */
#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/namedlock.h"
#include "platform/userdialogs.h"
#include "pport/internal.h"
#include "pport/qxpport.h"

namespace {

constexpr char kGuardName[] = "Brelund parallel port utility DLL";
constexpr char kDriverErrorTitle[] = "Brelund Parallel Port Driver Error";

struct LibraryState {
    vnt::NamedLock guard{kGuardName};
    std::shared_ptr<vnt::portio::PortBackend> backend;
    // The pointers come from backend->Ports(), so the list is filled when backend is set and
    // cleared when it is dropped.
    std::vector<vnt::portio::ParallelPort*> ports;
    int current = 0; // index into ports
    std::atomic<bool> driverOpen{false};
    std::atomic<std::int64_t> ticksPerMicrosecond{0};
    std::atomic<int> simulationMode{0};
};

LibraryState& State()
{
    // Built on the first call, so code that runs during static initialisation can already use it.
    static LibraryState state;
    return state;
}

// A port covers three addresses from its base: data, status and control. With base 0x378, address
// 0x37A gives offset 2, while 0x37B gives 3 and matches nothing. The offset is written only on a
// match.
vnt::portio::ParallelPort* PortAt(std::uint16_t address, int* offset)
{
    for (vnt::portio::ParallelPort* p : State().ports) {
        const int d = static_cast<int>(address) - static_cast<int>(p->BaseAddress());
        if (d >= 0 && d <= 2) {
            *offset = d;
            return p;
        }
    }
    return nullptr;
}

} // namespace

namespace vnt::pport {

portio::TimeSource& Time()
{
    LibraryState& s = State();
    return s.backend ? s.backend->Time() : portio::SystemTime();
}

bool SimulationMode()
{
    return State().simulationMode.load() != 0;
}

} // namespace vnt::pport

extern "C" {

int qxpportInit(void)
{
    LibraryState& s = State();
    // The guard is a lock the kernel frees when its holder ends, so a crashed run leaves none.
    if (!s.guard.IsHeld() && !s.guard.TryClaim()) {
        vnt::ui::MessageBox(nullptr,
                            QStringLiteral("The parallel port DLL is already in use in\nanother application which has "
                                           "to be closed before\nthis one can run. This application will now close."),
                            QString::fromLatin1(kDriverErrorTitle), vnt::ui::MB_OK);
        return 0;
    }
    // A repeated call with the backend still open skips this block, so the port list and the
    // selected port survive.
    if (!s.backend || !s.backend->IsOpen()) {
        // The ports the program installed (simulated ones from its entry point), else ppdev.
        std::shared_ptr<vnt::portio::PortBackend> backend = vnt::portio::CurrentBackend();
        if (!backend->IsOpen() && !backend->Open()) {
            vnt::ui::MessageBox(nullptr, QStringLiteral("Unable to load the parallel port driver!"),
                                QString::fromLatin1(kDriverErrorTitle), vnt::ui::MB_OK);
            return 0;
        }
        s.backend = backend;
        s.ticksPerMicrosecond = 0; // the rate belongs to the backend's counter
        s.ports = backend->Ports();
        s.current = 0;
    }
    s.driverOpen = true;
    return 1;
}

int qxpportRelease(void)
{
    LibraryState& s = State();
    // Comes before the driverOpen test, so the lock is also given up when qxpportInit claimed it
    // but could not open the backend.
    s.guard.Release();
    if (!s.driverOpen)
        return 1;
    s.driverOpen = false;
    if (s.backend) {
        s.backend->Close();
        if (s.backend->IsOpen()) {
            // The backend is still open, so the flag goes back up and the ports are kept; the
            // caller can try the release again.
            s.driverOpen = true;
            vnt::ui::MessageBox(nullptr,
                                QStringLiteral("Unable to release the parallel port driver!\nSystem might behave "
                                               "erratically."),
                                QString::fromLatin1(kDriverErrorTitle), vnt::ui::MB_OK);
            return 0;
        }
    }
    s.ports.clear();
    s.backend.reset();
    return 1;
}

// Returns 0 while the driver is closed and 0xFF for an address that no port covers.
uint8_t qxpportRead(uint16_t port)
{
    if (!State().driverOpen)
        return 0;
    int offset = 0;
    vnt::portio::ParallelPort* p = PortAt(port, &offset);
    if (!p)
        return 0xFF;
    return offset == 0 ? p->ReadData() : offset == 1 ? p->ReadStatus() : p->ReadControl();
}

void qxpportWrite(uint16_t port, uint8_t value)
{
    if (!State().driverOpen)
        return;
    int offset = 0;
    vnt::portio::ParallelPort* p = PortAt(port, &offset);
    if (!p)
        return;
    // Offset 1, the status register, is left out: a write to it is dropped.
    if (offset == 0)
        p->WriteData(value);
    else if (offset == 2)
        p->WriteControl(value);
}

void qxpportWaitAtLeast(uint32_t microseconds)
{
    LibraryState& s = State();
    vnt::portio::TimeSource& time = vnt::pport::Time();
    std::int64_t rate = s.ticksPerMicrosecond.load();
    if (rate == 0) {
        const std::int64_t f = time.Frequency();
        if (f <= 0) {
            rate = -1; // no counter: every wait returns at once
        } else {
            // Rounds to the nearest whole tick: 3579545 Hz gives 4079545 / 1000000 = 4 ticks per
            // microsecond.
            rate = (f + 500000) / 1000000;
            // A counter slower than 1 MHz still waits at least the time asked: one tick a microsecond.
            if (rate == 0)
                rate = 1;
        }
        s.ticksPerMicrosecond = rate;
    }
    if (rate < 0 || microseconds == 0)
        return;
    time.SpinUntil(time.Now() + static_cast<std::int64_t>(microseconds) * rate);
}

// Reports 1 even with an empty list, so a caller that numbers ports from 1 has an entry to show.
int qxpportGetNumParPorts(void)
{
    const int n = static_cast<int>(State().ports.size());
    return n < 2 ? 1 : n;
}

// Takes a port number from 1 and selects that port. Any other number, such as 0, leaves the
// selection alone and returns the address of the port chosen last.
uint16_t qxpportGetParPortBaseAdr(int portNumber)
{
    LibraryState& s = State();
    if (s.driverOpen && portNumber >= 1 && portNumber <= static_cast<int>(s.ports.size()))
        s.current = portNumber - 1;
    if (s.ports.empty())
        return 0x378; // the kit's answer before the driver has named any port
    return s.ports[static_cast<std::size_t>(s.current)]->BaseAddress();
}

int qxpportSetSimulationMode(int on)
{
    State().simulationMode = on;
    return on;
}

} // extern "C"
