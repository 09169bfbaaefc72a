/*
 * Supplies the parts of the Normal View page that need no widgets: default test panel records and
 * the byte form of the settings. Both byte methods go through a CNormalViewSettings and leave
 * reading and applying the page's values to the derived class.
 */
#include "plugins/subghz/ui/normalview/normalviewbase.h"

#include "plugins/kit/shell/pluginwindow.h"

namespace {

// Packet TX passes 11 words and 300 zeros, which makes 44 + 300 = 344 bytes.
vnt::io::Bytes Words(std::initializer_list<std::uint32_t> words, std::size_t zeros = 0)
{
    vnt::io::RecordWriter w;
    for (std::uint32_t v : words)
        w.U32(v);
    w.Zeros(zeros);
    return w.data();
}

} // namespace

vnt::io::Bytes DefaultTestPanelRecord(int testTab)
{
    switch (testTab) {
    case TEST_TAB_SIMPLE_RX: return Words({0, 0, 0});
    case TEST_TAB_SIMPLE_TX: return Words({1, 0, 0});
    case TEST_TAB_PACKET_RX: return Words({3, 1, 0, 0, 0, 61, 200, 1, 0, 1, 0});
    case TEST_TAB_PACKET_TX: return Words({2, 1, 1, 0, 0, 0, 1, 0, 10, 200, 0}, 300);
    case TEST_TAB_PER: return Words({0, 2, 11, 1, 3, 1, 0, 1, 0});
    default: return {};
    }
}

CNormalViewBase* ReferenceNormalView(const IPluginWindow* window)
{
    return window ? static_cast<CNormalViewBase*>(window->NormalView()) : nullptr;
}

void CNormalViewBase::SetChipRevision(int revision)
{
    CNormalViewSettings s;
    // The values are taken as entered, so changing the revision does not replace them with the
    // rounded ones the registers give.
    SaveSettings(s, false);
    s.revision = revision;
    LoadSettings(s);
}

vnt::io::Bytes CNormalViewBase::SaveSettings()
{
    CNormalViewSettings s;
    SaveSettings(s, false);
    vnt::io::Bytes out(CNormalViewSettings::kSize);
    s.Encode(out.data());
    return out;
}

bool CNormalViewBase::LoadSettings(const std::uint8_t* record, std::size_t size)
{
    CNormalViewSettings s;
    // A missing or undecodable record is refused before the page is touched.
    if (!record || !s.Decode(record, size))
        return false;
    LoadSettings(s);
    return true;
}
