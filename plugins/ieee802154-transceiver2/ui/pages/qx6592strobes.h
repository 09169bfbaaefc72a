#pragma once
// The QX6592's seventeen command strobe buttons, shown by the Register View's command panel and by
// the Memory View: two rows of eight and SRES in a third, each an eighth of the width.
#include <QPushButton>
#include <array>
#include <cstdint>

namespace vnt::qx6592 {

struct StrobeButton {
    int id;
    const char* caption;
    std::uint8_t code;
    const char* help; // empty: no tip
};
extern const std::array<StrobeButton, 17> kStrobeButtons;
inline constexpr std::uint8_t kStrobeSxoscon = 0x40;
inline constexpr std::uint8_t kStrobeSnop = 0x00;

class CStrobeButtons {
public:
    // withTip(i): whether button i shows its help tip on this page.
    CStrobeButtons(QWidget* parent, bool (*withTip)(int index));
    void Layout(int x, int y, int width);
    void SetEnabled(bool enabled);
    QPushButton* Button(int index) const { return buttons_[static_cast<std::size_t>(index)]; }
    static constexpr int kCount = 17;

private:
    std::array<QPushButton*, kCount> buttons_{};
};

} // namespace vnt::qx6592
