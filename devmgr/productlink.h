#pragma once
// The "Productinfo:" link every device page shows.
class CHyperLink;
class QWidget;

namespace vnt::devmgr {

CHyperLink* CreateProductLink(QWidget* parent, int ctrlId);

} // namespace vnt::devmgr
