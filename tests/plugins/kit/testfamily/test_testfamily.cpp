// The kit under a family unlike the reference: the real device manager's EZ-USB page opens the
// test family's module on a simulated board; its table starts at 0xDF00 with 16-bit addresses, one
// register 16 bits wide, while the window's registers run from 0xDF02 with a second range at
// 0xDF30; its view tabs have a fourth page, it has no board object and files of its own layout.
// Registers are read and written at their addresses, the state file's words follow the first
// register and hold the second range, the configuration, state and register text files come back
// byte for byte, and the window closes.
#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>

#include "devmgr/devicemanagerdlg.h"
#include "devmgr/devicerecord.h"
#include "devmgr/ezusbboardpage.h"
#include "framework/controls/listctrlex.h"
#include "framework/controls/uiclock.h"
#include "framework/registers/registerrow.h"
#include "framework/registers/registerviewpage.h"
#include "platform/userdialogs.h"
#include "sim/ezusb/ezusbboard.h"
#include "tests/boards/simfixture.h"
#include "tests/support/testenv.h"
#include "tests/support/windowjobs.h"

namespace vnt::test {
namespace {

const QString kProduct = QStringLiteral(" - Vantrel\u00AE Studio");

std::string ReadText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class KitFamilyTest : public SimBoardsTest {
protected:
    void SetUp() override
    {
        SimBoardsTest::SetUp();
        sim::SimEzUsbBus::Instance().Clear();
        clock_ = std::make_unique<ui::ManualClock>();
        script_ = std::make_unique<ui::Script>();
    }
    void TearDown() override
    {
        dlg_.reset();
        Pump([] { return false; }, 50);
        sim::SimEzUsbBus::Instance().Clear();
        script_.reset();
        clock_.reset();
        SimBoardsTest::TearDown();
    }
    static bool Pump(const std::function<bool()>& done, int maxMs = 30000)
    {
        QElapsedTimer t;
        t.start();
        while (!done() && t.elapsed() < maxMs)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
        return done();
    }
    QWidget* Open(std::uint32_t number)
    {
        dlg_ = std::make_unique<CDeviceManagerDlg>();
        CEzUsbBoardPage* page = dlg_->EzUsbBoardPage();
        page->SetPluginFolder(VANTREL_KIT_TESTFAMILY_DIR);
        EXPECT_TRUE(Pump([&] { return page->FindRecord(number) != nullptr && dlg_->DiscoveryIdle(); }));
        record_ = page->FindRecord(number);
        if (!record_)
            return nullptr;
        page->List()->SetCurSel(page->RowOfRecord(record_));
        page->OnStart();
        EXPECT_TRUE(Pump([&] { return record_->pDialog != nullptr && record_->pDialog->isVisible(); }));
        return record_->pDialog;
    }
    static QAction* MenuItem(QObject* window, const QString& text)
    {
        for (QAction* a : window->findChildren<QAction*>())
            if (a->text() == text)
                return a;
        return nullptr;
    }
    static QString PaneText(QObject* window, const QString& prefix)
    {
        for (QLabel* l : window->findChildren<QLabel*>())
            if (l->text().startsWith(prefix))
                return l->text();
        return {};
    }
    static QTabWidget* ViewTabs(QObject* window)
    {
        for (QTabWidget* tabs : window->findChildren<QTabWidget*>())
            if (tabs->count() > 0 && tabs->tabText(0) == QStringLiteral("Normal View"))
                return tabs;
        return nullptr;
    }
    void Trigger(QWidget* window, const QString& item, const std::filesystem::path& file)
    {
        script_->AnswerFile(QString::fromStdString(file.string()));
        QAction* a = MenuItem(window, item);
        ASSERT_NE(a, nullptr) << item.toStdString();
        a->trigger();
        // The commands that reach the chip run on the window's job.
        ASSERT_TRUE(Pump([] { return WindowJobsIdle(); }));
    }

    std::unique_ptr<CDeviceManagerDlg> dlg_;
    std::unique_ptr<ui::ManualClock> clock_;
    std::unique_ptr<ui::Script> script_;
    vnt_dlg_data_t* record_ = nullptr;
};

TEST_F(KitFamilyTest, OpensReadsWritesKeepsItsFilesAndCloses)
{
    auto board = sim::SimEzUsbBus::Instance().Add({2, sim::kEzUsbKindQx6546});
    for (std::uint16_t i = 0; i < 0x20; ++i)
        board->SetMemory(static_cast<std::uint16_t>(0xDF00 + i), static_cast<std::uint8_t>(0x40 + i));
    for (std::uint16_t i = 0; i < 4; ++i)
        board->SetMemory(static_cast<std::uint16_t>(0xDF30 + i), static_cast<std::uint8_t>(0x90 + 3 * i));
    board->SetMemory(0xDF10, 0x34); // LEVEL, low byte first
    board->SetMemory(0xDF11, 0x92);

    QWidget* window = Open(2);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(record_->pEb, nullptr) << "no board object";
    EXPECT_EQ(window->windowTitle(), QStringLiteral("2 - QXT1") + kProduct);
    EXPECT_EQ(PaneText(window, QStringLiteral("Device ID")), QStringLiteral("Device ID: 0002"));
    QTabWidget* tabs = ViewTabs(window);
    ASSERT_NE(tabs, nullptr);
    ASSERT_EQ(tabs->count(), 4);
    EXPECT_EQ(tabs->tabText(2), QStringLiteral("Memory View"));
    EXPECT_EQ(tabs->tabText(3), QStringLiteral("Notes"));

    // The 16-bit register read at its 16-bit address by the status poll.
    auto* level = window->findChild<QLabel*>(QStringLiteral("level"));
    ASSERT_NE(level, nullptr);
    // The poll reads on its worker and what it read comes back as a queued call; a tick while a poll
    // runs is skipped, so the clock runs on until the value shows.
    const auto polled = [&](const QString& text) {
        return Pump([&] {
            clock_->Advance(5);
            return level->text() == text;
        });
    };
    polled(QStringLiteral("LEVEL: 0x9234"));
    EXPECT_EQ(level->text(), QStringLiteral("LEVEL: 0x9234"));

    // Written from the Register View at 0xDF10: both bytes reach the board, and the last command
    // names the register by its whole address.
    tabs->setCurrentIndex(1);
    QCoreApplication::processEvents();
    auto* view = window->findChild<CRegisterViewPage*>();
    ASSERT_NE(view, nullptr);
    CRegisterRow* bar = view->Bar(0);
    EXPECT_EQ(bar->GetSelectedHeader()->hi, 0xDF00u);
    for (int i = 0; i < bar->GetRegisterCount() && bar->GetSelectedHeader()->hi != 0xDF10; ++i)
        bar->SelectRegister(i);
    ASSERT_EQ(bar->GetSelectedHeader()->hi, 0xDF10u);
    bar->WriteButton()->click();
    ASSERT_TRUE(Pump([] { return vnt::test::WindowJobsIdle(); }));
    EXPECT_EQ(board->Memory(0xDF10), 0x00);
    EXPECT_EQ(board->Memory(0xDF11), 0x80) << "the reset value 0x8000";
    clock_->Advance(100);
    EXPECT_EQ(PaneText(window, QStringLiteral("Last executed command")),
              QStringLiteral("Last executed command: Write LEVEL (0xDF10) = 0x8000"));
    polled(QStringLiteral("LEVEL: 0x8000"));
    EXPECT_EQ(level->text(), QStringLiteral("LEVEL: 0x8000"));

    const auto dir = FreshDir("kit_family_files");
    // Configuration: every part's record at the family's sizes, back byte for byte.
    window->findChild<QLineEdit*>(QStringLiteral("settings"))->setText(QStringLiteral("normal"));
    window->findChild<QLineEdit*>(QStringLiteral("test"))->setText(QStringLiteral("test panel"));
    window->findChild<QLineEdit*>(QStringLiteral("memory"))->setText(QStringLiteral("memory page"));
    auto* notes = window->findChild<QWidget*>(QStringLiteral("CNotesPage"))->findChild<QPlainTextEdit*>();
    notes->setPlainText(QStringLiteral("notes"));
    Trigger(window, QStringLiteral("Save configuration..."), dir / "a.cfg");
    ASSERT_FALSE(script_->shown().empty());
    EXPECT_EQ(script_->shown().back().caption,
              QStringLiteral("Vantrel\u00AE Studio configuration for QXT1 (*.vnts7e51);;All files (*)"));
    const std::string first = ReadText(dir / "a.cfg");
    ASSERT_EQ(first.size(), 8u + 24 + 20 + 1100 + 40 + 32768);
    EXPECT_EQ(first.substr(8, 6), "normal");
    EXPECT_EQ(first.substr(52 + 1100, 11), "memory page");
    EXPECT_EQ(first.substr(52 + 1100 + 40, 6), std::string("notes\0", 6));
    script_->AnswerMessage(vnt::ui::IDNO);
    MenuItem(window, QStringLiteral("Reset configuration..."))->trigger();
    ASSERT_TRUE(Pump([] { return WindowJobsIdle(); }));
    EXPECT_EQ(window->findChild<QLineEdit*>(QStringLiteral("memory"))->text(), QStringLiteral("memory page"));
    window->findChild<QLineEdit*>(QStringLiteral("memory"))->setText(QString());
    EXPECT_EQ(window->findChild<QLineEdit*>(QStringLiteral("settings"))->text(), QString());
    Trigger(window, QStringLiteral("Open configuration..."), dir / "a.cfg");
    EXPECT_EQ(window->findChild<QLineEdit*>(QStringLiteral("test"))->text(), QStringLiteral("test panel"));
    EXPECT_EQ(window->findChild<QLineEdit*>(QStringLiteral("memory"))->text(), QStringLiteral("memory page"));
    EXPECT_EQ(notes->toPlainText(), QStringLiteral("notes"));
    Trigger(window, QStringLiteral("Save configuration..."), dir / "b.cfg");
    EXPECT_EQ(ReadText(dir / "b.cfg"), first);

    // State: 64 two-byte words from the first register on, 0xDF02 in word 0, the second range at
    // its distance from the first register; the two table rows below the first register are not
    // stored. The dialogs name the files after the declared chip id.
    script_->Clear();
    Trigger(window, QStringLiteral("Save QXT1 state..."), dir / "a.stat");
    ASSERT_FALSE(script_->shown().empty());
    EXPECT_EQ(script_->shown().back().caption,
              QStringLiteral("Vantrel\u00AE Studio setup files for QXT1 (*.stat7e51);;All files (*)"));
    const std::string state = ReadText(dir / "a.stat");
    ASSERT_EQ(state.size(), 128u);
    const auto word = [&](std::size_t n) {
        return static_cast<std::uint8_t>(state[2 * n]) | static_cast<std::uint8_t>(state[2 * n + 1]) << 8;
    };
    EXPECT_EQ(word(0), 0x42) << "0xDF02";
    EXPECT_EQ(word(1), 0x43) << "0xDF03";
    EXPECT_EQ(word(14), 0x8000) << "LEVEL whole";
    EXPECT_EQ(word(29), 0x5F) << "0xDF1F, the first range's last";
    EXPECT_EQ(word(30), 0) << "no register";
    EXPECT_EQ(word(46), 0x90) << "0xDF30, the second range's first";
    EXPECT_EQ(word(49), 0x99) << "0xDF33";
    EXPECT_EQ(word(63), 0);
    board->SetMemory(0xDF00, 0x00);
    board->SetMemory(0xDF02, 0x00);
    board->SetMemory(0xDF11, 0x11);
    board->SetMemory(0xDF33, 0x00);
    Trigger(window, QStringLiteral("Load QXT1 state..."), dir / "a.stat");
    EXPECT_EQ(board->Memory(0xDF00), 0x00) << "below the first register";
    EXPECT_EQ(board->Memory(0xDF02), 0x42);
    EXPECT_EQ(board->Memory(0xDF11), 0x80);
    EXPECT_EQ(board->Memory(0xDF33), 0x99);
    board->SetMemory(0xDF00, 0x40);
    Trigger(window, QStringLiteral("Save QXT1 state..."), dir / "b.stat");
    EXPECT_EQ(ReadText(dir / "b.stat"), state);

    // Register text: lines with 16-bit addresses; an import takes effect and exports the same.
    tabs->setCurrentIndex(0);
    Trigger(window, QStringLiteral("Export QXT1 registers..."), dir / "a.txt");
    const std::string text = ReadText(dir / "a.txt");
    EXPECT_EQ(text.substr(0, 36), "\r\n:Reg:Data\tName (x = non-default)\r\n");
    EXPECT_NE(text.find("\r\n:DF05:05\t\tREG5 (x)\r\n"), std::string::npos);
    EXPECT_NE(text.find("\r\n:DF10:00\t\tLEVEL\r\n"), std::string::npos);
    std::ofstream(dir / "i.txt", std::ios::binary) << "\r\n:Reg:Data\r\n:DF03:77\t\tREG3\r\n";
    Trigger(window, QStringLiteral("Import QXT1 registers..."), dir / "i.txt");
    CRegisterViewSettings record;
    record.SetLayout(256, 1100);
    view->SaveSettings(record);
    EXPECT_EQ(record.edited[3], 0x77u);
    Trigger(window, QStringLiteral("Import QXT1 registers..."), dir / "a.txt");
    Trigger(window, QStringLiteral("Export QXT1 registers..."), dir / "b.txt");
    EXPECT_EQ(ReadText(dir / "b.txt"), text);

    std::filesystem::create_directories(OutputDir());
    window->grab().save(QString::fromStdString((OutputDir() / "kit_test_family_window.png").string()));

    window->close();
    ASSERT_TRUE(Pump([&] { return record_->pDialog == nullptr && record_->state.load() == VNT_STATE_CLOSED; }));
}

} // namespace
} // namespace vnt::test
