/*
 * Reads and programs a microcontroller through four-byte serial instructions clocked over the
 * parallel port. Send shifts out a whole instruction; Query shifts out three bytes and takes the
 * fourth back through ReceiveByte. Instructions are understood only after EnterProgramming, so
 * each transfer calls it first and ends by writing kLeave. A transfer that finds no board returns
 * before sending any instruction. The calls block for their waits.
 */
#include "oldstudio/bus/demoboardport.h"

#include "oldstudio/bus/parallelport.h"

namespace vnt::old {

namespace {
constexpr std::uint8_t kSignature = 0x1E;
constexpr std::uint8_t kLeave = 0xBF; // reset line low: the microcontroller leaves programming
} // namespace

void CDemoBoardPort::Wait(std::uint32_t us)
{
    port_->WaitAtLeastUs(us);
}

void CDemoBoardPort::ClockPulse(std::uint8_t v)
{
    Wait(100);
    // Toggles the clock bit, so the result depends on v: 0xDF falls to 0xCF, while 0xEF rises to
    // 0xFF. The clock stays at the new level until the next write.
    port_->WriteData(static_cast<std::uint8_t>(v ^ 0x10));
    Wait(200);
}

void CDemoBoardPort::SendByte(std::uint8_t b)
{
    for (int n = 7; n >= 0; --n) {
        // The data line is inverted: a one clears bit 5. Each bit waits 200 + 100 + 200 us, so a
        // byte takes at least 4 ms and an instruction sent whole 16 ms.
        const std::uint8_t v = (b >> n) & 1u ? 0xDF : 0xFF;
        port_->WriteData(v);
        Wait(200);
        ClockPulse(v);
    }
}

std::uint8_t CDemoBoardPort::ReceiveByte()
{
    port_->WriteControl(2);
    std::uint32_t result = 0;
    for (int n = 7; n >= 0; --n) {
        // SendByte left the clock low. This call raises it, the bit is sampled 200 us later, and
        // the second call lowers it for the next bit.
        ClockPulse(0xEF);
        if (!(port_->ReadStatus() & 0x20))
            result |= 1u << n;
        ClockPulse(0xFF);
    }
    return static_cast<std::uint8_t>(result);
}

bool CDemoBoardPort::Present()
{
    port_->WriteControl(3);
    return (port_->ReadStatus() & 0x80) != 0;
}

void CDemoBoardPort::ProgrammingEnable()
{
    Send(0xAC, 0x53, 0x00, 0x00);
}

void CDemoBoardPort::EnterProgramming(std::uint32_t settleUs)
{
    // A reset pulse into programming mode, then the enable instruction.
    port_->WriteData(0xFF);
    Wait(10000);
    port_->WriteData(kLeave);
    Wait(10000);
    port_->WriteData(0xFF);
    Wait(20000);
    ProgrammingEnable();
    // Time before the first instruction: none for reading the EEPROM, 20 ms for programming it, 10
    // ms for the flash.
    Wait(settleUs);
}

void CDemoBoardPort::Send(std::uint8_t a, std::uint8_t b, std::uint8_t c, std::uint8_t d)
{
    SendByte(a);
    SendByte(b);
    SendByte(c);
    SendByte(d);
}

std::uint8_t CDemoBoardPort::Query(std::uint8_t a, std::uint8_t b, std::uint8_t c)
{
    SendByte(a);
    SendByte(b);
    SendByte(c);
    return ReceiveByte();
}

// The buffer is untouched when no board is found. Progress must hold a callable, since calling an
// empty std::function throws.
CDemoBoardPort::Result CDemoBoardPort::ReadEeprom(DemoEeprom& buffer, const Progress& progress)
{
    if (!Present())
        return Result::NoBoard;
    EnterProgramming(0);
    for (std::size_t i = 0; i < buffer.size(); ++i) {
        buffer[i] = Query(0xA0, 0x00, static_cast<std::uint8_t>(i));
        progress(static_cast<int>(i) + 1);
    }
    port_->WriteData(kLeave);
    port_->WriteData(0x01);
    port_->SleepMs(1);
    return Result::Done;
}

CDemoBoardPort::Result CDemoBoardPort::ProgramEeprom(const DemoEeprom& buffer, const Progress& progress)
{
    port_->WriteData(0x05);
    if (!Present())
        return Result::NoBoard;
    port_->WriteData(0x01);
    Wait(10000);
    EnterProgramming(20000);
    for (std::size_t i = 0; i < buffer.size(); ++i) {
        Send(0xC0, 0x00, static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(buffer[i]));
        progress(static_cast<int>(i) + 1);
    }
    Wait(10000);
    port_->WriteData(kLeave);
    port_->WriteData(0x01);
    return Result::Done;
}

CDemoBoardPort::Result CDemoBoardPort::ProgramFlash(const DemoFlash& words, const Progress& progress)
{
    if (!Present())
        return Result::NoBoard;
    EnterProgramming(10000);
    // The part is identified before anything is erased: another part is left as it was.
    const std::uint8_t signature = Query(0x30, 0x00, 0x00);
    const std::uint8_t calibration = Query(0x38, 0x00, 0x00);
    if (signature != kSignature) {
        port_->WriteData(kLeave);
        return Result::WrongPart;
    }
    Send(0xAC, 0x80, 0x00, 0x00);
    Wait(10000);
    // The last word takes the calibration byte: flash bits can only be cleared between erases, so
    // the buffer's own last word is not written first.
    const std::size_t last = words.size() - 1;
    for (std::size_t a = 0; a < last; ++a) {
        const auto hi = static_cast<std::uint8_t>(a >> 8), lo = static_cast<std::uint8_t>(a & 0xFF);
        // Each word takes two instructions, 0x40 for its low byte and 0x48 for its high byte, with
        // the word address split in two: 0x123 gives hi 0x01 and lo 0x23.
        Send(0x40, hi, lo, static_cast<std::uint8_t>(words[a] & 0xFF));
        Send(0x48, hi, lo, static_cast<std::uint8_t>((words[a] >> 8) & 0xFF));
        progress(static_cast<int>(a) + 1);
    }
    // The address 0x01FF, word 511, is written out rather than taken from last, so it has to agree
    // with the size of DemoFlash.
    Send(0x40, 0x01, 0xFF, calibration);
    Send(0x48, 0x01, 0xFF, 0x00);
    progress(static_cast<int>(words.size()));
    port_->WriteData(kLeave);
    Wait(1000);
    return Result::Done;
}

} // namespace vnt::old
