// The radio-SoC window on simulated boards: the debug attach and its failures, the chip revision,
// each window's own variant rows, register writes from the Register View and "write all" with its
// clock stop, the clock set-up and PATABLE access, the status readouts, loss and re-attach.
#include <QCheckBox>
#include <QLabel>
#include <gtest/gtest.h>

#include "boards/koralchip.h"
#include "boards/koraleb.h"
#include "framework/registers/registerrow.h"
#include "framework/registers/registerviewpage.h"
#include "plugins/kit/readouts/radioreadouts.h"
#include "plugins/kit/shell/chipstatuspanel.h"
#include "plugins/radio-soc/core/regtable/regtable.h"
#include "plugins/radio-soc/ui/family/radioaccess.h"
#include "sim/soc/socpacketradio.h"
#include "tests/plugins/radio-soc/window/windowfixture.h"
#include "tests/support/windowjobs.h"

namespace vnt::test {
namespace {

const QString kTitleTail = QStringLiteral(" - Vantrel\u00AE Studio");
const QString kLocked = QStringLiteral("Chip locked.\r\nDo you want to erase flash to unlock the chip?");

// Both %s take the same board name, so `board` is passed twice.
QString CommMessage(const char* board)
{
    return QString::asprintf("Problem with communication between PC and %s!\nRestart %s!.\nSee user manual for "
                             "detailed description.",
                             board, board);
}

// The board display's text (its character set sets bit 7).
std::string DisplayText(const sim::SimBoard& board)
{
    std::string text;
    for (const std::uint8_t c : board.Display())
        text += static_cast<char>(c & 0x7F);
    return text;
}

// Index of the register named `name` in a bar's list.
int IndexIn(CRegisterRow* bar, const char* name)
{
    // The " (" that follows the name in the list text ends the match, so `name` has to be the
    // whole register name: "PA_TABLE" would not find "PA_TABLE1 (...". The result is the first
    // match, or -1, which the variant row test uses to prove that a register is missing.
    for (int i = 0; i < bar->RegisterList()->count(); ++i)
        if (bar->RegisterList()->itemText(i).startsWith(QString::fromLatin1(name) + QStringLiteral(" (")))
            return i;
    return -1;
}

// Opens one window per board type and checks what the attach leaves behind on the chip, on the
// board's display and in the window. Device ids 1 and 2 are the 0x0001 and 0x0002 at the start of
// the titles.
TEST_F(RadioSocWindowTest, AttachResetsTheChipIntoDebugModeOnceAndReadsItsRevision)
{
    struct Case {
        std::uint16_t chip, boardType;
        const char* title;
        int revision;
        bool display; // the QX Debugger has none
    };
    const Case cases[] = {
        {0x7318, 0x1005, "0x0001 - QX7318", 4, false},
        {0x8238, 0x7302, "0x0002 - QX8238", 3, true},
    };
    std::uint16_t did = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        vnt_dlg_data_t* rec = BoardRecord(c.chip, did, c.boardType);
        ++did;
        // Soc() is the chip of the newest board record, so the count is taken after BoardRecord
        // and before Open; the difference is then this attach alone.
        const int resets = Soc().DebugResets();
        CPluginMainDlg* w = Open(rec);
        EXPECT_EQ(Soc().DebugResets(), resets + 1);
        EXPECT_EQ(sim->Mode(), 0u);
        const std::string display = DisplayText(*sim);
        // Two halves of 16 characters each; device 1 gives "Vantrel Studio  " and then "    DID
        // 0001    ".
        const std::string want = "Vantrel Studio  " + vnt::io::CFormat("    DID %04X    ", rec->ebInfo.deviceId);
        // rfind with position 0 only asks whether the text starts with `want`. Comparing that with
        // c.display also fails the test if the board without a display received the text.
        EXPECT_EQ(display.rfind(want, 0) == 0, c.display) << display;
        EXPECT_EQ(w->windowTitle(), QString::fromLatin1(c.title) + kTitleTail);
        EXPECT_EQ(w->GetUIState(), UI_STATE_IDLE);
        EXPECT_NE(w->GetChipAccess(), nullptr);
        EXPECT_EQ(NormalView(w).Entered().revision, c.revision);
        // The window read the radio block at once.
        EXPECT_EQ(w->readValues[0x09], 0x5Eu);
        // readValues is indexed by the offset from 0xDF00, so 0x37 is the VERSION register at
        // 0xDF37. It holds the same number that the Normal View shows as the revision.
        EXPECT_EQ(w->readValues[0x37], c.chip == 0x7318 ? 0x04u : 0x03u);
        w->close();
        Pump();
    }
    EXPECT_EQ(script->Messages(), QStringList());
    // Two windows were opened and closed, and each accounts for one notification with 2 and one
    // with 3.
    EXPECT_EQ(CountMessages(UWM_PLUGIN_NOTIFY, 2), 2);
    EXPECT_EQ(CountMessages(UWM_PLUGIN_NOTIFY, 3), 2);
}

// Runs the same locked chip through both answers. Only the erase count differs between them; chip
// access, idle state and an open window are expected either way.
TEST_F(RadioSocWindowTest, ALockedChipIsErasedOnlyWhenTheUserSaysSoAndStaysAttachedEitherWay)
{
    for (const int answer : {ui::IDOK, ui::IDCANCEL}) {
        SCOPED_TRACE(answer);
        script->Clear();
        // The answer's number doubles as the device id, which gives the two passes different ids.
        vnt_dlg_data_t* rec = BoardRecord(0x7318, static_cast<std::uint16_t>(answer));
        Soc().InfoPage()[1] &= 0xFE; // the lock bit: the next debug reset latches it
        // Queued before Open because the question comes up while the window is opening.
        script->AnswerMessage(answer);
        CPluginMainDlg* w = Open(rec);
        EXPECT_EQ(script->Messages(), QStringList{kLocked});
        // The question blocks this window only.
        EXPECT_EQ(script->shown().front().window, w);
        // An absolute count, which relies on each pass having a new record with a chip that was
        // never erased.
        EXPECT_EQ(Soc().ChipErases(), answer == ui::IDOK ? 1 : 0);
        EXPECT_NE(w->GetChipAccess(), nullptr);
        EXPECT_EQ(w->GetUIState(), UI_STATE_IDLE);
        // A window whose attach failed closes itself once events are processed, so the visibility
        // check means something only after they have run.
        Pump();
        EXPECT_TRUE(w->isVisible());
        w->close();
        Pump();
    }
}

// Makes the attach fail in two ways, an error and an unplugged board. Both must give the same
// message with the board's own name, then a window that goes away by itself and a record that can
// be used again.
TEST_F(RadioSocWindowTest, ADebugInterfaceThatDoesNotAnswerGivesTheMessageAndTheWindowClosesItself)
{
    struct Case {
        std::uint16_t boardType;
        sim::FaultAction action;
        const char* board;
    };
    const Case cases[] = {
        {0x7302, sim::FaultAction::Error, "Vantrel04EB"},
        {0x1005, sim::FaultAction::Unplug, "Vantrel05EB"},
    };
    std::uint16_t did = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.board);
        script->Clear();
        // The host's list is counted exactly below, so the messages of the previous pass have to
        // go first.
        host.messages.clear();
        vnt_dlg_data_t* rec = BoardRecord(0x7318, did++, c.boardType);
        // Set after the record has made its board and before the window opens, so that the fault
        // meets the attach.
        sim->AddFault({sim::FaultWhere::Control, 0xC9, 0, 1, c.action});
        // QPointer turns null when the window is deleted, which the wait below depends on; a plain
        // pointer would dangle.
        QPointer<CPluginMainDlg> w = Open(rec);
        EXPECT_EQ(script->Messages(), QStringList{CommMessage(c.board)});
        EXPECT_EQ(script->shown().front().window, w.data());
        ASSERT_TRUE(PumpUntil([&] { return w.isNull(); }));
        // The record outlives the window, so it must not keep pointers to the dialog or the board
        // object.
        EXPECT_EQ(rec->pDialog, nullptr);
        EXPECT_EQ(rec->pEb, nullptr);
        ASSERT_EQ(host.messages.size(), 2u);
        // The order counts: the notification with 2 comes before the one with 3, even though the
        // attach failed.
        EXPECT_EQ(host.messages[0].lParam, 2);
        EXPECT_EQ(host.messages[1].lParam, 3);
    }
}

