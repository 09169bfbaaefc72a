#pragma once
// What the radio-SoC packet tests compute over the shared packet test calculations, with no widget
// or board in reach: the packet TX record with its longer text, the packet handed to the chip (its
// length byte first), the pause after each packet, a transmit series that counts only the packets
// the chip interface placed, and the decoding of a received frame with its two status bytes.
#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "plugins/reference/ui/packettests/packettestcalc.h"

namespace vnt::radiosoc {

// Characters of payload text the packet TX panel keeps (a NUL follows).
inline constexpr std::size_t kTxTextLimit = 253;
// Offset, in the payload area, of the byte a loaded record has cleared: a loaded text ends there
// at the latest.
inline constexpr std::size_t kTxLoadedTextEnd = 254;

// The packet TX record as the panel reads it: the shared record with this family's text limit, the
// loaded text cut at kTxLoadedTextEnd. False (settings unchanged) for a short record.
bool LoadPacketTxRecord(std::span<const std::uint8_t> record, CPacketTxSettings& out);
// The shared record with this family's text limit.
CPacketTxSettings SocPacketTxSettings();

// The bytes handed to the chip interface: the length byte (the packet length), then the address
// byte when enabled and the payload by mode. Empty when the packet length is below 1.
std::vector<std::uint8_t> SocTxPacket(const CPacketTxSettings& s, const std::array<std::uint8_t, 256>& random,
                                      const std::vector<std::uint8_t>& hex);
// Milliseconds after each packet from the data rate (kBaud) and the packet length.
int SocTxPauseMs(double dataRateKBaud, int packetLength);

// A transmit series: `place` hands one packet to the chip and says whether it was placed; after
// each placed packet `placed` gets the count so far. The series ends after `count` placed packets,
// at the first packet not placed, or when `stopped` says so before a packet. Returns the count of
// placed packets.
std::int32_t RunTxSeries(std::int32_t count, const std::function<bool()>& stopped, const std::function<bool()>& place,
                         const std::function<void(std::int32_t)>& placed);

// A frame as the chip interface delivers it: length byte, address byte when address checking is
// on, payload, RSSI, LQI with CRC OK in bit 7.
struct RxFrame {
    bool crcOk = false;
    double rssiDbm = 0.0;              // of a frame with a good CRC
    std::vector<std::uint8_t> payload; // the payload bytes inside the frame only
};
// Decodes `n` bytes (n >= 1; the status bytes are the last two, or absent in a shorter buffer).
RxFrame DecodeRxFrame(const std::uint8_t* buffer, int n, int addressConfig, int rssiOffsetDb);
// The packet view's and the dump's text of a good frame: text up to the first zero byte, or "%02X "
// per payload byte; empty for another view format.
std::string FormatRxFrame(const RxFrame& frame, int viewFormat);

} // namespace vnt::radiosoc
