#include "devmgr/probeboardpage.h"

CProbeBoardPage::CProbeBoardPage(QWidget* parent) : QWidget(parent) {}

CProbeBoardPage::~CProbeBoardPage() = default;

void CProbeBoardPage::Show(bool visible)
{
    m_visible = visible;
    setVisible(visible);
    if (visible)
        RefreshList();
}

void CProbeBoardPage::RefreshList() {}

bool CProbeBoardPage::CanClose() const
{
    return true;
}
