// The transmitter plug-in through the device manager, on the boards the simulated kit
// "7302/7372#1,7302/8255#2,7302/8257#3,7302#4" gives: Vantrel04EBs with a QX7372, a QX8255, a
// QX8257 and a reference QX7302. Its window attaches in board mode 1, polls MARCSTATE, its command
// panel's strobes, FIFO and PATABLE commands reach the chip, the Register View writes to it, and
// configuration, state and register files go round.
#include "tests/plugins/transmitter/studio/txstudiofixture.h"
#include "tests/support/chipreset.h"
#include "tests/support/windowjobs.h"

namespace {

using vnt::test::TransmitterStudioTest;

// Follows one window from attaching to closing on the QX7372's board: its title, the board mode,
// the polled chip state, two strobes and one register write. Each step waits for the effect of the
// one before it, on the window or on the simulated chip.
TEST_F(TransmitterStudioTest, TheWindowAttachesPollsStrobesAndWritesTheChip)
{
    vnt_dlg_data_t* r = Listed(1);
    ASSERT_NE(r, nullptr);
    QWidget* window = Start(r);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("0x0001 - QX7372 - Vantrel\u00AE Studio"));
    // Attached in board mode 1 (vendor request 0xC5, the mode in its index).
    EXPECT_EQ(board_->Mode(), 1u);
    // Mode() gives only the board's present mode; the log shows that the mode was asked for with
    // the vendor request.
    bool modeRequest = false;
    for (const auto& q : board_->Requests())
        modeRequest = modeRequest || (q.request == 0xC5 && q.index == 1);
    EXPECT_TRUE(modeRequest);

    // Waits for a finished poll, so that the status rows are in place before their visibility is
    // checked.
    ASSERT_TRUE(PolledState(window, QStringLiteral("( 1) IDLE / IDLE")));
    // MARCSTATE, OBW and Lock; no receiver rows.
    for (QLabel* l : window->findChildren<QLabel*>())
        EXPECT_FALSE(l->isVisible() && (l->text().startsWith(QStringLiteral("RSSI")) ||
                                        l->text().startsWith(QStringLiteral("Frequency offset"))))
            << l->text().toStdString();

    CRegisterViewPage* view = ShowRegisterView(window);
    ASSERT_NE(view, nullptr);
    // The ampersand is part of the button's text: Qt uses it to mark the shortcut letter, and the
    // lookup compares the text with it.
    QPushButton* stx = Button(window, QStringLiteral("S&TX"));
    QPushButton* sidle = Button(window, QStringLiteral("S&IDLE"));
    ASSERT_TRUE(stx && sidle);
    QPushButton* readRx = Button(window, QStringLiteral("Read RX FIFO"));
    // A button that does not exist and one that is hidden are both accepted: a transmitter must
    // not offer the RX FIFO.
    EXPECT_TRUE(readRx == nullptr || !readRx->isVisible());
    stx->click();
    QLabel* marc = MarcState(window);
    // Polling follows the test's clock, which has to be advanced inside the wait or the label
    // would not change. Any state other than IDLE will do, since a poll may catch the chip on its
    // way to TX.
    ASSERT_TRUE(Pump([&] {
        clock_->Advance(100);
        return !marc->text().endsWith(QStringLiteral("IDLE / IDLE"));
    }));
    sidle->click();
    ASSERT_TRUE(PolledState(window, QStringLiteral("( 1) IDLE / IDLE")));

    CRegisterRow* bar = view->Bar(0);
    // The write button may still be disabled right after the strobes, and a click on a disabled
    // button does nothing.
    ASSERT_TRUE(Pump([&] { return bar->WriteButton()->isEnabled(); }));
    // The field takes hexadecimal digits without a prefix: "1D" arrives in the chip as 0x1D.
    bar->ValueEdit()->setText(QStringLiteral("1D"));
    bar->WriteButton()->click();
    ASSERT_TRUE(Pump([] { return vnt::test::WindowJobsIdle(); }));
    // The address comes from the bar's selected header, so the test does not depend on which
    // register the first bar shows.
    EXPECT_EQ(Radio(board_).Register(static_cast<std::uint8_t>(bar->GetSelectedHeader()->hi)), 0x1D);
    EXPECT_EQ(script_->Messages(), QStringList());

