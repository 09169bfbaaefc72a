#pragma once
// The QX6546 window's board operations beyond the kit's register access: memory-map bytes, the
// register writes every test starts with, and the board settings the tests write again. Calls
// through the window read the record's board number at each call; a worker takes the number when
// it starts (vnt::ezusb::CEzUsbAccess::ForBoard), so a re-attach never moves a running test.
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "plugins/ezusb/ezusbaccess.h"
#include "plugins/transceiver-24ghz/core/calc/qx6546calc.h"

class CPluginMainDlg;

namespace vnt::qx6546 {

// Memory-map bytes the tests and the command panel write.
enum : std::uint16_t {
    MAP_EM = 0x3000,
    MAP_MODE = 0x3002,
    MAP_3003 = 0x3003,
    MAP_3006 = 0x3006,
    MAP_3007 = 0x3007,
    MAP_TEST_PORTS = 0x3008,
    MAP_HSSD = 0x3009,
    MAP_300A = 0x300A,
    MAP_SMA = 0x300C,
    MAP_PINS = 0x300D,
    MAP_SPI = 0x300E,
    MAP_RX_PACKET = 0x3800,
    MAP_TX_HEADER = 0x3A00,
    MAP_TX_PAYLOAD = 0x3A03,
};
// Board commands: a received packet waits at 0x3800 (in, 1 byte); network off line and reset.
inline constexpr std::uint8_t kCmdPacketWaiting = 0xC6;
inline constexpr std::uint8_t kCmdNetworkOffline = 0xC8;
inline constexpr std::uint16_t kRxPacketSize = 255;
inline constexpr std::uint8_t kSpiDuringFifoWrite = 0x3F;

struct MapByte {
    std::uint16_t address;
    std::uint8_t value;
};
struct RegisterWrite {
    std::uint8_t address;
    std::uint16_t value;
};

ezusb::CEzUsbAccess BoardOf(const CPluginMainDlg& window);
// One QX6546WriteMemMap call per byte, in order.
void WriteMapBytes(const ezusb::CEzUsbAccess& board, const std::vector<MapByte>& bytes);
void WriteRegisters(const ezusb::CEzUsbAccess& board, const std::vector<RegisterWrite>& writes);

// The memory-map set-up of a simple test (RX or TX) and of a packet test (RX: mode 0x20, TX: the
// TX mode byte), as the board wants them, in order.
std::vector<MapByte> SimpleTestSetup(bool tx, std::uint32_t em, std::uint32_t spiDivider);
std::vector<MapByte> PacketTestSetup(std::uint8_t mode, std::uint32_t em, std::uint32_t spiDivider);
// The chip reset (MAIN low, then high).
std::vector<RegisterWrite> ChipReset();
// The Normal View's registers in the order every test writes them, GRMDM with the panel's bits.
std::vector<RegisterWrite> TestRegisterWrites(const NormalViewBlock& block, std::uint16_t panelGrmdm);
// The Normal View's registers in its own order (copy, reset and write), GRMDM as given.
std::vector<RegisterWrite> NormalViewWrites(const NormalViewBlock& block, std::uint16_t grmdm);
// What a packet test adds: GRMDM with its bits (over the Normal View's), and INT.
std::vector<RegisterWrite> PacketPanelWrites(const PacketCheck& check, std::uint16_t grmdm);

} // namespace vnt::qx6546
