// The older studio in process over simulated ports: start-up and the choice of chip, the status
// display on a manual clock, the port dialog, documents, the view switch and the port's one owner.
#include <QApplication>
#include <QComboBox>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QScrollArea>
#include <QSettings>
#include <QTimer>
#include <QUrl>
#include <cstring>
#include <gtest/gtest.h>

#include "framework/controls/uiclock.h"
#include "oldstudio/app/mainframe.h"
#include "oldstudio/app/settingdlgs.h"
#include "oldstudio/app/vantrelapp.h"
#include "oldstudio/app/vantreldoc.h"
#include "oldstudio/bus/chipbus.h"
#include "oldstudio/bus/portjob.h"
#include "oldstudio/views/viewtable.h"
#include "platform/fileio.h"
#include "platform/portio/parallelport.h"
#include "platform/settings.h"
#include "platform/userdialogs.h"
#include "sim/pport/simolderchips.h"
#include "sim/pport/simpport.h"
#include "tests/oldstudio/studiotest.h"
#include "tests/support/testenv.h"

using namespace vnt::old;
using vnt::sim::SimFrame;

// Runs the older studio against simulated ports and judges it by the stored settings, the
// document, the window's texts and the frames a simulated chip received. Apart from the two tests
// of a failed start, each test calls Start, which stores the chip's number, builds the application
// and waits until the document has its device. It then routes commands, opens files or advances
// the manual clock. A port job runs beside the window, so its frames can be read only after
// waiting for it to end.
TEST_F(StudioTest, DeviceDefaultChoosesTheChip)
{
    struct Case {
        std::optional<std::uint32_t> stored;
        int device;
        // The document's own deviceCode is another numbering than DeviceDefault: 0 goes with 4 and
        // 7 with 17. It does not identify the chip alone, since QX9356 and QX9361 share 12, and
        // QX9327 and QX9372 share -1.
        double code;
        const char* title;
        bool programming;
    };
    // An empty stored value makes Start remove the setting, which is a different case from a
    // stored 0, the number of QX847.
    const Case cases[] = {
        {std::nullopt, kQX691, 9, "QX691", true},
        {0, kQX847, 4, "QX847", true},
        {2, kQX9327, -1, "QX9327", false},
        {3, kQX9372, -1, "QX9372", false},
        {4, kQX9345, 11, "QX9345", false},
        {5, kQX9356, 12, "QX9356", false},
        {6, kQX9361, 12, "QX9361", false},
        {7, kQX9383, 17, "QX9383", false},
        {9, kQX691, 9, "QX691", true}, // outside the list: as missing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        Start(c.stored);
        ASSERT_NE(frame()->GetActiveView(), nullptr);
        EXPECT_EQ(frame()->GetActiveView()->Device(), c.device);
        EXPECT_EQ(frame()->GetActiveView()->Kind(), ViewKind::Normal);
        EXPECT_EQ(doc()->m_pConfig->deviceCode, c.code);
        EXPECT_EQ(doc()->GetTitle(), QString::fromLatin1(c.title));
        EXPECT_EQ(frame()->windowTitle(), QString::fromLatin1(c.title) + QStringLiteral(" - Vantrel Studio"));
        // The start writes its choice back. With 9 stored the setting must now read kQX691, and
        // with nothing stored the fallback 99 would show up if no value had been written.
        EXPECT_EQ(vnt::settings::GetDword(QStringLiteral("DeviceDefault"), 99), static_cast<std::uint32_t>(c.device));
        EXPECT_EQ(frame()->UpdateCommand(ID_PROGRAMMING).enabled, c.programming);
        // The selected view has calculated; the flag is cleared after it, and nothing asks to save.
        EXPECT_FALSE(doc()->IsCalculated());
        EXPECT_FALSE(doc()->IsModified());
        EXPECT_TRUE(frame()->isVisible());
        // ExitInstance comes before the application is destroyed, as in TearDown. The reset leaves
        // app null, so TearDown does not end the last one a second time.
        app->ExitInstance();
        app.reset();
    }
    // The script is not cleared between rounds, so this covers all nine starts.
    EXPECT_TRUE(script.Messages().isEmpty());
}