// The attach fails later here than with a control fault, and quietly: the window closes itself
// without asking or telling the user anything.
TEST_F(RadioSocWindowTest, AnUnreadableStatusLeavesNoChipNoMessageAndNoDisplayText)
{
    vnt_dlg_data_t* rec = BoardRecord(0x7318);
    // The debug reset answers, the status batch does not.
    sim->AddFault({sim::FaultWhere::Bulk, -1, 0, -1, sim::FaultAction::Timeout, usb::kErrTimeout});
    QPointer<CPluginMainDlg> w = Open(rec);
    EXPECT_EQ(script->Messages(), QStringList());
    // The text is searched for in the whole display, so a partly written or shifted title would
    // fail too.
    EXPECT_EQ(DisplayText(*sim).find("Vantrel Studio"), std::string::npos);
    ASSERT_TRUE(PumpUntil([&] { return w.isNull(); }));
}

// Both windows stay open together on purpose. If they shared one register table, the chip opened
// last would decide the rows of both, and the first comparison would fail.
TEST_F(RadioSocWindowTest, EachWindowKeepsTheVariantRowsOfItsOwnChip)
{
    CPluginMainDlg* ghz = Open(BoardRecord(0x7318, 1));
    CPluginMainDlg* sub = Open(BoardRecord(0x8238, 2));
    // Walks the window's table to its end marker and returns the name of the fourth row after the
    // FREND0 header, the row in which the two chips differ. A table without FREND0 gives an empty
    // string, which matches neither expectation.
    auto frend0Bits = [](CPluginMainDlg* w) {
        const REG_DESC_ITEM* t = w->GetRegisterTable();
        for (const REG_DESC_ITEM* r = t; r->type != REG_TYPE_END_TABLE; ++r)
            if (IsRegisterHeader(*r) && std::string_view(r->name) == "FREND0")
                return std::string(r[4].name);
        return std::string();
    };
    EXPECT_EQ(frend0Bits(ghz), "Reserved");
    EXPECT_EQ(frend0Bits(sub), "PA_POWER[2:0]");
    const int ghzCount = ghz->RegisterView()->Bar(0)->GetRegisterCount();
    const int subCount = sub->RegisterView()->Bar(0)->GetRegisterCount();
    EXPECT_EQ(subCount - ghzCount, 7); // PA_TABLE1..7
    EXPECT_LT(IndexIn(ghz->RegisterView()->Bar(0), "PA_TABLE1"), 0);
    EXPECT_GE(IndexIn(sub->RegisterView()->Bar(0), "PA_TABLE1"), 0);
    ghz->close();
    sub->close();
}

