/*
 * Turns register addresses and values into clocked bit sequences on the parallel port's data and
 * control lines, and reads answers back from status bits 4 and 7. Bytes and words travel highest
 * bit first. Most transfers keep a working value of the data lines, change a bit or two and write
 * the whole byte, so the other lines hold their level. The four-wire transfers keep that value in
 * dataShadow, from which PulseSelect carries on; the others start from fixed values. WriteRegister
 * and ReadRegister pick the three-wire or the adapter frame by the kind passed in.
 */
#include "oldstudio/bus/chipbus.h"

#include "oldstudio/app/vantrelapp.h"
#include "oldstudio/bus/parallelport.h"

namespace vnt::old {

namespace {

// Sets or clears the data bit (bit 2) of the working value for one bit to send.
std::uint32_t WithDataBit(std::uint32_t d, bool one)
{
    if (one)
        return d | 4u;
    return d & ~4u;
}

bool Bit(std::uint32_t value, int n)
{
    return (value >> n) & 1u;
}

} // namespace

CChipBus::CChipBus() : port(CVantrelApp::GetParallelPort()) {}

void CChipBus::D(std::uint32_t value)
{
    port->WriteData(static_cast<std::uint8_t>(value));
}

void CChipBus::C(std::uint32_t value)
{
    port->WriteControl(static_cast<std::uint8_t>(value));
}

void CChipBus::SetPortBase(std::uint16_t address)
{
    port->base = address;
}

std::uint16_t CChipBus::GetPortBase() const
{
    return port->base;
}

bool CChipBus::IsLocked()
{
    return (port->ReadStatus() & 0x10) == 0;
}

void CChipBus::WriteWord(std::uint32_t value)
{
    C(3);
    // Bit 0 stays set for the whole frame; bit 1 is the clock, bit 2 the data and bit 3 the load
    // strobe. Sending a one from here writes 3, 7, 5, and a zero after it 7, 3, 1. The sleeps ask
    // for 1 + 16 * 2 + 2 = 35 ms a word.
    std::uint32_t d = 1;
    D(d);
    port->SleepMs(1);
    for (int n = 15; n >= 0; --n) {
        d |= 2;
        D(d); // clock high with the previous data
        d = WithDataBit(d, Bit(value, n));
        D(d);
        port->SleepMs(1);
        d ^= 2;
        D(d); // the chip takes the bit on the falling edge
        port->SleepMs(1);
    }
    d |= 8;
    D(d); // the load strobe's rise latches the frame
    port->SleepMs(1);
    d ^= 8;
    D(d);
    port->SleepMs(1);
}

void CChipBus::WriteWords(const std::uint32_t words[8])
{
    // The index fills bits 13 to 15, so a word must fit in 13 bits or it would alter the index.
    // Word 3 with the value 0x0123 goes out as 0x6123.
    for (std::uint32_t i = 0; i < 8; ++i)
        WriteWord((i << 13) | words[i]);
}

void CChipBus::WriteThreeWire(std::uint32_t address, std::uint32_t data)
{
    C(3);
    D(0x0F);
    std::uint32_t d = 7;
    D(d); // address latch low
    // The lowest bit sent is 1 for a write and 0 for a read: address 0x12 becomes 0x25 here and
    // 0x24 in ReadThreeWire. The mask drops address bit 7, leaving 0 to 0x7F.
    const std::uint32_t a = (address * 2 + 1) & 0xFFu;
    for (int n = 7; n >= 0; --n) {
        d = WithDataBit(d | 2, Bit(a, n));
        D(d);
        d ^= 2;
        D(d);
    }
    d |= 2;
    D(d);
    // Bit 3 has been clear since the 7 above, so the XOR raises it; toggles like this rely on the
    // level left by the steps before.
    d ^= 8;
    D(d); // address latch high
    for (int n = 7; n >= 0; --n) {
        d |= 2;
        D(d);
        d = WithDataBit(d, Bit(data & 0xFFu, n));
        D(d);
        d ^= 2;
        D(d);
    }
    d |= 2;
    D(d);
    d |= 8;
    D(d);
}

std::uint8_t CChipBus::ReadThreeWire(std::uint32_t address)
{
    C(3);
    D(0x0B);
    std::uint32_t d = 3;
    D(d);
    const std::uint32_t a = (address * 2) & 0xFFu;
    for (int n = 7; n >= 0; --n) {
        d |= 2;
        D(d);
        d = WithDataBit(d, Bit(a, n));
        D(d);
        d ^= 2;
        D(d);
    }
    d |= 2;
    D(d);
    d ^= 0x0C; // latch high and, after the last address bit 0, the data line high
    D(d);
    std::uint32_t result = 0;
    for (int n = 7; n >= 0; --n) {
        d |= 2;
        D(d);
        d ^= 2;
        D(d);
        port->SleepMs(1);
        // Sampled 1 ms after the clock has fallen, so a read sleeps for 8 ms in all.
        if (port->ReadStatus() & 0x80)
            result |= 1u << n;
    }
    D(d);
    d |= 0x0C;
    D(d);
    return static_cast<std::uint8_t>(result);
}

void CChipBus::WriteRegister(RegisterPort kind, std::uint32_t address, std::uint32_t data)
{
    if (kind == RegisterPort::Adapter)
        WriteAdapterSpi(address, data);
    else
        WriteThreeWire(address, data);
}

std::uint8_t CChipBus::ReadRegister(RegisterPort kind, std::uint32_t address)
{
    return kind == RegisterPort::Adapter ? ReadAdapterSpi(address) : ReadThreeWire(address);
}

void CChipBus::CalibratePulse(RegisterPort kind, std::uint32_t calAddress, std::uint32_t cal)
{
    // Clearing bit 7 first guarantees a full low, high, low sequence whatever the caller passes:
    // 0xA5 gives 0x25, 0xA5, 0x25.
    const std::uint32_t v = cal & 0x7Fu;
    WriteRegister(kind, calAddress, v);
    WriteRegister(kind, calAddress, v | 0x80u);
    port->SleepMs(40);
    WriteRegister(kind, calAddress, v);
}

void CChipBus::AdapterAddress(std::uint32_t a)
{
    for (int n = 7; n >= 0; --n) {
        D(0xC1u | (Bit(a, n) ? 4u : 0u) | (n == 7 ? 2u : 0u));
        port->WaitAtLeastUs(200);
        C(3);
        port->WaitAtLeastUs(200);
        C(2);
    }
}

void CChipBus::WriteAdapterSpi(std::uint32_t address, std::uint32_t data)
{
    // Here bit 7 marks a write, unlike the three-wire frame with its lowest bit: address 0x12 is
    // sent as 0x92, and as 0x12 when read.
    const std::uint32_t a = (address | 0x80u) & 0xFFu;
    D(0xC1);
    C(2);
    AdapterAddress(a);
    for (int n = 7; n >= 0; --n) {
        D(0xC1u | (Bit(data & 0xFFu, n) ? 4u : 0u));
        port->WaitAtLeastUs(200);
        C(3);
        port->WaitAtLeastUs(200);
        C(2);
    }
    D(0xC1);
    C(0);
}

std::uint8_t CChipBus::ReadAdapterSpi(std::uint32_t address)
{
    const std::uint32_t a = address & 0x7Fu;
    D(0xC1);
    C(2);
    AdapterAddress(a);
    std::uint32_t result = 0;
    for (int n = 0; n < 8; ++n) {
        D(0xC1);
        port->WaitAtLeastUs(200);
        C(3);
        port->WaitAtLeastUs(200);
        // Sampled while the clock is still high, on the status bit that IsLocked also tests.
        result = (result << 1) | ((port->ReadStatus() >> 4) & 1u);
        C(2);
    }
    D(0xC1);
    C(0);
    return static_cast<std::uint8_t>(result);
}

void CChipBus::ResetAdapterSpi()
{
    C(2);
    D(1);
    port->SleepMs(1);
    D(0xC1);
    C(0);
}

void CChipBus::FourWireByte(std::uint32_t byte)
{
    // The clock bit must be low on entry, since the XOR below only undoes the OR; it is low again
    // on return. From 5, a one writes 5, 7, 5 and a zero 1, 3, 1.
    for (int n = 7; n >= 0; --n) {
        dataShadow = WithDataBit(dataShadow, Bit(byte, n));
        D(dataShadow);
        port->WaitAtLeastUs(10);
        dataShadow |= 2;
        D(dataShadow); // the chip takes the bit on the rising edge
        port->WaitAtLeastUs(10);
        dataShadow ^= 2;
        D(dataShadow);
    }
}

// Data comes before the address here, the reverse of the other register writes; both have the same
// type, so the compiler accepts swapped arguments.
void CChipBus::WriteFourWire(std::uint32_t data, std::uint32_t address)
{
    C(3);
    dataShadow = 5; // select low, data high, clock low
    D(dataShadow);
    port->WaitAtLeastUs(10);
    FourWireByte((address * 2 + 1) & 0xFFu);
    FourWireByte(data & 0xFFu);
    D(dataShadow);
    dataShadow |= 8;
    D(dataShadow); // select high
}

std::uint8_t CChipBus::ReadFourWire(std::uint32_t address)
{
    C(3);
    dataShadow = 5;
    D(dataShadow);
    port->WaitAtLeastUs(10);
    FourWireByte((address * 2) & 0xFFu);
    // The address byte ended in the read bit 0, so the data bit is clear and the XOR sets it.
    dataShadow ^= 4; // data out back high
    port->WaitAtLeastUs(10);
    D(dataShadow);
    std::uint32_t result = 0;
    for (int n = 7; n >= 0; --n) {
        port->WaitAtLeastUs(10);
        // Each bit is sampled before its clock pulse, whereas ReadThreeWire samples after it.
        if (port->ReadStatus() & 0x80)
            result |= 1u << n;
        dataShadow |= 2;
        D(dataShadow);
        port->WaitAtLeastUs(10);
        dataShadow ^= 2;
        D(dataShadow);
    }
    port->WaitAtLeastUs(10);
    dataShadow |= 0x0C;
    D(dataShadow);
    return static_cast<std::uint8_t>(result);
}

void CChipBus::PulseSelect()
{
    // Data and clock keep the levels of the last four-wire transfer; select ends high.
    dataShadow |= 8;
    D(dataShadow);
    dataShadow ^= 8;
    D(dataShadow);
    dataShadow |= 8;
    D(dataShadow);
}

void CChipBus::ResetPulse()
{
    C(3);
    C(2);
    port->SleepMs(10);
    C(3);
}

} // namespace vnt::old
