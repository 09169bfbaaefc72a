#pragma once
// What the packet test panels compute, with no widget or board in reach: register values and
// their previews, input checks, received-packet statistics and the dump line, the transmit pacing
// and packet, the PER test's preset, timing words, band code and report texts.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "boards/koralchip.h"
#include "plugins/subghz/core/profile/rfprofile.h"
#include "plugins/subghz/ui/packettests/packettestrecords.h"
#include "plugins/subghz/ui/simpletests/simpletestregisters.h"

struct CRegisterViewSettings;

namespace vnt::pkt {

// A decimal field: base 10 from the leading digits (blanks and a sign allowed before them), 0 when
// there are none; saturated to 32 bits.
std::int32_t ReadDecimal(std::string_view text);
// The number at the start of a list entry as "%d" reads it; `none` when there is none.
std::int32_t ReadListNumber(std::string_view text, std::int32_t none);

// How an input field looks after a check.
enum class FieldLook {
    Normal,    // black on white
    Flagged,   // white on RGB(160,0,0)
    Inactive,  // white on the button-face colour
    Unchanged, // not checked
};

// The chip commands the tests strobe.
inline constexpr std::uint32_t kStrobeSRES = 0x30;
inline constexpr std::uint32_t kStrobeSIDLE = 0x36;
// Board modes: the packet profile, the PER profile, and idle at the end of every test.
inline constexpr std::uint32_t kBoardModePacket = 1;
inline constexpr std::uint32_t kBoardModePer = 3;
inline constexpr std::uint32_t kBoardModeIdle = 10;
// The request that tells the board firmware a packet test starts.
inline constexpr std::uint8_t kRequestPacketTest = 0xCC;

using vnt::simpletest::RegisterWrites;

// The standard register set-up of a packet test: the Normal View's block (values and addresses)
// with the panel's MDMCFG2 and MDMCFG1 bits merged, its own registers after FREND0, FSCAL1 and
// FIFOTHR (last) where the family writes them; entries the chip lacks are skipped.
RegisterWrites PacketTestSetup(const std::uint8_t block[rf::reg::kCount], const std::uint8_t* blockAddress,
                               std::uint8_t mdmcfg2Bits, std::uint8_t mdmcfg1Bits, RegisterWrites own,
                               bool fscal1 = false, bool fifothr = true);

// ---- Packet RX ----

inline constexpr std::array<std::uint8_t, 8> kRxRegisterAddress{0x12, 0x13, 0x07, 0x08, 0x02, 0x00, 0x09, 0x06};

struct RxCheck {
    bool valid = true;
    std::string message; // of the last failing check; empty when valid
    FieldLook length = FieldLook::Inactive;
    FieldLook count = FieldLook::Normal;
    FieldLook address = FieldLook::Unchanged;
    // MDMCFG2 bits, MDMCFG1 bits, PKTCTRL1, PKTCTRL0, IOCFG0, IOCFG2, ADDR, PKTLEN, 0xFF
    std::array<std::uint8_t, 9> registers{};
};
RxCheck CheckPacketRx(const CPacketRxSettings& s, double dataRateKBaud);
std::string PacketRxPreview(const std::array<std::uint8_t, 9>& registers);
// The registers the RX start writes after FREND0, in order.
RegisterWrites PacketRxOwnRegisters(const std::array<std::uint8_t, 9>& registers);

// What one receive attempt brought.
enum class RxOutcome { Nothing, CrcError, Good };
RxOutcome ClassifyReceive(int result, int length);
// dBm of the RSSI byte appended to a packet: the byte as signed half-dB steps, less the offset.
double RssiDbm(std::uint8_t status, int offsetDb);

struct RxStatistics {
    std::int32_t received = 0;
    std::int32_t crcErrors = 0;
    double rssiSum = 0.0;
    double lastRssi = 0.0; // of the last good packet

