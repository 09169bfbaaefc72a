#include "devmgr/productlink.h"

#include "framework/controls/hyperlink.h"

namespace vnt::devmgr {

CHyperLink* CreateProductLink(QWidget* parent, int ctrlId)
{
    auto* link = new CHyperLink(parent, ctrlId);
    link->SetLinkText(QStringLiteral("Vantrel® productline"));
    link->SetURL(QStringLiteral("https://www.corvane.example/vantrel"));
    link->SetLinkColor(vnt::RGB(0, 0, 255));
    link->SetHoverColor(vnt::RGB(128, 0, 255));
    link->SetVisitedColor(vnt::RGB(0, 0, 128));
    return link;
}

} // namespace vnt::devmgr
