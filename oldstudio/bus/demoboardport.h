#pragma once
// The serial programming of the demonstration board's microcontroller over the parallel port:
// data bit 4 the clock (1 idle, 0 during a pulse), data bit 5 the data to it (inverted), data bit 6
// its reset line, status bit 5 the data from it (inverted), status bit 7 set while a board is
// plugged in. Every wait is on the port backend's clock. The transfers take seconds: callers run
// them off the GUI thread; `progress` is called after every step from the calling thread.
#include <cstdint>
#include <functional>

#include "oldstudio/core/demoboardfiles.h"

namespace vnt::old {

class CParallelPort;

class CDemoBoardPort {
public:
    explicit CDemoBoardPort(CParallelPort* port) : port_(port) {}

    enum class Result { Done, NoBoard, WrongPart };
    using Progress = std::function<void(int step)>;

    // Reads the 44 EEPROM bytes into `buffer`.
    Result ReadEeprom(DemoEeprom& buffer, const Progress& progress);
    Result ProgramEeprom(const DemoEeprom& buffer, const Progress& progress);
    // Reads the signature and the calibration byte first and erases only the expected part
    // (signature 0x1E); then the words, the calibration byte going into the last word.
    Result ProgramFlash(const DemoFlash& words, const Progress& progress);

    // The serial primitives.
    void ClockPulse(std::uint8_t v);
    void SendByte(std::uint8_t b);
    std::uint8_t ReceiveByte();
    bool Present();
    void ProgrammingEnable();

private:
    void EnterProgramming(std::uint32_t settleUs);
    void Send(std::uint8_t a, std::uint8_t b, std::uint8_t c, std::uint8_t d);
    std::uint8_t Query(std::uint8_t a, std::uint8_t b, std::uint8_t c);
    void Wait(std::uint32_t us);

    CParallelPort* port_;
};

} // namespace vnt::old
