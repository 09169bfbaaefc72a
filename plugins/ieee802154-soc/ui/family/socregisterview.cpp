/*
 * Converts the Register View's state to and from one flat record without field tags. Saving and
 * loading walk the same fields in the same order, so a change to one needs the same change in the
 * other. The state has three owners: the page holds selections and texts, the window the edited
 * values, and the FIFO panel the two pin boxes.
 */
#include "plugins/ieee802154-soc/ui/family/socregisterview.h"

#include <algorithm>
#include <array>

#include "framework/registers/registerviewpage.h"
#include "framework/registers/regviewsettings.h"
#include "plugins/ieee802154-soc/ui/pages/socfifopanel.h"
#include "plugins/kit/shell/pluginmaindlg.h"

namespace vnt::ieee802154soc {

namespace {
// The record holds a value slot for every register offset, not only the kit's first 64.
constexpr std::size_t kHeadValues = 256;

// Null while there is no Register View, or when its command panel is of another type.
CSocFifoPanel* FifoPanel(CPluginMainDlg& window)
{
    CRegisterViewPage* page = window.RegisterView();
    return page ? dynamic_cast<CSocFifoPanel*>(page->CommandPanel()) : nullptr;
}
} // namespace

vnt::io::Bytes SaveRegisterViewRecord(CPluginMainDlg& window)
{
    // Without a page these defaults are written, so the record keeps its full length.
    CRegisterViewSettings rv;
    if (CRegisterViewPage* page = window.RegisterView())
        page->SaveSettings(rv);
    io::RecordWriter w;
    for (std::uint32_t s : rv.selected)
        w.U32(s);
    // Taken from the window because rv.edited is shorter than the 256 slots stored here.
    const std::uint32_t* edited = window.GetEditedValues();
    for (std::size_t i = 0; i < kHeadValues; ++i)
        w.U32(edited[i]);
    w.I32(rv.firstShown);
    w.FixedString(rv.txFifoText, CRegisterViewSettings::kTxTextSize);
    w.FixedString(rv.lengthText, CRegisterViewSettings::kLengthTextSize);
    // Padding to a four-byte boundary: the fields up to here end at byte 1281, and insertLength
    // starts at 1284.
    w.Zeros(3);
    w.U32(rv.insertLength);
    const CSocFifoPanel* panel = FifoPanel(window);
    w.U32(panel == nullptr || panel->ResetPinBox() ? 1 : 0).U32(panel == nullptr || panel->VregEnPinBox() ? 1 : 0);
    return w.data();
}

void LoadRegisterViewRecord(CPluginMainDlg& window, const vnt::io::Bytes& record)
{
    if (record.size() < kRegisterViewRecordSize)
        return;
    io::RecordReader r(record.data(), record.size());
    CRegisterViewSettings rv;
    for (std::uint32_t& s : rv.selected)
        r.U32(s);
    std::array<std::uint32_t, kHeadValues> values{};
    for (std::uint32_t& v : values)
        r.U32(v);
    std::uint32_t first = 0;
    r.U32(first);
    rv.firstShown = static_cast<std::int32_t>(first);
    std::copy_n(values.begin(), rv.edited.size(), rv.edited.begin());
    std::uint8_t unused[3];
    std::uint32_t resetN = 1;
    std::uint32_t vregEn = 1;
    // The chain stops at the first failed read, and the fields after it keep their initial values,
    // which is 1 for both boxes.
    r.FixedString(rv.txFifoText, CRegisterViewSettings::kTxTextSize) &&
        r.FixedString(rv.lengthText, CRegisterViewSettings::kLengthTextSize) && r.Raw(unused, sizeof unused) &&
        r.U32(rv.insertLength) && r.U32(resetN) && r.U32(vregEn);
    CRegisterViewPage* page = window.RegisterView();
    if (!page)
        return;
    page->LoadSettings(rv, false);
    // The boxes' words are clamped to 0..1: any nonzero word checks a box.
    if (CSocFifoPanel* panel = FifoPanel(window))
        panel->SetPinBoxes(resetN != 0, vregEn != 0);
    // Follows LoadSettings so that all 256 stored values have the last word; the rows are
    // refreshed after that to show them.
    std::copy(values.begin(), values.end(), window.GetEditedValues());
    page->RefreshRows();
}

} // namespace vnt::ieee802154soc