// Follows one value from the edit box to the chip: the text "21" is taken as hexadecimal, written
// to 0xDF09, named in the status bar's command and kept as the last value read.
TEST_F(RadioSocWindowTest, ABarWriteReachesTheRadioRegisterAndNamesItInTheStatusBar)
{
    vnt_dlg_data_t* rec = BoardRecord(0x7318);
    CPluginMainDlg* w = Open(rec);
    CRegisterRow* bar = w->RegisterView()->Bar(0);
    const int freq2 = IndexIn(bar, "FREQ2");
    ASSERT_GE(freq2, 0);
    bar->SelectRegister(freq2);
    bar->ValueEdit()->setText(QStringLiteral("21"));
    // click() does nothing on a disabled button, so a refused value stops the test here and not at
    // a chip register that never changed.
    ASSERT_TRUE(bar->WriteButton()->isEnabled());
    bar->WriteButton()->click();
    // The write runs as a window job; the chip may be checked only after it has ended.
    ASSERT_TRUE(PumpUntil([] { return vnt::test::WindowJobsIdle(); }));
    EXPECT_EQ(Soc().Xdata(0xDF09), 0x21);
    EXPECT_EQ(w->lastCommand, "Write FREQ2 (0xDF09) = 0x21");
    EXPECT_EQ(w->readValues[0x09], 0x21u);
    w->close();
}

