// Code-export template files, and the template engine over the texts they carry.
#include <string>
#include <vector>

#include "codeexport/engine/templateengine.h"
#include "codeexport/files/templatefiles.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const vnt::io::Bytes bytes(data, data + size);
    const std::optional<vnt::codeexport::TemplateFile> file = vnt::codeexport::DecodeTemplateFile(bytes);
    // The engine takes the input as a register template too, whatever the file decoder said.
    vnt::codeexport::ExportTexts texts;
    texts.registerTemplate.assign(reinterpret_cast<const char*>(data), size);
    texts.withSummary = true;
    texts.summary = texts.registerTemplate;
    texts.chipType = "QX7302";
    if (file) {
        texts.header = file->header;
        texts.footer = file->footer;
        texts.commentStart = file->commentStart;
        texts.commentEnd = file->commentEnd;
    }
    const std::vector<CodeExportRegister> registers = {{"IOCFG2", "GDO2 output", 0x00, 1, 0x29, 1},
                                                       {"FREQ2", "Frequency", 0x0D, 2, 0x5D93, 4},
                                                       {"ODD", "", 0xFFFFFFFF, 9, 0xFFFFFFFF, -3}};
    vnt::codeexport::RenderExport(texts, registers);
    return 0;
}