    void Count(RxOutcome outcome, double rssi);
};
std::string FormatRxStatistics(const RxStatistics& s, std::int32_t packetCount);

// The text of the last good packet as the received-data box and the dump show it: the payload
// after the address byte (when address checking is on), as text up to its first zero byte or as
// "%02X " per byte; empty for another view format.
std::string FormatPacketLine(const std::uint8_t* payload, int length, int viewFormat, int addressConfig);

// ---- Packet TX ----

inline constexpr std::array<std::uint8_t, 5> kTxRegisterAddress{0x12, 0x13, 0x07, 0x08, 0x06};

struct TxCheck {
    bool valid = true;
    std::string message;
    FieldLook length = FieldLook::Normal;
    FieldLook count = FieldLook::Normal;
    FieldLook address = FieldLook::Unchanged;
    // MDMCFG2 bits, MDMCFG1 bits, PKTCTRL1, PKTCTRL0, IOCFG0, IOCFG2, PKTLEN
    std::array<std::uint8_t, 7> registers{};
};
// maxLength: the longest packet the family's packet engine takes (the length byte not counted).
TxCheck CheckPacketTx(const CPacketTxSettings& s, int maxLength = 61);
std::string PacketTxPreview(const std::array<std::uint8_t, 7>& registers);
RegisterWrites PacketTxOwnRegisters(const std::array<std::uint8_t, 7>& registers);

// Milliseconds between two packets. speedMode is the main dialog's packet TX speed (1: pacing for
// the receiver module; anything else normal).
int TxPauseMs(std::uint16_t chipId, double dataRateKBaud, int packetLength, int speedMode);

// A transmit series: `place` hands one packet to the chip and says whether it was placed; after
// each placed packet `placed` gets the count so far. The series ends after `count` placed packets,
// at the first packet not placed, or when `stopped` says so before a packet. Returns the count of
// placed packets.
std::int32_t RunTxSeries(std::int32_t count, const std::function<bool()>& stopped, const std::function<bool()>& place,
                         const std::function<void(std::int32_t)>& placed);

// The bytes of every packet of a run: the address byte when enabled, then packetLength - 1 (or
// packetLength) bytes of the random data, the text padded with zeros, or the hex bytes padded
// with zeros. Empty when packetLength is below 1.
std::vector<std::uint8_t> BuildTxPacket(const CPacketTxSettings& s, const std::array<std::uint8_t, 256>& random,
                                        const std::vector<std::uint8_t>& hex);
// The payload text of the record, up to its first NUL.
std::string PayloadText(const CPacketTxSettings& s);

// ---- PER test ----

inline constexpr std::array<std::uint8_t, 8> kPerRegisterAddress{0x12, 0x13, 0x07, 0x08, 0x06, 0x17, 0x18, 0x02};
inline constexpr std::size_t kPerPresetSize = 34;
inline constexpr int kPerPreset = 3;

// MDMCFG2 bits, MDMCFG1 bits, PKTCTRL1, PKTCTRL0, PKTLEN, MCSM1, MCSM0, IOCFG0, 0xFF
std::array<std::uint8_t, 9> PerRegisters(const CPerTestSettings& s, std::string_view lengthText);
std::string PerPreview(const std::array<std::uint8_t, 9>& registers);

int PerBandCode(std::uint16_t chipId, double rfFrequencyMHz);
// 0 for a count of 1 (or less), else the integer part of log2(count - 1).
int PerCountExponent(std::int32_t count);

struct PerTiming {
    std::uint16_t t1 = 0;
    std::uint16_t t2 = 0;
};
// preambleBytes and syncBytes as the lists give them; the rate already halved for FEC.
PerTiming PerTimeouts(double rateKBaud, int preambleBytes, int syncBytes);

// The preset from the Normal View's block and PATABLE bytes, with the panel's MDMCFG2 and MDMCFG1
// bits merged.
std::array<std::uint8_t, kPerPresetSize> BuildPerPreset(const std::uint8_t block[rf::reg::kCount],
                                                        const std::uint8_t pa[8], std::uint8_t mdmcfg2Bits,
                                                        std::uint8_t mdmcfg1Bits, PerTiming timing);
// The preset from the Register View's edited values and PATABLE bytes, for manual init.
std::array<std::uint8_t, kPerPresetSize> BuildPerPresetManual(const CRegisterViewSettings& view, PerTiming timing);

enum class PerPhase { Running, Done, Stopped };
// The status box text for a report; `expected` is the count the sent figures and the packet error
// rate refer to.
std::string FormatPerStatus(const PER_TEST_STATUS& status, PerPhase phase, std::uint32_t expected);
// 1 - (received - crcErrors) / expected, a fraction.
double PerFraction(std::uint32_t received, std::uint32_t crcErrors, std::uint32_t expected);

} // namespace vnt::pkt
