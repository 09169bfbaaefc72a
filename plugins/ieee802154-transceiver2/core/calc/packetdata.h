#pragma once
// The QX6592's data for the 802.15.4 packet RX and TX panels: its strobe codes, EXCFLAG0 bit 6 as
// the RX FIFO overflow, RXFIFOCNT, the RSSI offset, the two status bytes after a frame's payload,
// the pacing of sent frames by their size (3n ms above 45 bytes, else 2n ms with a floor of 100 ms
// from 20 bytes and 50 ms below), the "Add sequence number" box; the channel the packet tests
// check, and the tests' registers with their previews.
#include <optional>

#include "plugins/ieee802154-soc/core/packet/packetradio.h"
#include "plugins/ieee802154-soc/core/packet/packetrecords.h"
#include "plugins/ieee802154-transceiver2/core/calc/testregisters.h"

namespace vnt::qx6592 {

const ieee802154soc::PacketRadio& Qx6592PacketRadio();
// The IEEE 802.15.4 channel (FREQCTRL + 44) / 5 of the register list; 0 off channels 11 to 26.
int PacketChannel(const RegisterList& list);
// Packet RX: FRMFILT0, CCACTRL0, GPIOCTRL3 (the value given: the extender's, else 0x09).
ieee802154soc::PacketPanelRegisters Qx6592PacketRxRegisters(std::uint8_t gpioctrl3 = 0x09);
// Packet TX: FSCTRL.
ieee802154soc::PacketPanelRegisters Qx6592PacketTxRegisters();

} // namespace vnt::qx6592
