#pragma once
// What a plug-in hands the code export dialog, taken while the dialog runs modally: `start` runs
// the command that opens it; the dialog is read (with `withSummary`, its output rendered with the
// Normal View summary ticked) and closed. Links VNTSCodeExport.
#include <QCheckBox>
#include <QTimer>
#include <functional>
#include <string>
#include <vector>

#include "codeexport/codeexport.h"

namespace vnt::test {

struct CodeExportCapture {
    bool opened = false;
    std::vector<CodeExportRegister> registers;
    std::string chipType;
    std::string output; // withSummary only
};

inline CodeExportCapture CaptureCodeExport(const std::function<void()>& start, bool withSummary = false)
{
    CodeExportCapture seen;
    QTimer drive;
    drive.setSingleShot(true);
    QObject::connect(&drive, &QTimer::timeout, [&] {
        if (CCodeExportDlg* d = GetCodeExportDlg()) {
            seen.opened = true;
            seen.registers = d->Registers();
            seen.chipType = d->ChipType();
            if (withSummary) {
                if (auto* summary = d->findChild<QCheckBox*>(QStringLiteral("normalViewSummary"));
                    summary && summary->isEnabled() && !summary->isChecked())
                    summary->click();
                d->GenerateOutput();
                seen.output = d->OutputText();
            }
            d->reject();
        }
    });
    drive.start(0);
    start();
    return seen;
}

} // namespace vnt::test
