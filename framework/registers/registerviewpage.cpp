/*
 * Builds twelve register bars, a scroll bar and the host's command panel, and keeps the bars'
 * selections in step with the scroll position. Scrolling sets firstShown_ and then selects
 * consecutive registers from it, while loading a record or resizing moves the scroll bar with its
 * signals blocked, so selections made bar by bar survive. The register values stay in the host's
 * arrays: an edit in one bar refreshes the others too, and a write request goes to the host with a
 * text describing it.
 */
#include "framework/registers/registerviewpage.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QShowEvent>
#include <QWheelEvent>
#include <algorithm>

#include "platform/fileio.h"

CRegisterViewPage::CRegisterViewPage(IRegisterViewHost* host, QWidget* parent) : QWidget(parent), host_(host)
{
    line_ = new QFrame(this);
    line_->setFrameShape(QFrame::HLine);
    line_->setFrameShadow(QFrame::Sunken);
    scroll_ = new QScrollBar(Qt::Vertical, this);

    const REG_DESC_ITEM* table = host_->GetRegisterTable();
    for (int i = 0; i < kBars; ++i) {
        bars_[i] = new CRegisterRow(table);
        bars_[i]->Create(QString(), QRect(0, i * kBarPitch, 400, CRegisterRow::GetHeight()), this, -501 - i);
        // Bar i starts on the address base + i: with base 0xDF00, bar 3 gets 0xDF03. The bars
        // receive the same edited and read arrays, which is why an edit in one has to refresh the
        // rest.
        bars_[i]->Init(host_->GetRegisterBase() + static_cast<std::uint32_t>(i), i, nullptr, nullptr,
                       host_->GetEditedValues(), host_->GetReadValues(), host_->GetRegisterBase());
        connect(bars_[i], &CRegisterRow::WriteRequest, this, &CRegisterViewPage::OnWriteRequest);
        connect(bars_[i], &CRegisterRow::EditedValueChanged, this, &CRegisterViewPage::OnEditedValueChanged);
        separators_[i] = new QFrame(this);
        separators_[i]->setFrameShape(QFrame::HLine);
        separators_[i]->setFrameShadow(QFrame::Sunken);
    }
    panel_ = host_->CreateCommandPanel(this);
    if (panel_ != nullptr)
        panel_->show();
    scroll_->setRange(0, std::max(RegisterCount() - 1, 0));
    scroll_->setPageStep(1);
    scroll_->setValue(0);
    scroll_->setEnabled(true);
    // While the slider is dragged only firstShown_ follows it; the bars are reselected once, on
    // sliderReleased. Other value changes, such as wheel steps, reselect them at once.
    connect(scroll_, &QScrollBar::valueChanged, this, [this](int v) {
        firstShown_ = v;
        if (!scroll_->isSliderDown())
            ApplyScroll();
    });
    connect(scroll_, &QScrollBar::sliderReleased, this, [this] { ApplyScroll(); });
    // -1 marks that no position has been set yet: the first resizeEvent then gives bar i entry i,
    // unless LoadSettings has already set a position through ScrollTo.
    firstShown_ = -1;
}

CRegisterViewPage::~CRegisterViewPage() = default;

void CRegisterViewPage::wheelEvent(QWheelEvent* e)
{
    if (scroll_->isEnabled())
        QCoreApplication::sendEvent(scroll_, e);
    e->accept();
}

int CRegisterViewPage::RegisterCount() const
{
    return bars_[0] != nullptr ? bars_[0]->GetRegisterCount() : 0;
}

void CRegisterViewPage::RefreshRows()
{
    for (CRegisterRow* bar : bars_)
        bar->Refresh(false);
}

void CRegisterViewPage::SaveSettings(CRegisterViewSettings& record)
{
    if (panel_ != nullptr)
        panel_->SaveSettings(record);
    record.firstShown = firstShown_;
    // A negative selection is stored as entry 0; cast as it is, -1 would become 0xFFFFFFFF and
    // load as the last register.
    for (int i = 0; i < kBars; ++i)
        record.selected[i] = static_cast<std::uint32_t>(std::max(bars_[i]->GetSelectedRegister(), 0));
    const std::uint32_t* edited = host_->GetEditedValues();
    for (std::size_t a = 0; a < record.edited.size() && a < kRegisterValueCount; ++a)
        record.edited[a] = edited[a];
}

