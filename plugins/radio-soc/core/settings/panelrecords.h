#pragma once
// The records of the radio-SoC test panels in the configuration file, their defaults, and the PER
// test record, which the plug-in keeps (for the file) without offering the test.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace vnt::radiosoc {

// Record sizes in configuration-file order: main, Normal View, simple RX, simple TX, packet RX,
// packet TX, PER, Register View, Notes.
inline constexpr std::size_t kMainRecordSize = 8;
inline constexpr std::size_t kSimpleRxRecordSize = 8;
inline constexpr std::size_t kSimpleTxRecordSize = 12;
inline constexpr std::size_t kPacketRxRecordSize = 44;
inline constexpr std::size_t kPacketTxRecordSize = 344;
inline constexpr std::size_t kPerRecordSize = 36;
inline constexpr std::size_t kRegisterViewRecordSize = 1388;
inline constexpr std::size_t kNotesRecordSize = 32768;

// "Reset configuration" records.
std::vector<std::uint8_t> DefaultSimpleRxRecord();
std::vector<std::uint8_t> DefaultSimpleTxRecord();
std::vector<std::uint8_t> DefaultPacketRxRecord();
std::vector<std::uint8_t> DefaultPacketTxRecord();
std::vector<std::uint8_t> DefaultPerRecord();

// The PER test record as its hidden panel holds it: list indexes clamped to their lists' ranges
// on loading, an index the list cannot show (a sync word index of 2 to 7) saved as -1, check boxes
// saved as 0 or 1.
class CPerTestRecord {
public:
    CPerTestRecord();
    // A record shorter than kPerRecordSize changes nothing.
    void Load(const std::uint8_t* record, std::size_t size);
    std::array<std::uint8_t, kPerRecordSize> Save() const;

private:
    static constexpr int kLists = 6; // mode, packet length, packet count, unit id, preamble, sync word
    static constexpr int kBoxes = 3; // FEC, CRC, manual init
    std::array<int, kLists> selection_{};
    std::array<bool, kBoxes> checked_{};
};

} // namespace vnt::radiosoc
