// The older studio's .vnt documents: a document the model takes is written back byte for byte, and
// the settings summaries of every chip are written from it.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "oldstudio/core/config.h"
#include "oldstudio/core/stdiofile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    vnt::old::CConfig config;
    const std::vector<std::uint8_t> bytes(data, data + size);
    const std::vector<std::uint8_t> before = config.Serialize();
    if (!config.Deserialize(bytes)) {
        // A refused document changes nothing.
        if (config.Serialize() != before)
            std::abort();
        return 0;
    }
    // What was taken is what the file holds: saving an untouched document gives its bytes back.
    const std::vector<std::uint8_t> saved = config.Serialize();
    if (saved.size() != vnt::old::CConfig::kFileSize || !std::equal(saved.begin(), saved.end(), bytes.begin()))
        std::abort();
    vnt::old::CStdioFile summary("unused"); // collected only, never closed
    config.WriteSummaryWordChips(summary);
    config.WriteSummaryQX9327(summary);
    config.WriteSummaryQX9372(summary);
    config.WriteSummaryQX9345(summary);
    config.WriteSummaryQX9356(summary);
    config.WriteSummaryQX9361(summary);
    config.WriteSummaryQX9383(summary);
    return 0;
}
