// The 8051 core of the simulated system-on-chip: the instructions the debugger executes and the
// flash routines it loads need, and a little more.
#include "sim/soc/simsoc.h"

namespace vnt::sim {

using namespace soc1;

namespace {

// The 8051 instruction set leaves this opcode undefined, so it can mark a stop without hiding a
// real instruction. Step tests for it before it counts or executes anything.
constexpr std::uint8_t kHaltOpcode = 0xA5;

// Gives the length in bytes, opcode included. It must agree with what Execute reads from b: Step
// leaves the rest of its buffer uninitialised, so too short a length would hand Execute garbage
// operands. Opcodes that Execute ignores, such as 0xA2, have their length here too, so that the PC
// steps over their operands.
int InstructionLength(std::uint8_t op)
{
    // These two carry three address bits at the top of the opcode and so take eight opcodes each,
    // 0x01, 0x21 up to 0xE1 and 0x11, 0x31 up to 0xF1. Masking the low five bits finds them.
    if ((op & 0x1F) == 0x01 || (op & 0x1F) == 0x11)
        return 2; // AJMP, ACALL
    switch (op) {
    case 0x02:
    case 0x12:
    case 0x10:
    case 0x20:
    case 0x30:
    case 0x43:
    case 0x53:
    case 0x63:
    case 0x75:
    case 0x85:
    case 0x90:
    case 0xB4:
    case 0xB5:
    case 0xB6:
    case 0xB7:
    case 0xB8:
    case 0xB9:
    case 0xBA:
    case 0xBB:
    case 0xBC:
    case 0xBD:
    case 0xBE:
    case 0xBF:
    case 0xD5: return 3;
    case 0x05:
    case 0x15:
    case 0x24:
    case 0x25:
    case 0x34:
    case 0x35:
    case 0x40:
    case 0x42:
    case 0x44:
    case 0x45:
    case 0x50:
    case 0x52:
    case 0x54:
    case 0x55:
    case 0x60:
    case 0x62:
    case 0x64:
    case 0x65:
    case 0x70:
    case 0x72:
    case 0x74:
    case 0x76:
    case 0x77:
    case 0x80:
    case 0x82:
    case 0x86:
    case 0x87:
    case 0x92:
    case 0x94:
    case 0x95:
    case 0xA0:
    case 0xA2:
    case 0xA6:
    case 0xA7:
    case 0xB0:
    case 0xB2:
    case 0xC0:
    case 0xC2:
    case 0xC5:
    case 0xD0:
    case 0xD2:
    case 0xE5:
    case 0xF5: return 2;
    default: break;
    }
    // Rn forms with one operand byte: an immediate, a direct address or a jump offset. CJNE on Rn,
    // 0xB8 to 0xBF, has two operand bytes and is in the switch.
    if ((op >= 0x78 && op <= 0x7F) || (op >= 0x88 && op <= 0x8F) || (op >= 0xA8 && op <= 0xAF) ||
        (op >= 0xD8 && op <= 0xDF))
        return 2;
    return 1;
}

// The offset is a signed byte counted from next: 0x1002 with offset 0xFE gives 0x1000. The cast
// wraps the sum at 64 KB.
std::uint16_t Rel(std::uint16_t next, std::uint8_t offset)
{
    return static_cast<std::uint16_t>(next + static_cast<std::int8_t>(offset));
}

} // namespace

// Bit 0 of DPS picks one of two data pointers. SetDptr makes the same choice, so a program that
// flips the bit switches MOVX, MOVC and INC DPTR together.
std::uint16_t SimSoc::Dptr() const
{
    if (Sfr(kDps) & 1)
        return static_cast<std::uint16_t>(Sfr(kDph1) << 8 | Sfr(kDpl1));
    return static_cast<std::uint16_t>(Sfr(kDph0) << 8 | Sfr(kDpl0));
}

void SimSoc::SetDptr(std::uint16_t value)
{
    const bool one = (Sfr(kDps) & 1) != 0;
    SetSfr(one ? kDph1 : kDph0, static_cast<std::uint8_t>(value >> 8));
    SetSfr(one ? kDpl1 : kDpl0, static_cast<std::uint8_t>(value));
}

// The registers live in internal RAM, in four banks of eight that PSW bits 3 and 4 select: with
// PSW 0x18, R2 is idata 0x1A. The result is a reference into idata_, so assigning to it changes
// RAM, and it should not be kept across a write to PSW.
std::uint8_t& SimSoc::Reg(int n)
{
    return idata_[static_cast<std::size_t>((Sfr(kPsw) >> 3 & 3) * 8 + (n & 7))];
}

// Direct addresses from 0x80 up mean SFRs. The RAM at those same addresses is reached through @Ri
// or the stack, which index idata_ themselves.
std::uint8_t SimSoc::DirectRead(std::uint8_t address)
{
    return address < 0x80 ? idata_[address] : SfrRead(address);
}

void SimSoc::DirectWrite(std::uint8_t address, std::uint8_t value)
{
    if (address < 0x80)
        idata_[address] = value;
    else
        SfrWrite(address, value);
}

// Bits below 0x80 lie in RAM bytes 0x20 to 0x2F, the others in the SFRs whose address is a
// multiple of 8. Bit 0x0B is bit 3 of byte 0x21; bit 0xD7 is bit 7 of SFR 0xD0.
bool SimSoc::BitRead(std::uint8_t bit)
{
    const std::uint8_t byte =
        bit < 0x80 ? static_cast<std::uint8_t>(0x20 + bit / 8) : static_cast<std::uint8_t>(bit & 0xF8);
    return (DirectRead(byte) >> (bit & 7) & 1) != 0;
}

// Reads the whole byte, changes one bit and writes it all back, so on an SFR this causes a full
// read and a full write.
void SimSoc::BitWrite(std::uint8_t bit, bool value)
{
    const std::uint8_t byte =
        bit < 0x80 ? static_cast<std::uint8_t>(0x20 + bit / 8) : static_cast<std::uint8_t>(bit & 0xF8);
    std::uint8_t v = DirectRead(byte);
    v = static_cast<std::uint8_t>(value ? v | 1 << (bit & 7) : v & ~(1 << (bit & 7)));
    DirectWrite(byte, v);
}

// Returns false on the halt opcode, with the PC still on it and the count unchanged, so a further
// call stops there again.
bool SimSoc::Step()
{
    std::uint8_t bytes[3];
    bytes[0] = CodeRead(pc_);
    if (bytes[0] == kHaltOpcode)
        return false;
    const int n = InstructionLength(bytes[0]);
    for (int i = 1; i < n; ++i)
        bytes[i] = CodeRead(static_cast<std::uint16_t>(pc_ + i));
    ++instructionsRun_;
    Execute(bytes, static_cast<std::uint16_t>(pc_ + n));
    return true;
}

// Missing operand bytes read as 0 and bytes past the third are dropped. As next is the current PC,
// relative jumps, calls and MOVC A,@A+PC all count from there, not from behind the instruction.
// The instruction count does not change.
void SimSoc::ExecuteDebugInstr(const std::uint8_t* bytes, int count)
{
    std::uint8_t b[3] = {};
    for (int i = 0; i < count && i < 3; ++i)
        b[i] = bytes[i];
    // The PC stays where it is unless the instruction jumps.
    Execute(b, pc_);
}

// Runs until the halt opcode, an enabled breakpoint or kRunLimit instructions. Only the first two
// set halted_; at the limit it stays as it was, which ends a program stuck in a loop without
// reporting a halt.
void SimSoc::RunUntilHalt()
{
    if (neverHalts_)
        return;
    for (std::uint64_t i = 0; i < kRunLimit; ++i) {
        // Breakpoints are not tested before the first instruction; otherwise resuming from one
        // would stop at once without moving on.
        if (i > 0) {
            for (const auto& b : breakpoints_) {
                if (b.enabled && b.address == pc_) {
                    halted_ = true;
                    return;
                }
            }
        }
        if (!Step()) {
            halted_ = true;
            return;
        }
    }
}

// The PC is set to next first, and only jumps, calls and returns change it afterwards. The Rn
// groups are decoded by range before the switch, which holds the remaining opcodes.
void SimSoc::Execute(const std::uint8_t* b, std::uint16_t next)
{
    const std::uint8_t op = b[0];
    std::uint8_t& a = Acc();
    auto psw = [this]() -> std::uint8_t { return Sfr(kPsw); };
    auto setCarry = [this](bool c) {
        SetSfr(kPsw, static_cast<std::uint8_t>(c ? Sfr(kPsw) | 0x80 : Sfr(kPsw) & 0x7F));
    };
    // Works out the flags from the old accumulator, so a is written last. 0xC4 covers carry,
    // auxiliary carry and overflow. Adding 0x01 to 0x7F gives 0x80 with auxiliary carry and
    // overflow set and carry clear: both operands were positive and the result is negative.
    auto add = [&](std::uint8_t v, bool withCarry) {
        const int c = withCarry ? (psw() >> 7 & 1) : 0;
        const int r = a + v + c;
        const bool ac = ((a & 0x0F) + (v & 0x0F) + c) > 0x0F;
        const bool ov = ((a ^ r) & (v ^ r) & 0x80) != 0;
        std::uint8_t p = static_cast<std::uint8_t>(psw() & ~0xC4);
        p |= static_cast<std::uint8_t>((r > 0xFF ? 0x80 : 0) | (ac ? 0x40 : 0) | (ov ? 0x04 : 0));
        SetSfr(kPsw, p);
        a = static_cast<std::uint8_t>(r);
    };
    // The carry is the borrow, both in and out. With carry clear, 0x10 minus 0x20 gives r = -16,
    // so a becomes 0xF0 and carry is set. There is no subtract without borrow, so a program clears
    // carry first when it wants none.
    auto subb = [&](std::uint8_t v) {
        const int c = psw() >> 7 & 1;
        const int r = a - v - c;
        const bool ac = (a & 0x0F) < (v & 0x0F) + c;
        const bool ov = ((a ^ v) & (a ^ r) & 0x80) != 0;
        std::uint8_t p = static_cast<std::uint8_t>(psw() & ~0xC4);
        p |= static_cast<std::uint8_t>((r < 0 ? 0x80 : 0) | (ac ? 0x40 : 0) | (ov ? 0x04 : 0));
        SetSfr(kPsw, p);
        a = static_cast<std::uint8_t>(r);
    };
    // The stack grows upward: SP moves first and then points at the newest byte. It wraps at 0xFF
    // and uses idata_ directly, so a stack above 0x7F stays in RAM and does not hit SFRs.
    auto push = [&](std::uint8_t v) {
        const auto sp = static_cast<std::uint8_t>(Sfr(kSp) + 1);
        SetSfr(kSp, sp);
        idata_[sp] = v;
    };
    auto pop = [&]() -> std::uint8_t {
        const std::uint8_t sp = Sfr(kSp);
        SetSfr(kSp, static_cast<std::uint8_t>(sp - 1));
        return idata_[sp];
    };
    pc_ = next;
    const int rn = op & 7;
    const int ri = op & 1;
    if ((op & 0x1F) == 0x01) { // AJMP
        // The target keeps the top five bits of next, not of the instruction's own address. With
        // next 0x0802, opcode 0xE1 and operand 0x34 it is 0x0F34.
        pc_ = static_cast<std::uint16_t>((next & 0xF800) | (op >> 5) << 8 | b[1]);
        return;
    }
    if ((op & 0x1F) == 0x11) { // ACALL
        // Low byte first, then high, as in LCALL; RET pops them in the opposite order.
        push(static_cast<std::uint8_t>(next));
        push(static_cast<std::uint8_t>(next >> 8));
        pc_ = static_cast<std::uint16_t>((next & 0xF800) | (op >> 5) << 8 | b[1]);
        return;
    }
    if (op >= 0x08 && op <= 0x0F) {
        ++Reg(rn);
        return;
    }
    if (op >= 0x18 && op <= 0x1F) {
        --Reg(rn);
        return;
    }
    if (op >= 0x28 && op <= 0x2F) {
        add(Reg(rn), false);
        return;
    }
    if (op >= 0x38 && op <= 0x3F) {
        add(Reg(rn), true);
        return;
    }
    if (op >= 0x48 && op <= 0x4F) {
        a |= Reg(rn);
        return;
    }
    if (op >= 0x58 && op <= 0x5F) {
        a &= Reg(rn);
        return;
    }
    if (op >= 0x68 && op <= 0x6F) {
        a ^= Reg(rn);
        return;
    }
    if (op >= 0x78 && op <= 0x7F) {
        Reg(rn) = b[1];
        return;
    }
    if (op >= 0x88 && op <= 0x8F) {
        DirectWrite(b[1], Reg(rn));
        return;
    }
    if (op >= 0x98 && op <= 0x9F) {
        subb(Reg(rn));
        return;
    }
    if (op >= 0xA8 && op <= 0xAF) {
        Reg(rn) = DirectRead(b[1]);
        return;
    }
    if (op >= 0xB8 && op <= 0xBF) {
        // Carry tells the unsigned order, so a JC after the compare can branch on less than. It is
        // set even when the values are equal and no jump follows.
        setCarry(Reg(rn) < b[1]);
        if (Reg(rn) != b[1])
            pc_ = Rel(next, b[2]);
        return;
    }
    if (op >= 0xC8 && op <= 0xCF) {
        std::swap(a, Reg(rn));
        return;
    }
    if (op >= 0xD8 && op <= 0xDF) {
        // The decrement comes before the test, so a register that starts at 0 wraps to 0xFF and
        // the loop runs 256 times.
        if (--Reg(rn) != 0)
            pc_ = Rel(next, b[1]);
        return;
    }
    if (op >= 0xE8 && op <= 0xEF) {
        a = Reg(rn);
        return;
    }
    if (op >= 0xF8) {
        Reg(rn) = a;
        return;
    }
    switch (op) {
    case 0x00: break;
    case 0x02: pc_ = static_cast<std::uint16_t>(b[1] << 8 | b[2]); break;
    case 0x03: a = static_cast<std::uint8_t>(a >> 1 | a << 7); break;
    case 0x04: ++a; break;
    case 0x05: DirectWrite(b[1], static_cast<std::uint8_t>(DirectRead(b[1]) + 1)); break;
    // Bit 0 of the opcode selects R0 or R1 as the pointer. All 256 addresses are internal RAM
    // here, never SFRs.
    case 0x06:
    case 0x07: ++idata_[Reg(ri)]; break;
    case 0x10:
        if (BitRead(b[1])) {
            BitWrite(b[1], false);
            pc_ = Rel(next, b[2]);
        }
        break;
    case 0x12:
        push(static_cast<std::uint8_t>(next));
        push(static_cast<std::uint8_t>(next >> 8));
        pc_ = static_cast<std::uint16_t>(b[1] << 8 | b[2]);
        break;
    case 0x13: {
        // The old carry is saved before bit 0 replaces it, since it has to enter at bit 7.
        const bool c = (psw() & 0x80) != 0;
        setCarry(a & 1);
        a = static_cast<std::uint8_t>(a >> 1 | (c ? 0x80 : 0));
        break;
    }
    case 0x14: --a; break;
    case 0x15: DirectWrite(b[1], static_cast<std::uint8_t>(DirectRead(b[1]) - 1)); break;
    case 0x16:
    case 0x17: --idata_[Reg(ri)]; break;
    case 0x20:
        if (BitRead(b[1]))
            pc_ = Rel(next, b[2]);
        break;
    case 0x22:
    case 0x32: {
        const std::uint8_t hi = pop();
        pc_ = static_cast<std::uint16_t>(hi << 8 | pop());
        break;
    }
    case 0x23: a = static_cast<std::uint8_t>(a << 1 | a >> 7); break;
    case 0x24: add(b[1], false); break;
    case 0x25: add(DirectRead(b[1]), false); break;
    case 0x26:
    case 0x27: add(idata_[Reg(ri)], false); break;
    case 0x30:
        if (!BitRead(b[1]))
            pc_ = Rel(next, b[2]);
        break;
    case 0x33: {
        const bool c = (psw() & 0x80) != 0;
        setCarry(a & 0x80);
        a = static_cast<std::uint8_t>(a << 1 | (c ? 1 : 0));
        break;
    }
    case 0x34: add(b[1], true); break;
    case 0x35: add(DirectRead(b[1]), true); break;
    case 0x40:
        if (psw() & 0x80)
            pc_ = Rel(next, b[1]);
        break;
    case 0x42: DirectWrite(b[1], DirectRead(b[1]) | a); break;
    case 0x43: DirectWrite(b[1], DirectRead(b[1]) | b[2]); break;
    case 0x44: a |= b[1]; break;
    case 0x45: a |= DirectRead(b[1]); break;
    case 0x50:
        if (!(psw() & 0x80))
            pc_ = Rel(next, b[1]);
        break;
    case 0x52: DirectWrite(b[1], DirectRead(b[1]) & a); break;
    case 0x53: DirectWrite(b[1], DirectRead(b[1]) & b[2]); break;
    case 0x54: a &= b[1]; break;
    case 0x55: a &= DirectRead(b[1]); break;
    case 0x60:
        if (a == 0)
            pc_ = Rel(next, b[1]);
        break;
    case 0x62: DirectWrite(b[1], DirectRead(b[1]) ^ a); break;
    case 0x63: DirectWrite(b[1], DirectRead(b[1]) ^ b[2]); break;
    case 0x64: a ^= b[1]; break;
    case 0x65: a ^= DirectRead(b[1]); break;
    case 0x70:
        if (a != 0)
            pc_ = Rel(next, b[1]);
        break;
    case 0x74: a = b[1]; break;
    case 0x75: DirectWrite(b[1], b[2]); break;
    case 0x76:
    case 0x77: idata_[Reg(ri)] = b[1]; break;
    case 0x80: pc_ = Rel(next, b[1]); break;
    // The table index counts from next, the address behind this one-byte instruction.
    case 0x83: a = CodeRead(static_cast<std::uint16_t>(next + a)); break;
    case 0x84:
        if (Sfr(kB) != 0) {
            // The quotient waits in q because the remainder needs the old a, and it must be
            // computed before B is overwritten. 251 divided by 18 leaves 13 in A and 17 in B. The
            // test on B keeps the simulator itself from dividing by zero.
            const std::uint8_t q = a / Sfr(kB);
            SetSfr(kB, a % Sfr(kB));
            a = q;
        }
        setCarry(false);
        break;
    // The source address comes first in the code bytes: 85 30 40 copies 0x30 to 0x40.
    case 0x85: DirectWrite(b[2], DirectRead(b[1])); break;
    case 0x86:
    case 0x87: DirectWrite(b[1], idata_[Reg(ri)]); break;
    case 0x90: SetDptr(static_cast<std::uint16_t>(b[1] << 8 | b[2])); break;
    case 0x93: a = CodeRead(static_cast<std::uint16_t>(Dptr() + a)); break;
    case 0x94: subb(b[1]); break;
    case 0x95: subb(DirectRead(b[1])); break;
    case 0xA3: SetDptr(static_cast<std::uint16_t>(Dptr() + 1)); break;
    case 0xA4: {
        // The 16-bit product is split, low byte to A and high byte to B: 0x50 times 0xA0 is
        // 0x3200, so A gets 0x00 and B 0x32.
        const int r = a * Sfr(kB);
        a = static_cast<std::uint8_t>(r);
        SetSfr(kB, static_cast<std::uint8_t>(r >> 8));
        setCarry(false);
        break;
    }
    case 0xA6:
    case 0xA7: idata_[Reg(ri)] = DirectRead(b[1]); break;
    case 0xB4:
        setCarry(a < b[1]);
        if (a != b[1])
            pc_ = Rel(next, b[2]);
        break;
    case 0xB5: {
        // Read once and kept, because reading an SFR can have side effects and the value is needed
        // twice.
        const std::uint8_t v = DirectRead(b[1]);
        setCarry(a < v);
        if (a != v)
            pc_ = Rel(next, b[2]);
        break;
    }
    case 0xC0: push(DirectRead(b[1])); break;
    case 0xC2: BitWrite(b[1], false); break;
    case 0xC3: setCarry(false); break;
    case 0xC4: a = static_cast<std::uint8_t>(a << 4 | a >> 4); break;
    case 0xC5: {
        const std::uint8_t v = DirectRead(b[1]);
        DirectWrite(b[1], a);
        a = v;
        break;
    }
    case 0xD0: DirectWrite(b[1], pop()); break;
    case 0xD2: BitWrite(b[1], true); break;
    case 0xD3: setCarry(true); break;
    case 0xD5: {
        const auto v = static_cast<std::uint8_t>(DirectRead(b[1]) - 1);
        DirectWrite(b[1], v);
        if (v != 0)
            pc_ = Rel(next, b[2]);
        break;
    }
    case 0xE0: a = XdataRead(Dptr(), true); break;
    case 0xE2:
    // Ri supplies only the low address byte; MovxRiHigh supplies the upper one.
    case 0xE3: a = XdataRead(static_cast<std::uint16_t>(MovxRiHigh() << 8 | Reg(ri)), true); break;
    case 0xF2:
    case 0xF3: XdataWrite(static_cast<std::uint16_t>(MovxRiHigh() << 8 | Reg(ri)), a, true); break;
    case 0xE4: a = 0; break;
    case 0xE5: a = DirectRead(b[1]); break;
    case 0xE6:
    case 0xE7: a = idata_[Reg(ri)]; break;
    case 0xF0: XdataWrite(Dptr(), a, true); break;
    case 0xF4: a = static_cast<std::uint8_t>(~a); break;
    case 0xF5: DirectWrite(b[1], a); break;
    case 0xF6:
    case 0xF7: idata_[Reg(ri)] = a; break;
    default: break; // not simulated: no effect
    }
}

} // namespace vnt::sim