// Holds simulated time to look at the chip between the clock stop and the register writes. The
// pause is 100 long: after 99 the register still has its old 0x5E, and one more step lets the job
// write the whole block.
TEST_F(RadioSocWindowTest, WriteAllStopsTheClockThenWritesTheRadioBlockInOneGo)
{
    CPluginMainDlg* w = Open(BoardRecord(0x7318));
    // editedValues uses offsets from 0xDF00, so these two entries are meant for 0xDF09 and 0xDF2E.
    w->editedValues[0x09] = 0x33;
    w->editedValues[0x2E] = 0xC0;
    script->AnswerMessage(ui::IDYES);
    // Must be on before the command, or the pause could pass before the checks below see it.
    sim::clock::HoldTime(true);
    w->OnCommand(ID_WRITE_ALL_REGISTERS);
    EXPECT_EQ(script->Messages(),
              QStringList{QStringLiteral("Write all register values, entered in Register View, into the corresponding "
                                         "chip registers?")});
    // The clock's pause passes on the window's job: the window takes no input meanwhile.
    ASSERT_TRUE(PumpUntil([] { return sim::clock::HeldWaits() == 1; }));
    EXPECT_EQ(Soc().Sfr(0xC6), 0x00); // CLKCON stopped first
    EXPECT_EQ(Soc().Xdata(0xDF09), 0x5E);
    EXPECT_TRUE(w->Job()->InputBlocked());
    sim::clock::Advance(99);
    EXPECT_EQ(sim::clock::HeldWaitsAhead(), 1);
    EXPECT_EQ(Soc().Xdata(0xDF09), 0x5E);
    sim::clock::Advance(1);
    ASSERT_TRUE(WaitForJob(w));
    sim::clock::HoldTime(false);
    EXPECT_EQ(Soc().Xdata(0xDF09), 0x33);
    EXPECT_EQ(Soc().Xdata(0xDF2E), 0xC0);
    EXPECT_EQ(w->readValues[0x2E], 0xC0u);
    EXPECT_TRUE(w->isEnabled());
    // "No" writes nothing.
    w->editedValues[0x09] = 0x44;
    script->AnswerMessage(ui::IDNO);
    // Needs no wait for a job: after "No" none blocks the window, and the register keeps the 0x33
    // of the first round.
    w->OnCommand(ID_WRITE_ALL_REGISTERS);
    EXPECT_FALSE(w->Job()->InputBlocked());
    EXPECT_EQ(Soc().Xdata(0xDF09), 0x33);
    w->close();
}

// The PATABLE goes by eight radio registers, PA_TABLE0 first at the top.
TEST_F(RadioSocWindowTest, PaTableGoesByRegisters)
{
    CPluginMainDlg* w = Open(BoardRecord(0x8241));
    // Eight different values, so a swapped or repeated entry shows up in the comparison.
    const std::uint8_t table[8] = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88};
    vnt::radiosoc::WritePaTableOn(*w->GetChipAccess(), table);
    // Entry i belongs at 0xDF2E - i, so entry 7 is at 0xDF27. These two checks fix the direction;
    // the round trip below would also pass if writing and reading were both reversed.
    EXPECT_EQ(Soc().Xdata(0xDF2E), 0x11); // PA_TABLE0
    EXPECT_EQ(Soc().Xdata(0xDF27), 0x88); // PA_TABLE7
    std::uint8_t back[8] = {};
    vnt::radiosoc::ReadPaTableOn(*w->GetChipAccess(), back);
    EXPECT_EQ(std::vector<std::uint8_t>(back, back + 8), std::vector<std::uint8_t>(table, table + 8));
    w->close();
}

// Compares the readouts in IDLE and in RX. In IDLE the RSSI is "NA" and the lock box is clear. In
// RX the byte 0xC8 is read as signed: 200 - 256 = -56 half-dB, which is -28 dB, and -28 - 74 gives
// the -102.0 dBm shown.
TEST_F(RadioSocWindowTest, TheStatusPanelShowsTheRadioStateRssiAndLockInRx)
{
    vnt_dlg_data_t* rec = BoardRecord(0x7318);
    CPluginMainDlg* w = Open(rec);
    auto* readouts = dynamic_cast<CRadioStatusReadouts*>(w->StatusPanel()->Readouts());
    ASSERT_NE(readouts, nullptr);
    // The readouts change only with a status poll; moving the manual clock by 100 makes the next
    // one due.
    clock->Advance(100);
    ASSERT_TRUE(WaitForStatusPoll(w));
    EXPECT_EQ(readouts->MarcStateText()->text(), QStringLiteral("MARCSTATE:\n( 1) IDLE / IDLE"));
    EXPECT_EQ(readouts->RssiText()->text(), QStringLiteral("RSSI: NA"));
    EXPECT_FALSE(readouts->LockBox()->isChecked());
    // 2-FSK, 38 kHz, 2.4 kBaud.
    EXPECT_EQ(readouts->ObwText()->text(), QStringLiteral("OBW: 93.6 kHz"));

    // Strobed on the chip directly, not through the window, so the new state can reach the
    // readouts only by polling.
    rec->pEb->GetChip()->Strobe(vnt::sim::socradio::SRX);
    clock->Advance(100);
    ASSERT_TRUE(WaitForStatusPoll(w));
    EXPECT_EQ(readouts->MarcStateText()->text(), QStringLiteral("MARCSTATE:\n(13) RX / RX"));
    // Noise 0xC8 = -56 half-dB with the 2.4 GHz offset of 74 dB at 2.4 kBaud.
    EXPECT_EQ(readouts->RssiText()->text(), QStringLiteral("RSSI: -102.0 dBm"));
    EXPECT_TRUE(readouts->LockBox()->isChecked());
    EXPECT_EQ(readouts->FreqOffsetText()->text(), QStringLiteral("Frequency offset: 0.0 kHz"));
    w->close();
}

