// One window's board reached from two threads at once: a test worker's FIFO loop and the window's
// own register reads and status polls. Every exchange (a FIFO write: TXBYTES read then the burst;
// a register range: the configuration burst then the status registers) stays whole on the
// simulated board's request log.
#include <gtest/gtest.h>

#include <QPointer>
#include <atomic>
#include <thread>

#include "boards/chips/packetradioregs.h"
#include "boards/koraleb.h"
#include "plugins/kit/shell/hostaccess.h"
#include "plugins/kit/shell/pluginmaindlg.h"
#include "plugins/reference/ui/shell/referencefamily.h"
#include "tests/plugins/reference/shell/shellfixture.h"
#include "tests/support/windowjobs.h"

namespace vnt::test {
namespace {

using namespace vnt::chips::packet;

bool IsRead(const sim::LoggedRequest& r, std::uint16_t header)
{
    return r.request == KORAL_REQ_SPI_READ && r.index == header;
}

bool IsFifoBurst(const sim::LoggedRequest& r)
{
    return r.request == KORAL_REQ_SPI_WRITE && !r.data.empty() && r.data[0] == (kFifo | kBurst);
}

class BoardLockTest : public PluginWindowTest {};

TEST_F(BoardLockTest, WorkerAndWindowNeverInterleaveTheirExchanges)
{
    vnt_dlg_data_t* rec = BoardRecord(0x7302, 3);
    QPointer<CPluginMainDlg> dlg = new CPluginMainDlg(rec, CReferenceFamily::Instance());
    dlg->show();
    Pump();
    sim->ClearLog();

    CChipAccess* chip = dlg->GetChipAccess();
    ASSERT_NE(chip, nullptr);
    ASSERT_EQ(chip->Lock(), dlg->GetBoardAccess()->Lock()) << "one lock per board";
    constexpr int kFifoWrites = 1000;
    std::atomic<bool> done{false};
    std::thread worker([&] {
        const std::uint8_t bytes[4] = {1, 2, 3, 4};
        for (int i = 0; i < kFifoWrites; ++i) {
            std::uint32_t length = sizeof bytes;
            chip->WriteTxFifo(bytes, &length);
            if (i % 8 == 0) {
                length = sizeof bytes;
                chip->Strobe(0x3B); // SFTX: room for the next writes
            }
        }
        done = true;
    });
    int reads = 0;
    while (!done.load() || reads < 20) {
        dlg->OnCommand(ID_READ_REGISTERS); // a register range and the readouts
        ASSERT_TRUE(PumpUntil([] { return vnt::test::WindowJobsIdle(); }));
        clock->Advance(100); // the status poll
        ++reads;
    }
    worker.join();

    const std::vector<sim::LoggedRequest> log = sim->Requests();
    int fifoBursts = 0;
    int ranges = 0;
    for (std::size_t i = 0; i < log.size(); ++i) {
        if (IsFifoBurst(log[i])) {
            ++fifoBursts;
            ASSERT_GT(i, 0u);
            EXPECT_TRUE(IsRead(log[i - 1], kTxBytesHeader)) << "FIFO write cut at request " << i;
        }
        if (IsRead(log[i], kFirstStatus | kReadBurst)) {
            ++ranges;
            ASSERT_GT(i, 0u);
            EXPECT_TRUE(IsRead(log[i - 1], kReadBurst)) << "register range cut at request " << i;
        }
    }
    EXPECT_GT(fifoBursts, 0);
    EXPECT_GE(ranges, 20);
    dlg->close();
    Pump();
}

} // namespace
} // namespace vnt::test
