// Floating windows lent to the modal dialog they were opened from (AfxLendToDialog).

#include "platform/Dialog.h"
#include "platform/ModalOwner.h"
#include "platform/WndImpl.h"

#include <QWidget>

#include <vector>

namespace {

struct Loan {
    HWND window = nullptr;
    HWND borrower = nullptr;
    HWND owner = nullptr;  // the owner the window had before
};

// UI thread only, latest loan last.
std::vector<Loan>& Loans()
{
    static std::vector<Loan> loans;
    return loans;
}

// The window takes the enabled state of its new parent, unless the program disabled it itself:
// Qt keeps a window disabled that its disabled parent had disabled, wherever it moves.
void FollowParentEnabled(CWnd* window)
{
    QWidget* outer = window->Impl() ? window->Impl()->outer.data() : nullptr;
    if (!outer || outer->testAttribute(Qt::WA_ForceDisabled)) return;
    QWidget* parent = outer->parentWidget();
    if (!outer->isEnabled() && (!parent || parent->isEnabled())) outer->setEnabled(true);
}

}  // namespace

void AfxLendToDialog(CWnd* window, CDialog* dialog)
{
    if (!window || !window->GetSafeHwnd() || !dialog || !dialog->GetSafeHwnd() || window == dialog) return;
    // Only a top-level window can stand beside a dialog; a dialog is never lent to its own page.
    if ((window->GetStyle() & WS_CHILD) || dialog->GetStyle() & WS_CHILD) return;
    CWnd* owner = window->GetOwner();
    if (owner == dialog) return;
    Loans().push_back({window->m_hWnd, dialog->m_hWnd, owner ? owner->m_hWnd : nullptr});
    // Owned by the dialog, the window is its Qt child: stacked above it, enabled with it and
    // not blocked by its modality.
    window->SetParent(dialog);
    FollowParentEnabled(window);
}

void AfxEndWindowLoans(CWnd* wnd)
{
    if (!wnd || !wnd->m_hWnd) return;
    auto& loans = Loans();
    const HWND gone = wnd->m_hWnd;
    // Latest first: a window lent on from one dialog to the next comes back along the way it went.
    for (std::size_t i = loans.size(); i-- > 0;) {
        if (i >= loans.size()) continue;
        const Loan loan = loans[i];
        if (loan.window == gone) {
            loans.erase(loans.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        if (loan.borrower != gone) continue;
        loans.erase(loans.begin() + static_cast<std::ptrdiff_t>(i));
        CWnd* window = CWnd::FromHandle(loan.window);
        if (!window || !window->GetSafeHwnd() || window->GetOwner() != wnd) continue;
        // It was opened for the dialog and closes with it: what it edits goes with the dialog.
        window->ShowWindow(SW_HIDE);
        window->SetParent(loan.owner ? CWnd::FromHandle(loan.owner) : nullptr);
        FollowParentEnabled(window);
    }
}
