// The settings check and components side panels of the Normal View.
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

#include "framework/controls/colorcombobox.h"
#include "framework/controls/coloredit.h"
#include "framework/controls/tabctrlex.h"
#include "platform/userdialogs.h"
#include "plugins/subghz/ui/normalview/componentspanel.h"
#include "plugins/subghz/ui/normalview/settingscheckpanel.h"
#include "tests/plugins/subghz/normalview/fakes.h"
#include "tests/support/testenv.h"

namespace {

using vnt::test::Retype;
using namespace vnt::normalview;

// Puts settings into a page, by typing or through Load, and checks how the side panels answer. The
// verdict of the settings check is read from several places that have to agree: its text, the
// colours of the fields concerned, the beeps and the page's registerList, which is null while a
// setting is rejected. A note, unlike an error, colours fields but leaves the list in place. The
// last test covers the components panel, which shows one picture per chip and supplies no
// registers.
struct Window : vnt::test::NormalViewWindow {
    using NormalViewWindow::NormalViewWindow;
    QString Text() const { return page->SettingsCheck()->GetText(); }
};

// The frequency is kept as text because it is typed into the field. The range is read only for
// rejected cases, so accepted ones leave it null.
struct BandCase {
    std::uint32_t chip;
    const char* rf;
    bool accepted;
    const char* range; // a line of the message when rejected
};

TEST(SettingsCheckPanel, RfFrequencyBandLimitsPerChip)
{
    // Several cases sit right at a limit: on 0x8217, 389.5 is accepted and 389.4 is not, so the
    // limit itself belongs to the band. On 0x8214, 390 passes because its middle band starts at
    // 387, while that of 0x8203 starts at 400.
    const BandCase cases[] = {
        {0x8203, "350", false, "300.0 - 348.0 MHz\r\n400.0 - 464.0 MHz\r\n800.0 - 928.0 MHz\r\n\r\n"},
        {0x8203, "433", true, nullptr},
        {0x8214, "390", true, nullptr},
        {0x8214, "780", true, nullptr},
        {0x8214, "386", false, "387.0 - 464.0 MHz"},
        {0x8217, "389.4", false, "389.5 - 464.0 MHz"},
        {0x8217, "389.5", true, nullptr},
        {0x8209, "470", true, nullptr},
        {0x8209, "469.8", false, "470.0 - 510.0 MHz\r\n950.0 - 960.0 MHz\r\n\r\n"},
        {0x7302, "2483.6", false, "Min = 2400.0 MHz, Max = 2483.5 MHz"},
    };
    for (const BandCase& c : cases) {
        SCOPED_TRACE(std::string(c.rf) + " on " + std::to_string(c.chip));
        Window w(c.chip);
        // Created after the window, so beeps during construction are not counted.
        vnt::ui::Script script;
        Retype(w.page->RfFrequencyEdit(), QString::fromLatin1(c.rf));
        // Called by hand after typing. Over both steps a rejected value may beep once in total and
        // an accepted one not at all.
        w.page->UpdateDisplay();
        CColorEdit* rf = w.page->RfFrequencyEdit();
        if (c.accepted) {
            EXPECT_TRUE(w.Text().startsWith(QStringLiteral("PA value = 0x"))) << w.Text().toStdString();
            EXPECT_EQ(rf->GetBkColor(), kNormalBk);
            EXPECT_EQ(w.page->registerList, w.page->GetRegisterBlock());
            EXPECT_EQ(script.Beeps(), 0);
        } else {
            EXPECT_TRUE(
                w.Text().startsWith(QStringLiteral("WARNING:\r\n\r\nThe selected RF frequency is not supported")));
            EXPECT_TRUE(w.Text().contains(QString::fromLatin1(c.range))) << w.Text().toStdString();
            EXPECT_EQ(rf->GetBkColor(), vnt::RGB(160, 0, 0));
            EXPECT_EQ(rf->GetTextColor(), vnt::RGB(255, 255, 255));
            EXPECT_EQ(w.page->SettingsCheck()->Edit()->GetBkColor(), kErrorBk);
            // A rejected frequency withdraws the list. The block still exists, but the page no
            // longer offers it.
            EXPECT_EQ(w.page->registerList, nullptr);
            EXPECT_EQ(script.Beeps(), 1);
        }
    }
}

TEST(SettingsCheckPanel, ErrorsCollectUnderOneWarningAndClearWhenMended)
{
    Window w(0x8203);
    w.Load([](CNormalViewSettings& s) {
        // Channel -1 lies below 350 MHz; a 40 MHz crystal allows filters wider than 900 kHz.
        s.rfFrequency = 350.0;
        s.dataRate = 600.0;
        s.xtalFrequency = 40.0;
        s.rxFilterBandwidth = 1000.0;
        s.channelNumber = -1;
    });
    const QString t = w.Text();
    // Six messages are expected, but they share one heading, so the word may occur only once.
    EXPECT_EQ(t.count(QStringLiteral("WARNING:")), 1);
    const char* order[] = {"RF frequency is not supported",
                           "datarate is not supported",
                           "kBAud",
                           "xtal frequency is not supported",
                           "RX channel bandwidth is not supported",
                           "channel number is not supported:\r\nMin = 0, Max = 255"};
    ASSERT_TRUE(t.startsWith(QStringLiteral("WARNING:\r\n\r\n")));
    // Each search begins where the last message was found, which checks the order as well as the
    // presence. A missing message gives -1, and that is never greater than at - 1 while at is 0 or
    // more.
    qsizetype at = 0;
    for (const char* m : order) {
        const qsizetype found = t.indexOf(QString::fromLatin1(m), at);
        EXPECT_GT(found, at - 1) << m;
        at = found;
    }
    for (CColorEdit* e : {w.page->DataRateEdit(), w.page->RxFilterBandwidthEdit(), w.page->ChannelNumberEdit()})
        EXPECT_EQ(e->GetBkColor(), kErrorBk);
    EXPECT_EQ(w.page->XtalList()->GetShownBkColor(), kErrorBk);
    EXPECT_EQ(w.page->XtalList()->GetShownTextColor(), kErrorText);

    // Mends all the rejected values in one load. Colours and the register list have to recover as
    // well as the text, or a field would stay marked after its cause has gone.
    w.Load([](CNormalViewSettings& s) {
        s.rfFrequency = 868.0;
        s.dataRate = 38.4;
        s.xtalFrequency = 26.0;
        s.rxFilterBandwidth = 100.0;
        s.channelNumber = 0;
    });
    EXPECT_FALSE(w.Text().contains(QStringLiteral("WARNING")));
    EXPECT_EQ(w.page->DataRateEdit()->GetBkColor(), kNormalBk);
    EXPECT_EQ(w.page->XtalList()->GetShownBkColor(), kNormalBk);
    EXPECT_NE(w.page->registerList, nullptr);
}

TEST(SettingsCheckPanel, FastRatesGetANoteExceptWithMsk)
{
    Window w(0x8214);
    // At 300 kBaud with modulation 1 the panel gives a note, not an error: the PA value is still
    // listed and registerList stays set.
    w.Load([](CNormalViewSettings& s) {
        s.dataRate = 300.0;
        s.modulation = 1;
    });
    EXPECT_TRUE(w.Text().startsWith(QStringLiteral("Important note:\r\n")));
    EXPECT_TRUE(w.Text().contains(QStringLiteral("PA value = 0x")));
    EXPECT_EQ(w.page->DataRateEdit()->GetBkColor(), kNoteBk);
    EXPECT_EQ(w.page->ModulationList()->GetShownBkColor(), kNoteBk);
    EXPECT_NE(w.page->registerList, nullptr);

    // The same rate with modulation 7, MSK, brings no note, and the colour left by the load before
    // has to go.
    w.Load([](CNormalViewSettings& s) {
        s.dataRate = 300.0;
        s.modulation = 7;
    });
    EXPECT_FALSE(w.Text().contains(QStringLiteral("Important note")));
    EXPECT_EQ(w.page->DataRateEdit()->GetBkColor(), kNormalBk);
}

TEST(SettingsCheckPanel, ACrystalBeingTypedShowsOnlyItsRange)
{
    Window w(0x8203);
    vnt::ui::Script script;
    QLineEdit* xtal = w.page->XtalList()->lineEdit();
    // Typed into the combo box's own line edit. The "2" may be the start of "26", so the panel
    // shows the allowed range without a warning or a beep, although the record already holds 2.0.
    Retype(xtal, QStringLiteral("2"));
    w.page->UpdateDisplay();
    EXPECT_DOUBLE_EQ(w.page->Entered().xtalFrequency, 2.0);
    EXPECT_EQ(w.Text(), QStringLiteral("Xtal frequency range:\r\nMin = 26.0 MHz, Max = 27.0 MHz\r\n\r\n"));
    EXPECT_EQ(script.Beeps(), 0);
    // Registers of a 2 MHz crystal are not supported ones: the list is withdrawn all the same.
    EXPECT_EQ(w.page->registerList, nullptr);
}

TEST(SettingsCheckPanel, ListingShowsTheBlockAndTheChipsExtraRegister)
{
    for (std::uint32_t chip : {0x7302u, 0x8209u}) {
        Window w(chip);
        const QString t = w.Text();
        // Points into the page's own block, so the listing is compared with the very bytes it was
        // made from.
        const std::uint8_t* v = w.page->GetRegisterBlock();
        EXPECT_TRUE(t.contains(
            QString::asprintf("FREQ2 = 0x%02X\r\n   RF Frequency -> FREQ[23:16]\r\n", v[vnt::rf::reg::FREQ2])));
        EXPECT_TRUE(t.contains(QString::asprintf("TEST0 = 0x%02X\r\n", v[vnt::rf::reg::TEST0])));
        // Comparing two truth values tests both directions: the line has to be there for the one
        // chip and absent for the other.
        EXPECT_EQ(t.contains(QStringLiteral("FIFOTHR")), chip == 0x8209);
        EXPECT_EQ(t.contains(QStringLiteral("Optimization -> Sensitivity")), chip == 0x7302);
    }
}

TEST(ComponentsPanel, ShowsOnlyTheChipsPictureCentred)
{
    // 0x8214 and 0x8217 share picture 6283; the other chips have one each.
    const std::pair<std::uint32_t, int> cases[] = {
        {0x7302, 6281}, {0x8203, 6282}, {0x8214, 6283}, {0x8217, 6283}, {0x8209, 6284}};
    for (const auto& [chip, id] : cases) {
        SCOPED_TRACE(chip);
        Window w(chip);
        CComponentsPanel* panel = w.page->Components();
        w.page->show();
        // 0x8217 has a single side tab, so there is no index 1 to select and its components panel
        // stays hidden.
        if (chip != 0x8217)
            w.page->SideTabs()->setCurrentIndex(1);
        EXPECT_EQ(panel->isVisible(), chip != 0x8217);
        for (int b = 6281; b <= 6284; ++b) {
            // isVisibleTo ignores whether the panel itself is on screen, so the choice of picture
            // can be checked for 0x8217 too.
            EXPECT_EQ(panel->Button(b)->isVisibleTo(panel), b == id);
            // Only the chip's own button has its bitmaps loaded; the other three stay empty as
            // well as hidden.
            EXPECT_EQ(panel->Button(b)->HasBitmaps(), b == id);
        }
        CBitmapButton* own = panel->Button(id);
        if (chip != 0x8217) {
            // Centred to the pixel (odd sizes round down).
            EXPECT_LE((own->geometry().center() - panel->rect().center()).manhattanLength(), 2);
            // Resizing has to centre the picture again. The bound of 2 allows one pixel of
            // rounding in each direction, since manhattanLength adds both.
            w.page->resize(900, 700);
            EXPECT_LE((own->geometry().center() - panel->rect().center()).manhattanLength(), 2);
        }
        // Preparing succeeds with a list of size 0, so code that treats all side panels alike gets
        // a valid answer with nothing to write.
        EXPECT_TRUE(panel->PrepareRegisters());
        EXPECT_EQ(panel->registerListSize, 0u);
        w.page->close();
    }
    Window w(0x8203);
    w.page->SideTabs()->setCurrentIndex(1);
    w.page->show();
    EXPECT_TRUE(w.page->Components()->grab().save(
        QString::fromStdString((vnt::test::OutputDir() / "normal_view_components.png").string())));
    w.page->close();
}

} // namespace
