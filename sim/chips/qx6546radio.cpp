/*
 * Models a register-based radio chip as a byte-by-byte SPI state machine. Select rewinds the
 * frame, the first exchanged byte is latched as the header, and each following pair of bytes reads
 * or writes one 16-bit register before the address moves on. Deselect records a header that came
 * alone as a strobe. Registers, frame state and strobe list share one mutex; the private helpers
 * take no lock, so bus calls must already hold it.
 */
#include "sim/chips/qx6546radio.h"

namespace vnt::sim {

namespace {

struct ResetEntry {
    std::uint8_t address;
    std::uint16_t value;
    bool status;
};

// Register file of the QX6546 (unlisted addresses read 0).
constexpr ResetEntry kRegisters[] = {
    {0x00, 0x8000, false}, {0x01, 0x0010, false}, {0x02, 0x0961, false}, {0x03, 0x0040, false}, {0x04, 0xF700, false},
    {0x05, 0x000F, false}, {0x06, 0x7FF2, false}, {0x07, 0x0000, true},  {0x08, 0x17E0, false}, {0x0B, 0x7A94, false},
    {0x0D, 0xFFFF, false}, {0x0E, 0x0000, false}, {0x0F, 0x0000, true},  {0x10, 0x0000, false}, {0x11, 0x0803, false},
    {0x12, 0x2B22, false}, {0x13, 0x0000, false}, {0x14, 0x124B, false}, {0x15, 0x004B, false}, {0x16, 0x0000, false},
    {0x17, 0x9110, false}, {0x18, 0x4010, false}, {0x19, 0x0000, false}, {0x1A, 0xA210, false}, {0x1B, 0x1002, false},
    {0x1C, 0x0620, false}, {0x1D, 0x02DD, false}, {0x1E, 0x6033, true}, // PARTNUM[3:0] 6, manufacturer 0x033
    {0x1F, 0x0654, true},                                               // VERSION 0, PARTNUM[15:4] 0x654
    {0x20, 0x0DF1, false}, {0x21, 0x0000, false}, {0x22, 0x0000, true},  {0x23, 0x001E, false}, {0x2C, 0xDA26, false},
    {0x2D, 0xD391, false},
};

constexpr std::uint8_t MAIN = 0x00;
constexpr std::uint16_t RESET_N = 0x8000;

} // namespace

std::uint16_t SimQx6546Radio::ResetValue(std::uint8_t address)
{
    for (const auto& e : kRegisters)
        if (e.address == address)
            return e.value;
    return 0;
}

bool SimQx6546Radio::IsStatus(std::uint8_t address)
{
    for (const auto& e : kRegisters)
        if (e.address == address)
            return e.status;
    return false;
}

SimQx6546Radio::SimQx6546Radio()
{
    ResetRegisters();
}

void SimQx6546Radio::ResetRegisters()
{
    regs_.fill(0);
    for (const auto& e : kRegisters)
        regs_[e.address] = e.value;
}

// Bus writes come through here, so status registers drop them and the reset bit takes effect.
// SetRegister skips both checks and can change a status register.
void SimQx6546Radio::Store(std::uint8_t address, std::uint16_t value)
{
    address &= 0x7F;
    if (IsStatus(address))
        return;
    if (address == MAIN && (value & RESET_N) == 0) {
        ResetRegisters(); // RESET_N low holds every register at its reset value
        // Must follow the reset, which has just put 0x8000 back into MAIN; otherwise a read would
        // show the reset bit high again.
        regs_[MAIN] = value;
        return;
    }
    regs_[address] = value;
}

void SimQx6546Radio::Select()
{
    std::lock_guard g(lock_);
    frameByte_ = 0;
}

void SimQx6546Radio::Deselect()
{
    std::lock_guard g(lock_);
    // frameByte_ returns to 1 after each complete register, so it cannot tell a lone header from a
    // finished transfer; dataSeen_ can.
    if (frameByte_ != 0 && !dataSeen_)
        strobes_.push_back(header_);
    frameByte_ = 0;
}

std::uint8_t SimQx6546Radio::Exchange(std::uint8_t mosi)
{
    std::lock_guard g(lock_);
    if (frameByte_ == 0) {
        header_ = mosi;
        frameByte_ = 1;
        dataSeen_ = false;
        return 0;
    }
    dataSeen_ = true;
    const std::uint8_t address = header_ & 0x7F;
    const bool read = (header_ & 0x80) != 0;
    std::uint8_t out = 0;
    if (frameByte_ == 1) {
        if (read)
            out = static_cast<std::uint8_t>(regs_[address] >> 8);
        high_ = mosi;
        frameByte_ = 2;
    } else {
        if (read) {
            out = static_cast<std::uint8_t>(regs_[address] & 0xFF);
        } else {
            // The register changes only on the second byte: 0x12 then 0x34 stores 0x1234, while a
            // frame cut after 0x12 stores nothing.
            Store(address, static_cast<std::uint16_t>(high_ << 8 | mosi));
        }
        // A longer frame goes on with the next register.
        header_ = static_cast<std::uint8_t>((header_ & 0x80) | ((address + 1) & 0x7F));
        // Going back to 0 would take the next byte as a new header.
        frameByte_ = 1;
    }
    return out;
}

std::uint16_t SimQx6546Radio::Register(std::uint8_t address) const
{
    std::lock_guard g(lock_);
    return regs_[address & 0x7F];
}

void SimQx6546Radio::SetRegister(std::uint8_t address, std::uint16_t value)
{
    std::lock_guard g(lock_);
    regs_[address & 0x7F] = value;
}

std::vector<std::uint8_t> SimQx6546Radio::Strobes() const
{
    std::lock_guard g(lock_);
    return strobes_;
}

} // namespace vnt::sim
