// The QX9345 normal view in the studio on a simulated QX9345: the adapter check with the
// programming dialog driven headless, the register writes through the adapter, power down, the
// bit-error-rate readout on the manual clock and the register source file.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTimer>

#include "oldstudio/views/qx9345view.h"
#include "pport/programdialog.h"
#include "sim/pport/simadapterimage.h"
#include "sim/pport/simolderchips.h"
#include "tests/oldstudio/studiotest.h"

namespace {

using Writes = std::vector<std::pair<std::uint32_t, std::uint32_t>>;

class QX9345ViewTest : public StudioTest {
protected:
    void StartWith(bool image)
    {
        chip = lpt1->AttachQx9345();
        adapter = lpt1->Attach(std::make_unique<vnt::sim::SimQx9345Adapter>(lpt1->Time()));
        adapter->SetChip(chip);
        if (image) {
            const auto bytes = vnt::sim::SimAdapterImage();
            std::copy(bytes.begin(), bytes.end(), chip->flash.begin());
        }
        Start(kQX9345);
        ASSERT_NE(View(), nullptr);
    }
    CConfigViewQX9345* View() const { return dynamic_cast<CConfigViewQX9345*>(frame()->GetActiveView()); }
    Writes Written() const
    {
        Writes w;
        for (const auto& f : adapter->Frames())
            if (f.kind == vnt::sim::SimFrame::Write)
                w.emplace_back(f.address, f.value);
        return w;
    }
    // The next programming dialog: "Do It" (or not), then Exit once its run has ended.
    void DriveDialog(bool run)
    {
        dialogs = 0;
        auto poll = std::make_shared<std::function<void()>>();
        *poll = [this, run, poll] {
            auto* dlg = dynamic_cast<CFlashProgrammerDlg*>(QApplication::activeModalWidget());
            if (!dlg) {
                QTimer::singleShot(5, *poll);
                return;
            }
            ++dialogs;
            EXPECT_FALSE(dlg->hexFile->isEnabled());
            EXPECT_TRUE(dlg->clock->isEnabled());
            if (run) {
                dlg->OnOK();
                while (dlg->busy())
                    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            }
            dlg->OnCancel();
        };
        QTimer::singleShot(0, *poll);
    }
    std::size_t Count(const QString& text) const
    {
        const QStringList m = script.Messages();
        return static_cast<std::size_t>(m.count(text));
    }

    vnt::sim::SimQx9345* chip = nullptr;
    vnt::sim::SimQx9345Adapter* adapter = nullptr;
    int dialogs = 0;
};

Writes Expected(const CRegister& image, bool powerDown)
{
    const auto list = QX9345Writes(powerDown ? 2 : 0, ImageQX9345(image));
    Writes w;
    for (const auto& [sfr, v] : list)
        w.emplace_back(sfr, v);
    return w;
}

} // namespace

TEST_F(QX9345ViewTest, EmptyFlashIsProgrammedThenTheRegistersFollow)
{
    StartWith(false);
    DriveDialog(true);
    Command(ID_UPDATE_DEVICE);
    EXPECT_EQ(dialogs, 1);
    EXPECT_TRUE(vnt::sim::HoldsSimAdapter(chip->flash));
    const Writes want = Expected(*doc()->m_pRegister, false);
    ASSERT_EQ(want.size(), 32u);
    EXPECT_EQ(Written(), want);
    EXPECT_FALSE(app->adapterCheckDue);
    // The next update writes at once: no session with the chip.
    const int resets = chip->resets;
    adapter->ClearFrames();
    Command(ID_UPDATE_DEVICE);
    EXPECT_EQ(chip->resets, resets);
    EXPECT_EQ(Written(), want);
}

TEST_F(QX9345ViewTest, CancelledDialogWritesNothingAndTheCheckStaysDue)
{
    StartWith(false);
    DriveDialog(false);
    Command(ID_UPDATE_DEVICE);
    EXPECT_EQ(dialogs, 1);
    EXPECT_TRUE(Written().empty());
    EXPECT_TRUE(app->adapterCheckDue);
    DriveDialog(true);
    Command(ID_UPDATE_DEVICE);
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(Written().size(), 32u);
}

