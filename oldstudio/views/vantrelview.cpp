/*
 * Ties a form to its document for as long as the form lives and moves values between members and
 * controls, turning a refused value into a false result.
 */
#include "oldstudio/views/vantrelview.h"

#include <QLineEdit>

#include "oldstudio/app/vantreldoc.h"
#include "oldstudio/views/ddx.h"

namespace vnt::old {

// The document must not be null and must outlive the view, since the destructor calls it again.
CVantrelView::CVantrelView(CVantrelDoc* doc, int device, ViewKind kind, QWidget* parent)
    : QWidget(parent), doc_(doc), device_(device), kind_(kind)
{
    doc_->AddView(this);
}

CVantrelView::~CVantrelView()
{
    doc_->RemoveView(this);
}

void CVantrelView::OnInitialUpdate()
{
    OnUpdate(nullptr);
}

void CVantrelView::OnUpdate(CVantrelView*) {}

bool CVantrelView::UpdateData(bool saveAndValidate)
{
    CDataExchange dx(this, saveAndValidate);
    try {
        DoDataExchange(dx);
    } catch (const ExchangeFailure&) {
        if (QWidget* w = dx.LastControl()) {
            w->setFocus();
            if (auto* edit = qobject_cast<QLineEdit*>(w))
                edit->selectAll();
        }
        return false;
    }
    return true;
}

CurrentDisplay CVantrelView::CurrentShown() const
{
    if (kind_ == ViewKind::Register)
        return CurrentDisplay::None;
    // Relies on the order of the device indices: 5 to 7 give TbdWhenZero, 0 to 4 Always.
    return device_ >= kQX9356 ? CurrentDisplay::TbdWhenZero : CurrentDisplay::Always;
}

} // namespace vnt::old
