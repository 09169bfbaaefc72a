// The command panel against a simulated QX7302 board: strobes, FIFOs and the PATABLE reach the
// radio, every command refreshes the registers and names itself as the last command.
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "boards/chips/qx7302chip.h"
#include "boards/koraleb.h"
#include "boards/koralebinfo.h"
#include "framework/controls/coloredit.h"
#include "framework/controls/tooltipctrlex.h"
#include "framework/controls/uiclock.h"
#include "platform/userdialogs.h"
#include "plugins/subghz/ui/commandpanel/commandpanel.h"
#include "plugins/subghz/ui/commandpanel/commandpanelhost.h"
#include "plugins/subghz/ui/simpletests/panelhelptips.h"
#include "sim/chips/chipmodels.h"
#include "sim/chips/packetradiodata.h"
#include "tests/boards/simfixture.h"
#include "tests/support/cursor.h"
#include "tests/support/testenv.h"

using vnt::sim::radio::State;

namespace {

// The window's side as the command panel sees it, over a simulated board's chip.
struct HostState {
    // Counts the RefreshRegisters calls and is never reset within a test, so a test that issues
    // several commands checks the running total.
    int refreshes = 0;
    bool pollingOff = false;
    std::string lastCommand;
    // Holds the bytes of the latest write alone, since each call replaces them. Emptied before a
    // write that should be refused, it shows whether the host was called at all.
    std::vector<std::uint8_t> txSent;
};

// Forwards each panel request to the chip and notes in HostState what the radio itself can't show.
// It owns neither pointer, so chip and state must outlive the panel that owns the host. The chip
// may be null, for tests that need only the panel: strobes and writes then reach nothing, while
// the state is still recorded.
class SimHost : public ICommandPanelHost {
public:
    SimHost(CQx7302Chip* chip, HostState* state) : chip_(chip), state_(state) {}
    void Strobe(std::uint32_t command) override
    {
        if (chip_ != nullptr)
            chip_->Strobe(command);
    }
    void WriteTxFifo(const std::uint8_t* data, std::uint32_t* length) override
    {
        // Copied before the chip gets the call, because length goes on as a pointer the callee
        // could change.
        state_->txSent.assign(data, data + *length);
        if (chip_ != nullptr)
            chip_->WriteTxFifo(data, length);
    }
    void ReadRxFifo(std::uint8_t* data, std::uint32_t* length) override
    {
        // Without a chip the count comes back as zero, so the caller has no bytes to show.
        if (chip_ != nullptr)
            chip_->ReadRxFifo(data, length);
        else
            *length = 0;
    }
    void WritePaTable(const std::uint8_t table[8]) override
    {
        if (chip_ != nullptr)
            chip_->WritePaTable(table);
    }
    void ReadPaTable(std::uint8_t table[8]) override
    {
        if (chip_ != nullptr)
            chip_->ReadPaTable(table);
    }
    bool ReadRegister(std::uint32_t address, std::uint32_t* value) override
    {
        // False means that value was not written.
        if (chip_ == nullptr)
            return false;
        *value = chip_->ReadRegister(address);
        return true;
    }
    void RefreshRegisters() override { ++state_->refreshes; }
    void SetLastCommand(const std::string& text) override { state_->lastCommand = text; }
    void TurnPollingOff() override { state_->pollingOff = true; }

private:
    CQx7302Chip* chip_;
    HostState* state_;
};

// Puts a panel on a real chip object over a simulated board. Clicks go through panel, SimHost and
// chip to the radio model, and the tests then look at both ends: state_ for what the window would
// be told, Radio() for what arrived.
class CommandPanelTest : public vnt::test::SimBoardsTest {
protected:
    void SetUp() override
    {
        vnt::test::SimBoardsTest::SetUp();
        sim_ = AddBoard(KORAL_EBTYPE_VANTREL04EB, 0x7302, 1);
        CKoralEbInfo infos[16];
        // Goes in as the room in infos and comes back as the number of boards found, hence the
        // check before infos[0] is used.
        int count = 16;
        KoralEnumEbs(infos, &count, KORAL_EBTYPE_VANTREL04EB);
        ASSERT_GE(count, 1);
        board_.reset(KoralOpenEb(&infos[0], 0));
        ASSERT_NE(board_, nullptr);
        chip_ = dynamic_cast<CQx7302Chip*>(board_->GetChip());
        ASSERT_NE(chip_, nullptr);
        panel_ = std::make_unique<CCommandPanel>(std::make_unique<SimHost>(chip_, &state_));
        panel_->resize(900, 180);
        // State 1 is the one that enables the buttons; in any other state the clicks in the tests
        // would do nothing.
        panel_->EnableControls(1);
        panel_->show();
    }
    void TearDown() override
    {
        // The panel goes first because its host still holds the raw chip pointer got from board_.
        // The board in turn is closed before the base fixture takes down the simulation.
        panel_.reset();
        board_.reset();
        vnt::test::SimBoardsTest::TearDown();
    }
    // Reads the simulated device directly instead of through chip_, so a check can't pass on
    // something the chip class merely remembers.
    vnt::sim::SimPacketRadio& Radio() const
    {
        return dynamic_cast<vnt::sim::SimPacketRadioModel*>(sim_->SpiDevice())->Radio();
    }
    // Finds a button by its label including the mnemonic ampersand, so "S&RX" matches and "SRX"
    // doesn't. An unknown label gives null.
    QPushButton* Strobe(const char* text) const
    {
        for (int i = 0; i < 14; ++i)
            if (panel_->StrobeButton(i)->text() == QLatin1String(text))
                return panel_->StrobeButton(i);
        return nullptr;
    }
    void SetTxText(const QString& text) { panel_->TxDataEdit()->setPlainText(text); }

