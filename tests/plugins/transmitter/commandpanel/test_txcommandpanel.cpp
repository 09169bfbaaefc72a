// The transmitters' command panel: the reference panel over the family's description. Nine
// strobes, no RX FIFO, no register read after SXOFF or SPWD whatever the answer.
#include <QCheckBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "framework/controls/coloredit.h"
#include "platform/userdialogs.h"
#include "plugins/subghz/ui/commandpanel/commandpanel.h"
#include "plugins/subghz/ui/commandpanel/commandpanelhost.h"
#include "plugins/transmitter/ui/commandpanel/txcommandpanel.h"

namespace {

// Drives the transmitter command panel with simulated clicks and typed text, then checks which
// calls and bytes reach its host. The fixture gives the panel a host that writes most calls into a
// record the fixture owns, so a test can still inspect it after the host has moved into the panel.
// Reads get fixed answers of zero, so no hardware is involved. Record and panel are created anew
// for each test, which is why counts and strobe lists start empty.
struct Recorded {
    std::vector<std::uint32_t> strobes;
    std::vector<std::uint8_t> txFifo;
    std::vector<std::uint8_t> paTable;
    int refreshes = 0;
    bool pollingOff = false;
};

class RecordingHost : public ICommandPanelHost {
public:
    explicit RecordingHost(Recorded& r) : r_(r) {}
    void Strobe(std::uint32_t command) override { r_.strobes.push_back(command); }
    // The length is passed by pointer but only read here; the record takes exactly that many bytes
    // and replaces any earlier write.
    void WriteTxFifo(const std::uint8_t* data, std::uint32_t* length) override
    {
        r_.txFifo.assign(data, data + *length);
    }
    void ReadRxFifo(std::uint8_t*, std::uint32_t* length) override { *length = 0; }
    void WritePaTable(const std::uint8_t table[8]) override { r_.paTable.assign(table, table + 8); }
    void ReadPaTable(std::uint8_t table[8]) override { std::fill(table, table + 8, 0); }
    // Reports success with value zero, so a read does not take the panel down a failure path.
    bool ReadRegister(std::uint32_t, std::uint32_t* value) override
    {
        *value = 0;
        return true;
    }
    void RefreshRegisters() override { ++r_.refreshes; }
    void SetLastCommand(const std::string&) override {}
    void TurnPollingOff() override { r_.pollingOff = true; }

private:
    Recorded& r_;
};

class TxCommandPanelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The panel takes ownership of the host; the fixture keeps only the record that the host
        // refers to.
        panel_ = std::make_unique<CCommandPanel>(std::make_unique<RecordingHost>(r_), nullptr,
                                                 vnt::transmitter::kTxCommandPanel);
        panel_->resize(800, 180);
        panel_->EnableControls(1);
        panel_->show();
    }
    QPushButton* Strobe(int index) const { return panel_->StrobeButton(index); }

    // Must stay declared before the panel: members are destroyed in reverse order, so the host's
    // reference remains valid until the panel is gone.
    Recorded r_;
    std::unique_ptr<CCommandPanel> panel_;
};

TEST_F(TxCommandPanelTest, NineStrobesInTwoRowsAndNoRxFifo)
{
    const char* texts[] = {"S&RES", "S&XOFF", "S&FSTXON", "S&CAL", "S&TX", "S&IDLE", "S&PWD", "SFT&X", "S&NOP"};
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(Strobe(i)->text(), QString::fromLatin1(texts[i])) << i;
        // Buttons 0 to 4 must share the height of button 0, and 5 to 8 that of button 5, which
        // makes rows of five and four.
        EXPECT_EQ(Strobe(i)->y(), Strobe(i < 5 ? 0 : 5)->y()) << i;
    }
    EXPECT_LT(Strobe(0)->y(), Strobe(5)->y());
    EXPECT_EQ(Strobe(5)->x(), Strobe(0)->x());
    EXPECT_TRUE(panel_->ReadRxButton()->isHidden());
    EXPECT_TRUE(panel_->RxDataEdit()->isHidden());
    EXPECT_FALSE(panel_->WriteTxButton()->isHidden());

    QTest::mouseClick(Strobe(4), Qt::LeftButton); // STX
    EXPECT_EQ(r_.strobes, (std::vector<std::uint32_t>{0x35}));
    // An ordinary strobe is followed by one register refresh, in contrast to the power-down
    // strobes below.
    EXPECT_EQ(r_.refreshes, 1);
}

TEST_F(TxCommandPanelTest, PowerDownStrobesNeverReadBack)
{
    vnt::ui::Script script;
    // The answer is queued before the click because mouseClick runs the button's handler before it
    // returns.
    script.AnswerMessage(vnt::ui::IDNO);
    QTest::mouseClick(Strobe(1), Qt::LeftButton); // SXOFF, polling kept
    script.AnswerMessage(vnt::ui::IDYES);
    QTest::mouseClick(Strobe(6), Qt::LeftButton); // SPWD, polling off
    // Both strobes go out, so the answer decides about polling and not about sending the command.
    EXPECT_EQ(r_.strobes, (std::vector<std::uint32_t>{0x32, 0x39}));
    EXPECT_EQ(r_.refreshes, 0);
    EXPECT_TRUE(r_.pollingOff);
    // Each of the two clicks must have brought up one message, the No case as well as the Yes
    // case.
    ASSERT_EQ(script.shown().size(), 2u);
}

TEST_F(TxCommandPanelTest, FifoAndPaTableWrites)
{
    // With the length box checked the panel puts the byte count in front: three bytes typed as 01
    // 02 03 arrive as 3, 1, 2, 3.
    panel_->InsertLengthCheck()->setChecked(true);
    panel_->TxDataEdit()->setPlainText(QStringLiteral("01 02 03"));
    QTest::mouseClick(panel_->WriteTxButton(), Qt::LeftButton);
    EXPECT_EQ(r_.txFifo, (std::vector<std::uint8_t>{3, 1, 2, 3}));

    panel_->PaWriteEdit()->setText(QStringLiteral("C0,C8"));
    QTest::mouseClick(panel_->WritePaButton(), Qt::LeftButton);
    // The host always takes eight table bytes, so the two entered values are followed by six
    // zeros.
    EXPECT_EQ(r_.paTable, (std::vector<std::uint8_t>{0xC0, 0xC8, 0, 0, 0, 0, 0, 0}));
}

} // namespace
