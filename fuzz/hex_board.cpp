// The boards' Intel HEX loader (firmware images), and the writer over what it loaded.
#include <memory>

#include "boards/firmware/heximage.h"
#include "fuzz/fuzzinput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string path = vnt::fuzz::AsFile(data, size, ".hex");
    const std::string out = path + ".out";
    vnt::fuzz::RemoveAtExit(out);
    std::unique_ptr<CHexImage> image(CHexImage::Create(10));
    if (image->LoadHexFile(path.c_str()) > 0)
        image->WriteHexFile(out.c_str());
    return 0;
}
