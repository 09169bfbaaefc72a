#pragma once
// Tests against simulated probes: no probe attached at the start, the probe layer's pauses
// recorded instead of waited.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "boards/probe/toraleb.h"
#include "sim/probe/simprobe.h"

namespace vnt::test {

class SimProbesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        sim::SimProbes::Instance().Clear();
        probe::SetWait([this](int ms) {
            waits.push_back(ms);
            if (onWait)
                onWait();
        });
    }
    void TearDown() override
    {
        probe::SetWait(nullptr);
        sim::SimProbes::Instance().Clear();
    }

    static std::shared_ptr<sim::SimProbe> AddProbe(long com, char kind = 'U')
    {
        sim::SimProbeConfig c;
        c.comNumber = com;
        c.hwKind = kind;
        return sim::SimProbes::Instance().Add(c);
    }
    static std::shared_ptr<sim::SimProbe> AddProbe(const sim::SimProbeConfig& c)
    {
        return sim::SimProbes::Instance().Add(c);
    }
    // The descriptor the listing gives for a port.
    static CToralEbInfo Listed(const char* port)
    {
        CToralEbInfo infos[16];
        int count = 16;
        ToralEnumEbs(&count, infos);
        for (int i = 0; i < count; ++i)
            if (std::strcmp(infos[i].portName, port) == 0)
                return infos[i];
        ADD_FAILURE() << "not listed: " << port;
        return {};
    }

    std::vector<int> waits;
    std::function<void()> onWait;
};

} // namespace vnt::test
