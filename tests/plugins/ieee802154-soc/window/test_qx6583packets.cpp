// Packet RX and TX between two QX6583 windows on one simulated air, through the device manager and
// the real module, with the simulator's time held by the test: frames counted with injected CRC
// errors and an RX FIFO overflow, Stop and close while the worker still runs, a board lost mid-run.
#include <fstream>
#include <sstream>

#include "framework/controls/tabctrlex.h"
#include "sim/chips/air.h"
#include "sim/ieee802154/radio154.h"
#include "tests/plugins/ieee802154-soc/window/qx6583fixture.h"
#include "tests/support/testenv.h"

namespace vnt::test {
namespace {

sim::ieee802154::SimIeee802154Radio& RadioOf(const std::shared_ptr<sim::SimBoard>& board)
{
    return dynamic_cast<sim::ieee802154::SimSoc154Radio&>(*Qx6583WindowTest::SocOf(board).Radio()).Radio();
}

std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

class Qx6583PacketTest : public Qx6583WindowTest {
protected:
    struct Side {
        std::shared_ptr<sim::SimBoard> board;
        vnt_dlg_data_t* record = nullptr;
        QWidget* window = nullptr;
        QWidget* panel = nullptr;
        QPushButton* Button(const char* text) const { return ByText<QPushButton>(panel, QString::fromLatin1(text)); }
        QString Status(const char* name) const { return Named<QPlainTextEdit>(panel, name)->toPlainText(); }
    };

    void TearDown() override
    {
        sim::clock::HoldTime(false);
        Qx6583WindowTest::TearDown();
    }

    // Opens the board's window on a test tab (1 Packet RX, 2 Packet TX).
    Side Open(std::uint16_t did, int tab)
    {
        Side s;
        s.board = AddBoard(0x6583, 0x6583, did);
        if (!dlg_)
            MakeDialog();
        s.record = Listed(did);
        s.window = Start(s.record);
        auto* tabs = Named<CTabCtrlEx>(s.window, "testTabs6029");
        tabs->setCurrentIndex(tab);
        s.panel = tabs->currentWidget();
        return s;
    }

