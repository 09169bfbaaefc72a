#pragma once
// The command panel's tables and the byte handling behind its buttons, free of widgets: the strobe
// buttons, the TX FIFO and PATABLE texts turned into the bytes sent, and the texts shown after a
// write.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vnt::commandpanel {

constexpr int kFifoSize = 64;
constexpr int kMaxTxBytes = 63; // typed bytes; with the length byte the FIFO is full
constexpr int kPaTableSize = 8;
constexpr std::uint32_t kRxBytesRegister = 0xFB; // RXBYTES, read as a status register

enum class PollingQuestion { None, Sxoff, Swor, Spwd };

struct StrobeButton {
    int id;
    const char* text; // with the mnemonic "&"
    std::uint8_t code;
    const char* help;
    PollingQuestion question;
};

// Two rows of seven, left to right.
extern const std::array<StrobeButton, 14> kStrobeButtons;

// What differs between the families' command panels, as data.
struct CommandPanelDescription {
    std::span<const StrobeButton> strobes; // two rows, the first one `strobesPerRow` long
    int strobesPerRow;
    bool rxFifoRead; // "Read RX FIFO" and its box (a transmitter has no RX FIFO)
    // After a strobe with a polling question the registers are read back unless polling was
    // turned off; false: never (the read itself would wake the chip).
    bool readBackAfterQuestion;
    // A chip without an RF FIFO keeps buffers that DMA connects to the radio: the strobe with this
    // code first arms the receive buffer (-1: none), the RX read takes the whole buffer instead of
    // RXBYTES, and the buttons and the write's information name the buffers.
    int armRxStrobe = -1;
    bool rxReadWholeBuffer = false;
    const char* writeTxText = "Write TX FIFO";
    const char* readRxText = "Read RX FIFO";
    const char* txInfoName = "TX FIFO";
};
// The reference chips' panel: the 14 strobes, the RX FIFO read.
extern const CommandPanelDescription kReferenceCommandPanel;

// The Yes/No question before a strobe that the status polling would undo; empty for None.
std::string PollingQuestionText(PollingQuestion q);
constexpr const char* kPollingQuestionTitle = "Warning!";

// The text of an edit up to its first line break: only the first line counts.
std::string_view FirstLine(std::string_view text);

// The bytes "Write TX FIFO" sends: the first line parsed as hex bytes, after a length byte holding
// their count when insertLength is set. Empty (refused) when no byte was typed, a token is malformed
// or more than kMaxTxBytes were typed.
std::vector<std::uint8_t> TxFifoBytes(std::string_view text, bool insertLength);
// The count the "Length:" edit shows while typing: the bytes of the first line (0 when malformed).
int TxByteCount(std::string_view text);
// The "Length:" edit is valid for a decimal number from 1 to kMaxTxBytes.
bool IsValidLengthText(std::string_view text);

// "Write PATABLE": 1 to 8 bytes from the first line, the rest 0. False (refused) otherwise.
bool PaTableBytes(std::string_view text, std::uint8_t out[kPaTableSize]);
// Bytes read back from the RX FIFO for an RXBYTES value: the count, at most the FIFO size (an
// overflowed FIFO reports bit 7).
std::uint32_t RxReadCount(std::uint32_t rxBytes);

// "Written to ...:" information shown after a write.
std::string WrittenInfo(const char* what, const std::uint8_t* bytes, std::size_t count);
// The last-command text of a button: its text without the first "&".
std::string CommandText(std::string_view buttonText);

} // namespace vnt::commandpanel