void CRegisterViewPage::LoadSettings(const CRegisterViewSettings& record, bool panelOnly)
{
    if (panel_ != nullptr)
        panel_->LoadSettings(record);
    if (panelOnly)
        return;
    // ScrollTo does not trigger ApplyScroll, so each bar can then take its own saved entry, and
    // these need not be consecutive.
    ScrollTo(record.firstShown);
    for (int i = 0; i < kBars; ++i) {
        // Entries beyond the list (or read from a damaged file) end at the last register.
        const std::uint32_t s = record.selected[i];
        bars_[i]->SelectRegister(s > 0x7FFFFFFFu ? 0x7FFFFFFF : static_cast<int>(s));
    }
    std::uint32_t* edited = host_->GetEditedValues();
    for (std::size_t a = 0; a < record.edited.size() && a < kRegisterValueCount; ++a)
        edited[a] = record.edited[a];
    RefreshRows();
}

void CRegisterViewPage::SetUIState(int state)
{
    for (CRegisterRow* bar : bars_)
        bar->SetOnline(state == 1);
    if (panel_ != nullptr)
        panel_->EnableControls(state);
}

void CRegisterViewPage::OnWriteRequest(std::uint32_t address, std::uint32_t value)
{
    // The whole address: a 16-bit register is found by its name too.
    const std::string name = GetRegisterName16(host_->GetRegisterTable(), static_cast<std::uint16_t>(address));
    host_->WriteFromView(address, value, vnt::io::CFormat("Write %s (0x%02X) = 0x%02X", name.c_str(), address, value));
}

void CRegisterViewPage::OnEditedValueChanged(CRegisterRow* sender)
{
    // The flag passed to Refresh is true just for the bar the edit came from.
    for (CRegisterRow* bar : bars_)
        bar->Refresh(bar == sender);
}

void CRegisterViewPage::ScrollTo(int entry)
{
    // Without a sizing yet the range is the whole list; the clamp keeps the entry inside it.
    const QSignalBlocker block(scroll_);
    firstShown_ = std::clamp(entry, 0, scroll_->maximum());
    scroll_->setValue(firstShown_);
}

void CRegisterViewPage::ApplyScroll()
{
    // With firstShown_ at 5, bar 0 selects entry 5 and bar 11 entry 16; bars hidden for lack of
    // height are moved as well.
    for (int i = 0; i < kBars; ++i)
        bars_[i]->SelectRegister(firstShown_ + i);
}

void CRegisterViewPage::resizeEvent(QResizeEvent*)
{
    const int w = width();
    const int h = height();
    const int panelHeight = host_->GetCommandAreaHeight();
    if (panel_ != nullptr)
        panel_->setGeometry(0, h - panelHeight, w, panelHeight);
    line_->setGeometry(0, h - panelHeight - 11, w, 2);
    const int scrollBottom = h - panelHeight - 20;
    scroll_->setGeometry(w - kScrollWidth, 0, kScrollWidth, std::max(scrollBottom, 0));

    const int barWidth = std::max(w - 12 - kScrollWidth, 0);
    int lastShown = -1;
    for (int i = 0; i < kBars; ++i) {
        bars_[i]->setGeometry(0, i * kBarPitch, barWidth, CRegisterRow::GetHeight());
        separators_[i]->setGeometry(0, i * kBarPitch - 7, barWidth, 2);
        // A bar is shown only if it fits whole above the command area. With a height of 800 and a
        // panel of 180, scrollBottom is 600: bar 6 ends at 548 and fits, bar 7 would end at 628
        // and is hidden, so seven bars are visible.
        const bool fits = (i + 1) * kBarPitch - 12 <= scrollBottom;
        bars_[i]->setVisible(fits);
        bars_[i]->setEnabled(fits);
        separators_[i]->setVisible(fits && i != 0);
        if (fits)
            lastShown = i;
    }
    visibleBars_ = lastShown + 1;

    // Changing the range can change the scroll bar's value; unblocked, that would run ApplyScroll
    // and overwrite the bars' own selections on a mere resize.
    const QSignalBlocker block(scroll_);
    scroll_->setRange(0, std::max(RegisterCount() - visibleBars_, 0));
    scroll_->setPageStep(std::max(visibleBars_, 1));
    if (firstShown_ == -1) {
        firstShown_ = 0;
        for (int i = 0; i < kBars; ++i)
            bars_[i]->SelectRegister(i);
    }
    firstShown_ = std::clamp(firstShown_, 0, scroll_->maximum());
    scroll_->setValue(firstShown_);
    update();
}

void CRegisterViewPage::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // Spontaneous show events come from the window system, for example on restoring a minimized
    // window, and must not set the board's mode again.
    if (e->spontaneous())
        return;
    if (skipFirstShow_) {
        skipFirstShow_ = false;
        return;
    }
    if (host_->HasBoardAccess())
        host_->SetBoardMode(1);
}

void CRegisterViewPage::keyPressEvent(QKeyEvent* e)
{
    // Esc never closes the window, and Enter belongs to the bars (they write on its release).
    if (e->key() == Qt::Key_Escape || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        e->accept();
        return;
    }
    QWidget::keyPressEvent(e);
}
