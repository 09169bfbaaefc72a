// The QX6592 command panel's instruction line: whatever the user types, an accepted line fits the
// panel's encode buffer and its count byte, and the case of the letters typed changes nothing.
#include <cctype>
#include <cstdlib>
#include <string>
#include <string_view>

#include "plugins/ieee802154-transceiver2/core/instructions/instructionset.h"

using vnt::qx6592::EncodeInstruction;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view line(reinterpret_cast<const char*>(data), size);
    const auto encoded = EncodeInstruction(line);
    std::string upper(line);
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const auto same = EncodeInstruction(upper);
    if (encoded.has_value() != same.has_value())
        std::abort();
    if (!encoded)
        return 0;
    if (encoded->bytes != same->bytes || encoded->count != same->count || encoded->writeOnly != same->writeOnly ||
        encoded->headerBytes != same->headerBytes)
        std::abort();
    if (encoded->bytes.size() > vnt::qx6592::kEncodeBufferSize || encoded->headerBytes > 2)
        std::abort();
    return 0;
}
