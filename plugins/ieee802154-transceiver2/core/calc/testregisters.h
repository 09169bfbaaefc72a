#pragma once
// The registers of the QX6592's three tests and the order each path writes them in: "Reset and
// write settings", "Copy settings to Register View", the starts of the TX test modes and the packet
// tests, and the code export. Pure code over the Normal View's register value list.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "plugins/ieee802154-transceiver2/core/calc/normalviewcalc.h"
#include "plugins/ieee802154/core/fifo.h"

namespace vnt::qx6592 {

using ieee802154::RegisterWrite;

enum : std::uint8_t {
    REG_FRMFILT0 = 0x00,
    REG_FRMCTRL0 = 0x0C,
    REG_FRMCTRL1 = 0x0D,
    REG_EXCFLAG0 = 0x10,
    REG_GPIOCTRL3 = 0x23,
    REG_FSCTRL = 0x4C,
    REG_CCACTRL0 = 0x36,
    REG_MDMTEST0 = 0x5A,
};

// Command strobes the tests send.
enum : std::uint8_t {
    kStrobeSrxon = 0x42,
    kStrobeStxon = 0x43,
    kStrobeSrfoff = 0x45,
    kStrobeSflushrx = 0x47,
    kStrobeSflushtx = 0x48,
};

// MDMTEST0's reset value, the base of a TX test mode when the chip's own value is not read.
inline constexpr std::uint8_t kMdmtest0Reset = 0x05;

// TX test modes: 0 unmodulated carrier, 1 modulated spectrum.
struct TxTestRegisters {
    std::uint8_t frmctrl0 = 0x43; // TX_MODE 3: pseudo-random data without end
    std::uint8_t frmctrl1 = 0x00;
    std::uint8_t mdmtest0 = kMdmtest0Reset;
};
// MDMTEST0 from its base: mode 0 sets bits 6:5 (the OR leaves an earlier start's value as it is),
// mode 1 keeps bits 3:0; any other mode keeps the base.
TxTestRegisters TxTestModeRegisters(int mode, std::uint8_t mdmtest0Base);
std::string TxTestModePreview(const TxTestRegisters& r);

// Packet RX: FRMFILT0, CCACTRL0 and GPIOCTRL3 (the extender's value with the QX7386, else 0x09).
struct PacketRxRegisters {
    std::uint8_t frmfilt0 = 0x0C;
    std::uint8_t ccactrl0 = 0xF8;
    std::uint8_t gpioctrl3 = 0x09;
};
PacketRxRegisters PacketRxTestRegisters(const std::optional<RegisterList>& normalView, bool extender);
std::string PacketRxPreview(const PacketRxRegisters& r);
// Packet TX: FSCTRL of the test.
inline constexpr std::uint8_t kPacketTxFsctrl = 0x15;
std::string PacketTxPreview(std::uint8_t fsctrl);

// What the active test adds to a path; none where the test's input is not valid.
struct TestPart {
    int testTab = TEST_TAB_TX_MODES;
    TxTestRegisters tx;
    PacketRxRegisters rx;
};

// The Normal View's twelve registers, then the extender's five with the QX7386.
std::vector<RegisterWrite> NormalViewWrites(const RegisterList& list, bool extender);
// "Reset and write settings" after the Normal View's writes: the active test's registers.
std::vector<RegisterWrite> ResetAndWriteTestWrites(const TestPart& test, bool extender);
// "Copy settings to Register View" after the Normal View's values.
std::vector<RegisterWrite> CopyTestValues(const TestPart& test);
// The starts' register writes.
std::vector<RegisterWrite> TxTestStartWrites(const RegisterList& list, bool extender, const TxTestRegisters& tx);
std::vector<RegisterWrite> PacketRxStartWrites(const RegisterList& list, bool extender, const PacketRxRegisters& rx);
std::vector<RegisterWrite> PacketTxStartWrites(const RegisterList& list, bool extender);

} // namespace vnt::qx6592