    window->close();
    ASSERT_TRUE(Pump([&] { return r->state.load() == VNT_STATE_CLOSED && !r->pDialog; }));
}

// Saves a configuration, changes a setting, opens the file and saves again. The two files have to
// be equal in every byte, so a field that is lost or altered on the way in or out is found without
// naming it.
TEST_F(TransmitterStudioTest, AConfigurationGoesRoundThroughItsFile)
{
    vnt_dlg_data_t* r = Listed(1);
    ASSERT_NE(r, nullptr);
    QWidget* window = Start(r);
    ASSERT_NE(window, nullptr);
    QTemporaryDir dir;
    const QString first = dir.filePath(QStringLiteral("a.vnts7372"));
    const QString second = dir.filePath(QStringLiteral("b.vnts7372"));
    QAction* save = Command(window, QStringLiteral("Save configuration..."));
    QAction* open = Command(window, QStringLiteral("Open configuration..."));
    QAction* never = Command(window, QStringLiteral("Never"));
    ASSERT_TRUE(save && open && never);

    // Both saves are made with the Register View shown, so the page in front cannot account for a
    // difference.
    ASSERT_NE(ShowRegisterView(window), nullptr);
    // The answer has to be waiting before the command is triggered, because the command asks for
    // the file name while it runs.
    script_->AnswerFile(first);
    save->trigger();
    QFile a(first);
    ASSERT_TRUE(a.open(QIODevice::ReadOnly));
    // The file is read straight after the command, without pumping: saving a configuration is
    // finished when trigger() returns.
    const QByteArray saved = a.readAll();
    EXPECT_EQ(saved.size(), 34624);

    // Changed, then opened again: the file's settings come back and save as they were.
    never->trigger();
    // Confirms that the setting really changed; otherwise opening the file would have nothing to
    // bring back.
    ASSERT_TRUE(never->isChecked());
    script_->AnswerFile(first);
    open->trigger();
    // The polling choice is part of the configuration, so opening the file undoes "Never".
    EXPECT_FALSE(never->isChecked());
    script_->AnswerFile(second);
    save->trigger();
    QFile b(second);
    ASSERT_TRUE(b.open(QIODevice::ReadOnly));
    const QByteArray again = b.readAll();
    // Equal sizes are a precondition of the loop, which indexes both arrays with the length of the
    // first.
    ASSERT_EQ(again.size(), saved.size());
    // Comparing byte by byte stops at the first difference and reports its offset, which leads to
    // the field.
    for (qsizetype i = 0; i < saved.size(); ++i)
        ASSERT_EQ(again[i], saved[i]) << "offset " << i;
    EXPECT_EQ(script_->Messages(), QStringList());

    window->close();
    ASSERT_TRUE(Pump([&] { return r->state.load() == VNT_STATE_CLOSED && !r->pDialog; }));
}

// Covers a board that is listed but answers the first read with an error: the user gets one
// explanation, and neither an open record nor a window is left behind.
TEST_F(TransmitterStudioTest, ABoardThatDoesNotAnswerTheFirstReadIsReportedAndTheWindowCloses)
{
    vnt_dlg_data_t* r = Listed(1);
    ASSERT_NE(r, nullptr);
    // The fault has to be set before the start, as the window's first read follows at once.
    board_->AddFault({vnt::sim::FaultWhere::Control, 0xCB, 0, -1, vnt::sim::FaultAction::Error});
    // OnStart() is given no record, so the row has to be selected first.
    Page()->List04()->SetCurSel(Page()->RowOfRecord(r));
    Page()->OnStart();
    ASSERT_TRUE(Pump([&] {
        // Advancing the clock lets timed steps of the start run while the test waits for the
        // message.
        clock_->Advance(100);
        return !script_->Messages().isEmpty();
    }));
    EXPECT_EQ(script_->Messages().front(),
              QStringLiteral("Problem with communication between PC and Vantrel04EB!\nRestart Vantrel04EB!.\nSee user "
                             "manual for detailed description."));
    // Any state but open is accepted here; what counts is that the window is gone.
    ASSERT_TRUE(Pump([&] { return r->state.load() != VNT_STATE_OPEN && r->pDialog == nullptr; }));
}

