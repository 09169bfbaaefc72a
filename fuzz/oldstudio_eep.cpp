// The older studio's register files: the .eep records of the register views (read with slot counts
// from a single register up to the four-wire chips' 40 and beyond), the word chips' .eep file, and
// the demonstration board's EEPROM and flash files. A refused register file changes no slot; what
// was read is written and read back unchanged.
#include <array>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "oldstudio/core/demoboardfiles.h"
#include "oldstudio/core/regedit.h"

namespace {

std::span<const std::uint8_t> Bytes(const std::string& text)
{
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const std::uint8_t> file(data, size);
    for (const std::size_t count : {1u, 8u, 21u, 40u, 64u}) {
        std::vector<std::uint32_t> slots(count);
        for (std::size_t i = 0; i < count; ++i)
            slots[i] = (i * 37 + 11) & 0xFF;
        const std::vector<std::uint32_t> before = slots;
        if (!vnt::old::ReadEepRecords(file, slots)) {
            if (slots != before)
                std::abort();
            continue;
        }
        std::vector<std::uint32_t> again(count, 0x5A);
        if (!vnt::old::ReadEepRecords(Bytes(vnt::old::EepRecordsText(slots)), again) || again != slots)
            std::abort();
    }

    std::array<std::uint32_t, 8> words{0x0123, 0x0456, 0x0789, 0x0ABC, 0x0DEF, 0x1234, 0x1567, 0x189A};
    const std::array<std::uint32_t, 8> original = words;
    if (vnt::old::ReadWordEep(file, words)) {
        std::array<std::uint32_t, 8> again{};
        for (const std::uint32_t w : words)
            if (w > 0x1FFF)
                std::abort();
        if (!vnt::old::ReadWordEep(Bytes(vnt::old::WordEepText(words)), again) || again != words)
            std::abort();
    } else if (words != original) {
        std::abort();
    }

    vnt::old::ReadDemoEepromFile(file);
    vnt::old::ReadDemoFlashFile(file);
    return 0;
}