    // Moves the held simulator time on in steps, letting the receiver empty its FIFO after each,
    // until done() or the steps run out.
    bool RunAir(const Side& rx, const std::function<bool()>& done, int steps = 800)
    {
        for (int i = 0; i < steps && !done(); ++i) {
            sim::clock::Advance(25);
            Pump([&] { return !rx.board || RadioOf(rx.board).RxFifo().empty(); });
            Pump([] { return false; }, 1);
        }
        return done();
    }
};

TEST_F(Qx6583PacketTest, FramesCountedWithCrcErrorsAndOverflow)
{
    Side rx = Open(1, 1);
    Side tx = Open(2, 2);
    const auto dump = FreshDir("qx6583_packets") / "dump.txt";
    sim::clock::HoldTime(true);
    struct Case {
        unsigned corrupt;
        bool overflow;
        int sent;
        const char* statistics;
    } cases[] = {
        {0, false, 100, "Received 100 packets\r\nLost 0 packets\r\nCRC errors: 0\r\nPacket error rate: 0.00 %\r\n"},
        {5, false, 105, "Received 105 packets\r\nLost 0 packets\r\nCRC errors: 5\r\nPacket error rate: 5.00 %\r\n"},
        // The overflowed frame is flushed uncounted.
        {0, true, 101, "Received 100 packets\r\nLost 0 packets\r\nCRC errors: 0\r\nPacket error rate: 0.00 %\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sent);
        Named<QLineEdit>(rx.panel, "rxDumpFile6095")->setText(QString::fromStdString(dump.string()));
        Named<QLineEdit>(tx.panel, "txCount6142")->setText(QString::number(c.sent));
        rx.Button("Start packet RX")->click();
        EXPECT_FALSE(rx.Button("Start packet RX")->isEnabled());
        EXPECT_EQ(rx.Status("rxStatus6083"), "Waiting...");
        RadioOf(tx.board).Air().CorruptNext(c.corrupt);
        if (c.overflow)
            RadioOf(rx.board).OverflowNext();
        tx.Button("Start packet TX")->click();
        ASSERT_TRUE(RunAir(
            rx, [&] { return rx.Button("Start packet RX")->isEnabled() && tx.Button("Start packet TX")->isEnabled(); }))
            << rx.Status("rxStatus6083").toStdString() << "\n"
            << tx.Status("txStatus6083").toStdString();
        // The box shows the text's CR LF line ends as plain line breaks.
        const QString stats = rx.Status("rxStatus6083");
        EXPECT_TRUE(stats.startsWith(QString::fromLatin1(c.statistics).remove(QLatin1Char('\r'))))
            << stats.toStdString();
        EXPECT_EQ(stats.endsWith("RXFIFO OVERFLOW!"), c.overflow);
        EXPECT_EQ(tx.Status("txStatus6083"), QString::asprintf("Transmitted %05d of %05d packets", c.sent, c.sent));
        // Both radios are switched off again (SRFOFF) and the windows idle (state 1).
        for (const Side* s : {&rx, &tx}) {
            EXPECT_EQ(RadioOf(s->board).State(), sim::ieee802154::RadioState::Idle);
            EXPECT_TRUE(ByText<QPushButton>(s->window, "Reset QX6583 and write settings")->isEnabled());
        }
        // Random payload, size 30: one hex line of the 30 bytes per good frame in the closed dump.
        const std::string text = ReadFile(dump);
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 100);
        EXPECT_EQ(text.substr(0, 90), Named<QPlainTextEdit>(rx.panel, "rxPacket6061")->toPlainText().toStdString());
        EXPECT_EQ(text.substr(0, 9), "00 01 02 ");
    }
}

TEST_F(Qx6583PacketTest, StopEndsTheRunOnlyAfterTheWorkerIsJoined)
{
    Side rx = Open(1, 1);
    sim::clock::HoldTime(true);
    rx.Button("Start packet RX")->click();
    // The worker waits in its clock start-up for held time: Stop asks it to end, and the window
    // may not close until it has.
    rx.Button("Stop RX")->click();
    const int beeps = script_->Beeps();
    rx.window->close();
    EXPECT_EQ(script_->Beeps(), beeps + 1);
    EXPECT_NE(rx.record->pDialog, nullptr);
    EXPECT_FALSE(rx.Button("Start packet RX")->isEnabled());
    ASSERT_TRUE(RunAir({}, [&] { return rx.Button("Start packet RX")->isEnabled(); }));
    EXPECT_EQ(RadioOf(rx.board).State(), sim::ieee802154::RadioState::Idle);
    rx.window->close();
    ASSERT_TRUE(Pump([&] { return rx.record->pDialog == nullptr; }));
}

TEST_F(Qx6583PacketTest, BoardLostMidRunStaysWithoutDeviceAndStrobesNothing)
{
    Side rx = Open(1, 1);
    Side tx = Open(2, 2);
    const auto dump = FreshDir("qx6583_packets_lost") / "dump.txt";
    Named<QLineEdit>(rx.panel, "rxDumpFile6095")->setText(QString::fromStdString(dump.string()));
    sim::clock::HoldTime(true);
    rx.Button("Start packet RX")->click();
    tx.Button("Start packet TX")->click();
    ASSERT_TRUE(RunAir(rx, [&] { return rx.Status("rxStatus6083").startsWith("Received 5 packets"); }));
    const int batches = SocOf(rx.board).BatchCount();
    rx.board->Unplug();
    ASSERT_TRUE(Pump([&] { return rx.window->windowTitle().startsWith("Lost Device"); }));
    ASSERT_TRUE(Pump([&] { return !rx.Button("Stop RX")->isEnabled(); }));
    QCoreApplication::processEvents();
    EXPECT_FALSE(rx.Button("Start packet RX")->isEnabled()); // state 0 stays
    EXPECT_EQ(SocOf(rx.board).BatchCount(), batches);
    // The dump is closed: every line the window showed is in the file.
    const std::string text = ReadFile(dump);
    EXPECT_GE(std::count(text.begin(), text.end(), '\n'), 5);
    // The lost window closes at once.
    rx.window->close();
    ASSERT_TRUE(Pump([&] { return rx.record->pDialog == nullptr; }));
    tx.Button("Stop packet TX")->click();
    ASSERT_TRUE(RunAir({}, [&] { return tx.Button("Start packet TX")->isEnabled(); }));
}

} // namespace
} // namespace vnt::test
