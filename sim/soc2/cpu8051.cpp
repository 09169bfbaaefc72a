/*
 * Interprets a subset of the 8051 instruction set, reaching code, internal RAM, SFRs and XDATA
 * only through the Cpu8051Memory it is given. A table indexed by opcode holds each instruction's
 * length and handler; Step fetches from code memory and runs the handler, Run repeats Step, and
 * Execute runs bytes the caller supplies. Handlers change the PC through a reference, which the
 * caller stores back into pc_. Registers, the accumulator and the data pointer have no copy here,
 * so what a handler writes is at once visible to the memory's owner.
 */
#include "sim/soc2/cpu8051.h"

#include <array>

namespace vnt::sim {

namespace {
constexpr std::uint8_t kHaltOpcode = 0xA5;

// The signed offset counts from the pc passed in: 0x0100 with 0xFB gives 0x00FB. The cast wraps at
// 64 KB.
std::uint16_t Rel(std::uint16_t pc, std::uint8_t rel)
{
    return static_cast<std::uint16_t>(pc + static_cast<std::int8_t>(rel));
}
} // namespace

// The memory is held for the CPU's whole life. An xdataPageSfr of 0 means there is no page
// register, see RiXdata.
Cpu8051::Cpu8051(Cpu8051Memory& memory, std::uint8_t xdataPageSfr) : mem_(memory), xdataPageSfr_(xdataPageSfr) {}

// Only direct addressing turns 0x80 and up into SFRs; the @Ri handlers call ReadIdata and
// WriteIdata and so reach the upper RAM instead.
std::uint8_t Cpu8051::Direct(std::uint8_t a)
{
    return a < 0x80 ? mem_.ReadIdata(a) : mem_.ReadSfr(a);
}

void Cpu8051::SetDirect(std::uint8_t a, std::uint8_t v)
{
    if (a < 0x80)
        mem_.WriteIdata(a, v);
    else
        mem_.WriteSfr(a, v);
}

// Bits below 0x80 map to RAM 0x20 to 0x2F, the rest to the SFR at the bit number with its low
// three bits cleared. Bit 0x7F is bit 7 of 0x2F; bit 0xE3 is bit 3 of SFR 0xE0.
bool Cpu8051::Bit(std::uint8_t bit)
{
    const std::uint8_t a =
        bit < 0x80 ? static_cast<std::uint8_t>(0x20 + (bit >> 3)) : static_cast<std::uint8_t>(bit & 0xF8);
    return (Direct(a) >> (bit & 7)) & 1;
}

// A read-modify-write of the whole byte, so the other seven bits are written back as they were
// read.
void Cpu8051::SetBit(std::uint8_t bit, bool v)
{
    const std::uint8_t a =
        bit < 0x80 ? static_cast<std::uint8_t>(0x20 + (bit >> 3)) : static_cast<std::uint8_t>(bit & 0xF8);
    const std::uint8_t m = static_cast<std::uint8_t>(1u << (bit & 7));
    const std::uint8_t old = Direct(a);
    SetDirect(a, static_cast<std::uint8_t>(v ? old | m : old & ~m));
}

// PSW bits 3 and 4, left in place, are already the bank number times 8: PSW 0x10 and n 3 give
// 0x13. n is not masked, so it must be 0 to 7.
std::uint8_t Cpu8051::RegAddr(int n)
{
    return static_cast<std::uint8_t>((mem_.ReadSfr(kSfrPsw) & 0x18) + n);
}

// DPS bit 0 is read anew on each call, so a program may switch pointers between any two
// instructions.
std::uint16_t Cpu8051::Dptr()
{
    const bool one = mem_.ReadSfr(kSfrDps) & 1;
    return static_cast<std::uint16_t>(mem_.ReadSfr(one ? kSfrDph1 : kSfrDph0) << 8 |
                                      mem_.ReadSfr(one ? kSfrDpl1 : kSfrDpl0));
}

void Cpu8051::SetDptr(std::uint16_t v)
{
    const bool one = mem_.ReadSfr(kSfrDps) & 1;
    mem_.WriteSfr(one ? kSfrDph1 : kSfrDph0, static_cast<std::uint8_t>(v >> 8));
    mem_.WriteSfr(one ? kSfrDpl1 : kSfrDpl0, static_cast<std::uint8_t>(v));
}

// Forms the address for MOVX through R0 or R1. If the page SFR reads 0xF0 and R1 holds 0x12, the
// result is 0xF012; without a page SFR, only the first 256 bytes can be reached.
std::uint16_t Cpu8051::RiXdata(int i)
{
    const std::uint8_t high = xdataPageSfr_ ? mem_.ReadSfr(xdataPageSfr_) : 0;
    return static_cast<std::uint16_t>(high << 8 | Reg(i));
}

// Built on the first call and shared by all CPUs, so handlers must keep no state of their own and
// work on the Cpu8051 they are passed. The pc they receive is the address behind the instruction
// when Step calls, but the current PC when Execute does.
const Cpu8051::Op* Cpu8051::Table()
{
    using R = Result;
    static const std::array<Op, 256> table = [] {
        // Entries start zeroed, and length 0 marks an opcode that is not supported. Step and
        // Execute test it before they use the handler.
        std::array<Op, 256> t{};
        t[0x00] = {1, [](Cpu8051&, const std::uint8_t*, std::uint16_t&) { return R::Ok; }};
        t[0x02] = {3, [](Cpu8051&, const std::uint8_t* b, std::uint16_t& pc) {
                       pc = static_cast<std::uint16_t>(b[1] << 8 | b[2]);
                       return R::Ok;
                   }};
        t[0x80] = {2, [](Cpu8051&, const std::uint8_t* b, std::uint16_t& pc) {
                       pc = Rel(pc, b[1]);
                       return R::Ok;
                   }};
        t[0x04] = {1, [](Cpu8051& c, const std::uint8_t*, std::uint16_t&) {
                       c.SetAcc(static_cast<std::uint8_t>(c.Acc() + 1));
                       return R::Ok;
                   }};
        t[0x14] = {1, [](Cpu8051& c, const std::uint8_t*, std::uint16_t&) {
                       c.SetAcc(static_cast<std::uint8_t>(c.Acc() - 1));
                       return R::Ok;
                   }};
        t[0x44] = {2, [](Cpu8051& c, const std::uint8_t* b, std::uint16_t&) {
                       c.SetAcc(c.Acc() | b[1]);
                       return R::Ok;
                   }};
        t[0x54] = {2, [](Cpu8051& c, const std::uint8_t* b, std::uint16_t&) {
                       c.SetAcc(c.Acc() & b[1]);
                       return R::Ok;
                   }};
        t[0x20] = {3, [](Cpu8051& c, const std::uint8_t* b, std::uint16_t& pc) { // JB bit,rel
                       if (c.Bit(b[1]))
                           pc = Rel(pc, b[2]);
                       return R::Ok;
                   }};
        t[0x30] = {3, [](Cpu8051& c, const std::uint8_t* b, std::uint16_t& pc) { // JNB bit,rel
                       if (!c.Bit(b[1]))
                           pc = Rel(pc, b[2]);
                       return R::Ok;
                   }};
        t[0x60] = {2, [](Cpu8051& c, const std::uint8_t* b, std::uint16_t& pc) { // JZ
                       if (c.Acc() == 0)
                           pc = Rel(pc, b[1]);
                       return R::Ok;
                   }};
        t[0x70] = {2, [](Cpu8051& c, const std::uint8_t* b, std::uint16_t& pc) { // JNZ
                       if (c.Acc() != 0)
                           pc = Rel(pc, b[1]);
                       return R::Ok;
                   }};
        t[0xC2] = {2, [](Cpu8051& c, const std::uint8_t* b, std::uint16_t&) {
                       c.SetBit(b[1], false);
                       return R::Ok;
                   }};
        t[0xD2] = {2, [](Cpu8051& c, const std::uint8_t* b, std::uint16_t&) {
                       c.SetBit(b[1], true);
                       return R::Ok;
                   }};
        t[0x74] = {2, [](Cpu8051& c, const std::uint8_t* b, std::uint16_t&) {
                       c.SetAcc(b[1]);
                       return R::Ok;
                   }};
        t[0x75] = {3, [](Cpu8051& c, const std::uint8_t* b, std::uint16_t&) {
                       c.SetDirect(b[1], b[2]);
                       return R::Ok;
                   }};
        t[0x85] = {3, [](Cpu8051& c, const std::uint8_t* b, std::uint16_t&) { // MOV dest,src: bytes src, dest
                       c.SetDirect(b[2], c.Direct(b[1]));
                       return R::Ok;
                   }};
        t[0xE5] = {2, [](Cpu8051& c, const std::uint8_t* b, std::uint16_t&) {
                       c.SetAcc(c.Direct(b[1]));
                       return R::Ok;
                   }};
        t[0xF5] = {2, [](Cpu8051& c, const std::uint8_t* b, std::uint16_t&) {
                       c.SetDirect(b[1], c.Acc());
                       return R::Ok;
                   }};
        t[0x90] = {3, [](Cpu8051& c, const std::uint8_t* b, std::uint16_t&) {
                       c.SetDptr(static_cast<std::uint16_t>(b[1] << 8 | b[2]));
                       return R::Ok;
                   }};
        // The sum is made in 16 bits, so 0x12FF becomes 0x1300 and 0xFFFF wraps to 0.
        t[0xA3] = {1, [](Cpu8051& c, const std::uint8_t*, std::uint16_t&) {
                       c.SetDptr(static_cast<std::uint16_t>(c.Dptr() + 1));
                       return R::Ok;
                   }};
        t[0xE4] = {1, [](Cpu8051& c, const std::uint8_t*, std::uint16_t&) {
                       c.SetAcc(0);
                       return R::Ok;
                   }};
        t[0x93] = {1, [](Cpu8051& c, const std::uint8_t*, std::uint16_t&) { // MOVC A,@A+DPTR
                       c.SetAcc(c.mem_.ReadCode(static_cast<std::uint16_t>(c.Acc() + c.Dptr())));
                       return R::Ok;
                   }};
        t[0xE0] = {1, [](Cpu8051& c, const std::uint8_t*, std::uint16_t&) {
                       c.SetAcc(c.mem_.ReadXdata(c.Dptr()));
                       return R::Ok;
                   }};
        t[0xF0] = {1, [](Cpu8051& c, const std::uint8_t*, std::uint16_t&) {
                       c.mem_.WriteXdata(c.Dptr(), c.Acc());
                       return R::Ok;
                   }};
        // Needs its own entry so that a halt is reported as Halted and not as Unknown.
        t[0xA5] = {1, [](Cpu8051&, const std::uint8_t*, std::uint16_t&) { return R::Halted; }};
        // The loop variable is not captured: one handler serves both opcodes and takes R0 or R1
        // from bit 0 of b[0]. That is why b must include the opcode and not just the operands.
        for (int i = 0; i < 2; ++i) {
            t[0xE2 + i] = {1, [](Cpu8051& c, const std::uint8_t* b, std::uint16_t&) { // MOVX A,@Ri
                               c.SetAcc(c.mem_.ReadXdata(c.RiXdata(b[0] & 1)));
                               return R::Ok;
                           }};
            t[0xF2 + i] = {1, [](Cpu8051& c, const std::uint8_t* b, std::uint16_t&) { // MOVX @Ri,A
                               c.mem_.WriteXdata(c.RiXdata(b[0] & 1), c.Acc());
                               return R::Ok;
                           }};
            t[0xE6 + i] = {1, [](Cpu8051& c, const std::uint8_t* b, std::uint16_t&) { // MOV A,@Ri
                               c.SetAcc(c.mem_.ReadIdata(c.Reg(b[0] & 1)));
                               return R::Ok;
                           }};
            t[0xF6 + i] = {1, [](Cpu8051& c, const std::uint8_t* b, std::uint16_t&) { // MOV @Ri,A
                               c.mem_.WriteIdata(c.Reg(b[0] & 1), c.Acc());
                               return R::Ok;
                           }};
        }
        for (int n = 0; n < 8; ++n) {
            t[0x78 + n] = {2, [](Cpu8051& c, const std::uint8_t* b, std::uint16_t&) { // MOV Rn,#data
                               c.SetReg(b[0] & 7, b[1]);
                               return R::Ok;
                           }};
            t[0xE8 + n] = {1, [](Cpu8051& c, const std::uint8_t* b, std::uint16_t&) { // MOV A,Rn
                               c.SetAcc(c.Reg(b[0] & 7));
                               return R::Ok;
                           }};
            t[0xF8 + n] = {1, [](Cpu8051& c, const std::uint8_t* b, std::uint16_t&) { // MOV Rn,A
                               c.SetReg(b[0] & 7, c.Acc());
                               return R::Ok;
                           }};
            // Decrements before testing: a start value of 1 falls through, while 0 wraps to 0xFF
            // and gives 256 passes.
            t[0xD8 + n] = {2, [](Cpu8051& c, const std::uint8_t* b, std::uint16_t& pc) { // DJNZ Rn,rel
                               const std::uint8_t v = static_cast<std::uint8_t>(c.Reg(b[0] & 7) - 1);
                               c.SetReg(b[0] & 7, v);
                               if (v != 0)
                                   pc = Rel(pc, b[1]);
                               return R::Ok;
                           }};
        }
        t[0xD5] = {3, [](Cpu8051& c, const std::uint8_t* b, std::uint16_t& pc) { // DJNZ direct,rel
                       // The new value is kept in v, so the test does not read the address a
                       // second time; for an SFR that could return something else.
                       const std::uint8_t v = static_cast<std::uint8_t>(c.Direct(b[1]) - 1);
                       c.SetDirect(b[1], v);
                       if (v != 0)
                           pc = Rel(pc, b[2]);
                       return R::Ok;
                   }};
        return t;
    }();
    return table.data();
}

// Returns 0 for an unsupported opcode, so a caller that walks through code must check for it or it
// will not advance.
int Cpu8051::Length(std::uint8_t opcode)
{
    return Table()[opcode].length;
}

// On Unknown the PC and the step count stay unchanged, so the PC still points at the opcode that
// was refused.
Cpu8051::Result Cpu8051::Step()
{
    std::uint8_t b[3] = {mem_.ReadCode(pc_), 0, 0};
    const Op& op = Table()[b[0]];
    if (op.length == 0)
        return Result::Unknown;
    // Only the bytes that belong to the instruction are fetched, and their addresses wrap at 64
    // KB.
    for (int i = 1; i < op.length; ++i)
        b[i] = mem_.ReadCode(static_cast<std::uint16_t>(pc_ + i));
    std::uint16_t next = static_cast<std::uint16_t>(pc_ + op.length);
    const Result r = op.run(*this, b, next);
    // A halt instruction counts as a step too.
    ++steps_;
    // A halted CPU stays on its halt instruction.
    if (r == Result::Ok)
        pc_ = next;
    return r;
}

// Stops at the first result other than Ok and passes it on. StepLimit means that maxSteps
// instructions ran without a halt; with maxSteps 0 nothing runs.
Cpu8051::Result Cpu8051::Run(std::uint32_t maxSteps)
{
    for (std::uint32_t i = 0; i < maxSteps; ++i) {
        const Result r = Step();
        if (r != Result::Ok)
            return r;
    }
    return Result::StepLimit;
}

// Runs one instruction without reading code memory for it. The caller must pass at least one byte,
// as bytes[0] is read before count is checked, and count must match the opcode's length exactly.
Cpu8051::Result Cpu8051::Execute(const std::uint8_t* bytes, int count)
{
    const Op& op = Table()[bytes[0]];
    if (op.length == 0 || op.length != count)
        return Result::Unknown;
    // The PC does not move past the supplied bytes: it changes only if the handler jumps, and
    // relative jumps count from the current PC. steps_ is left alone.
    std::uint16_t pc = pc_;
    const Result r = op.run(*this, bytes, pc);
    pc_ = pc;
    return r;
}

} // namespace vnt::sim
