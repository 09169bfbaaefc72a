#pragma once
// The QX6593/QX6597 windows through the device manager, on the 802.15.4 SoC windows' fixture: the
// chips on Vantrel05EB boards.
#include <QDialog>
#include <map>

#include "platform/clock.h"
#include "sim/ieee802154/radio154.h"
#include "sim/ieee802154/socradio154.h"
#include "tests/plugins/ieee802154-soc/window/qx6583fixture.h"

namespace vnt::test {

class Qx6593WindowTest : public Qx6583WindowTest {
public:
    static sim::ieee802154::SimSoc154Radio& MappingOf(const std::shared_ptr<sim::SimBoard>& board)
    {
        return RadioMappingOf(board);
    }

protected:
    void TearDown() override
    {
        Qx6583WindowTest::TearDown();
        board_.clear();
    }
    std::shared_ptr<sim::SimBoard> AddChip(std::uint16_t chip, std::uint16_t did)
    {
        // Both boards run the 05 family's firmware.
        return board_[did] = AddBoard(0x0005, chip, did, 0x0500, 1);
    }
    std::map<std::uint16_t, std::shared_ptr<sim::SimBoard>> board_;
    // Opens the record's window from the list of the 05 boards (which the QX6593 and QX6597 boards
    // and their calculation entries are on) and waits until its start-up sequence has ended.
    QWidget* Start(vnt_dlg_data_t* r) override
    {
        Page()->ShowList(Page()->m_tab05);
        return Qx6583WindowTest::Start(r);
    }
    QWidget* Open(std::uint16_t chip, std::uint16_t did)
    {
        AddChip(chip, did);
        if (!dlg_)
            MakeDialog();
        return Start(Listed(did));
    }
    // The "Register values:" box, its lines ended by CR LF as the page writes them.
    static QString RegisterText(QWidget* window)
    {
        return Named<QPlainTextEdit>(window, "registers6083")->toPlainText().replace('\n', "\r\n");
    }
    // Types a frequency as the user does (only edits recalculate), and waits until the port settings
    // the recalculation applies have reached the chip.
    static void TypeFrequency(QWidget* window, const QString& text)
    {
        auto* frequency = Named<QLineEdit>(window, "frequency6037");
        frequency->setText(text);
        Q_EMIT frequency->textEdited(text);
        EXPECT_TRUE(Idle(window));
    }
};

// Packet tests: windows on one simulated air with the simulator's time held by the test.
class Qx6593PacketTest : public Qx6593WindowTest {
protected:
    void TearDown() override
    {
        sim::clock::HoldTime(false);
        Qx6593WindowTest::TearDown();
    }

    // The chip's window on a test tab (1 Packet RX, 2 Packet TX).
    Side OpenOn(std::uint16_t chip, std::uint16_t did, int tab)
    {
        AddChip(chip, did);
        return OnTab(did, tab);
    }
    // The window of a listed board (AddChip or board_ set) on a test tab.
    Side OnTab(std::uint16_t did, int tab)
    {
        if (!dlg_)
            MakeDialog();
        vnt_dlg_data_t* record = Listed(did);
        QWidget* window = Start(record);
        return OnTestTab(board_[did], record, window, tab);
    }
};

} // namespace vnt::test
