// The transmitter windows against the figures of their description: configuration and state files
// (sizes, record places, extensions, the word of each register) on a QX7372 and a QX8257 whose
// registers hold distinctive values.
#include <gtest/gtest.h>

#include "tests/plugins/transmitter/studio/txstudiofixture.h"
#include "tests/support/familyfiles.h"

namespace vnt::test {
namespace {

TEST_F(TransmitterStudioTest, FilesFollowTheFamilysFigures)
{
    struct Case {
        std::uint32_t device;
        std::shared_ptr<vnt::sim::SimBoard> board;
        const char* id;
    };
    for (const Case& c : {Case{1, board_, "7372"}, Case{3, qx8257_, "8257"}}) {
        vnt_dlg_data_t* r = Listed(c.device);
        ASSERT_NE(r, nullptr);
        QWidget* window = Start(r);
        ASSERT_NE(window, nullptr);
        const QString id = QString::fromLatin1(c.id);
        FamilyFileFigures f;
        f.chip = QStringLiteral("QX") + id;
        f.configExtension = QStringLiteral("vnts") + id;
        f.stateExtension = QStringLiteral("stat") + id;
        f.configSize = 34624;
        f.notesOffset = 1856;
        f.configWords = {{4, 100},  // polling interval
                         {8, 10},   // Normal View: crystal accuracy
                         {112, 1},  // simple TX: data format index + 1
                         {124, 2},  // packet TX: preamble index
                         {128, 1}}; // packet TX: sync word index
        f.stateWords = 64;
        // Register r in word r - 1; the status registers up to 0x3A are held too: TXBYTES counts
        // five bytes in the TX FIFO.
        f.stateRegisters = {{0, 0x01}, {1, 0x02}, {0x12, 0x13}, {0x39, 0x3A, false, false}};
        const auto radio = c.board;
        const std::uint8_t five[5] = {1, 2, 3, 4, 5};
        Radio(radio).WriteTxFifo(five, sizeof five);
        CheckFamilyFiles(window, *script_, f,
                         {[radio](std::uint32_t a, std::uint32_t v) {
                              Radio(radio).SetRegister(static_cast<std::uint8_t>(a), static_cast<std::uint8_t>(v));
                          },
                          [radio](std::uint32_t a) { return Radio(radio).Register(static_cast<std::uint8_t>(a)); }},
                         dir_.path().toStdString());
        window->close();
        ASSERT_TRUE(Pump([&] { return r->state.load() == VNT_STATE_CLOSED && !r->pDialog; }));
    }
}

} // namespace
} // namespace vnt::test
