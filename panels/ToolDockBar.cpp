/*
 * Keeps a docking bar and the window it carries within a fixed largest size, and paints button
 * backgrounds in the face colour. Each resize is clamped, handed to the default handling and then
 * passed on to the hosted window, if it exists.
 */
#include "panels/ToolDockBar.h"

#include "paint/BitmapConvert.h"
#include "platform/Brush.h"
#include "platform/DC.h"
#include "platform/WinUser.h"

#include <algorithm>

BEGIN_MESSAGE_MAP(CToolDockBar, CControlBar)
    ON_WM_CREATE()
    ON_WM_SIZE()
END_MESSAGE_MAP()

CToolDockBar::CToolDockBar() = default;

CToolDockBar::~CToolDockBar()
{
    if (GetSafeHwnd()) DestroyWindow();
}

void CToolDockBar::SetDisplayStyle(int style)
{
    m_displayStyle = style;
    // The docking kit derives the other styles' colours itself; this one is the button face.
    m_faceColor = GetButtonFaceColor();
    // Before the window is created the style and colour are only stored.
    if (!GetSafeHwnd()) return;
    SendMessage(WM_NCPAINT, 1, 0);
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
}

int CToolDockBar::OnCreate(LPCREATESTRUCT)
{
    // Returning -1 from WM_CREATE makes the window creation fail.
    return Default() == -1 ? -1 : 0;
}

void CToolDockBar::OnSize(UINT type, int cx, int cy)
{
    // A size of 1500 x 900 is handled as 1024 x 768.
    const int width = std::clamp(cx, 2, kMaxWidth);
    const int height = std::clamp(cy, 2, kMaxHeight);
    DefWindowProc(WM_SIZE, type, MAKELPARAM(width, height));
    if (!m_hosted || !m_hosted->GetSafeHwnd()) return;
    CRect client;
    GetClientRect(&client);
    client.right = client.left + std::min<LONG>(client.Width(), kMaxWidth);
    client.bottom = client.top + std::min<LONG>(client.Height(), kMaxHeight);
    m_hosted->MoveWindow(client, TRUE);
    m_hosted->ShowWindow(SW_SHOW);
}

BEGIN_MESSAGE_MAP(CFaceFillButton, CButton)
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

BOOL CFaceFillButton::OnEraseBkgnd(CDC* dc)
{
    if (!dc) return FALSE;
    CRect client;
    GetClientRect(&client);
    CBrush brush(GetButtonFaceColor());
    dc->FillRect(&client, &brush);
    // Tells Windows that the background is done.
    return TRUE;
}
