#pragma once
// A chip family's files checked from outside, as a user's files show them: the figures come from
// the family's own description (sizes, offsets, extensions, which word holds which register),
// never from its declaration. The window is driven through its File menu with the test's dialog
// script; the simulated chip is reached through the two functions a test hands over.
#include <QAction>
#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QString>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "platform/userdialogs.h"
#include "tests/support/windowjobs.h"

namespace vnt::test {

// Word `word` of the state file holds register `address`. `set`: the test gives the register a
// distinctive value on the simulated chip (not for one whose value acts on the chip, such as a
// reset bit); `loads`: a write from a loaded state file keeps its value (not a read-only status
// register).
struct StateRegisterFigure {
    std::size_t word;
    std::uint32_t address;
    bool set = true;
    bool loads = true;
};

struct FamilyFileFigures {
    QString chip;            // the chip's name in menus and filters ("QX7318")
    QString configExtension; // "vnts7318"
    QString stateExtension;  // "stat7318"
    // What the state save dialog's filter calls the files; the load dialog says "setup files".
    QString stateSaveKind = QStringLiteral("setup files");
    std::size_t configSize = 0;
    // Where the Notes text starts.
    std::size_t notesOffset = 0;
    // Words the defaults put at these offsets (one per further record where the description gives
    // one, so each record's place shows).
    std::vector<std::pair<std::size_t, std::uint32_t>> configWords;
    std::size_t stateWords = 0;
    int stateWordBytes = 4;
    // Which word holds which register: the first and last register, a register of a second range.
    std::vector<StateRegisterFigure> stateRegisters;
    // Registers the state file must not hold (beyond its range); each keeps its value on loading.
    std::vector<std::uint32_t> unstoredRegisters;
    std::uint32_t valueMask = 0xFF;
};

struct SimChipAccess {
    std::function<void(std::uint32_t address, std::uint32_t value)> set;
    std::function<std::uint32_t(std::uint32_t address)> get;
};

inline std::string ReadWholeFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline std::uint32_t LittleEndianAt(const std::string& data, std::size_t at, int bytes)
{
    std::uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = v << 8 | static_cast<std::uint8_t>(data.at(at + static_cast<std::size_t>(i)));
    return v;
}

// Runs the File menu item `item` with the dialog answering `path`; false when the window has no
// such item.
inline bool RunFileItem(QWidget* window, ui::Script& script, const QString& item, const std::filesystem::path& path,
                        const std::function<void()>& settle)
{
    for (QAction* a : window->findChildren<QAction*>()) {
        if (a->text() == item) {
            script.AnswerFile(QString::fromStdString(path.string()));
            a->trigger();
            // The state commands reach the chip on the window's job.
            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
            while (!WindowJobsIdle() && std::chrono::steady_clock::now() < end)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            if (settle)
                settle();
            return true;
        }
    }
    return false;
}

// The configuration file's size, extension and record places, then the state file's size,
// extension and words against a chip holding distinctive values, and its loading back.
inline void CheckFamilyFiles(QWidget* window, ui::Script& script, const FamilyFileFigures& f, const SimChipAccess& chip,
                             const std::filesystem::path& dir, const std::function<void()>& settle = {})
{
    const QString product = QStringLiteral("Vantrel\u00AE Studio ");
    SCOPED_TRACE(f.chip.toStdString());

    // --- configuration ---
    auto* notes = window->findChild<QWidget*>(QStringLiteral("CNotesPage"));
    ASSERT_NE(notes, nullptr);
    auto* notesEdit = notes->findChild<QPlainTextEdit*>();
    ASSERT_NE(notesEdit, nullptr);
    notesEdit->setPlainText(QStringLiteral("bench 7"));
    script.Clear();
    ASSERT_TRUE(RunFileItem(window, script, QStringLiteral("Save configuration..."), dir / "a.cfg", settle));
    ASSERT_FALSE(script.shown().empty());
    EXPECT_EQ(script.shown().back().caption,
              product + QStringLiteral("configuration for %1 (*.%2);;All files (*)").arg(f.chip, f.configExtension));
    const std::string config = ReadWholeFile(dir / "a.cfg");
    ASSERT_EQ(config.size(), f.configSize);
    EXPECT_EQ(config.substr(f.notesOffset, 8), std::string("bench 7\0", 8));
    for (const auto& [offset, word] : f.configWords)
        EXPECT_EQ(LittleEndianAt(config, offset, 4), word) << "configuration offset " << offset;

    // --- state ---
    // Each register gets a value unlike its own and its neighbours', so that a word one off
    // cannot hold the expected value.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> values; // address, value
    std::uint32_t seed = 0x5A;
    auto distinct = [&](std::uint32_t address) {
        for (;;) {
            seed = (seed * 73 + 41) & f.valueMask;
            if (seed != 0 && seed != chip.get(address) && seed != chip.get(address - 1) &&
                seed != chip.get(address + 1))
                return seed;
        }
    };
    for (const StateRegisterFigure& r : f.stateRegisters) {
        if (r.set)
            chip.set(r.address, distinct(r.address));
        // A status register may keep the chip's own value: that value is the one to find.
        const std::uint32_t v = chip.get(r.address);
        EXPECT_NE(v, chip.get(r.address - 1)) << "register 0x" << std::hex << r.address << " is not distinctive";
        EXPECT_NE(v, chip.get(r.address + 1)) << "register 0x" << std::hex << r.address << " is not distinctive";
        values.emplace_back(r.address, v);
    }
    for (std::uint32_t address : f.unstoredRegisters) {
        const std::uint32_t v = distinct(address);
        chip.set(address, v);
        values.emplace_back(address, v);
    }
    script.Clear();
    ASSERT_TRUE(RunFileItem(window, script, QStringLiteral("Save %1 state...").arg(f.chip), dir / "a.stat", settle));
    ASSERT_FALSE(script.shown().empty());
    EXPECT_EQ(script.shown().back().caption,
              product +
                  QStringLiteral("%1 for %2 (*.%3);;All files (*)").arg(f.stateSaveKind, f.chip, f.stateExtension));
    const std::string state = ReadWholeFile(dir / "a.stat");
    ASSERT_EQ(state.size(), f.stateWords * static_cast<std::size_t>(f.stateWordBytes));
    for (std::size_t i = 0; i < f.stateRegisters.size(); ++i) {
        const StateRegisterFigure& r = f.stateRegisters[i];
        EXPECT_EQ(LittleEndianAt(state, r.word * static_cast<std::size_t>(f.stateWordBytes), f.stateWordBytes),
                  values[i].second)
            << "state word " << r.word << " (register 0x" << std::hex << r.address << ")";
    }

    // Loading puts every stored value back at its register and leaves the others alone.
    for (std::size_t i = 0; i < values.size(); ++i)
        if (i >= f.stateRegisters.size() || f.stateRegisters[i].loads)
            chip.set(values[i].first, values[i].second ^ 0x11);
    script.Clear();
    ASSERT_TRUE(RunFileItem(window, script, QStringLiteral("Load %1 state...").arg(f.chip), dir / "a.stat", settle));
    ASSERT_FALSE(script.shown().empty());
    EXPECT_EQ(script.shown().back().caption,
              product + QStringLiteral("setup files for %1 (*.%2);;All files (*)").arg(f.chip, f.stateExtension));
    for (std::size_t i = 0; i < values.size(); ++i) {
        const auto [address, v] = values[i];
        if (i < f.stateRegisters.size() && !f.stateRegisters[i].loads)
            continue;
        const bool stored = i < f.stateRegisters.size();
        EXPECT_EQ(chip.get(address), stored ? v : v ^ 0x11) << "register 0x" << std::hex << address;
    }
}

} // namespace vnt::test