TEST_F(StudioTest, PortLibraryFailureEndsTheStart)
{
    backend->openable = false;
    app = std::make_unique<CVantrelApp>();
    EXPECT_FALSE(app->InitApplication());
    ASSERT_FALSE(script.Messages().isEmpty());
    EXPECT_EQ(script.Messages().back(), QStringLiteral("Not able to initiate paralell port."));
    // Dropped without ExitInstance, because the start never got past InitApplication. Left in
    // place, TearDown would call ExitInstance on it.
    app.reset();
}

TEST_F(StudioTest, DocumentNamedOnTheCommandLineThatCannotBeOpenedEndsTheStart)
{
    app = std::make_unique<CVantrelApp>();
    ASSERT_TRUE(app->InitApplication());
    // Only the folder is made and no file is written into it, so the open has to fail.
    const auto missing = vnt::test::FreshDir("oldstudio_cmdline") / "missing.vnt";
    EXPECT_FALSE(app->InitInstance({QString::fromStdString(missing.string())}));
    // The whole list is compared: exactly one message, with no second one about the failed start.
    EXPECT_EQ(script.Messages(), QStringList{QStringLiteral("Failed to open document.")});
}

TEST_F(StudioTest, StatusTextsFollowTheViewAndTheLock)
{
    struct Case {
        const char* chip;
        std::uint32_t device;
        const char* locked;
        const char* unlocked;
        const char* current;
    };
    // The columns locked and unlocked go by the simulated chip's flag, not by the wording. For
    // 9356 and 9383 the text is "Not locked:1" while the flag is set and "In lock: 0" once it is
    // cleared.
    const Case cases[] = {
        {"847", kQX847, "In Lock", "Not Locked", "18.00000"},
        {"9327", kQX9327, "In Lock", "Not Locked", "12.00000"},
        {"9356", kQX9356, "Not locked:1", "In lock: 0", "19.90000"},
        {"9383", kQX9383, "Not locked:1", "In lock: 0", "20.40000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chip);
        auto* chip = vnt::sim::AttachOlderChip(lpt1, vnt::sim::OlderChipModel(c.chip));
        Start(c.device);
        // The display changes only when the status timer fires, and a step of 500 on the manual
        // clock is enough for that. Each change below therefore needs its own step before the
        // texts are read.
        clock.Advance(500);
        EXPECT_EQ(LockText(), QString::fromLatin1(c.locked));
        EXPECT_EQ(CurrentText(), QString::fromLatin1(c.current));
        chip->locked = false;
        clock.Advance(500);
        EXPECT_EQ(LockText(), QString::fromLatin1(c.unlocked));
        // The register view shows no current.
        frame()->RouteCommand(ID_VIEW_REGISTER);
        clock.Advance(500);
        EXPECT_EQ(CurrentText(), QString());
        EXPECT_EQ(LockText(), QString::fromLatin1(c.unlocked));
        // lpt1 lives through all rounds and keeps the chips attached to it, so this one is marked
        // absent before the next round attaches its own.
        chip->absent = true;
        app->ExitInstance();
        app.reset();
    }
}

TEST_F(StudioTest, Qx9345LockIsReadThroughTheAdapterWhenEnabled)
{
    lpt1->AttachQx9345();
    auto* adapter = lpt1->Attach(std::make_unique<vnt::sim::SimQx9345Adapter>(lpt1->Time()));
    Start(kQX9345);
    // The indicator is off by default: the timer fires, but the text is "Disabled" and the adapter
    // sees no frame.
    clock.Advance(500);
    EXPECT_EQ(LockText(), QStringLiteral("Disabled"));
    EXPECT_TRUE(adapter->Frames().empty());
    // Set directly in the configuration, the flag takes effect at the next timer step, with no new
    // view or document.
    doc()->m_pConfig->qx9345LockIndicator = 1;
    clock.Advance(500);
    EXPECT_EQ(LockText(), QStringLiteral("In Lock"));
    // One step of 500 costs one frame, and the step taken while the indicator was off added none.
    ASSERT_EQ(adapter->Frames().size(), 1u);
    EXPECT_EQ(adapter->Frames()[0].header, 0x64u);
    adapter->locked = false;
    clock.Advance(500);
    EXPECT_EQ(LockText(), QStringLiteral("Not Locked"));

    // While a job holds the port the timer sends no frame.
    adapter->ClearFrames();
    {
        // The claim holds the port until the closing brace, standing in for a running job.
        PortClaim job;
        adapter->locked = true;
        // Ten status periods pass. The adapter is locked again by now, but the text keeps the last
        // state read, "Not Locked", because the timer does not touch a claimed port.
        clock.Advance(5000);
        EXPECT_TRUE(adapter->Frames().empty());
        EXPECT_EQ(LockText(), QStringLiteral("Not Locked"));
    }
    // The claim is gone with its scope, so the next step reads the adapter and catches up.
    clock.Advance(500);
    EXPECT_EQ(LockText(), QStringLiteral("In Lock"));
}

TEST_F(StudioTest, UpdateDeviceWritesTheWordsAsAJobOffTheWindow)
{
    auto* chip = vnt::sim::AttachOlderChip(lpt1, 0x691);
    Start(kQX691);
    ASSERT_TRUE(frame()->UpdateButton()->isEnabled());
    frame()->RouteCommand(ID_UPDATE_DEVICE);
    // Taken right after the command, because the wait below lets the job finish and the window is
    // enabled again by then.
    const bool enabledDuring = frame()->isEnabled();
    // The status timer runs while the job does; it must not cut into the frames.
    clock.Advance(500);
    clock.Advance(500);
    ASSERT_TRUE(WaitFor([] { return !PortJobRunning(); }));
    EXPECT_FALSE(enabledDuring);
    EXPECT_TRUE(frame()->isEnabled());
    const auto frames = chip->Frames();
    // Exactly eight frames, at addresses 0 to 7 in order. A frame slipped in by the two timer
    // steps would change the count or shift the addresses.
    ASSERT_EQ(frames.size(), 8u);
    for (std::size_t i = 0; i < frames.size(); ++i)
        EXPECT_EQ(frames[i].address, i);
    EXPECT_EQ(frames[2].header, 0x4041u);

    // Changed words only: eight frames after start-up, then none.
    CRegister* image = doc()->m_pRegister.get();
    chip->ClearFrames();
    // The new value has to differ from the word the image held at address 4, or the write below
    // would send nothing.
    image->SetWord(4, 0x123);
    image->WriteToChip(1);
    EXPECT_EQ(chip->Frames().size(), 1u);
    // The write before this one also noted what it sent, so now no word counts as changed. Frames
    // accumulates until ClearFrames, so a count still at 1 means that no frame was added.
    image->WriteToChip(1);
    EXPECT_EQ(chip->Frames().size(), 1u);
}

TEST_F(StudioTest, FreshImageSendsEightFramesThenNone)
{
    auto* chip = vnt::sim::AttachOlderChip(lpt1, 0x847);
    Start(kQX847);
    // Nothing of a new image has been sent yet, so even a write of changed words only sends all
    // eight.
    doc()->m_pRegister->WriteToChip(1);
    EXPECT_EQ(chip->Frames().size(), 8u);
    doc()->m_pRegister->WriteToChip(1);
    EXPECT_EQ(chip->Frames().size(), 8u);
}

TEST_F(StudioTest, PortDialogChangesEveryBus)
{
    backend->AddPort(2);
    Start(kQX691);
    // Made before the dialog opens, so it shows that buses which already exist follow the new port
    // too, and not only the document's.
    CChipBus own; // a view's own bus
    auto answer = [](int index) {
        // RouteCommand does not return while the modal dialog is open. The answer is therefore
        // queued first and runs from the dialog's own event loop, where the dialog is the active
        // modal widget.
        QTimer::singleShot(0, [index] {
            auto* dlg = qobject_cast<CPortSettingDlg*>(QApplication::activeModalWidget());
            ASSERT_NE(dlg, nullptr);
            EXPECT_EQ(dlg->List()->currentIndex(), 1); // "Port address" 0x378 preselects the second entry
            dlg->List()->setCurrentIndex(index);
            dlg->accept();
        });
    };
    answer(0);
    frame()->RouteCommand(ID_SELECT_PORT);
    EXPECT_EQ(doc()->m_pRegister->GetBus()->GetPortBase(), 0x278);
    EXPECT_EQ(own.GetPortBase(), 0x278);
    // The frames have to arrive at a chip on Port(1), which shows that the writes themselves moved
    // and not only the reported base.
    auto* chip = vnt::sim::AttachOlderChip(backend->Port(1), 0x691);
    doc()->m_pRegister->WriteToChip(0);
    EXPECT_EQ(chip->Frames().size(), 8u);
}

TEST_F(StudioTest, PortDialogWithoutSelectionChangesNothing)
{
    // Replaces the 0x378 from SetUp. No entry of the dialog's list matches 0x3BC, so the list
    // opens with nothing selected.
    vnt::settings::SetDword(QStringLiteral("Port address"), 0x3BC);
    Start(kQX691);
    QTimer::singleShot(0, [] {
        auto* dlg = qobject_cast<CPortSettingDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        EXPECT_EQ(dlg->List()->currentIndex(), -1);
        // Without a selection there is nothing to store, so the setting must still be 0x3BC
        // afterwards.
        dlg->OnSetAsDefault();
        dlg->accept();
    });
    frame()->RouteCommand(ID_SELECT_PORT);
    // The base in use is 0x378 although the setting says 0x3BC. Accepting the dialog without a
    // selection leaves both as they were.
    EXPECT_EQ(doc()->m_pRegister->GetBus()->GetPortBase(), 0x378);
    EXPECT_EQ(vnt::settings::GetDword(QStringLiteral("Port address"), 0), 0x3BCu);
}

TEST_F(StudioTest, DocumentsAreSavedWholeAndRefusedWhole)
{
    Start(std::nullopt);
    const auto dir = vnt::test::FreshDir("oldstudio_documents");
    const QString path = QString::fromStdString((dir / "qx691.vnt").string());
    // With true as second argument the saved path becomes the document's own, which the title
    // checked below shows.
    ASSERT_TRUE(doc()->DoSave(path, true));
    auto bytes = vnt::io::ReadFile(path.toStdString());
    ASSERT_TRUE(bytes);
    ASSERT_EQ(bytes->size(), 600u);
    double v = 0;
    std::memcpy(&v, bytes->data(), 8);
    EXPECT_EQ(v, 12000000.0);
    // Byte 72 is where the tenth double starts, as 72 / 8 = 9. Its value matches QX691's
    // deviceCode, 9.
    std::memcpy(&v, bytes->data() + 72, 8);
    EXPECT_EQ(v, 9.0);
    EXPECT_EQ(doc()->GetTitle(), QStringLiteral("qx691.vnt"));

    // A short file and a missing one are refused and change nothing.
    const QString shortFile = QString::fromStdString((dir / "short.vnt").string());
    // One byte less than the 600 of a whole document, the closest a short file can come.
    ASSERT_TRUE(vnt::io::WriteFileAtomic(shortFile.toStdString(), bytes->data(), 599));
    doc()->m_pConfig->wordRfHz = 1; // an unsaved edit
    doc()->SetModifiedFlag();
    // Answers are queued ahead, since the question comes up inside OpenDocumentFile. It is asked
    // before the file is read, as the order of the two messages below shows.
    script.AnswerMessage(vnt::ui::IDNO);
    EXPECT_FALSE(app->OpenDocumentFile(shortFile));
    EXPECT_EQ(script.Messages(),
              (QStringList{QStringLiteral("Save changes to qx691.vnt?"), QStringLiteral("Unexpected file format.")}));
    // Answering No gives up saving, not the edit: as the new file was refused, the edited document
    // is still the open one.
    EXPECT_EQ(doc()->m_pConfig->wordRfHz, 1.0);
    script.Clear();
    // With the flag cleared no question comes first, so the failure is the only message.
    doc()->SetModifiedFlag(false);
    EXPECT_FALSE(app->OpenDocumentFile(QString::fromStdString((dir / "none.vnt").string())));
    EXPECT_EQ(script.Messages(), QStringList{QStringLiteral("Failed to open document.")});

    // Reopening the current, modified file asks, then reads it again.
    script.Clear();
    doc()->SetModifiedFlag();
    script.AnswerMessage(vnt::ui::IDNO);
    EXPECT_TRUE(app->OpenDocumentFile(path));
    EXPECT_EQ(script.Messages(), QStringList{QStringLiteral("Save changes to qx691.vnt?")});
    // The 1 set above is gone and the value saved in the file is back, so the file really was read
    // again.
    EXPECT_EQ(doc()->m_pConfig->wordRfHz, 869000000.0);
    EXPECT_TRUE(doc()->IsCalculated());

    // Whatever follows the document's 600 bytes is not read, however long.
    std::vector<std::uint8_t> longer = *bytes;
    // 3u << 20 is 3,145,728 bytes: the 600 of the saved document, then only 0xEE.
    longer.resize(3u << 20, 0xEE);
    const QString longFile = QString::fromStdString((dir / "long.vnt").string());
    ASSERT_TRUE(vnt::io::WriteFileAtomic(longFile.toStdString(), longer));
    EXPECT_TRUE(app->OpenDocumentFile(longFile));

    // A document of another chip: every value is taken, the code too; the shown view stays.
    CConfig other;
    // The code is set before SetDefaults, because the defaults are filled in for the block that
    // the code selects.
    other.deviceCode = 12;
    other.SetDefaults();
    const QString fourWire = QString::fromStdString((dir / "qx9356.vnt").string());
    ASSERT_TRUE(vnt::io::WriteFileAtomic(fourWire.toStdString(), other.Serialize()));
    EXPECT_TRUE(app->OpenDocumentFile(fourWire));
    EXPECT_EQ(doc()->m_pConfig->deviceCode, 12.0);
    // From here on the document's code, 12, and the view's chip, QX691, disagree, and the reset
    // below has to go by the code.
    EXPECT_EQ(frame()->GetActiveView()->Device(), kQX691);
    // Reset settings then resets the block of the file's code: block E, not the word chips'.
    doc()->m_pConfig->wordRfHz = 1;
    // Both blocks now hold a 1 that is no default, so the reset shows which of them it touched:
    // wordRfHz keeps its 1 and only this value returns to 869.3125.
    doc()->m_pConfig->qx9356RfAMHz = 1;
    frame()->RouteCommand(ID_RESET_SETTINGS);
    EXPECT_EQ(doc()->m_pConfig->wordRfHz, 1.0);
    EXPECT_EQ(doc()->m_pConfig->qx9356RfAMHz, 869.3125);
    EXPECT_EQ(app->RecentFiles().front(), fourWire);
}

// Opening a document shows it and calculates its registers, but changes none of its values: a
// number finer than its edit shows, a check box's flag other than 1, the chip's snapped frequency
// stay as the file has them until the user edits, so an untouched document saves byte for byte.
TEST_F(StudioTest, OpeningAndSavingAnUntouchedDocumentKeepsItsBytes)
{
    const auto dir = vnt::test::FreshDir("oldstudio_roundtrip");
    // The same lists serve every chip, as one document carries the values of all of them. A view
    // that rewrote a value of another chip's block would be caught as well.
    const std::vector<double CConfig::*> numbers = {&CConfig::wordXtalHz,
                                                    &CConfig::wordXtalAccuracy,
                                                    &CConfig::wordRfHz,
                                                    &CConfig::wordFreqSepHz,
                                                    &CConfig::wordDataRateBps,
                                                    &CConfig::wordOutputPowerDbm,
                                                    &CConfig::qx9327XtalMHz,
                                                    &CConfig::qx9327XtalPpm,
                                                    &CConfig::qx9327RfAMHz,
                                                    &CConfig::qx9327RfBMHz,
                                                    &CConfig::qx9327FreqSepKHz,
                                                    &CConfig::qx9327DataRateKBaud,
                                                    &CConfig::qx9327OutputPowerDbm,
                                                    &CConfig::qx9372XtalMHz,
                                                    &CConfig::qx9372RfAMHz,
                                                    &CConfig::qx9372RfBMHz,
                                                    &CConfig::qx9372FreqSepKHz,
                                                    &CConfig::qx9372DataRateKBaud,
                                                    &CConfig::qx9372OutputPowerDbm,
                                                    &CConfig::qx9345XtalMHz,
                                                    &CConfig::qx9345XtalPpm,
                                                    &CConfig::qx9345RfAMHz,
                                                    &CConfig::qx9345RfBMHz,
                                                    &CConfig::qx9345FreqSepKHz,
                                                    &CConfig::qx9345DataRateKBaud,
                                                    &CConfig::qx9345OutputPowerDbm,
                                                    &CConfig::qx9356XtalMHz,
                                                    &CConfig::qx9356XtalPpm,
                                                    &CConfig::qx9356RfAMHz,
                                                    &CConfig::qx9356RfBMHz,
                                                    &CConfig::qx9356DataRateKBaud,
                                                    &CConfig::qx9356FreqSepKHz,
                                                    &CConfig::qx9356CarrierSenseOffsetDbm,
                                                    &CConfig::qx9356OutputPowerDbm,
                                                    &CConfig::qx9383XtalMHz,
                                                    &CConfig::qx9383XtalPpm,
                                                    &CConfig::qx9383RfAMHz,
                                                    &CConfig::qx9383RfBMHz,
                                                    &CConfig::qx9383DataRateKBaud,
                                                    &CConfig::qx9383FreqSepKHz,
                                                    &CConfig::qx9383CarrierSenseOffsetDbm,
                                                    &CConfig::qx9383OutputPowerDbm};
    const std::vector<std::int32_t CConfig::*> checks = {
        &CConfig::qx9327OptimalFreq, &CConfig::qx9327LowSideLo, &CConfig::qx9345OptimalFreq, &CConfig::qx9345LowSideLo,
        &CConfig::qx9345LowCurrent,  &CConfig::qx9356Dithering, &CConfig::qx9383Dithering};
    for (int device : {kQX847, kQX691, kQX9327, kQX9372, kQX9345, kQX9356, kQX9361, kQX9383}) {
        SCOPED_TRACE(device);
        Start(device);
        // A copy, so the open document keeps its own values. The factor 1 + 3e-10 moves 869000000
        // by about 0.26. It would leave a zero as it is, so a zero is replaced by 3e-10.
        CConfig file = *doc()->m_pConfig;
        // Finer than any edit shows, so what an edit reads back differs in the last bits.
        for (double CConfig::*n : numbers)
            file.*n = file.*n == 0 ? 3e-10 : file.*n * (1 + 3e-10);
        // 6 counts as set but is not what a check box gives back, so a flag rewritten from its box
        // would become 0 or 1 and change the bytes.
        for (std::int32_t CConfig::*c : checks)
            file.*c = 6;
        const std::vector<std::uint8_t> bytes = file.Serialize();
        const QString path = QString::fromStdString((dir / ("in" + std::to_string(device) + ".vnt")).string());
        ASSERT_TRUE(vnt::io::WriteFileAtomic(path.toStdString(), bytes));
        script.Clear();
        ASSERT_TRUE(app->OpenDocumentFile(path));
        EXPECT_TRUE(script.Messages().isEmpty()) << script.Messages().join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(doc()->IsCalculated());
        // Calculating on open must not mark the document as changed, or closing an untouched file
        // would ask to save it.
        EXPECT_FALSE(doc()->IsModified());
        const QString copy = QString::fromStdString((dir / ("out" + std::to_string(device) + ".vnt")).string());
        ASSERT_TRUE(doc()->DoSave(copy, false));
        // Compared with the bytes made before the open, so a value altered by opening or by saving
        // shows here. ReadFile gives an optional, and an empty one never equals the bytes, so an
        // unreadable copy fails too.
        EXPECT_EQ(vnt::io::ReadFile(copy.toStdString()), bytes);
    }
}

TEST_F(StudioTest, ViewSwitchMakesFreshViewsAndGatesTheFileCommands)
{
    Start(kQX9356);
    CVantrelView* normal = frame()->GetActiveView();
    frame()->RouteCommand(ID_VIEW_REGISTER);
    CVantrelView* reg = frame()->GetActiveView();
    // The old view's pointer serves only for this comparison. It must not be used as a view after
    // the switch.
    ASSERT_NE(reg, normal);
    EXPECT_EQ(reg->Kind(), ViewKind::Register);
    EXPECT_EQ(reg->Device(), kQX9356);
    EXPECT_EQ(script.Messages().size(), 1);
    EXPECT_TRUE(script.Messages().front().startsWith(QStringLiteral("Any changes of the registers value")));
    // Asking for the kind of view already shown does nothing: the view object stays the same and
    // the warning is not repeated.
    frame()->RouteCommand(ID_VIEW_REGISTER);
    EXPECT_EQ(frame()->GetActiveView(), reg);
    EXPECT_EQ(script.Messages().size(), 1);
    // The four file commands are off while the register view is shown. Saving is available again
    // once the normal view is back.
    for (int id : {ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE, ID_FILE_SAVE_AS})
        EXPECT_FALSE(frame()->UpdateCommand(id).enabled) << id;
    EXPECT_TRUE(frame()->UpdateCommand(ID_VIEW_REGISTER).checked);
    frame()->RouteCommand(ID_VIEW_NORMAL);
    EXPECT_EQ(frame()->GetActiveView()->Kind(), ViewKind::Normal);
    EXPECT_EQ(frame()->GetActiveView()->Device(), kQX9356);
    EXPECT_TRUE(frame()->UpdateCommand(ID_FILE_SAVE).enabled);
    EXPECT_TRUE(frame()->UpdateCommand(ID_UPDATE_DEVICE).enabled);
}

TEST_F(StudioTest, RendersTheMainWindow)
{
    vnt::sim::AttachOlderChip(lpt1, 0x691);
    Start(kQX691);
    // Lets the status timer fire once, so the picture and the lock text below show a state read
    // from the chip.
    clock.Advance(500);
    const auto out = vnt::test::OutputDir() / "oldstudio_main.png";
    // Only the writing of the picture is checked, not what it shows.
    EXPECT_TRUE(frame()->grab().save(QString::fromStdString(out.string())));
    EXPECT_EQ(frame()->size(), QSize(685, 635));
    EXPECT_EQ(LockText(), QStringLiteral("In Lock"));
}

// At the window's opening size every view of every chip fits its width: its form needs no more
// than the scroll area's viewport, no shown control lies past the viewport's right edge, and the
// window has not grown for one.
TEST_F(StudioTest, EveryViewFitsTheWindowsWidth)
{
    for (int device = 0; device < kDeviceCount; ++device) {
        Start(static_cast<std::uint32_t>(device));
        for (const int command : {ID_VIEW_NORMAL, ID_VIEW_REGISTER}) {
            SCOPED_TRACE((DeviceName(device) + (command == ID_VIEW_NORMAL ? " normal" : " register")).toStdString());
            frame()->RouteCommand(command);
            // Lets pending layout and show events run first. Without this the widths below could
            // be those from before the switch.
            QCoreApplication::processEvents();
            CVantrelView* view = frame()->GetActiveView();
            ASSERT_EQ(view->Device(), device);
            EXPECT_EQ(frame()->width(), 685);
            EXPECT_LE(view->minimumSizeHint().width(), view->width());
            const auto* area = view->findChild<QScrollArea*>();
            // Both are needed before the lines below use them, so a view without a filled scroll
            // area ends the test here.
            ASSERT_TRUE(area && area->widget());
            const QWidget* viewport = area->viewport();
            EXPECT_LE(area->widget()->minimumSizeHint().width(), viewport->width());
            // The furthest right edge of the visible controls, in viewport coordinates. A control
            // at x 500 that is 120 wide gives 620, which may equal the viewport's width but not
            // exceed it. Hidden controls are left out, as they take no room on screen.
            int right = 0;
            for (const QWidget* w : area->widget()->findChildren<QWidget*>())
                if (w->isVisible())
                    right = std::max(right, w->mapTo(viewport, QPoint(w->width(), 0)).x());
            EXPECT_LE(right, viewport->width());
        }
        app->ExitInstance();
        app.reset();
    }
}

TEST_F(StudioTest, DroppedFileIsOpened)
{
    Start(kQX691);
    CConfig other;
    // Differs from the code 9 of the running QX691 document, so finding 17 afterwards proves that
    // the dropped file was loaded.
    other.deviceCode = 17;
    other.SetDefaults();
    const auto path = vnt::test::FreshDir("oldstudio_drop") / "dropped.vnt";
    ASSERT_TRUE(vnt::io::WriteFileAtomic(path, other.Serialize()));
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(path.string()))});
    // A drop is offered only to a window that accepted the drag on entry, so the enter event is
    // sent and checked first. sendEvent returns after the handler has run, so the events and their
    // data can live on the stack.
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(frame(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(frame(), &drop);
    EXPECT_EQ(doc()->m_pConfig->deviceCode, 17.0);
    EXPECT_EQ(doc()->GetTitle(), QStringLiteral("dropped.vnt"));
}
