// The plug-ins' EZ-USB board access against simulated boards.
#include <gtest/gtest.h>

#include "devmgr/devicerecord.h"
#include "plugins/ezusb/ezusbaccess.h"
#include "sim/ezusb/ezusbboard.h"

namespace {

using vnt::ezusb::CEzUsbAccess;
using vnt::sim::SimEzUsbBus;

class EzUsbAccessTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SimEzUsbBus::Instance().Clear();
        a_ = SimEzUsbBus::Instance().Add({2, 0x6559});
        b_ = SimEzUsbBus::Instance().Add({5, 0x6559});
        a_->SetLogging(true);
        b_->SetLogging(true);
        record_.deviceNumber = 2;
    }
    void TearDown() override { SimEzUsbBus::Instance().Clear(); }

    vnt_dlg_data_t record_;
    std::shared_ptr<vnt::sim::SimEzUsbBoard> a_, b_;
};

TEST_F(EzUsbAccessTest, FollowsTheRecordsBoardNumberAtEveryCall)
{
    const CEzUsbAccess access(&record_);
    EXPECT_EQ(access.Board(), 2);
    EXPECT_NE(access.Qx6559WriteRegister(0x18, 0x4170), 0);
    EXPECT_EQ(a_->Register(0x18), 0x4170);

    // A re-attach moves the window to another board: the next call goes there.
    record_.deviceNumber = 5;
    EXPECT_NE(access.Qx6559WriteRegister(0x18, 0x4175), 0);
    EXPECT_EQ(b_->Register(0x18), 0x4175);
    EXPECT_EQ(a_->Register(0x18), 0x4170);
    std::uint16_t value = 0;
    EXPECT_NE(access.Qx6559ReadRegister(0x18, &value), 0);
    EXPECT_EQ(value, 0x4175);

    const std::uint8_t pins = 0xC4;
    EXPECT_NE(access.Qx6559WriteMemMap(&pins, 0x300E, 1), 0);
    EXPECT_EQ(b_->Memory(0x300E), 0xC4);
    EXPECT_NE(access.IsAlive(), 0);

    // A worker keeps the board it started on.
    const CEzUsbAccess worker = CEzUsbAccess::ForBoard(2);
    record_.deviceNumber = 5;
    EXPECT_NE(worker.Qx6559ReadRegister(0x18, &value), 0);
    EXPECT_EQ(value, 0x4170);
}

TEST_F(EzUsbAccessTest, NoCallWithoutABoard)
{
    const CEzUsbAccess access(&record_);
    std::uint16_t value = 0x1234;
    std::uint16_t all[256] = {};

    // A calculation window reaches no board, even one at its number.
    record_.calcOnly = 1;
    EXPECT_EQ(access.Board(), -1);
    EXPECT_EQ(access.IsAlive(), 0);
    EXPECT_EQ(access.Qx6559WriteRegister(0x18, 0x4170), 0);
    EXPECT_EQ(a_->Register(0x18), vnt::sim::SimEzUsbBoard::ResetValue(0x6559, 0x18));
    EXPECT_EQ(access.Qx6559ReadRegister(0x18, &value), 0);
    EXPECT_EQ(value, 0x1234);
    EXPECT_EQ(access.Execute(0xCB, false, nullptr, 0, 0, 0), 0);
    EXPECT_TRUE(a_->Commands().empty());

    // A lost window's record names no board.
    record_.calcOnly = 0;
    record_.deviceNumber = VNT_NO_DEVICE_NUMBER;
    EXPECT_EQ(access.Board(), -1);
    EXPECT_EQ(access.Qx6559ReadAllRegs(all), 0);
    EXPECT_EQ(access.ReadBulk(4, nullptr, 45, 0), 0u);

    // A number with no board behind it fails in the library.
    record_.deviceNumber = 7;
    EXPECT_EQ(access.IsAlive(), 0);
    EXPECT_EQ(access.Qx6559ReadAllRegs(all), 0);
}

} // namespace
