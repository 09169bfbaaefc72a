#pragma once
// The transmitter plug-in through the device manager, on the boards the simulated kit
// "7302/7372#1,7302/8255#2,7302/8257#3,7302#4" gives: Vantrel04EBs with a QX7372, a QX8255, a
// QX8257 and a reference QX7302. The plug-in's widgets are reached by their object names and
// texts, as the module's classes are not linked into the test.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "tests/e2e/studiofixture.h"

namespace vnt::test {

class TransmitterStudioTest : public StudioTest {
protected:
    void SetUp() override
    {
        StudioTest::SetUp();
        MakeDialog()->show();
        board_ = AddBoard(0x7302, 0x7372, 1, 0x0400, 1);
        qx8255_ = AddBoard(0x7302, 0x8255, 2, 0x0400, 1);
        qx8257_ = AddBoard(0x7302, 0x8257, 3, 0x0400, 1);
        qx7302_ = AddBoard(0x7302, 0x7302, 4, 0x0400, 1);
    }
    template <class T>
    static T* Named(QWidget* window, const char* name)
    {
        return window->findChild<T*>(QString::fromLatin1(name));
    }
    static bool SpiReadSince(const std::shared_ptr<vnt::sim::SimBoard>& board, std::size_t from)
    {
        const auto log = board->Requests();
        for (std::size_t i = from; i < log.size(); ++i)
            if (log[i].request == 0xCB)
                return true;
        return false;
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

    // The SPI bytes the board was asked to send since the log position: register writes (address,
    // value), strobes (one byte) and bursts.
    static std::vector<std::vector<std::uint8_t>> SpiWritesSince(const std::shared_ptr<vnt::sim::SimBoard>& board,
                                                                 std::size_t from)
    {
        std::vector<std::vector<std::uint8_t>> out;
        const auto log = board->Requests();
        for (std::size_t i = from; i < log.size(); ++i)
            if (log[i].request == 0xCA && log[i].dir == vnt::usb::Direction::Out)
                out.push_back(log[i].data);
        return out;
    }

    // The window's configuration as saved, and a configuration opened from the bytes given.
    QByteArray SaveConfiguration(QWidget* window)
    {
        const QString path = dir_.filePath(QStringLiteral("saved.vnts"));
        script_->AnswerFile(path);
        Command(window, QStringLiteral("Save configuration..."))->trigger();
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void OpenConfiguration(QWidget* window, const QByteArray& bytes)
    {
        const QString path = dir_.filePath(QStringLiteral("opened.vnts"));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        script_->AnswerFile(path);
        Command(window, QStringLiteral("Open configuration..."))->trigger();
    }
    // A field of the Normal View record inside a configuration (the record starts at offset 8).
    template <class T>
    static void Patch(QByteArray& config, int offset, T value)
    {
        std::memcpy(config.data() + 8 + offset, &value, sizeof value);
    }

    std::shared_ptr<vnt::sim::SimBoard> board_, qx8255_, qx8257_, qx7302_;
    QTemporaryDir dir_;
};

} // namespace vnt::test
