#pragma once
// A small 8051 instruction interpreter: the instructions the debug port executes one at a time and
// those of the short routines the library loads into a chip's RAM (flash writing). Memory and
// special function registers belong to the host model, reached through Cpu8051Memory.
#include <cstdint>

namespace vnt::sim {

class Cpu8051Memory {
public:
    virtual ~Cpu8051Memory() = default;
    virtual std::uint8_t ReadSfr(std::uint8_t address) = 0;
    virtual void WriteSfr(std::uint8_t address, std::uint8_t value) = 0;
    virtual std::uint8_t ReadIdata(std::uint8_t address) = 0;
    virtual void WriteIdata(std::uint8_t address, std::uint8_t value) = 0;
    virtual std::uint8_t ReadXdata(std::uint16_t address) = 0;
    virtual void WriteXdata(std::uint16_t address, std::uint8_t value) = 0;
    virtual std::uint8_t ReadCode(std::uint16_t address) = 0;
};

// SFR addresses of the core registers the interpreter uses itself.
inline constexpr std::uint8_t kSfrSp = 0x81;
inline constexpr std::uint8_t kSfrDpl0 = 0x82;
inline constexpr std::uint8_t kSfrDph0 = 0x83;
inline constexpr std::uint8_t kSfrDpl1 = 0x84;
inline constexpr std::uint8_t kSfrDph1 = 0x85;
inline constexpr std::uint8_t kSfrDps = 0x92;
inline constexpr std::uint8_t kSfrPsw = 0xD0;
inline constexpr std::uint8_t kSfrAcc = 0xE0;
inline constexpr std::uint8_t kSfrB = 0xF0;

class Cpu8051 {
public:
    enum class Result { Ok, Halted, Unknown, StepLimit };

    // `xdataPageSfr`: the SFR whose value is the high address byte of MOVX through R0/R1 (0: none,
    // the high byte is 0).
    explicit Cpu8051(Cpu8051Memory& memory, std::uint8_t xdataPageSfr = 0);

    // One instruction at the program counter.
    Result Step();
    // Steps until the halt instruction (0xA5) or an unknown opcode, at most `maxSteps` instructions,
    // so that a routine that never halts cannot hang its caller.
    Result Run(std::uint32_t maxSteps);
    // Executes one instruction given as bytes (1 to 3), as the debug port does; the program counter
    // moves only for jumps. Returns Unknown when the opcode is not known or `count` is not its length.
    Result Execute(const std::uint8_t* bytes, int count);

    std::uint16_t Pc() const { return pc_; }
    void SetPc(std::uint16_t pc) { pc_ = pc; }
    std::uint8_t Acc() { return mem_.ReadSfr(kSfrAcc); }
    std::uint32_t Steps() const { return steps_; }

    // Instruction length of an opcode; 0 for an opcode the interpreter does not know.
    static int Length(std::uint8_t opcode);

private:
    // One opcode: its length and what it does; `pc` holds the address after the instruction and
    // jumps change it.
    struct Op {
        int length = 0;
        Result (*run)(Cpu8051& cpu, const std::uint8_t* b, std::uint16_t& pc) = nullptr;
    };
    static const Op* Table();

    std::uint8_t Direct(std::uint8_t a);
    void SetDirect(std::uint8_t a, std::uint8_t v);
    bool Bit(std::uint8_t bit);
    void SetBit(std::uint8_t bit, bool v);
    std::uint8_t RegAddr(int n);
    std::uint8_t Reg(int n) { return mem_.ReadIdata(RegAddr(n)); }
    void SetReg(int n, std::uint8_t v) { mem_.WriteIdata(RegAddr(n), v); }
    std::uint16_t Dptr();
    void SetDptr(std::uint16_t v);
    std::uint16_t RiXdata(int i);
    void SetAcc(std::uint8_t v) { mem_.WriteSfr(kSfrAcc, v); }

    Cpu8051Memory& mem_;
    std::uint8_t xdataPageSfr_;
    std::uint16_t pc_ = 0;
    std::uint32_t steps_ = 0;
};

} // namespace vnt::sim