// Checks two file formats: the state file, read from the chip, and the register text, made from
// the window's settings. The first holds a value planted in the chip, the second is compared with
// a stored text.
TEST_F(TransmitterStudioTest, StateAndRegisterFilesHoldTheChipsRegisters)
{
    vnt_dlg_data_t* r = Listed(1);
    ASSERT_NE(r, nullptr);
    QWidget* window = Start(r);
    ASSERT_NE(window, nullptr);
    QTemporaryDir dir;
    QAction* saveState = Command(window, QStringLiteral("Save QX7372 state..."));
    QAction* exportRegisters = Command(window, QStringLiteral("Export QX7372 registers..."));
    ASSERT_TRUE(saveState && exportRegisters);

    // Register r as a 32-bit word at 4 (r - 1).
    Radio(board_).SetRegister(0x02, 0x2E);
    const QString state = dir.filePath(QStringLiteral("s.stat7372"));
    script_->AnswerFile(state);
    saveState->trigger();
    // Unlike a configuration, the state is read from the chip by a window job, so the file is
    // complete only when the jobs are idle.
    ASSERT_TRUE(Pump([] { return vnt::test::WindowJobsIdle(); }));
    QFile s(state);
    ASSERT_TRUE(s.open(QIODevice::ReadOnly));
    const QByteArray words = s.readAll();
    // 256 bytes are 64 words of four bytes.
    ASSERT_EQ(words.size(), 256);
    // Register 0x02 lies at 4 x (2 - 1) = 4, low byte first; the three bytes after it are the zero
    // upper part of the same word.
    EXPECT_EQ(static_cast<std::uint8_t>(words[4]), 0x2E);
    EXPECT_EQ(words.mid(5, 3), QByteArray(3, '\0'));

    // The register text of the defaults, exported from the Normal View, which copies its settings
    // (and the Packet TX test's) to the Register View first: byte for byte the golden file.
    const QString text = dir.filePath(QStringLiteral("r.txt"));
    script_->AnswerFile(text);
    exportRegisters->trigger();
    QFile t(text);
    ASSERT_TRUE(t.open(QIODevice::ReadOnly));
    const QByteArray lines = t.readAll();
    // The directory is a macro that expands to a string literal and is joined to the file name
    // when the test is compiled.
    QFile golden(QStringLiteral(TRANSMITTER_GOLDEN_DIR "/registers_qx7372.txt"));
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
    // Compared as std::string, so that a failure is printed as readable text.
    EXPECT_EQ(lines.toStdString(), golden.readAll().toStdString());
    EXPECT_EQ(script_->Messages(), QStringList());

    window->close();
    ASSERT_TRUE(Pump([&] { return r->state.load() == VNT_STATE_CLOSED && !r->pDialog; }));
}