    std::shared_ptr<vnt::sim::SimBoard> sim_;
    std::unique_ptr<CKoralEb> board_;
    CQx7302Chip* chip_ = nullptr;
    HostState state_;
    std::unique_ptr<CCommandPanel> panel_;
};

} // namespace

TEST_F(CommandPanelTest, StrobeButtonsDriveTheRadio)
{
    struct Step {
        const char* button;
        State after;
    };
    // The steps build on each other, each starting in the state the last one left. S&IDLE stands
    // between RX and FSTXON so that both start from idle, and S&CAL and S&NOP are expected to end
    // where they began.
    const Step steps[] = {{"S&RX", State::Rx},     {"S&IDLE", State::Idle}, {"S&FSTXON", State::FsTxOn},
                          {"S&IDLE", State::Idle}, {"S&CAL", State::Idle},  {"S&NOP", State::Idle}};
    int refreshes = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.button);
        QPushButton* b = Strobe(s.button);
        ASSERT_NE(b, nullptr);
        QTest::mouseClick(b, Qt::LeftButton);
        EXPECT_EQ(Radio().MarcState(), s.after);
        EXPECT_EQ(state_.refreshes, ++refreshes);
        // The name is reported without the ampersand: "S&RX" becomes "SRX".
        EXPECT_EQ(state_.lastCommand, vnt::commandpanel::CommandText(s.button));
    }
    // SRES puts the registers back to their reset values.
    chip_->WriteRegister(0x08, 0x12);
    QTest::mouseClick(Strobe("S&RES"), Qt::LeftButton);
    // 0x45 differs from the 0x12 written just before, so the check can't pass without the reset.
    EXPECT_EQ(Radio().Register(0x08), 0x45);
    EXPECT_EQ(state_.lastCommand, "SRES");
}

TEST_F(CommandPanelTest, PowerDownStrobesAskAboutPollingAndAlwaysStrobe)
{
    vnt::ui::Script script;
    // The answer is queued before the click, because the question is asked and answered while the
    // click is being handled.
    script.AnswerMessage(vnt::ui::IDNO);
    QTest::mouseClick(Strobe("S&PWD"), Qt::LeftButton);
    EXPECT_FALSE(state_.pollingOff);
    // Answering No only keeps polling on; the strobe is sent all the same.
    EXPECT_EQ(Radio().MarcState(), State::Sleep);
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(script.shown()[0].caption, QStringLiteral("Warning!"));
    EXPECT_EQ(script.shown()[0].type, vnt::ui::MB_YESNO | vnt::ui::MB_ICONWARNING);
    EXPECT_TRUE(script.shown()[0].text.startsWith(QStringLiteral("Achieving the real intention of SPWD")));

    script.AnswerMessage(vnt::ui::IDYES);
    QTest::mouseClick(Strobe("S&XOFF"), Qt::LeftButton);
    EXPECT_TRUE(state_.pollingOff);
    EXPECT_EQ(Radio().MarcState(), State::Xoff);
    EXPECT_TRUE(script.Messages().back().contains(QStringLiteral("the xosc will restart")));

    // Forgets the two earlier questions, so an empty list afterwards proves that S&IDLE asked
    // nothing.
    script.Clear();
    QTest::mouseClick(Strobe("S&IDLE"), Qt::LeftButton);
    EXPECT_TRUE(script.shown().empty());
}

