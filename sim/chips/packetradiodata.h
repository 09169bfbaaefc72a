#pragma once
// Register file facts of the simulated packet radios: reset values, status register addresses,
// strobe commands, radio states and the identity each chip id answers with. The packet rules read
// their registers through a `Layout`, so that a radio with the same rules and another register
// map (the radio systems-on-chip) is the same model with other data.
#include <array>
#include <cstdint>
#include <optional>
#include <span>

namespace vnt::sim::radio {

constexpr std::uint8_t kConfigCount = 0x2F; // 0x00-0x2E are the configuration registers
constexpr std::size_t kFifoSize = 64;
constexpr std::size_t kPaTableSize = 8;

// Configuration register addresses the simulator itself looks at.
enum Reg : std::uint8_t {
    IOCFG2 = 0x00,
    IOCFG0 = 0x02,
    SYNC1 = 0x04,
    SYNC0 = 0x05,
    PKTLEN = 0x06,
    PKTCTRL1 = 0x07,
    PKTCTRL0 = 0x08,
    ADDR = 0x09,
    CHANNR = 0x0A,
    FREQ2 = 0x0D,
    FREQ1 = 0x0E,
    FREQ0 = 0x0F,
    MDMCFG4 = 0x10,
    MCSM1 = 0x17,
    MCSM0 = 0x18,
    FREND0 = 0x22,
    FSCAL1 = 0x25,
};

// Status registers, read at their address with the burst bit set.
enum Status : std::uint8_t {
    PARTNUM = 0x30,
    VERSION = 0x31,
    FREQEST = 0x32,
    LQI = 0x33,
    RSSI = 0x34,
    MARCSTATE = 0x35,
    WORTIM1 = 0x36,
    WORTIM0 = 0x37,
    PKTSTATUS = 0x38,
    VCO_VC_DAC = 0x39,
    TXBYTES = 0x3A,
    RXBYTES = 0x3B,
};

enum Strobe : std::uint8_t {
    SRES = 0x30,
    SFSTXON = 0x31,
    SXOFF = 0x32,
    SCAL = 0x33,
    SRX = 0x34,
    STX = 0x35,
    SIDLE = 0x36,
    SAFC = 0x37,
    SWOR = 0x38,
    SPWD = 0x39,
    SFRX = 0x3A,
    SFTX = 0x3B,
    SWORRST = 0x3C,
    SNOP = 0x3D,
};

constexpr std::uint8_t PATABLE = 0x3E;
constexpr std::uint8_t FIFO = 0x3F;

// MARCSTATE values the simulator enters.
enum class State : std::uint8_t {
    Sleep = 0,
    Idle = 1,
    Xoff = 2,
    Rx = 13,
    RxOverflow = 17,
    FsTxOn = 18,
    Tx = 19,
    TxUnderflow = 22,
};

// Reset values of 0x00-0x2E (0x2F does not exist and reads 0).
inline constexpr std::array<std::uint8_t, kConfigCount> kResetValues = {
    0x29, 0x2E, 0x3F, 0x07, 0xD3, 0x91, 0xFF, 0x04, 0x45, 0x00, 0x00, 0x0A, 0x00, 0x1E, 0xC4, 0xEC,
    0x8C, 0x22, 0x12, 0x22, 0xF8, 0x47, 0x07, 0x30, 0x08, 0x36, 0x6C, 0x03, 0x40, 0x91, 0x87, 0x6B,
    0xF8, 0x56, 0x10, 0xA9, 0x0A, 0x00, 0x0D, 0x41, 0x00, 0x57, 0x7F, 0x3F, 0x98, 0x31, 0x0B,
};

// The transmitters (no receive path) reset TEST1 (0x2D) to 0x21; the rest as above.
inline constexpr std::array<std::uint8_t, kConfigCount> kTransmitterResetValues = [] {
    auto values = kResetValues;
    values[0x2D] = 0x21;
    return values;
}();

constexpr std::array<std::uint8_t, kPaTableSize> kPaTableReset = {0xC6, 0, 0, 0, 0, 0, 0, 0};

// FSCAL1 after a calibration strobe: a mid-range synthesizer calibration result.
constexpr std::uint8_t kCalibratedFscal1 = 0x15;
// RSSI register value with no carrier (-99 dBm at the reference offset).
constexpr std::uint8_t kNoiseRssi = 0xC8;
// Link quality reported with every received packet.
constexpr std::uint8_t kLinkQuality = 0x2D;
// VCO_VC_DAC reads a fixed mid-scale value.
constexpr std::uint8_t kVcoVcDac = 0x94;

// What a chip answers in PARTNUM and VERSION, and whether it can receive.
struct Identity {
    std::uint16_t chipId;
    std::uint8_t partnum;
    std::uint8_t version;
    bool transmitterOnly;
};

inline constexpr std::array<Identity, 7> kIdentities = {{
    {0x7302, 0x00, 0x03, false},
    {0x8203, 0x00, 0x03, false},
    {0x8214, 0x00, 0x04, false},
    {0x8209, 0x00, 0x05, false},
    {0x7372, 0x00, 0x02, true},
    {0x8255, 0x00, 0x04, true},
    {0x8257, 0x00, 0x40, true},
}};

inline std::optional<Identity> FindIdentity(std::uint16_t chipId, std::span<const Identity> identities = kIdentities)
{
    for (const auto& id : identities)
        if (id.chipId == chipId)
            return id;
    return std::nullopt;
}

// What the radio does for a strobe; a layout gives each its command code.
enum class StrobeAction : std::uint8_t {
    Sres,
    Sfstxon,
    Sxoff,
    Scal,
    Srx,
    Stx,
    Sidle,
    Safc,
    Swor,
    Spwd,
    Sfrx,
    Sftx,
    Sworrst,
    Snop,
    Count
};

// A register that a layout does not have.
constexpr std::uint8_t kNoRegister = 0xFF;

// Where a chip keeps what the packet rules read, and its strobe codes.
struct Layout {
    std::uint8_t configCount;                  // configuration registers 0 .. configCount - 1
    std::span<const std::uint8_t> resetValues; // one per configuration register
    std::uint8_t sync1, sync0, pktlen, pktctrl1, pktctrl0, addr, channr, freq2, freq1, freq0, mcsm1, fscal1;
    std::uint8_t mdmcfg4;                 // MDMCFG3, MDMCFG2, MDMCFG1 and MDMCFG0 follow it
    std::uint8_t statusFirst, statusLast; // the read-only status registers lie in this range
    std::uint8_t partnum, version, lqi, rssi, marcstate, pktstatus, vcoVcDac, txbytes, rxbytes;
    std::array<std::uint8_t, static_cast<std::size_t>(StrobeAction::Count)> strobes; // kNoRegister: none
    std::size_t fifoSize;
    // The output power table: its own 8 entries (kNoRegister), or configuration registers with
    // entry 0 at this address and entry i at this address - i.
    std::uint8_t paTable0;
    std::span<const Identity> identities;
    std::uint8_t frend0; // PA_POWER in bits 2:0: the PATABLE entry the PA ends on
};

// The SPI packet radios.
inline constexpr Layout kSpiLayout = {
    kConfigCount, kResetValues,
    SYNC1,        SYNC0,
    PKTLEN,       PKTCTRL1,
    PKTCTRL0,     ADDR,
    CHANNR,       FREQ2,
    FREQ1,        FREQ0,
    MCSM1,        FSCAL1,
    MDMCFG4,      PARTNUM,
    0x3D, // status registers and strobes share 0x30-0x3D
    PARTNUM,      VERSION,
    LQI,          RSSI,
    MARCSTATE,    PKTSTATUS,
    VCO_VC_DAC,   TXBYTES,
    RXBYTES,      {SRES, SFSTXON, SXOFF, SCAL, SRX, STX, SIDLE, SAFC, SWOR, SPWD, SFRX, SFTX, SWORRST, SNOP},
    kFifoSize,    kNoRegister,
    kIdentities,  FREND0,
};

} // namespace vnt::sim::radio