TEST_F(QX9345ViewTest, BarePortWritesNothing)
{
    Start(kQX9345);
    Command(ID_UPDATE_DEVICE);
    EXPECT_EQ(Count(QStringLiteral("Unable to find a QX9345 device to communicate with!")), 1u);
    EXPECT_TRUE(app->adapterCheckDue);
}

TEST_F(QX9345ViewTest, PowerDownKeepsRfMainAndRemindsOfTheReset)
{
    StartWith(true);
    auto* mode = View()->findChild<QComboBox*>(QStringLiteral("1020"));
    mode->setCurrentIndex(2);
    Command(ID_RECALCULATE);
    Command(ID_UPDATE_DEVICE);
    EXPECT_EQ(Count(QStringLiteral("Please have in mind that you have to HW Reset\nQX9345 in order to wake it up "
                                   "from PD.")),
              1u);
    const Writes w = Written();
    ASSERT_EQ(w.size(), 31u);
    EXPECT_EQ(w, Expected(*doc()->m_pRegister, true));
    EXPECT_EQ(adapter->sfr[0xC8], 0x30);
    EXPECT_EQ(adapter->sfr[0xB7], doc()->m_pRegister->GetRegA(0));
}

TEST_F(QX9345ViewTest, BerEstimatorReadout)
{
    StartWith(true);
    auto* v = View();
    v->findChild<QComboBox*>(QStringLiteral("1199"))->setCurrentIndex(1);
    auto* enable = v->findChild<QCheckBox*>(QStringLiteral("1210"));
    enable->click();
    ASSERT_TRUE(WaitFor([] { return !PortJobRunning(); }));
    EXPECT_EQ(adapter->sfr[0xB4], 0x14);
    auto* ber = v->findChild<QLineEdit*>(QStringLiteral("1191"));
    auto* bits = v->findChild<QLineEdit*>(QStringLiteral("1196"));
    adapter->errorCount = 8;
    clock.Advance(500);
    EXPECT_EQ(ber->text(), QStringLiteral(" 2.00"));
    EXPECT_EQ(bits->text(), QStringLiteral("    8"));
    EXPECT_FALSE(doc()->IsCalculated());
    adapter->errorCount = 0x8000;
    clock.Advance(500);
    EXPECT_EQ(ber->text(), QStringLiteral("no signal"));
    EXPECT_TRUE(bits->text().isEmpty());
    // A signal type is written at once.
    auto* sig = v->findChild<QComboBox*>(QStringLiteral("1203"));
    sig->setCurrentIndex(2);
    Q_EMIT sig->activated(2);
    ASSERT_TRUE(WaitFor([] { return !PortJobRunning(); }));
    EXPECT_EQ(adapter->sfr[0xB4], 0x16);
    // In TX both fields stay empty.
    v->findChild<QComboBox*>(QStringLiteral("1020"))->setCurrentIndex(1);
    Command(ID_RECALCULATE);
    adapter->errorCount = 8;
    clock.Advance(500);
    EXPECT_TRUE(ber->text().isEmpty());
    EXPECT_TRUE(bits->text().isEmpty());
    // Off: the fields empty and the estimator off in the chip.
    v->findChild<QComboBox*>(QStringLiteral("1020"))->setCurrentIndex(0);
    Command(ID_RECALCULATE);
    enable->click();
    ASSERT_TRUE(WaitFor([] { return !PortJobRunning(); }));
    EXPECT_EQ(adapter->sfr[0xB4], 0x06);
    clock.Advance(500);
    EXPECT_TRUE(ber->text().isEmpty());
}

TEST_F(QX9345ViewTest, LockDisplayFollowsTheChip)
{
    StartWith(true);
    View()->findChild<QComboBox*>(QStringLiteral("1201"))->setCurrentIndex(1);
    Command(ID_RECALCULATE);
    adapter->locked = true;
    clock.Advance(500);
    EXPECT_EQ(LockText(), QStringLiteral("In Lock"));
    adapter->locked = false;
    clock.Advance(500);
    EXPECT_EQ(LockText(), QStringLiteral("Not Locked"));
}
