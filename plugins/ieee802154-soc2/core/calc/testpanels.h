#pragma once
// The QX6593/QX6597 test panels' chip data as pure code: the TX test modes' three registers and
// preview; for the shared 802.15.4 packet panels the chip's PacketRadio (strobe codes, FSMSTAT1's
// FIFOP-without-FIFO as the RX FIFO overflow, RXFIFOCNT, RSSI - 73, pacing by frame size), the
// packet tests' registers with their previews and the channel the packet tests check.
#include <array>
#include <cstdint>
#include <string>

#include "plugins/ieee802154-soc/core/packet/packetradio.h"
#include "plugins/ieee802154-soc/core/packet/packetrecords.h"

namespace vnt::qx6593 {

// Strobe codes, written to the strobe SFR.
inline constexpr std::uint8_t kStrobeStxcal = 0xEC, kStrobeSrxon = 0xE3, kStrobeStxon = 0xE9, kStrobeStxoncca = 0xEA,
                              kStrobeSrfoff = 0xEF, kStrobeSflushrx = 0xED, kStrobeSflushtx = 0xEE, kStrobeSack = 0xE6,
                              kStrobeSackpend = 0xE7;
inline constexpr int kRssiOffset = -73;

// TX test modes: FRMCTRL0, FRMCTRL1, MDMTEST1 in write order.
using TxTestValues = std::array<std::uint8_t, 3>;
extern const std::array<std::uint16_t, 3> kTxTestRegisters;
// Mode 0 unmodulated carrier, 1 modulated spectrum; another (no selection) keeps MDMTEST1.
TxTestValues TxTestModeValues(int mode, const TxTestValues& current);
std::string TxTestPreview(const TxTestValues& values);

const ieee802154soc::PacketRadio& Qx6593PacketRadio();
// Packet RX: FRMFILT0 0x0C. Packet TX: FRMCTRL1 0x00.
const ieee802154soc::PacketPanelRegisters& Qx6593PacketRxRegisters();
const ieee802154soc::PacketPanelRegisters& Qx6593PacketTxRegisters();
// The IEEE 802.15.4 channel (FREQCTRL + 44) / 5 of the Normal View's FREQCTRL; 0 off 11 to 26.
int PacketChannel(std::uint8_t freqctrl);

} // namespace vnt::qx6593
