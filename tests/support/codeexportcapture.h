#pragma once
// What a plug-in hands the code export dialog, taken while the dialog runs modally: `start` runs
// the command that opens it, at once or once a window job has set up the chip; the dialog is read
// (with `withSummary`, its output rendered with the Normal View summary ticked) and closed. Links
// VNTSCodeExport.
#include <QCheckBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <functional>
#include <string>
#include <vector>

#include "codeexport/codeexport.h"
#include "tests/support/windowjobs.h"

namespace vnt::test {

struct CodeExportCapture {
    bool opened = false;
    std::vector<CodeExportRegister> registers;
    std::string chipType;
    std::string output; // CaptureCodeExport with withSummary, or ReadPlainExport
};

inline CodeExportCapture CaptureCodeExport(const std::function<void()>& start, bool withSummary = false)
{
    CodeExportCapture seen;
    QTimer drive;
    QObject::connect(&drive, &QTimer::timeout, [&] {
        if (CCodeExportDlg* d = GetCodeExportDlg(); d && !seen.opened) {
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
    QElapsedTimer waited;
    waited.start();
    while (!seen.opened && !WindowJobsIdle() && waited.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    return seen;
}

} // namespace vnt::test