TEST_F(CommandPanelTest, WriteTxFifoSendsTheFirstLineWithItsLengthByte)
{
    vnt::ui::ManualClock clock;
    panel_->InsertLengthCheck()->setChecked(true);
    SetTxText(QStringLiteral("01 02 03\nFF FF"));
    EXPECT_EQ(panel_->LengthEdit()->text(), QStringLiteral("3"));
    clock.SetCursorPos(panel_->WriteTxButton()->mapToGlobal(QPoint(5, 5)));
    QTest::mouseClick(panel_->WriteTxButton(), Qt::LeftButton);
    // The leading 3 counts the bytes of the first line only; FF FF on the second line is neither
    // counted nor sent. With the length byte the radio holds four.
    EXPECT_EQ(state_.txSent, (std::vector<std::uint8_t>{3, 1, 2, 3}));
    EXPECT_EQ(Radio().TxBytes(), 4u);
    EXPECT_EQ(state_.lastCommand, "Write TX FIFO");
    EXPECT_EQ(state_.refreshes, 1);
    clock.Advance(1);
    EXPECT_EQ(panel_->InfoTip()->GetText(),
              QStringLiteral("Written to TX FIFO:\r\n\r\n03 01 02 03 \r\n\r\nPress mouse button to remove info."));

    // Refused: a malformed token anywhere; the registers are still refreshed.
    vnt::ui::Script script;
    // Cleared so that an empty vector below means the host got no write. The radio's count stays
    // at the four bytes of the first write.
    state_.txSent.clear();
    SetTxText(QStringLiteral("01 123 02"));
    EXPECT_EQ(panel_->LengthEdit()->GetBkColor(), vnt::RGB(160, 0, 0));
    panel_->OnWriteTxFifo();
    EXPECT_EQ(script.Beeps(), 1);
    EXPECT_TRUE(state_.txSent.empty());
    EXPECT_EQ(Radio().TxBytes(), 4u);
    EXPECT_EQ(state_.refreshes, 2);
}

TEST_F(CommandPanelTest, ReadRxFifoShowsWhatTheRadioReceived)
{
    // Strobed through the chip and not the panel, so the single refresh expected below belongs to
    // the FIFO read.
    chip_->Strobe(0x34); // SRX
    // Another radio on the same air, set as this one, sends a packet.
    vnt::sim::SimPacketRadio sender(Radio().ChipId(), &Radio().Air());
    // Copies the whole configuration, so that the sender's radio settings match the receiver's and
    // the packet is taken.
    for (std::uint8_t a = 0; a < vnt::sim::radio::kConfigCount; ++a)
        sender.SetRegister(a, Radio().Register(a));
    // Kept to be restored after the packet, since the level belongs to the air both radios share.
    const std::uint8_t level = Radio().Air().LinkRssi();
    Radio().Air().SetLinkRssi(0x58); // 0x40 from the reset PATABLE's 0xC6, the QX7302's "-12" dBm
    const std::uint8_t packet[] = {3, 0xAA, 0xBB, 0xCC};
    sender.WriteTxFifo(packet, sizeof packet);
    sender.DoStrobe(vnt::sim::radio::STX);
    Radio().Air().SetLinkRssi(level);
    // The packet is four bytes, length included. More than four means the receiver has appended
    // its status, whose first byte is the 40 shown after CC.
    ASSERT_GT(Radio().RxBytes(), 4u);

    QTest::mouseClick(panel_->ReadRxButton(), Qt::LeftButton);
    EXPECT_TRUE(panel_->RxDataEdit()->toPlainText().startsWith(QStringLiteral("03 AA BB CC 40 ")));
    EXPECT_EQ(Radio().RxBytes(), 0u);
    EXPECT_EQ(state_.lastCommand, "Read RX FIFO");
    EXPECT_EQ(state_.refreshes, 1);

    // An empty FIFO reads nothing.
    panel_->OnReadRxFifo();
    EXPECT_EQ(panel_->RxDataEdit()->toPlainText(), QString());
}