// After a loss the window stays open without a device and keeps the revision it had read. The same
// record coming back must go through the whole attach again.
TEST_F(RadioSocWindowTest, LossAndReattachRunTheDebugAttachAgain)
{
    vnt_dlg_data_t* rec = BoardRecord(0x8238);
    CPluginMainDlg* w = Open(rec);
    // Window messages are posted, not sent, so nothing has happened until Pump has run.
    PostMessage(w, UWM_DEVICE_LOST, RecordToWParam(rec), 0);
    Pump();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Lost Device - QX8238") + kTitleTail);
    EXPECT_EQ(w->GetUIState(), UI_STATE_NO_DEVICE);
    EXPECT_EQ(NormalView(w).Entered().revision, 3);

    // Counted after the loss, so the one extra reset belongs to the second attach.
    const int resets = Soc().DebugResets();
    PostMessage(w, UWM_PLUGIN_NOTIFY, RecordToWParam(rec), 0);
    PostMessage(w, UWM_DEVICE_STATE, 1, 0);
    Pump();
    EXPECT_EQ(Soc().DebugResets(), resets + 1);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("0x0001 - QX8238") + kTitleTail);
    EXPECT_EQ(w->GetUIState(), UI_STATE_IDLE);
    EXPECT_EQ(NormalView(w).Entered().revision, 3); // VERSION 0x03
    w->close();
}

// The Normal View's start and the command panel's each run the clock set-up: the window takes no
// input while their pauses pass, and the radio's clock runs at the end.
TEST_F(RadioSocWindowTest, TheRadioClockStartsWhenTheWindowOpens)
{
    vnt_dlg_data_t* rec = BoardRecord(0x7318);
    sim::clock::HoldTime(true);
    // Built by hand because the fixture's Open waits for the window's job, which cannot end while
    // time is held.
    auto* w = new CPluginMainDlg(rec, CRadioSocFamily::Instance());
    w->show();
    ASSERT_TRUE(PumpUntil([] { return sim::clock::HeldWaits() == 1; }));
    EXPECT_EQ(Soc().Sfr(0xC6), 0x00);
    EXPECT_TRUE(w->Job()->InputBlocked());
    // Lets the first set-up finish. The clock would then read 0x80, so the 0x00 seen next comes
    // from the second set-up, which is already in its own pause.
    sim::clock::Advance(700);
    ASSERT_TRUE(PumpUntil([] { return sim::clock::HeldWaitsAhead() == 1; }));
    EXPECT_EQ(Soc().Sfr(0xC6), 0x00) << "the second set-up stops it again";
    EXPECT_TRUE(w->Job()->InputBlocked());
    sim::clock::Advance(700);
    ASSERT_TRUE(WaitForJob(w));
    sim::clock::HoldTime(false);
    EXPECT_EQ(Soc().Sfr(0xC6), 0x80);
    EXPECT_EQ(Soc().Sfr(0xBE), 0x04);
    EXPECT_TRUE(w->isEnabled());
    w->close();
}

// A calculation record has no board, so the revision 3 here was not read from a chip.
TEST_F(RadioSocWindowTest, ACalculationWindowTouchesNoChipAndStaysOpen)
{
    QPointer<CPluginMainDlg> w = Open(CalcRecord(0x8238));
    // Gives the window the chance to close itself, as it does after a failed attach, before the
    // pointer is checked.
    Pump();
    ASSERT_FALSE(w.isNull());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Calculation Window - QX8238") + kTitleTail);
    EXPECT_EQ(w->GetUIState(), UI_STATE_NO_DEVICE);
    EXPECT_EQ(NormalView(w).Entered().revision, 3);
    EXPECT_EQ(script->Messages(), QStringList());
    EXPECT_TRUE(w->isEnabled()) << "no clock to start";
    w->close();
}

} // namespace
} // namespace vnt::test