// Uses the command panel's three kinds of access in turn: data into the TX FIFO, the PATABLE
// written and read back, and the SXOFF strobe, which has to end the polling as well.
TEST_F(TransmitterStudioTest, CommandPanelWritesFifoAndPaTableAndSxoffStopsPolling)
{
    vnt_dlg_data_t* r = Listed(1);
    ASSERT_NE(r, nullptr);
    QWidget* window = Start(r);
    ASSERT_NE(window, nullptr);
    ASSERT_NE(ShowRegisterView(window), nullptr);
    auto* insertLength = Named<QCheckBox>(window, "insertLength");
    auto* txData = Named<QPlainTextEdit>(window, "txData");
    auto* paWrite = Named<QLineEdit>(window, "paWrite");
    auto* paRead = Named<QLineEdit>(window, "paRead");
    ASSERT_TRUE(insertLength && txData && paWrite && paRead);
    QPushButton* writeTx = Named<QPushButton>(window, "writeTxFifo");
    // The pointer is tested first, so the wait never uses a null button; the click further down
    // needs the button enabled.
    ASSERT_TRUE(writeTx && Pump([&] { return writeTx->isEnabled(); }));

    // 01 02 03 with the length byte: four bytes in the chip's TX FIFO.
    insertLength->setChecked(true);
    txData->setPlainText(QStringLiteral("01 02 03"));
    writeTx->click();
    ASSERT_TRUE(Pump([] { return vnt::test::WindowJobsIdle(); }));
    EXPECT_EQ(Radio(board_).TxBytes(), 4u);

    // Two PATABLE bytes: the rest of the eight entries written as 0, and read back.
    paWrite->setText(QStringLiteral("C0,C8"));
    Named<QPushButton>(window, "writePaTable")->click();
    ASSERT_TRUE(Pump([] { return vnt::test::WindowJobsIdle(); }));
    // All eight entries are compared, so a write that left old values behind the two given bytes
    // would be noticed.
    const std::array<std::uint8_t, 8> written{0xC0, 0xC8, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(Radio(board_).PaTable(), written);
    Named<QPushButton>(window, "readPaTable")->click();
    ASSERT_TRUE(Pump([] { return vnt::test::WindowJobsIdle(); }));
    // The text is trimmed because only the eight values count, not the space around them.
    EXPECT_EQ(paRead->text().trimmed(), QStringLiteral("C0 C8 00 00 00 00 00 00"));

    // SXOFF answered Yes: polling "Never", and nothing reads the chip after the strobe, which
    // would wake its oscillator again.
    QAction* never = Command(window, QStringLiteral("Never"));
    ASSERT_NE(never, nullptr);
    // Polling is on at this point, so the check after the strobe shows that SXOFF switched it off.
    EXPECT_FALSE(never->isChecked());
    // The strobe asks before it is sent, so the Yes has to be ready before the click.
    script_->AnswerMessage(vnt::ui::IDYES);
    const std::size_t before = board_->Requests().size();
    Button(window, QStringLiteral("S&XOFF"))->click();
    ASSERT_TRUE(Pump([] { return vnt::test::WindowJobsIdle(); }));
    // Twenty steps of 100 give a poll that was still running ample chance to come due and show up
    // as an SPI read.
    for (int i = 0; i < 20; ++i) {
        clock_->Advance(100);
        QCoreApplication::processEvents();
    }
    EXPECT_TRUE(never->isChecked());
    EXPECT_FALSE(SpiReadSince(board_, before));
    EXPECT_EQ(Radio(board_).MarcState(), vnt::sim::radio::State::Xoff);
    // The number is asserted before front() is used, and it shows that SXOFF asked exactly once.
    ASSERT_EQ(script_->Messages().size(), 1);
    EXPECT_TRUE(script_->Messages().front().startsWith(QStringLiteral("Achieving the real intention of SXOFF")));

    window->close();
    ASSERT_TRUE(Pump([&] { return r->state.load() == VNT_STATE_CLOSED && !r->pDialog; }));
}

// "S&RES" gives the transmitter its register table's reset values, and the Register View's bars
// read them back: every register held something else before.
TEST_F(TransmitterStudioTest, SresGivesTheChipItsResetValuesAndTheRegisterViewShowsThem)
{
    vnt_dlg_data_t* r = Listed(1);
    ASSERT_NE(r, nullptr);
    QWidget* window = Start(r);
    ASSERT_NE(window, nullptr);
    // The bars are part of the check, so their page has to be shown before the strobe.
    ASSERT_NE(ShowRegisterView(window), nullptr);
    // The two bytes after the address differ in each entry, so a strobe without effect cannot look
    // like a reset.
    const vnt::test::ResetRegister registers[] = {
        {0x01, 0x2E, 0x0B, true},  {0x03, 0x07, 0x0C, true},  {0x04, 0xD3, 0x5A, true},  {0x05, 0x91, 0x3C, true},
        {0x06, 0xFF, 0x21, true},  {0x08, 0x45, 0x05, true},  {0x0A, 0x00, 0x07, true},  {0x0D, 0x1E, 0x5D, true},
        {0x0E, 0xC4, 0x93, true},  {0x0F, 0xEC, 0xB1, false}, {0x12, 0x12, 0x13, false}, {0x15, 0x47, 0x35, false},
        {0x22, 0x10, 0x11, false}, {0x2C, 0x98, 0x81, false}, {0x2D, 0x21, 0x35, false}, {0x2E, 0x0B, 0x09, false}};
    // The strobe is handed over as a function, so that the helper decides when it happens. A
    // failed ASSERT inside it leaves only the lambda, not the test.
    vnt::test::ExpectSresGivesResetValues(window, Radio(board_), registers, [&] {
        QPushButton* sres = Button(window, QStringLiteral("S&RES"));
        ASSERT_TRUE(sres && Pump([&] { return sres->isEnabled(); }));
        sres->click();
        ASSERT_TRUE(Pump([] { return vnt::test::WindowJobsIdle(); }));
    });
    EXPECT_EQ(script_->Messages(), QStringList());

    window->close();
    ASSERT_TRUE(Pump([&] { return r->state.load() == VNT_STATE_CLOSED && !r->pDialog; }));
}

// Imports a text that mixes good and bad lines, then exports again: the exported text shows which
// values were taken.
TEST_F(TransmitterStudioTest, RegisterTextImportTakesValidLinesOnly)
{
    vnt_dlg_data_t* r = Listed(1);
    ASSERT_NE(r, nullptr);
    QWidget* window = Start(r);
    ASSERT_NE(window, nullptr);
    // The Register View has to be in front: an export from the Normal View first copies that
    // page's settings over, which would replace imported values.
    CRegisterViewPage* view = ShowRegisterView(window);
    ASSERT_NE(view, nullptr);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("in.txt"));
    {
        // The inner block closes the file at its end, so the text is on disk before the import
        // reads it.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Besides the register lines there are an empty line and a heading, and the last line has
        // no line end; it still has to be taken.
        f.write("\r\n:Reg:Data\tName\r\n:13:22\t\tMDMCFG1\r\n:4A:10\r\n:0A:7\r\n:06:3D\t\tPKTLEN");
    }
    auto* mainDlg = window;
    const QString exportPath = dir.filePath(QStringLiteral("out.txt"));
    script_->AnswerFile(path);
    Command(mainDlg, QStringLiteral("Import QX7372 registers..."))->trigger();
    script_->AnswerFile(exportPath);
    Command(mainDlg, QStringLiteral("Export QX7372 registers..."))->trigger();
    QFile out(exportPath);
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    const QString text = QString::fromLatin1(out.readAll());
    // :13:22 and :06:3D taken; :4A:10 lies outside the kept values; ":0A:7" is no byte.
    EXPECT_TRUE(text.contains(QStringLiteral(":13:22\t\tMDMCFG1")));
    EXPECT_TRUE(text.contains(QStringLiteral(":06:3D\t\tPKTLEN")));
    EXPECT_TRUE(text.contains(QStringLiteral(":0A:00\t\tCHANNR")));
    EXPECT_FALSE(text.contains(QStringLiteral(":4A")));
    // Lines that are not taken are passed over without a message.
    EXPECT_EQ(script_->Messages(), QStringList());

    window->close();
    ASSERT_TRUE(Pump([&] { return r->state.load() == VNT_STATE_CLOSED && !r->pDialog; }));
}

