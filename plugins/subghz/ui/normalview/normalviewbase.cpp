#include "plugins/subghz/ui/normalview/normalviewbase.h"

#include "plugins/kit/shell/pluginwindow.h"

CNormalViewBase* ReferenceNormalView(const IPluginWindow* window)
{
    return window ? static_cast<CNormalViewBase*>(window->NormalView()) : nullptr;
}

void CNormalViewBase::SetChipRevision(int revision)
{
    CNormalViewSettings s;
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
    if (!record || !s.Decode(record, size))
        return false;
    LoadSettings(s);
    return true;
}
