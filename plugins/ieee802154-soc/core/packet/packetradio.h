#pragma once
// What the packet RX and TX panels need of a chip, as data: its strobe codes, how its receive loop
// finds an RX FIFO overflow and the FIFO's byte count, the RSSI offset, what the packet view leaves
// out after the payload, and the pause after each sent frame. Each 802.15.4 family fills one; the
// panels hold no chip constant of their own.
#include <cstdint>
#include <string_view>

namespace vnt::ieee802154soc {

// The pause after a frame of n bytes written to the TX FIFO: n * longMsPerByte ms above
// longFrom bytes, else 2n ms with a floor of midFloorMs from shortUpTo + 1 bytes and of
// shortFloorMs up to shortUpTo bytes.
struct TxPacing {
    int longFrom = 100;
    int longMsPerByte = 2;
    int midFloorMs = 100;
    int shortUpTo = 19;
    int shortFloorMs = 50;
};
std::uint32_t TxPauseMs(int n, const TxPacing& pacing);

struct PacketRadio {
    // The chips' names in the panels' help texts ("QX6583/6586").
    std::string_view chips;
    std::uint8_t strobeSrxon, strobeStxon, strobeSrfoff, strobeSflushrx, strobeSflushtx;
    // SFLUSHRX strobes before SRXON when a receive run starts.
    int startFlushes;
    // The RX FIFO overflowed when (register & overflowMask) == overflowValue; then SFLUSHRX is
    // strobed overflowFlushes times.
    std::uint16_t overflowRegister;
    std::uint8_t overflowMask, overflowValue;
    int overflowFlushes;
    // The number of bytes waiting in the RX FIFO.
    std::uint16_t rxfifocnt;
    // The chip's failed reads read all ones (a board that does not answer): an overflow status and
    // an RX FIFO count (never above the FIFO's size) both all ones end a receive run as a board
    // that does not answer.
    bool failedReadsAllOnes = false;
    // RSSI in dBm = signed RSSI byte + rssiOffset.
    int rssiOffset;
    // Bytes of a frame after its payload that the packet view leaves out (packet number, RSSI,
    // status).
    int viewTrailer;
    TxPacing pacing;
    // The pause after SFLUSHTX before the first frame of a send run.
    std::uint32_t txFlushPauseMs = 100;
    // A receive run that ended with nothing received shows the register preview again.
    bool previewAfterEmptyRun = false;
    // The TX panel's frame-format box and whether checking it adds the packet number (else it
    // leaves it out: the IEEE 802.15.4 compliant format).
    std::string_view numberBoxText;
    bool numberBoxAddsNumber;
    // The payload size fields carry help tips (the 128-byte wording of the first SoC chips).
    bool payloadTips = true;
};

const PacketRadio& Qx6583PacketRadio();

} // namespace vnt::ieee802154soc
