/*
 * Builds and runs the controls of a TX test mode panel. A mode picked by the user goes through
 * RefreshPreview to the panel's registers and on to the Normal View, while LoadSettings refreshes
 * the panel's preview alone. The widgets are children of the panel, so Qt deletes them with it.
 */
#include "plugins/ieee802154/ui/txtestmodecontrols.h"

#include <QLabel>
#include <algorithm>

#include "framework/controls/clamp.h"
#include "plugins/kit/shell/panelprotocol.h"

namespace vnt::ieee802154 {

namespace {
QFrame* Separator(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}
} // namespace

CTxTestModeControls::CTxTestModeControls(CPluginPanel* panel, const Texts& texts,
                                         std::function<void()> recalculateNormalView, std::function<void()> onStart,
                                         std::function<void()> onStop)
    : panel_(panel), recalculateNormalView_(std::move(recalculateNormalView)), mode_(new QComboBox(panel)),
      preview_(new CColorMultiLineEdit(panel)), start_(new QPushButton(QStringLiteral("Start TX test"), panel)),
      stop_(new QPushButton(QStringLiteral("Stop TX test"), panel)), upper_(Separator(panel)), lower_(Separator(panel))
{
    preview_->setObjectName(texts.previewName);
    (new QLabel(QStringLiteral("Test mode:"), panel))->setGeometry(0, 4, 76, 22);
    mode_->addItem(texts.carrier);
    mode_->addItem(texts.modulated);
    mode_->setToolTip(QStringLiteral("Select test mode"));
    start_->setToolTip(QStringLiteral("Start simple TX test"));
    stop_->setToolTip(QStringLiteral("Stop simple TX test"));
    preview_->setReadOnly(true);
    // activated fires for a choice by the user, not for setCurrentIndex, so loading a record does
    // not come through here. The lambda holds this, so the object must stay in place while the
    // list can still emit.
    QObject::connect(mode_, &QComboBox::activated, panel, [this] { RefreshPreview(); });
    QObject::connect(start_, &QPushButton::clicked, panel, std::move(onStart));
    QObject::connect(stop_, &QPushButton::clicked, panel, std::move(onStop));
}

io::Bytes CTxTestModeControls::SaveSettings() const
{
    io::RecordWriter w;
    w.I32(mode_->currentIndex());
    return w.data();
}

bool CTxTestModeControls::LoadSettings(const std::uint8_t* record, std::size_t size)
{
    io::RecordReader r(record, size);
    std::int32_t mode = 0;
    if (!r.I32(mode))
        return false;
    // -1 is Qt's index for no selection; a stored 7 becomes 1.
    mode_->setCurrentIndex(ClampInt(mode, -1, 1));
    if (panel_->PrepareRegisters())
        panel_->ShowRegisterPreview();
    return true;
}

void CTxTestModeControls::EnableControls(int uiState)
{
    lastUiState_ = uiState;
    // In a state that is neither idle nor the simple test both buttons are off, but the mode can
    // still be changed.
    start_->setEnabled(uiState == UI_STATE_IDLE);
    stop_->setEnabled(uiState == UI_STATE_SIMPLE_TEST);
    mode_->setEnabled(uiState != UI_STATE_SIMPLE_TEST);
}

void CTxTestModeControls::RefreshPreview()
{
    if (panel_->PrepareRegisters())
        panel_->ShowRegisterPreview();
    if (recalculateNormalView_)
        recalculateNormalView_();
}

void CTxTestModeControls::Layout(int width, int height)
{
    mode_->setGeometry(80, 4, 200, 22);
    upper_->setGeometry(0, 32, width, 2);
    // Leaves 40 pixels above and 38 below. At height 300 the preview ends at 262, the lower
    // separator lies at 270 and the buttons start at 280.
    preview_->setGeometry(0, 40, width, std::max(0, height - 40 - 38));
    lower_->setGeometry(0, height - 30, width, 2);
    // 258 is the Stop button's 250 plus a gap of 8; on a narrower panel Start shrinks to nothing.
    start_->setGeometry(0, height - 20, std::max(0, width - 258), 20);
    stop_->setGeometry(width - 250, height - 20, 250, 20);
}

} // namespace vnt::ieee802154
