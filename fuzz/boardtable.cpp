// The board table (share/boards.tsv and the user's own rows).
#include <string_view>

#include "platform/usb/boardtable.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    vnt::usb::ParseBoardTable(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
