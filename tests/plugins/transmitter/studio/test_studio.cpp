// The transmitter plug-in through the device manager, on the board a simulated kit "7302/7372#1"
// gives: a Vantrel04EB with a QX7372. Its window attaches in board mode 1, polls MARCSTATE, its
// command panel's strobes move the chip, the Register View writes to it, and a configuration goes
// round through its file.
#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "tests/e2e/studiofixture.h"

using vnt::test::StudioTest;

namespace {

class TransmitterStudioTest : public StudioTest {
protected:
    void SetUp() override
    {
        StudioTest::SetUp();
        MakeDialog()->show();
        board_ = AddBoard(0x7302, 0x7372, 1, 0x0400, 1);
    }

    static QLabel* MarcState(QWidget* window)
    {
        for (QLabel* l : window->findChildren<QLabel*>())
            if (l->text().startsWith(QStringLiteral("MARCSTATE:")))
                return l;
        return nullptr;
    }
    static QPushButton* Button(QWidget* window, const QString& caption)
    {
        for (QPushButton* b : window->findChildren<QPushButton*>())
            if (b->text() == caption)
                return b;
        return nullptr;
    }
    static QAction* Command(QWidget* window, const QString& caption)
    {
        for (QAction* a : window->findChildren<QAction*>())
            if (a->text().trimmed() == caption)
                return a;
        return nullptr;
    }
    // Polls until the MARCSTATE readout shows `text`.
    bool PolledState(QWidget* window, const QString& text)
    {
        QLabel* label = MarcState(window);
        return label && Pump([&] {
                   clock_->Advance(100);
                   return label->text() == QStringLiteral("MARCSTATE:\n") + text;
               });
    }

    std::shared_ptr<vnt::sim::SimBoard> board_;
};

TEST_F(TransmitterStudioTest, TheWindowAttachesPollsStrobesAndWritesTheChip)
{
    vnt_dlg_data_t* r = Listed(1);
    ASSERT_NE(r, nullptr);
    QWidget* window = Start(r);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("0x0001 - QX7372 - Vantrel\u00AE Studio"));
    // Attached in board mode 1 (vendor request 0xC5, the mode in its index).
    EXPECT_EQ(board_->Mode(), 1u);
    bool modeRequest = false;
    for (const auto& q : board_->Requests())
        modeRequest = modeRequest || (q.request == 0xC5 && q.index == 1);
    EXPECT_TRUE(modeRequest);

    ASSERT_TRUE(PolledState(window, QStringLiteral("( 1) IDLE / IDLE")));
    // MARCSTATE, OBW and Lock; no receiver rows.
    for (QLabel* l : window->findChildren<QLabel*>())
        EXPECT_FALSE(l->isVisible() && (l->text().startsWith(QStringLiteral("RSSI")) ||
                                        l->text().startsWith(QStringLiteral("Frequency offset"))))
            << l->text().toStdString();

    CRegisterViewPage* view = ShowRegisterView(window);
    ASSERT_NE(view, nullptr);
    QPushButton* stx = Button(window, QStringLiteral("S&TX"));
    QPushButton* sidle = Button(window, QStringLiteral("S&IDLE"));
    ASSERT_TRUE(stx && sidle);
    QPushButton* readRx = Button(window, QStringLiteral("Read RX FIFO"));
    EXPECT_TRUE(readRx == nullptr || !readRx->isVisible());
    stx->click();
    QLabel* marc = MarcState(window);
    ASSERT_TRUE(Pump([&] {
        clock_->Advance(100);
        return !marc->text().endsWith(QStringLiteral("IDLE / IDLE"));
    }));
    sidle->click();
    ASSERT_TRUE(PolledState(window, QStringLiteral("( 1) IDLE / IDLE")));

    CRegisterRow* bar = view->Bar(0);
    ASSERT_TRUE(Pump([&] { return bar->WriteButton()->isEnabled(); }));
    bar->ValueEdit()->setText(QStringLiteral("1D"));
    bar->WriteButton()->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(Radio(board_).Register(static_cast<std::uint8_t>(bar->GetSelectedHeader()->hi)), 0x1D);
    EXPECT_EQ(script_->Messages(), QStringList());

