#pragma once
// The register view of the word chips: the eight 13-bit words of the register image as a grid of
// bit buttons, each word with the frame it goes out as. A click changes the image at once; Update
// Device writes all eight words; the words are saved to and loaded from `.eep` files.
#include <array>

#include "oldstudio/views/vantrelview.h"

class QCheckBox;
class QLabel;

namespace vnt::old {

class CRegisterView : public CVantrelView {
    Q_OBJECT
public:
    CRegisterView(CVantrelDoc* doc, int device, QWidget* parent = nullptr);

    void OnUpdate(CVantrelView* sender) override;
    bool OnCommand(int id) override;
    bool OnUpdateCommand(CCmdUI& ui) override;
    bool HandlesCommand(int id) const override;

    // The button of bit b of word k has id 1035 + 13k + (12 - b); the frame text of word k 1139 + k.
    static constexpr int BitId(int word, int bit) { return 1035 + 13 * word + (12 - bit); }
    static constexpr int FrameId(int word) { return 1139 + word; }

    // The buttons into the image (a changed bit marks its word changed), then every view refreshed.
    void ApplyButtons();
    void PrintRegisters();
    void LoadRegisters();

private:
    std::array<QCheckBox*, 104> bits_{};
    std::array<QLabel*, 8> frames_{};
};

} // namespace vnt::old
