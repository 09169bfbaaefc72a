// A chip family's configuration, state and register text files, read with the family's own
// layout, form and register range as its window reads them. The family comes from the build:
// VANTREL_FUZZ_FAMILY_HEADER names its header, VANTREL_FUZZ_FAMILY the expression giving it.
#include <string_view>
#include <vector>

#include "plugins/kit/files/configurationfile.h"
#include "plugins/kit/files/registertextfile.h"
#include "plugins/kit/files/statefile.h"
#include "plugins/kit/shell/pluginfamily.h"
#include VANTREL_FUZZ_FAMILY_HEADER

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const FamilyDeclaration& d = VANTREL_FUZZ_FAMILY.Declaration();
    std::vector<std::size_t> layout;
    for (const ConfigRecord& r : d.configRecords)
        layout.push_back(r.size);
    vnt::pluginfiles::DecodeConfiguration(layout, data, size);
    vnt::pluginfiles::DecodeState(data, size, {d.stateWords, d.stateWordBytes});
    std::vector<std::uint32_t> edited(d.valueCount);
    vnt::pluginfiles::ApplyRegisterText(std::string_view(reinterpret_cast<const char*>(data), size), edited.data(),
                                        edited.size(), d.registerText, d.registerBase);
    return 0;
}
