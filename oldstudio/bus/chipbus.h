#pragma once
// The register frames of the older chips, bit-banged on the one parallel port: the word chips'
// 16-bit frames, the three-wire interface, the adapter interface of the QX9345 and the four-wire
// interface. Every bus object drives the same port, so a base change through one reaches all.
#include <cstdint>

namespace vnt::old {

class CParallelPort;

// The byte-register interfaces a register view writes through.
enum class RegisterPort { ThreeWire, Adapter };

class CChipBus {
public:
    // On the application's port.
    CChipBus();
    explicit CChipBus(CParallelPort* port) : port(port) {}

    void SetPortBase(std::uint16_t address);
    std::uint16_t GetPortBase() const;
    // The chip's PLL lock output: status bit 4 reads 0.
    bool IsLocked();

    // Word chips: the eight words, word i in a frame (i << 13) | word.
    void WriteWords(const std::uint32_t words[8]);
    void WriteWord(std::uint32_t value);

    void WriteThreeWire(std::uint32_t address, std::uint32_t data);
    std::uint8_t ReadThreeWire(std::uint32_t address);

    void WriteAdapterSpi(std::uint32_t address, std::uint32_t data);
    std::uint8_t ReadAdapterSpi(std::uint32_t address);
    void ResetAdapterSpi();

    void WriteRegister(RegisterPort kind, std::uint32_t address, std::uint32_t data);
    std::uint8_t ReadRegister(RegisterPort kind, std::uint32_t address);
    // The calibration start: the CAL register with its start bit (7) low, high for 40 ms, low again.
    void CalibratePulse(RegisterPort kind, std::uint32_t calAddress, std::uint32_t cal);

    void WriteFourWire(std::uint32_t data, std::uint32_t address);
    std::uint8_t ReadFourWire(std::uint32_t address);
    void PulseSelect();
    void ResetPulse();

    std::uint32_t dataShadow = 0;
    CParallelPort* port;

private:
    void D(std::uint32_t value);
    void C(std::uint32_t value);
    void AdapterAddress(std::uint32_t a);
    void FourWireByte(std::uint32_t byte);
};

} // namespace vnt::old