TEST_F(CommandPanelTest, PaTableWriteAndRead)
{
    vnt::ui::Script script;
    panel_->PaWriteEdit()->setText(QStringLiteral("C0 C8 85"));
    EXPECT_EQ(panel_->PaWriteEdit()->GetBkColor(), vnt::RGB(255, 255, 255));
    panel_->OnWritePaTable();
    // The text names three entries; the other five are written as zero.
    EXPECT_EQ(Radio().PaTable(), (std::array<std::uint8_t, 8>{0xC0, 0xC8, 0x85, 0, 0, 0, 0, 0}));
    EXPECT_EQ(state_.refreshes, 0); // no refresh after a PATABLE write

    // Nine bytes are one more than the table holds. The whole text is refused with a beep, and
    // entry 0 keeps the C0 of the first write.
    panel_->PaWriteEdit()->setText(QStringLiteral("01 02 03 04 05 06 07 08 09"));
    EXPECT_EQ(panel_->PaWriteEdit()->GetBkColor(), vnt::RGB(160, 0, 0));
    EXPECT_EQ(panel_->PaWriteEdit()->GetTextColor(), vnt::RGB(255, 255, 255));
    panel_->OnWritePaTable();
    EXPECT_EQ(script.Beeps(), 1);
    EXPECT_EQ(Radio().PaTable()[0], 0xC0);

    QTest::mouseClick(panel_->ReadPaButton(), Qt::LeftButton);
    EXPECT_EQ(panel_->PaReadEdit()->text(), QStringLiteral("C0 C8 85 00 00 00 00 00 "));
    EXPECT_EQ(state_.refreshes, 1);
    EXPECT_EQ(state_.lastCommand, "Read PATABLE");
}

TEST_F(CommandPanelTest, ControlsEnabledOnlyWhenIdle)
{
    // Of these states only 1 enables the commands. The last one is 3, so the panel is still
    // disabled for the click after the loop.
    for (int uiState : {0, 1, 2, 3}) {
        SCOPED_TRACE(uiState);
        panel_->EnableControls(uiState);
        const bool idle = uiState == 1;
        for (int i = 0; i < 14; ++i)
            EXPECT_EQ(panel_->StrobeButton(i)->isEnabled(), idle);
        for (QWidget* w : std::initializer_list<QWidget*>{
                 panel_->WriteTxButton(), panel_->ReadRxButton(), panel_->WritePaButton(), panel_->ReadPaButton(),
                 panel_->InsertLengthCheck(), panel_->LengthEdit(), panel_->RxDataEdit()})
            EXPECT_EQ(w->isEnabled(), idle) << w->objectName().toStdString();
        // The fields for TX data and the PATABLE texts stay usable in every state, unlike the
        // length and RX data fields checked above.
        EXPECT_TRUE(panel_->TxDataEdit()->isEnabled());
        EXPECT_TRUE(panel_->PaWriteEdit()->isEnabled());
        EXPECT_TRUE(panel_->PaReadEdit()->isEnabled());
    }
    // A release over a disabled button names no command.
    state_.lastCommand.clear();
    QTest::mouseClick(Strobe("S&RX"), Qt::LeftButton);
    EXPECT_EQ(state_.lastCommand, "");
    EXPECT_EQ(Radio().MarcState(), State::Idle);
}

