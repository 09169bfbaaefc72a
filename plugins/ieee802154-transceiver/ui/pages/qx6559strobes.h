#pragma once
// The QX6559's fourteen command strobe buttons, in two rows of seven: the Register View's command
// area and the Memory View both show them. A strobe is a write of 0 to its address with a
// register refresh, on the window job; releasing the mouse over an enabled button names it as the last command.
#include <QPushButton>
#include <QWidget>
#include <array>
#include <cstdint>

class CPluginMainDlg;

namespace vnt::qx6559 {

struct StrobeButton {
    int id;
    const char* caption;
    std::uint8_t address;
    const char* help;
};
extern const std::array<StrobeButton, 14> kStrobeButtons;

class CStrobeButtons {
public:
    CStrobeButtons(CPluginMainDlg* window, QWidget* parent);
    // Two rows of seven, each a seventh of the width, 20 px high, the second 20 px below the first.
    void Layout(int x, int y, int width);
    void SetEnabled(bool enabled);
    QPushButton* Button(int index) const { return buttons_[static_cast<std::size_t>(index)]; }

private:
    std::array<QPushButton*, 14> buttons_{};
};

// The caption without its '&', as the last executed command shows it.
QString CommandText(const QPushButton* button);

} // namespace vnt::qx6559
