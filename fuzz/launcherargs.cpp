// The probe launcher's command line: the input split at NUL bytes into arguments.
#include <QStringList>

#include "launchers/tornel/tornellauncher.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    QStringList args;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= size; ++i) {
        if (i == size || data[i] == 0) {
            args << QString::fromLatin1(reinterpret_cast<const char*>(data) + start, static_cast<qsizetype>(i - start));
            start = i + 1;
        }
    }
    ParseTornelLauncherArgs(args);
    return 0;
}
