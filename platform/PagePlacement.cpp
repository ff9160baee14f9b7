#include "platform/PagePlacement.h"

#include "platform/Dialog.h"

#include <algorithm>

namespace {

// The room a page's controls need: its shown controls' right edge with the margin its leftmost
// control keeps, no more than the template's width, and their bottom edge. A page whose
// controls are all hidden (a host that only marks an area) needs nothing.
CSize ContentSize(CWnd* page)
{
    int right = 0, bottom = 0, left = -1;
    for (CWnd* child : page->GetChildren()) {
        // A page shown inside the page takes the room it is given; only controls ask for room.
        if (!(child->GetStyle() & WS_VISIBLE) || dynamic_cast<const CDialog*>(child)) continue;
        CRect r;
        child->GetWindowRect(&r);
        page->ScreenToClient(&r);
        right = std::max<int>(right, r.right);
        bottom = std::max<int>(bottom, r.bottom);
        left = left < 0 ? std::max<int>(0, r.left) : std::min<int>(left, std::max<int>(0, r.left));
    }
    if (right == 0) return CSize(0, 0);
    int width = right + std::max(0, left);
    if (const auto* dialog = dynamic_cast<const CDialog*>(page); dialog && dialog->GetTemplateSize().cx > 0)
        width = std::min<int>(width, std::max<int>(right, dialog->GetTemplateSize().cx));
    return CSize(width, bottom);
}

} // namespace

void PlacePage(CWnd* host, CRect area, CWnd* page)
{
    if (!host || !page || !host->GetSafeHwnd() || !page->GetSafeHwnd()) return;
    CRect client;
    host->GetClientRect(&client);
    area.right = std::max(area.left, std::min(area.right, client.right));
    area.bottom = std::max(area.top, std::min(area.bottom, client.bottom));
    const CSize content = ContentSize(page);
    const int width = std::max<int>(area.Width(), content.cx);
    // A page whose controls reach below the host stays as tall as they need: the host is
    // too short for it, which is for the user's screen to answer, not for the page to hide.
    const int height = std::max<int>(area.Height(), content.cy);
    page->MoveWindow(area.left, area.top, width, height, TRUE);
}

int WidthLacking(CWnd* window, CWnd* container)
{
    int lacking = 0;
    for (CWnd* w = window; w && w != container && (w->GetStyle() & WS_CHILD); w = w->GetParent()) {
        CWnd* parent = w->GetParent();
        if (!parent || !w->GetSafeHwnd() || !parent->GetSafeHwnd()) break;
        CRect placed, client;
        w->GetWindowRect(&placed);
        parent->ScreenToClient(&placed);
        parent->GetClientRect(&client);
        lacking += std::max<int>(0, placed.right - client.right);
    }
    return lacking;
}