    window->close();
    ASSERT_TRUE(Pump([&] { return r->state.load() == VNT_STATE_CLOSED && !r->pDialog; }));
}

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

    ASSERT_NE(ShowRegisterView(window), nullptr);
    script_->AnswerFile(first);
    save->trigger();
    QFile a(first);
    ASSERT_TRUE(a.open(QIODevice::ReadOnly));
    const QByteArray saved = a.readAll();
    EXPECT_EQ(saved.size(), 34624);

    // Changed, then opened again: the file's settings come back and save as they were.
    never->trigger();
    ASSERT_TRUE(never->isChecked());
    script_->AnswerFile(first);
    open->trigger();
    EXPECT_FALSE(never->isChecked());
    script_->AnswerFile(second);
    save->trigger();
    QFile b(second);
    ASSERT_TRUE(b.open(QIODevice::ReadOnly));
    const QByteArray again = b.readAll();
    ASSERT_EQ(again.size(), saved.size());
    for (qsizetype i = 0; i < saved.size(); ++i)
        ASSERT_EQ(again[i], saved[i]) << "offset " << i;
    EXPECT_EQ(script_->Messages(), QStringList());

    window->close();
    ASSERT_TRUE(Pump([&] { return r->state.load() == VNT_STATE_CLOSED && !r->pDialog; }));
}

TEST_F(TransmitterStudioTest, ABoardThatDoesNotAnswerTheFirstReadIsReportedAndTheWindowCloses)
{
    vnt_dlg_data_t* r = Listed(1);
    ASSERT_NE(r, nullptr);
    board_->AddFault({vnt::sim::FaultWhere::Control, 0xCB, 0, -1, vnt::sim::FaultAction::Error});
    Page()->List04()->SetCurSel(Page()->RowOfRecord(r));
    Page()->OnStart();
    ASSERT_TRUE(Pump([&] {
        clock_->Advance(100);
        return !script_->Messages().isEmpty();
    }));
    EXPECT_EQ(script_->Messages().front(),
              QStringLiteral("Problem with communication between PC and Vantrel04EB!\nRestart Vantrel04EB!.\nSee user "
                             "manual for detailed description."));
    ASSERT_TRUE(Pump([&] { return r->state.load() != VNT_STATE_OPEN && r->pDialog == nullptr; }));
}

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
    QFile s(state);
    ASSERT_TRUE(s.open(QIODevice::ReadOnly));
    const QByteArray words = s.readAll();
    ASSERT_EQ(words.size(), 256);
    EXPECT_EQ(static_cast<std::uint8_t>(words[4]), 0x2E);
    EXPECT_EQ(words.mid(5, 3), QByteArray(3, '\0'));

    // The register text of the defaults: the header, IOCFG1, and register 0x02's three names.
    const QString text = dir.filePath(QStringLiteral("r.txt"));
    script_->AnswerFile(text);
    exportRegisters->trigger();
    QFile t(text);
    ASSERT_TRUE(t.open(QIODevice::ReadOnly));
    const QString lines = QString::fromLatin1(t.readAll());
    EXPECT_TRUE(lines.startsWith(QStringLiteral("\r\n:Reg:Data\tName (x = non-default)\r\n:01:2E\t\tIOCFG1")))
        << lines.left(80).toStdString();
    for (const char* name : {":02:3F\t\tIOCFG0D", ":02:3F\t\tIOCFG0A1", ":02:3F\t\tIOCFG0A2"})
        EXPECT_TRUE(lines.contains(QString::fromLatin1(name))) << name;
    EXPECT_EQ(script_->Messages(), QStringList());

    window->close();
    ASSERT_TRUE(Pump([&] { return r->state.load() == VNT_STATE_CLOSED && !r->pDialog; }));
}

} // namespace
