#pragma once
// What the simple (continuous) RX and TX tests write: their own register values, the preview text
// that explains them and the pins that carry the signals, and the standard register set-up that
// every test panel writes from the Normal View's register block before its own registers.
#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "plugins/subghz/ui/simpletests/simpletestsettings.h"

namespace vnt::simpletest {

// Chip ids the tests tell apart.
constexpr std::uint32_t kChipQx7302 = 0x7302;
constexpr std::uint32_t kChipQx8203 = 0x8203;
constexpr std::uint32_t kChipQx8214 = 0x8214;
constexpr std::uint32_t kChipQx8203E = 0x8209;
constexpr std::uint32_t kChipProbePart = 0x8217; // a QX583 part behind the debug probe

// Register addresses of the registers the tests set on their own.
constexpr std::uint8_t kAddrIocfg2 = 0x00;
constexpr std::uint8_t kAddrIocfg0 = 0x02;
constexpr std::uint8_t kAddrPktctrl0 = 0x08;
constexpr std::uint8_t kAddrMdmcfg2 = 0x12;
constexpr std::uint8_t kAddrDeviatn = 0x15;

// Command strobes.
constexpr std::uint32_t kStrobeSres = 0x30;
constexpr std::uint32_t kStrobeScal = 0x33;
constexpr std::uint32_t kStrobeSrx = 0x34;
constexpr std::uint32_t kStrobeStx = 0x35;
constexpr std::uint32_t kStrobeSidle = 0x36;

// Simple RX: [0] PKTCTRL0, [1] IOCFG2, [2] IOCFG0, [3] MDMCFG2 bits.
inline constexpr std::array<std::uint8_t, 4> kSimpleRxAddresses{kAddrPktctrl0, kAddrIocfg2, kAddrIocfg0, kAddrMdmcfg2};
std::array<std::uint8_t, 4> SimpleRxRegisterValues(int dataFormat);
std::string SimpleRxPreview(const std::array<std::uint8_t, 4>& values, int dataFormat, std::uint32_t chipId,
                            const std::string& chipName);

// Simple TX: [0] PKTCTRL0, [1] IOCFG2, [2] IOCFG0, [3] MDMCFG2 bits, [4] DEVIATN. blockDeviatn is the
// Normal View's DEVIATN, used when the carrier is modulated.
inline constexpr std::array<std::uint8_t, 5> kSimpleTxAddresses{kAddrPktctrl0, kAddrIocfg2, kAddrIocfg0, kAddrMdmcfg2,
                                                                kAddrDeviatn};
std::array<std::uint8_t, 5> SimpleTxRegisterValues(const CSimpleTxSettings& settings, std::uint32_t chipId,
                                                   std::uint8_t blockDeviatn);
std::string SimpleTxPreview(const std::array<std::uint8_t, 5>& values, const CSimpleTxSettings& settings,
                            std::uint32_t chipId, const std::string& chipName);

// FIFOTHR is part of the simple tests' set-up only on these chips.
bool SimpleTestWritesFifothr(std::uint32_t chipId);

// The standard register set-up of a test: the registers of the Normal View's 29-byte block, in the
// order the chip is written, with the values a test gives for MDMCFG2, MDMCFG1 and DEVIATN and its
// own registers after FREND0. FSCAL1 and FIFOTHR only when asked; registers of the block the chip
// does not have (kNoRegister) are left out.
struct StandardSetup {
    std::uint8_t mdmcfg2 = 0;
    std::uint8_t mdmcfg1 = 0;
    std::uint8_t deviatn = 0;
    std::vector<std::pair<std::uint8_t, std::uint8_t>> ownRegisters; // (address, value), in order
    bool fscal1 = false;
    bool fifothr = false;
};
using RegisterWrites = std::vector<std::pair<std::uint8_t, std::uint8_t>>;
// block and blockAddress: the Normal View's 29 values and their register addresses.
RegisterWrites StandardSetupWrites(const std::uint8_t* block, const std::uint8_t* blockAddress,
                                   const StandardSetup& setup);

} // namespace vnt::simpletest
