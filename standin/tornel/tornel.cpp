/*
 * Serves the probe library's calls from simulated probes and the part behind the open one. One
 * Library object holds the open probe, the last error and the data handed out to clients; calls
 * that use it lock its mutex first. Tornel_Initialize opens a probe and Tornel_Close lets it go.
 * Calls on the open probe pass through Gate before they check their arguments and reach the part.
 * Results leave through Ok or Fail, which store the code that Tornel_Error_Number reports.
 */
#include "standin/tornel/tornel.h"

#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "sim/probe/simprobe.h"

namespace {

using vnt::sim::SimProbe;
using vnt::sim::SimProbeCall;
using vnt::sim::SimProbes;

struct Library {
    // Recursive because Tornel_FET_FwUpdate runs the client's callback with the lock held. A
    // callback that asks for Tornel_Error_Number on the same thread would hang on a plain mutex.
    std::recursive_mutex mutex;
    // Empty while no probe is open, which is what Gate and Tornel_Initialize test.
    std::shared_ptr<SimProbe> open;
    // A success overwrites it too, so it must be read before the next call.
    long lastError = TORNEL_NO_ERROR;
    std::vector<std::string> names; // the texts handed out by Tornel_GetNameOfUsbIf stay valid
    // Backs the pointer given out by Tornel_FET_GetHwVersion; the next successful call of that
    // function rewrites these bytes.
    std::vector<std::uint8_t> hwVersion;
};

Library& Lib()
{
    static Library* lib = new Library; // calls may come while the process ends
    return *lib;
}

// Returns the code it stores, so that a caller can note the error and leave in one statement.
long Fail(long error)
{
    Lib().lastError = error;
    return error;
}

long Ok()
{
    Lib().lastError = TORNEL_NO_ERROR;
    return 0;
}

// Every call on the open probe passes here: it is recorded, and fails when nothing is open, when
// the probe still needs new firmware, or when a fault was injected for it.
long Gate(const char* function, std::vector<long> args, std::vector<std::uint8_t> data = {},
          bool allowedWithOldFirmware = false)
{
    // With nothing open there is no probe to keep the record, so such a call is not recorded.
    // Otherwise recording comes first, and calls that go on to fail are in the record as well.
    Library& lib = Lib();
    if (!lib.open)
        return Fail(TORNEL_ERR_NOT_OPEN);
    lib.open->Record(SimProbeCall{function, std::move(args), std::move(data)});
    if (lib.open->TakeFault(function))
        return Fail(TORNEL_ERR_PROBE_CALL);
    // Tornel_Close and Tornel_FET_FwUpdate ask to be let through. Without that, the update that
    // ends this state could not be started.
    if (!allowedWithOldFirmware && lib.open->OldFirmware())
        return Fail(TORNEL_ERR_OLD_FIRMWARE);
    return 0;
}

// Parts are powered by their boards; the supply the library sets is noted by the probe.
vnt::sim::SimQx583Part* PoweredPart()
{
    SimProbe* p = Lib().open.get();
    return p ? p->Part() : nullptr;
}

} // namespace

