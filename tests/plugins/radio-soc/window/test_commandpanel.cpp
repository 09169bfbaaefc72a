// The radio-SoC command panel between two boards on one simulated air: SRX arms the receive DMA,
// "Write TX Buffer" and STX send, "Read RX Buffer" shows the frame with its status bytes; the
// PATABLE goes by radio registers.
#include <QCheckBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include "framework/controls/coloredit.h"
#include "framework/registers/registerviewpage.h"
#include "plugins/radio-soc/ui/commandpanel/soccommandpanel.h"
#include "plugins/subghz/ui/simpletests/panelhelptips.h"
#include "tests/plugins/radio-soc/window/windowfixture.h"

namespace vnt::test {
namespace {

using RadioSocCommandPanelTest = RadioSocWindowTest;

// The tests call the command panel's handlers directly and read the outcome from its edits or from
// the simulated chip's memory. Pump runs after each handler, before its effect is looked at. A
// frame goes from the TX edit into the sender's buffer, then over the air with STX, and the
// receiver must have been armed with SRX beforehand. Panel casts to a reference, so a panel of
// another type throws instead of giving a null pointer.
CCommandPanel& Panel(CPluginMainDlg* w)
{
    return dynamic_cast<CCommandPanel&>(*w->RegisterView()->CommandPanel());
}

// The text must include the ampersand that marks the button's shortcut letter. The index serves
// both StrobeButton and OnStrobe; -1 means that no strobe has the text.
int StrobeIndex(const char* text)
{
    const auto& strobes = vnt::radiosoc::kSocCommandPanel.strobes;
    for (std::size_t i = 0; i < strobes.size(); ++i)
        if (std::string(strobes[i].text) == text)
            return static_cast<int>(i);
    return -1;
}

TEST_F(RadioSocCommandPanelTest, StrobesBetweenTwoBoardsAndTheRxBuffer)
{
    CPluginMainDlg* rx = Open(BoardRecord(0x7318, 1));
    CPluginMainDlg* tx = Open(BoardRecord(0x7318, 2));
    CCommandPanel& in = Panel(rx);
    CCommandPanel& out = Panel(tx);
    // Confirms that the index from the strobe table picks the matching button before the strobes
    // rely on it.
    ASSERT_EQ(in.StrobeButton(StrobeIndex("S&RX"))->text(), QStringLiteral("S&RX"));
    EXPECT_EQ(out.WriteTxButton()->text(), QStringLiteral("Write TX Buffer"));

    // Nothing armed: the buffer reads empty.
    in.OnReadRxFifo();
    Pump();
    EXPECT_EQ(in.RxDataEdit()->toPlainText(), QString());

    in.OnStrobe(StrobeIndex("S&RX"));
    Pump();
    // Ticked before the write, so that the length byte 03 goes out ahead of the three typed bytes.
    out.InsertLengthCheck()->setChecked(true);
    out.TxDataEdit()->setPlainText(QStringLiteral("01 02 03"));
    out.OnWriteTxFifo();
    Pump();
    out.OnStrobe(StrobeIndex("S&TX"));
    Pump();

    in.OnReadRxFifo();
    Pump();
    const QString shown = in.RxDataEdit()->toPlainText();
    EXPECT_TRUE(shown.startsWith(QStringLiteral("03 01 02 03 "))) << shown.toStdString();
    // One length byte, three payload bytes and two status bytes make 6. The status values are not
    // compared, and empty parts are skipped so a trailing space does not count.
    EXPECT_EQ(shown.split(QLatin1Char(' '), Qt::SkipEmptyParts).size(), 6) << "length, payload, RSSI, LQI";

    // SIDLE names the last command; 64 typed bytes are refused with a beep.
    const int beeps = script->Beeps();
    // The length box is still ticked, so 64 typed bytes come to 65 with the length byte.
    QString many;
    for (int i = 0; i < 64; ++i)
        many += QStringLiteral("AA ");
    out.TxDataEdit()->setPlainText(many);
    out.OnWriteTxFifo();
    Pump();
    EXPECT_EQ(script->Beeps(), beeps + 1);
    rx->close();
    tx->close();
}

TEST_F(RadioSocCommandPanelTest, BufferHelpEndsWithTheNoteOnTheChipsBuffers)
{
    // The help texts need no chip, so a calculation window is enough.
    CPluginMainDlg* w = Open(CalcRecord(0x7319));
    CCommandPanel& p = Panel(w);
    const struct {
        QWidget* control;
        const char* start;
    } cases[] = {{p.ReadRxButton(), "Read n bytes from the RX FIFO.\r\nNote that QX8238/7318/7319/8241 has"},
                 {p.WriteTxButton(), "Write n bytes to the TX buffer.\r\nThe byte count is updated automatically"},
                 {p.RxDataEdit(), "The content of the RX buffer.\r\nNote"},
                 {p.TxDataEdit(), "Edit TX buffer.\r\nNote"}};
    for (const auto& c : cases) {
        const QString text = p.HelpTips()->TextOf(c.control);
        EXPECT_TRUE(text.startsWith(QString::fromLatin1(c.start))) << text.toStdString();
        EXPECT_TRUE(text.endsWith(QStringLiteral("with a dedicated\r\nQX8238/7318/7319/8241 RF register.")));
    }
    // Compared whole and outside the loop, because this text does not end with the note on the
    // buffers.
    EXPECT_EQ(p.HelpTips()->TextOf(p.LengthEdit()),
              QStringLiteral("The number of bytes to read / write. Must be a number between 1 and 64."));
    w->close();
}

TEST_F(RadioSocCommandPanelTest, PaTableGoesByRadioRegistersAndAShortWriteFillsZeros)
{
    CPluginMainDlg* w = Open(BoardRecord(0x8238));
    CCommandPanel& p = Panel(w);
    p.PaWriteEdit()->setText(QStringLiteral("11 22 33"));
    p.OnWritePaTable();
    Pump();
    // Byte n goes to 0xDF2E - n: 11 to 0xDF2E, 33 to 0xDF2C, and the five bytes not typed are
    // written as zeros down to 0xDF27.
    EXPECT_EQ(Soc().Xdata(0xDF2E), 0x11);
    EXPECT_EQ(Soc().Xdata(0xDF2C), 0x33);
    EXPECT_EQ(Soc().Xdata(0xDF2B), 0x00);
    EXPECT_EQ(Soc().Xdata(0xDF27), 0x00);
    p.OnReadPaTable();
    Pump();
    // The read shows all eight bytes from index 0 up, with a space after each, the last included.
    EXPECT_EQ(p.PaReadEdit()->text(), QStringLiteral("11 22 33 00 00 00 00 00 "));
    w->close();
}

} // namespace
} // namespace vnt::test
