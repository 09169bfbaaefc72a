#include "oldstudio/views/viewtable.h"

#include "oldstudio/views/standinview.h"

namespace vnt::old {

namespace {
const char* const kNames[kDeviceCount] = {"QX847", "QX691", "QX9327", "QX9372", "QX9345", "QX9356", "QX9361", "QX9383"};
}

QString DeviceName(int device)
{
    return device >= 0 && device < kDeviceCount ? QString::fromLatin1(kNames[device]) : QString();
}

CVantrelView* MakeView(int device, ViewKind kind, CVantrelDoc* doc, QWidget* parent)
{
    if (device < 0 || device >= kDeviceCount)
        return nullptr;
    switch (device) {
    case kQX847:
    case kQX691:
    case kQX9327:
    case kQX9372:
    case kQX9345:
    case kQX9356:
    case kQX9361:
    case kQX9383:
    default: return new CStandInView(doc, device, kind, parent);
    }
}

} // namespace vnt::old