// The revision is read back from a saved configuration, so the test covers both the reading of
// VERSION and its place in the record.
TEST_F(TransmitterStudioTest, SubGhzWindowsTakeTheirRevisionFromVersion)
{
    // One chip's expected window title and stored revision. The revision is the number itself, not
    // the list index: the QX8255's 4 is the entry at index 3 in the Normal View.
    struct Case {
        std::uint32_t did;
        const char* title;
        std::int32_t revision; // the Normal View record's word at 96
    };
    // The QX8255 answers VERSION 0x04, the QX8257 0x40, whose low five bits are 0.
    for (const Case& c :
         {Case{2, "0x0002 - QX8255 - Vantrel\u00AE Studio", 4}, Case{3, "0x0003 - QX8257 - Vantrel\u00AE Studio", 0}}) {
        vnt_dlg_data_t* r = Listed(c.did);
        ASSERT_NE(r, nullptr);
        QWidget* window = Start(r);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->windowTitle(), QString::fromUtf8(c.title));
        // Waits until the window has polled its chip before the configuration is saved.
        ASSERT_TRUE(PolledState(window, QStringLiteral("( 1) IDLE / IDLE")));
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("c.vnts"));
        script_->AnswerFile(path);
        Command(window, QStringLiteral("Save configuration..."))->trigger();
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        // The size is checked before a word is copied out of the middle of the file.
        ASSERT_EQ(bytes.size(), 34624);
        std::int32_t revision = 0;
        // The record begins 8 bytes into the file, so its word at 96 is at file offset 104.
        // Copying it avoids reading an integer through a cast pointer.
        std::memcpy(&revision, bytes.constData() + 8 + 96, 4);
        EXPECT_EQ(revision, c.revision) << c.did;
        // Each window is closed within its own pass, before the next board is started.
        window->close();
        ASSERT_TRUE(Pump([&] { return r->state.load() == VNT_STATE_CLOSED && !r->pDialog; }));
    }
    EXPECT_EQ(script_->Messages(), QStringList());
}

} // namespace