TEST_F(CommandPanelTest, RecordRoundTrip)
{
    CRegisterViewSettings record;
    // The record separates lines with CR LF while the editor uses LF alone, so loading and saving
    // have to convert in opposite directions for the round trip to hold.
    record.txFifoText = "01 02\r\n03";
    record.lengthText = "7";
    record.insertLength = 1;
    record.paTable = {0x12, 0x34, 0, 0, 0, 0, 0, 0xFF};
    panel_->LoadSettings(record);
    EXPECT_EQ(panel_->TxDataEdit()->toPlainText(), QStringLiteral("01 02\n03"));
    // The first line has two bytes, and a change of the TX text rewrites the length field. The 7
    // survives only if the length is loaded after the text.
    EXPECT_EQ(panel_->LengthEdit()->text(), QStringLiteral("7")); // the record's text over the count
    EXPECT_TRUE(panel_->InsertLengthCheck()->isChecked());
    EXPECT_EQ(panel_->PaWriteEdit()->text(), QStringLiteral("12 34 00 00 00 00 00 FF "));

    CRegisterViewSettings saved;
    panel_->SaveSettings(saved);
    EXPECT_EQ(saved.txFifoText, record.txFifoText);
    EXPECT_EQ(saved.lengthText, "7");
    EXPECT_EQ(saved.insertLength, 1u);
    EXPECT_EQ(saved.paTable, record.paTable);

    // Typed texts longer than their fields are cut to them.
    SetTxText(QString(300, QLatin1Char('A')));
    panel_->SaveSettings(saved);
    EXPECT_EQ(saved.txFifoText.size(), 199u);
    EXPECT_EQ(saved.lengthText, "0");
    EXPECT_EQ(panel_->LengthEdit()->GetBkColor(), vnt::RGB(160, 0, 0));
}

// Writes a picture for viewing and fails only if it can't be saved; no pixels are compared.
TEST_F(CommandPanelTest, RenderImage)
{
    panel_->LoadSettings([] {
        CRegisterViewSettings r;
        r.txFifoText = "01 02 03 04";
        r.lengthText = "4";
        r.insertLength = 1;
        r.paTable = {0xC6, 0, 0, 0, 0, 0, 0, 0};
        return r;
    }());
    QApplication::processEvents();
    EXPECT_TRUE(panel_->grab().save(QString::fromStdString((vnt::test::OutputDir() / "command_panel.png").string())));
}

namespace {

// A chip layer that reports more bytes than it was given room for.
class OverreportingHost : public SimHost {
public:
    using SimHost::SimHost;
    // Answers 0xFF for every address. As a FIFO count that has bit 0x80 set, which RxReadCount
    // turns into 64.
    bool ReadRegister(std::uint32_t, std::uint32_t* value) override
    {
        *value = 0xFF;
        return true;
    }
    void ReadRxFifo(std::uint8_t* data, std::uint32_t* length) override
    {
        // Fills just the room it was given and then claims 500 bytes, so a panel that believed the
        // claim would read past its buffer.
        std::fill(data, data + *length, 0x11);
        *length = 500;
    }
};

} // namespace

TEST(CommandPanelBounds, RxFifoShowsNoMoreThanTheFifoHolds)
{
    HostState state;
    CCommandPanel panel(std::make_unique<OverreportingHost>(nullptr, &state));
    panel.OnReadRxFifo();
    const QString shown = panel.RxDataEdit()->toPlainText();
    // 64 bytes at three characters each, two digits and a space, make 192.
    EXPECT_EQ(shown.size(), 64 * 3);
    EXPECT_TRUE(shown.startsWith(QStringLiteral("11 11 ")));
}

TEST(CommandPanelHelpTips, ShownAfterRestingHiddenByAClickUntilTheControlIsLeft)
{
    vnt::ui::ManualClock clock;
    HostState state;
    CCommandPanel panel(std::make_unique<SimHost>(nullptr, &state));
    panel.resize(900, 180);
    panel.show();
    CToolTipCtrlEx* tip = panel.HelpTips()->Tip();
    QPushButton* readPa = panel.ReadPaButton();

    vnt::test::MoveCursorOver(readPa, clock);
    // The tip needs 750 on the clock: at 749 it is still hidden, and one more shows it.
    clock.Advance(749);
    EXPECT_FALSE(tip->isVisible());
    clock.Advance(1);
    ASSERT_TRUE(tip->isVisible());
    EXPECT_EQ(tip->GetText(), QStringLiteral("Read all 8 bytes of the chip PATABLE."));

    // A press without a release hides the tip but completes no click, so the button's command
    // doesn't run.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), readPa->mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(readPa, &press);
    EXPECT_FALSE(tip->isVisible());
    vnt::test::MoveCursorOver(readPa, clock);
    clock.Advance(1000);
    EXPECT_FALSE(tip->isVisible()) << "not again for the clicked control";

    // Leaving the control lifts the suppression; the cursor then has to rest for the full 750
    // again.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(readPa, &leave);
    vnt::test::MoveCursorOver(readPa, clock);
    clock.Advance(750);
    EXPECT_TRUE(tip->isVisible());
}