extern "C" {

long Tornel_GetNumberOfUsbIfs(long* count)
{
    std::lock_guard lock(Lib().mutex);
    // Probes from the environment are installed here. Tornel_GetNameOfUsbIf and Tornel_Initialize
    // only look through the list, so a client counts first.
    vnt::sim::InstallProbesFromEnvironment();
    if (!count || SimProbes::Instance().CountFails())
        return Fail(TORNEL_ERR_PROBE_CALL);
    *count = static_cast<long>(SimProbes::Instance().List().size());
    return Ok();
}

long Tornel_GetNameOfUsbIf(long index, char** name, long* status)
{
    std::lock_guard lock(Lib().mutex);
    const auto probes = SimProbes::Instance().List();
    if (!name || !status || index < 0 || index >= static_cast<long>(probes.size()))
        return Fail(TORNEL_ERR_NO_PROBE);
    const auto& probe = probes[static_cast<std::size_t>(index)];
    // Gate serves the open probe only, and naming needs none open, so the fault is asked of the
    // listed probe directly.
    if (probe->TakeFault("Tornel_GetNameOfUsbIf"))
        return Fail(TORNEL_ERR_PROBE_CALL);
    auto& names = Lib().names;
    if (names.size() <= static_cast<std::size_t>(index))
        names.resize(static_cast<std::size_t>(index) + 1);
    names[static_cast<std::size_t>(index)] = probe->PortName();
    *name = names[static_cast<std::size_t>(index)].data();
    *status = probe->Config().inUseElsewhere ? 1 : 0;
    return Ok();
}

long Tornel_Initialize(const char* portName, long* version)
{
    std::lock_guard lock(Lib().mutex);
    if (!portName || !version)
        return Fail(TORNEL_ERR_ARGUMENT);
    // The open probe must be closed first, even to open the same port again.
    if (Lib().open)
        return Fail(TORNEL_ERR_ALREADY_OPEN);
    auto probe = SimProbes::Instance().Find(portName);
    if (!probe)
        return Fail(TORNEL_ERR_NO_PROBE);
    // Recorded by hand, since Gate would refuse a call made before a probe is open.
    probe->Record(SimProbeCall{"Tornel_Initialize", {}, {}});
    if (probe->TakeFault("Tornel_Initialize") || probe->Config().inUseElsewhere)
        return Fail(TORNEL_ERR_PROBE_CALL);
    // Each session starts with no interface chosen and the supply at 0, whatever the last one left
    // behind.
    probe->interfaceMode = 0;
    probe->vccMillivolts = 0;
    // The local pointer is empty after the move, so the version is asked through the library's
    // own. Old firmware gives version -1 but still opens, which lets the client go on to update
    // it.
    Lib().open = std::move(probe);
    *version = Lib().open->OldFirmware() ? -1 : 30401;
    return Ok();
}

long Tornel_FET_GetHwVersion(std::uint8_t** bytes, long* count)
{
    std::lock_guard lock(Lib().mutex);
    if (const long r = Gate("Tornel_FET_GetHwVersion", {}))
        return r;
    if (!bytes || !count)
        return Fail(TORNEL_ERR_ARGUMENT);
    // The first byte is the kind letter itself, so an 'E' probe reports 0x45.
    Lib().hwVersion = {static_cast<std::uint8_t>(Lib().open->Config().hwKind), 0x01, 0x04, 0x00};
    *bytes = Lib().hwVersion.data();
    *count = static_cast<long>(Lib().hwVersion.size());
    return Ok();
}

long Tornel_Configure(long mode, long value)
{
    std::lock_guard lock(Lib().mutex);
    if (const long r = Gate("Tornel_Configure", {mode, value}))
        return r;
    if (mode != 8 || (value != 1 && value != 2))
        return Fail(TORNEL_ERR_ARGUMENT);
    // E probes have only the first interface.
    if (value == 2 && Lib().open->Config().hwKind == 'E')
        return Fail(TORNEL_ERR_ARGUMENT);
    // Tornel_Identify hands this to the part; until it is set the mode is 0.
    Lib().open->interfaceMode = value;
    return Ok();
}

long Tornel_VCC(long millivolts)
{
    std::lock_guard lock(Lib().mutex);
    if (const long r = Gate("Tornel_VCC", {millivolts}))
        return r;
    // Both ends are allowed: 3600 passes and 3601 is refused.
    if (millivolts < 0 || millivolts > 3600)
        return Fail(TORNEL_ERR_ARGUMENT);
    Lib().open->vccMillivolts = millivolts;
    return Ok();
}

long Tornel_Identify(char* record, long size, long reserved)
{
    std::lock_guard lock(Lib().mutex);
    if (const long r = Gate("Tornel_Identify", {size, reserved}))
        return r;
    if (!record || size <= 0)
        return Fail(TORNEL_ERR_ARGUMENT);
    auto* part = PoweredPart();
    if (!part || !part->Identify(Lib().open->interfaceMode, reinterpret_cast<std::uint8_t*>(record),
                                 static_cast<std::size_t>(size)))
        return Fail(TORNEL_ERR_NO_TARGET);
    return Ok();
}

long Tornel_Close(long vccOff)
{
    std::lock_guard lock(Lib().mutex);
    // Only a missing probe stops the close. After an injected fault the probe is still let go, and
    // Ok replaces the error Gate stored.
    if (const long r = Gate("Tornel_Close", {vccOff}, {}, true); r == TORNEL_ERR_NOT_OPEN)
        return r;
    if (vccOff)
        Lib().open->vccMillivolts = 0;
    Lib().open.reset();
    return Ok();
}

long Tornel_Error_Number(void)
{
    std::lock_guard lock(Lib().mutex);
    return Lib().lastError;
}

// Takes no lock, as it reads nothing but the constant table.
const char* Tornel_Error_String(long number)
{
    // The texts stand in the order of TornelError, so a new code needs its text at the same
    // position.
    static const char* const texts[TORNEL_ERR_COUNT] = {
        "No error",
        "No probe found on that port",
        "The probe is not open",
        "The probe did not answer",
        "Could not find device (or device not supported)",
        "Invalid parameter",
        "Another probe is open",
        "Firmware update failed",
        "The probe firmware must be updated",
    };
    return number >= 0 && number < TORNEL_ERR_COUNT ? texts[number] : "Unknown error";
}

long Tornel_FET_FwUpdate(const char* fileName, TORNEL_FW_CALLBACK callback, long clientHandle)
{
    std::lock_guard lock(Lib().mutex);
    if (const long r = Gate("Tornel_FET_FwUpdate", {clientHandle}, {}, true))
        return r;
    if (fileName)
        return Fail(TORNEL_ERR_ARGUMENT); // only the library's own firmware is offered
    // The client sees message 1, then 2 for each progress report, then 3. The last carries 0 and
    // 100 after success, 1 and 0 after failure.
    if (callback)
        callback(1, 0, 0, clientHandle);
    const bool ok = Lib().open->UpdateFirmware([&](long percent) {
        if (callback)
            callback(2, 0, static_cast<unsigned long>(percent), clientHandle);
    });
    if (callback)
        callback(3, ok ? 0 : 1, ok ? 100 : 0, clientHandle);
    return ok ? Ok() : Fail(TORNEL_ERR_FW_UPDATE);
}

long Tornel_Memory(long address, std::uint8_t* buffer, long count, long rw)
{
    std::lock_guard lock(Lib().mutex);
    // Gate records the bytes before the arguments are checked, so this copy has limits of its own.
    // A write of 65536 bytes is recorded with its data, one of 65537 without.
    std::vector<std::uint8_t> written;
    if (rw == 0 && buffer && count > 0 && count <= 0x10000)
        written.assign(buffer, buffer + count);
    if (const long r = Gate("Tornel_Memory", {address, count, rw}, std::move(written)))
        return r;
    auto* part = PoweredPart();
    if (!part)
        return Fail(TORNEL_ERR_NO_TARGET);
    if (!buffer || count <= 0 || address < 0 || (rw != 0 && rw != 1))
        return Fail(TORNEL_ERR_ARGUMENT);
    const bool ok =
        rw == 1 ? part->ReadMemory(static_cast<std::uint32_t>(address), buffer, static_cast<std::size_t>(count))
                : part->WriteMemory(static_cast<std::uint32_t>(address), buffer, static_cast<std::size_t>(count));
    return ok ? Ok() : Fail(TORNEL_ERR_ARGUMENT);
}

long Tornel_Erase(long type, long address, long length)
{
    std::lock_guard lock(Lib().mutex);
    if (const long r = Gate("Tornel_Erase", {type, address, length}))
        return r;
    auto* part = PoweredPart();
    if (!part)
        return Fail(TORNEL_ERR_NO_TARGET);
    // The range tests come first in the chain, so the part never sees a negative number turned
    // into a huge unsigned one.
    if (type != 1 || address < 0 || length <= 0 ||
        !part->Erase(static_cast<std::uint32_t>(address), static_cast<std::size_t>(length)))
        return Fail(TORNEL_ERR_ARGUMENT);
    return Ok();
}

long Tornel_Register(long* value, long reg, long rw)
{
    std::lock_guard lock(Lib().mutex);
    // The value is read only for a write through a non-null pointer; otherwise 0 is recorded.
    if (const long r = Gate("Tornel_Register", {value && rw == 0 ? *value : 0, reg, rw}))
        return r;
    auto* part = PoweredPart();
    if (!part)
        return Fail(TORNEL_ERR_NO_TARGET);
    if (!value || reg < 0 || reg > 15 || (rw != 0 && rw != 1))
        return Fail(TORNEL_ERR_ARGUMENT);
    // A write keeps the low 16 bits: 0x12345 stores 0x2345.
    if (rw == 1)
        *value = part->Register(static_cast<int>(reg));
    else
        part->SetRegister(static_cast<int>(reg), static_cast<std::uint16_t>(*value));
    return Ok();
}

long Tornel_Registers(long* values, long mask, long rw)
{
    std::lock_guard lock(Lib().mutex);
    if (const long r = Gate("Tornel_Registers", {mask, rw}))
        return r;
    auto* part = PoweredPart();
    if (!part)
        return Fail(TORNEL_ERR_NO_TARGET);
    if (!values || rw != 1)
        return Fail(TORNEL_ERR_ARGUMENT);
    // Values are placed by register number and not packed: mask 0x0005 fills values[0] and
    // values[2] and leaves values[1] alone. The array must reach up to the highest register asked
    // for.
    for (int i = 0; i < 16; ++i)
        if (mask & (1L << i))
            values[i] = part->Register(i);
    return Ok();
}

long Tornel_Reset(long method, long execute, long releaseJtag)
{
    std::lock_guard lock(Lib().mutex);
    if (const long r = Gate("Tornel_Reset", {method, execute, releaseJtag}))
        return r;
    auto* part = PoweredPart();
    if (!part)
        return Fail(TORNEL_ERR_NO_TARGET);
    // The method and releaseJtag are recorded by Gate and change nothing here; execute decides
    // whether the part runs on after the reset.
    part->Reset();
    if (execute)
        part->Run();
    return Ok();
}

long Tornel_Run(long mode, long releaseJtag)
{
    std::lock_guard lock(Lib().mutex);
    if (const long r = Gate("Tornel_Run", {mode, releaseJtag}))
        return r;
    auto* part = PoweredPart();
    if (!part)
        return Fail(TORNEL_ERR_NO_TARGET);
    part->Run();
    return Ok();
}

long Tornel_State(long* state, long stop, long* cycles)
{
    std::lock_guard lock(Lib().mutex);
    if (const long r = Gate("Tornel_State", {stop}))
        return r;
    auto* part = PoweredPart();
    if (!part)
        return Fail(TORNEL_ERR_NO_TARGET);
    // Tested before the part is asked, so a call without a place for the answer cannot stop it.
    if (!state)
        return Fail(TORNEL_ERR_ARGUMENT);
    *state = part->State(stop != 0);
    // The cycle count is optional and is reported as 0.
    if (cycles)
        *cycles = 0;
    return Ok();
}

long Tornel_EEM_Write_Register(long reg, long value)
{
    std::lock_guard lock(Lib().mutex);
    if (const long r = Gate("Tornel_EEM_Write_Register", {reg, value}))
        return r;
    auto* part = PoweredPart();
    if (!part)
        return Fail(TORNEL_ERR_NO_TARGET);
    part->WriteEem(reg, value);
    return Ok();
}
}
