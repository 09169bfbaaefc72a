/*
 * Maps a device index and a view kind to a newly made view of the matching class, and the index to
 * the name that is displayed.
 */
#include "oldstudio/views/viewtable.h"

#include "oldstudio/views/fourwireregview.h"
#include "oldstudio/views/fourwireview.h"
#include "oldstudio/views/qx9345view.h"
#include "oldstudio/views/regfieldview.h"
#include "oldstudio/views/threewireviews.h"
#include "oldstudio/views/wordchipview.h"
#include "oldstudio/views/wordregview.h"

namespace vnt::old {

namespace {
// Indexed by DeviceIndex, so the entries must stand in the order of that enum: index 3 has to find
// "QX9372".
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
    // Both chips share one class for each kind, so the index is passed on; it is all that tells
    // the view which of the two it serves.
    case kQX847:
    case kQX691:
        if (kind == ViewKind::Normal)
            return new CConfigView(doc, device, parent);
        return new CRegisterView(doc, device, parent);
    case kQX9327:
        if (kind == ViewKind::Normal)
            return new CConfigViewQX9327(doc, parent);
        return new CRegisterViewQX9327(doc, parent);
    case kQX9372:
        if (kind == ViewKind::Normal)
            return new CConfigView_QX9372(doc, parent);
        return new CRegisterView_QX9372(doc, parent);
    case kQX9345:
        if (kind == ViewKind::Normal)
            return new CConfigViewQX9345(doc, parent);
        return new CRegisterView_QX9345(doc, parent);
    case kQX9356:
    case kQX9361:
    case kQX9383:
        // The normal kind has one class for the three chips and needs the index, while each
        // register view has a class of its own and does without it.
        if (kind == ViewKind::Normal)
            return new CFourWireView(doc, device, parent);
        if (device == kQX9356)
            return new CRegisterViewQX9356(doc, parent);
        if (device == kQX9361)
            return new CRegisterView_QX9361(doc, parent);
        return new CRegisterViewQX9383(doc, parent);
    default: return nullptr;
    }
}

} // namespace vnt::old
