/*
 * A new backend goes in before the library starts, and teardown releases the library before that
 * backend is taken away.
 */
#pragma once
// The library opened on simulated ports: LPT1 with a QX9345 behind it.
#include <gtest/gtest.h>

#include "platform/portio/parallelport.h"
#include "pport/qxpport.h"
#include "sim/pport/simpport.h"

namespace vnt::test {

class SimPortTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        backend = std::make_shared<vnt::sim::SimPortBackend>();
        lpt1 = backend->AddPort(1);
        chip = lpt1->AttachQx9345();
        vnt::portio::InstallBackend(backend);
        ASSERT_EQ(qxpportInit(), 1);
    }
    void TearDown() override
    {
        // The mode is set through a library call without a handle, so it is reset here lest it
        // carry over.
        qxpportSetSimulationMode(0);
        qxpportRelease();
        vnt::portio::InstallBackend(nullptr);
    }
    std::shared_ptr<vnt::sim::SimPortBackend> backend;
    vnt::sim::SimParallelPort* lpt1 = nullptr;
    vnt::sim::SimQx9345* chip = nullptr;
};

} // namespace vnt::test
