// A chip family's configuration, state and register text files read directly with the family's
// own layout, word size, register range and line form (no window), and written back: a
// configuration taken whole gives its bytes back, a state image reads back as it was written, and
// the Register View's record of the configuration is taken as the page takes it. The family comes
// from the build: VANTREL_FUZZ_FAMILY_HEADER names its header, VANTREL_FUZZ_FAMILY the expression
// giving it.
#include <algorithm>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "framework/registers/regviewsettings.h"
#include "plugins/kit/files/configurationfile.h"
#include "plugins/kit/files/registertextfile.h"
#include "plugins/kit/files/statefile.h"
#include "plugins/kit/shell/pluginfamily.h"
#include VANTREL_FUZZ_FAMILY_HEADER

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const CPluginFamily& family = VANTREL_FUZZ_FAMILY;
    const FamilyDeclaration& d = family.Declaration();

    std::vector<std::size_t> layout;
    for (const ConfigRecord& r : d.configRecords)
        layout.push_back(r.size);
    if (const auto blocks = vnt::pluginfiles::DecodeConfiguration(layout, data, size)) {
        const vnt::io::Bytes again = vnt::pluginfiles::EncodeConfiguration(layout, *blocks);
        if (again.size() > size || !std::equal(again.begin(), again.end(), data))
            std::abort();
        for (std::size_t i = 0; i < layout.size(); ++i)
            if (d.configRecords[i].part == ConfigPart::RegisterView) {
                CRegisterViewSettings view;
                view.FromBytes((*blocks)[i]);
            }
    }

    const vnt::pluginfiles::StateLayout state{d.stateWords, d.stateWordBytes};
    const std::vector<std::uint32_t> words = vnt::pluginfiles::DecodeState(data, size, state);
    const vnt::io::Bytes image = vnt::pluginfiles::EncodeState(words, state);
    if (image.size() != state.Size() || vnt::pluginfiles::DecodeState(image.data(), image.size(), state) != words)
        std::abort();

    std::vector<std::uint32_t> edited(d.valueCount);
    vnt::pluginfiles::ApplyRegisterText(std::string_view(reinterpret_cast<const char*>(data), size), edited.data(),
                                        edited.size(), d.registerText, d.registerBase);
    vnt::pluginfiles::BuildRegisterText(
        family.RegisterTable(), edited.data(), edited.size(), [](std::uint32_t) { return false; }, d.registerText,
        d.registerBase, d.registerTextTabs);
    return 0;
}
