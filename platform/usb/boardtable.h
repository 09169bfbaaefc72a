#pragma once
// The table from board type to the USB ids that stand for its interface: share/boards.tsv, then
// the user's own boards.tsv in the data folder (rows added to the shipped ones).
#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

#include "platform/usb/usbdevice.h"

namespace vnt::usb {

struct BoardIdRow {
    std::uint16_t boardType = 0;
    UsbId id;
};

// Parses the table text: one row per line, "board type<TAB>vendor id<TAB>product id" in hex
// (with or without 0x); '#' starts a comment; bad rows are skipped.
std::vector<BoardIdRow> ParseBoardTable(std::string_view text);

// The shipped table followed by the user's rows; read once, re-read after ReloadBoardTable.
std::vector<BoardIdRow> BoardTable();
void ReloadBoardTable();

// The ids of one board type, in table order, without repeats.
std::vector<UsbId> IdsOfBoardType(std::uint16_t boardType);

} // namespace vnt::usb
