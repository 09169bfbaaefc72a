// The parallel-port library's own Intel HEX reader (8051 images), and its writer.
#include <cstdlib>

#include "fuzz/fuzzinput.h"
#include "platform/userdialogs.h"
#include "pport/qxpport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string path = vnt::fuzz::AsFile(data, size, ".hex");
    const std::string out = path + ".out";
    vnt::fuzz::RemoveAtExit(out);
    vnt::ui::Script script; // the reader reports a bad file in a message box
    if (Mem8051* mem = qxpportReadHexFile(path.c_str(), 8)) {
        qxpportWriteHexFile(mem, out.c_str());
        Mem8051Destroy(mem);
        std::free(mem);
    }
    return 0;
}
