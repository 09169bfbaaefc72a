#pragma once
// What the radio-SoC packet tests compute over the shared packet test calculations, with no widget
// or board in reach: the packet TX limits (packets of 255 bytes, 253 characters of text), the
// packet handed to the chip (its length byte first), the pause after each packet, the panels' own
// set-up writes, the register previews, and the decoding of a received frame with its two status
// bytes.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "plugins/subghz/ui/packettests/packettestcalc.h"

namespace vnt::radiosoc {

// The longest packet (the length byte not counted).
inline constexpr int kMaxPacketLength = 255;
// Characters of payload text the packet TX panel keeps (a NUL follows).
inline constexpr std::size_t kTxTextLimit = 253;
// Offset, in the payload area, of the byte a loaded record has cleared: a loaded text ends there
// at the latest.
inline constexpr std::size_t kTxLoadedTextEnd = 254;

// The shared record with this family's text limit.
CPacketTxSettings SocPacketTxSettings();

// The bytes handed to the chip interface: the length byte (the packet length), then the address
// byte when enabled and the payload by mode. Empty when the packet length is below 1.
std::vector<std::uint8_t> SocTxPacket(const CPacketTxSettings& s, const std::array<std::uint8_t, 256>& random,
                                      const std::vector<std::uint8_t>& hex);
// Milliseconds after each packet from the data rate (kBaud) and the packet length.
int SocTxPauseMs(double dataRateKBaud, int packetLength);

// values: the panel's register list (packetregisters.h order).
pkt::RegisterWrites PacketRxOwnWrites(const std::array<std::uint8_t, 6>& values);
pkt::RegisterWrites PacketTxOwnWrites(const std::array<std::uint8_t, 6>& values);
std::string PacketRxPreview(const std::array<std::uint8_t, 6>& values);
std::string PacketTxPreview(const std::array<std::uint8_t, 6>& values);

// A frame as the chip interface delivers it: length byte, address byte when address checking is
// on, payload, RSSI, LQI with CRC OK in bit 7.
struct RxFrame {
    bool crcOk = false;
    std::uint8_t rssi = 0;          // the RSSI status byte
    std::vector<std::uint8_t> body; // the bytes after the length byte inside the frame (address included)
};
// Decodes `n` bytes (the status bytes are the last two, or absent in a shorter buffer).
RxFrame DecodeRxFrame(const std::uint8_t* buffer, int n);

} // namespace vnt::radiosoc
