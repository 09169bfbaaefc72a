// The simulated-kit string (VANTREL_SIM) as the USB boards' reader takes it.
#include <string>
#include <vector>

#include "sim/simbus.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::vector<vnt::sim::SimBoardConfig> boards;
    vnt::sim::ParseKit(std::string(reinterpret_cast<const char*>(data), size), &boards);
    return 0;
}
