// "Export QX7372 code..." in the transmitters' windows: the code export library's dialog, driven
// while it is open, receives 34 registers (29 without a test selected) with the compatibility
// placeholders, the summary and the chip type; a board window writes the chip first.
#include <QTimer>

#include "codeexport/codeexport.h"
#include "tests/plugins/transmitter/studio/txstudiofixture.h"
#include "tests/support/windowjobs.h"

namespace {

using vnt::test::TransmitterStudioTest;

struct Seen {
    bool opened = false;
    std::vector<CodeExportRegister> registers;
    std::string chipType;
};

class TxCodeExportTest : public TransmitterStudioTest {
protected:
    Seen Export(QWidget* window)
    {
        Seen seen;
        QTimer drive;
        QObject::connect(&drive, &QTimer::timeout, [&seen] {
            CCodeExportDlg* d = GetCodeExportDlg();
            if (d == nullptr || seen.opened)
                return;
            seen.opened = d->isVisible();
            seen.registers = d->Registers();
            seen.chipType = d->ChipType();
            d->findChild<QPushButton*>(QStringLiteral("close"))->click();
        });
        drive.start(0);
        Command(window, QStringLiteral("Export QX7372 code..."))->trigger();
        // With a chip the dialog opens once the window's job has written and read the chip.
        EXPECT_TRUE(Pump([] { return vnt::test::WindowJobsIdle(); }));
        return seen;
    }
    static const CodeExportRegister* Find(const Seen& s, std::uint32_t address)
    {
        for (const CodeExportRegister& r : s.registers)
            if (r.address == address)
                return &r;
        return nullptr;
    }
    QWidget* Calculation(vnt_dlg_data_t*& r)
    {
        const int row = FindRow(Page()->List04(), QStringLiteral("Calculation Window - QX7372"));
        EXPECT_GE(row, 0);
        r = Page()->RecordOfRow(Page()->List04(), row);
        return r != nullptr ? Start(r) : nullptr;
    }
};

TEST_F(TxCodeExportTest, CalculationWindowExportsTheComputedValues)
{
    vnt_dlg_data_t* r = nullptr;
    QWidget* window = Calculation(r);
    ASSERT_NE(window, nullptr);
    const Seen seen = Export(window);
    ASSERT_TRUE(seen.opened);
    EXPECT_EQ(seen.chipType, "7372");
    ASSERT_EQ(seen.registers.size(), 34u);
    EXPECT_EQ(seen.registers[0].name, "FSCTRL1");
    EXPECT_EQ(seen.registers[0].value, 0u);
    EXPECT_EQ(seen.registers[0].description, "Only for compatibility with QXxx0x.");
    EXPECT_EQ(seen.registers[1].name, "FSCTRL0");
    EXPECT_EQ(seen.registers[1].value, 0u);
    EXPECT_EQ(Find(seen, 0x0D)->value, 0x5Du);
    EXPECT_EQ(Find(seen, 0x21)->description, "Only for compatibility with QXxx0x");
    EXPECT_EQ(Find(seen, 0x02)->name, "IOCFG0D");
    EXPECT_EQ(Find(seen, 0x02)->value, 0x06u); // the packet TX test's GDO0
    EXPECT_EQ(seen.registers.back().name, "PKTLEN");
    EXPECT_EQ(script_->Beeps(), 0);

    // No test selected: the Normal View's 29 registers only.
    QByteArray config = SaveConfiguration(window);
    Patch(config, 80, std::int32_t{-1});
    OpenConfiguration(window, config);
    EXPECT_EQ(Export(window).registers.size(), 29u);

    // Settings the check refuses: nothing is handed over, a beep.
    Patch(config, 8, 5.0); // a crystal of 5 MHz
    OpenConfiguration(window, config);
    EXPECT_FALSE(Export(window).opened);
    EXPECT_EQ(GetCodeExportDlg(), nullptr);
    EXPECT_EQ(script_->Beeps(), 1);
    window->close();
    ASSERT_TRUE(Pump([&] { return r->pDialog == nullptr; }));
}

TEST_F(TxCodeExportTest, BoardWindowWritesTheRegisterViewFirst)
{
    vnt_dlg_data_t* r = Listed(1);
    ASSERT_NE(r, nullptr);
    QWidget* window = Start(r);
    ASSERT_NE(window, nullptr);
    ASSERT_NE(ShowRegisterView(window), nullptr);
    const std::size_t from = board_->Requests().size();
    const Seen seen = Export(window);
    ASSERT_TRUE(seen.opened);
    ASSERT_EQ(seen.registers.size(), 34u);
    // The first SPI write is the burst of registers 0x01..0x3A from the Register View.
    const auto spi = SpiWritesSince(board_, from);
    ASSERT_FALSE(spi.empty());
    EXPECT_EQ(spi.front().size(), 1u + 0x3A);
    EXPECT_EQ(spi.front()[0], 0x41); // register 0x01 with the burst bit
    EXPECT_EQ(Find(seen, 0x0D)->value, Radio(board_).Register(0x0D));
    window->close();
    ASSERT_TRUE(Pump([&] { return r->state.load() == VNT_STATE_CLOSED && !r->pDialog; }));
}

} // namespace
