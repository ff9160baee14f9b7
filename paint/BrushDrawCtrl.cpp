/*
 * Draws a sample dab of a brush in a small window and connects that window to the brush editor and
 * the brush library. The rendering functions work on a shrunken black copy, build its stamp,
 * prepare a dab and place it on white, so the caller's brush stays as it was. WindowProc directs
 * the rest: double click and edit button ask the parent to edit, the right button opens the menu,
 * and kBrushMessage moves a brush in or out. The control holds its own brush in m_brush.
 */
#include "paint/BrushDrawCtrl.h"

#include "geometry/ArgbImage.h"
#include "paint/BitmapConvert.h"
#include "paint/BrushLibraryWnd.h"
#include "platform/Menu.h"
#include "platform/DC.h"
#include "platform/WinUser.h"

#include <algorithm>
#include <string>

namespace {

// The object of a window made by class name (from a template); the window layer deletes it
// with its window.
CWnd* CreateBrushDrawCtrl()
{
    return new CBrushDrawCtrl;
}

// A preview draws in opaque black without pen pressure; a brush wider than `side` is drawn at
// width / k. Returns k (1 when it fits).
int ShrinkToFit(CPaintBrush& copy, int side)
{
    copy.colour = CFillStyle();
    copy.colour.type = 0;
    copy.colour.color = 0xFF000000u;
    copy.pressureActive = 0;
    if (side <= 0 || static_cast<float>(side) >= copy.width) return 1;
    // Adding 1 keeps the result below side: width 100 with side 40 gives k = 3 and a width of
    // 33.3. An exact multiple also goes one further, so width 80 gives 3, not 2.
    const int k = static_cast<int>(copy.width / static_cast<float>(side)) + 1;
    copy.width /= static_cast<float>(k);
    return k;
}

}  // namespace

int RenderBrushPreview(const CPaintBrush& brush, int w, int h, CArgbImage& out)
{
    out.Free();
    out.Create({0, 0, std::max(w, 0), std::max(h, 0)});
    out.Fill(0xFFFFFFFFu);
    if (w <= 0 || h <= 0) return 1;
    CPaintBrush copy(brush);
    const int k = ShrinkToFit(copy, w);
    copy.BuildStamp();
    // BuildStamp must come first, because PrepareDab works from the stamp it leaves. Direction 0
    // and pressure 1 show the brush unturned by a stroke and at full pressure.
    copy.PrepareDab(0, 0, 0.0f, 1.0f);
    // A copy, because the dab is flattened and moved while the original belongs to the brush.
    CArgbImage dab(copy.GetDab());
    if (!dab.pixels) return k;
    dab.FlattenOnto(0xFFFFFFFFu);
    const int dw = dab.Width(), dh = dab.Height();
    // The offset goes negative when the dab is larger than the image: 46 in 40 starts at -3 and
    // CopyOverlap deals with the overhang.
    dab.rect = {(w - dw) / 2, (h - dh) / 2, (w - dw) / 2 + dw, (h - dh) / 2 + dh};
    out.CopyOverlap(dab);
    return k;
}

int RenderLibraryStrip(const CPaintBrush& brush, int square, int d, CArgbImage& strip)
{
    CPaintBrush copy(brush);
    const int k = ShrinkToFit(copy, square);
    // Spacing shrinks with the width to keep the proportions of the stroke, but not below 1.
    copy.spacing = std::max(1.0f, copy.spacing / static_cast<float>(k));
    copy.BuildStamp();
    copy.PrepareDab(0, 0, 0.0f, 1.0f);
    const int dh = std::max(1, copy.GetDab().Height()), dw = copy.GetDab().Width();
    strip.Free();
    strip.Create({0, 0, dw + d * 2, dh});
    strip.Fill(0xFFFFFFFFu);
    // At least 1, or the loop below would not advance.
    const float step = std::max(1.0f, copy.GetDabSpacing(1.0f));
    for (float x = 0; x < static_cast<float>(d); x += step) {
        CArgbImage dab(copy.GetDab());
        if (!dab.pixels) break;
        const int at = static_cast<int>(x);
        dab.rect = {at, 0, at + dab.Width(), dab.Height()};
        // Straight-alpha "over" onto the opaque strip.
        for (int y = 0; y < dab.Height() && y < strip.Height(); ++y)
            for (int px = 0; px < dab.Width(); ++px) {
                const int sx = at + px;
                if (sx >= strip.Width()) break;
                const DWORD s = dab.pixels[static_cast<std::size_t>(y) * dab.Width() + px];
                DWORD& t = strip.pixels[static_cast<std::size_t>(y) * strip.Width() + sx];
                const DWORD a = s >> 24;
                DWORD out = 0xFF000000u;
                // The strip is opaque white to begin with and stays opaque, so plain weighting by
                // the source alpha is enough: black at alpha 128 on white gives 127.
                for (int c = 0; c < 24; c += 8) {
                    const DWORD sc = (s >> c) & 0xFF, tc = (t >> c) & 0xFF;
                    out |= ((sc * a + tc * (255 - a)) / 255) << c;
                }
                t = out;
            }
        // Prepares the dab for the next round, so styles that scatter at random do not repeat the
        // same dab.
        copy.PrepareDab(at, 0, 0.0f, 1.0f);
    }
    return k;
}

BOOL CBrushDrawCtrl::Register()
{
    WNDCLASS wc;
    wc.style = CS_PARENTDC | CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
    wc.lpszClassName = kClassName;
    wc.pfnCreateObject = &CreateBrushDrawCtrl;
    WNDCLASS existing;
    // A class already registered under this name counts as success when it creates this control;
    // one with another creation function gives FALSE.
    if (GetClassInfo(nullptr, kClassName, &existing)) return existing.pfnCreateObject == &CreateBrushDrawCtrl;
    return AfxRegisterClass(wc);
}

void CBrushDrawCtrl::SetBrush(const CPaintBrush& brush)
{
    m_brush = brush;
    // The style can be read once the window exists. With kStyleUnturned the stored brush itself
    // loses aspect and angle, so GetBrush and kBrushMessage return it without them too.
    if (m_hWnd && (GetStyle() & kStyleUnturned)) {
        m_brush.aspect = 1.0f;
        m_brush.angle = 0.0f;
    }
    if (m_hWnd) Invalidate();
}

void CBrushDrawCtrl::DrawBrushPreview(CDC& dc, const RECT& rect)
{
    CArgbImage image;
    const int k = RenderBrushPreview(m_brush, rect.right - rect.left, rect.bottom - rect.top, image);
    DrawArgbToDC(image, dc.GetSafeHdc(), {rect.left, rect.top});
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(RGB(255, 0, 0));
    dc.TextOut(rect.left, rect.top, "X" + std::to_string(k));
}

void CBrushDrawCtrl::Paint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    DrawBrushPreview(dc, client);
    // The frame is drawn last, over the edge of the preview.
    CBrush black(RGB(0, 0, 0));
    dc.FrameRect(&client, &black);
}

void CBrushDrawCtrl::OnCreated()
{
    if (GetStyle() & kStyleBare) return;
    CRect client;
    GetClientRect(&client);
    // A 14 x 14 button one pixel in from the corner, clear of the frame that Paint draws.
    const RECT button{client.right - 15, client.bottom - 15, client.right - 1, client.bottom - 1};
    if (m_editButton.Create("...", WS_VISIBLE | BS_PUSHBUTTON, button, this, kEditButtonId))
        AfxSetWindowToolTip(&m_editButton, "Edit Brush Details");
    AfxSetWindowToolTip(this, "Double click to edit it");
}

void CBrushDrawCtrl::RequestEdit()
{
    // SendMessage waits, so the parent has handled the request before this returns.
    if (CWnd* parent = GetParent())
        parent->SendMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), kEditNotify), reinterpret_cast<LPARAM>(m_hWnd));
}

void CBrushDrawCtrl::ShowLibrary(int beside)
{
    CBrushLibraryWindow* library = GetBrushLibraryWindow();
    CWnd* window = library ? library->LibraryWindow() : nullptr;
    if (!window || !window->GetSafeHwnd()) return;
    // The parent becomes the library's target before the window is shown.
    SetBrushLibraryWnd(GetParent());
    CRect mine, theirs;
    GetWindowRect(&mine);
    window->GetWindowRect(&theirs);
    POINT at{mine.right, mine.top};
    if (!beside) {
        POINT cursor;
        ::GetCursorPos(&cursor);
        at = {cursor.x - theirs.Width() / 2, cursor.y - theirs.Height() / 2};
    }
    window->SetWindowPos(nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    window->ShowWindow(SW_SHOW);
}

void CBrushDrawCtrl::OnMenuCommand(UINT id)
{
    CBrushLibraryWindow* library = GetBrushLibraryWindow();
    switch (id) {
    case kEditCmd: RequestEdit(); break;
    case kShowLibraryCmd: ShowLibrary(1); break;
    case kAddToLibraryCmd:
        if (library) library->AddBrush(m_brush);
        break;
    case kReplaceInLibraryCmd:
        if (library) library->ReplaceSelected(m_brush);
        break;
    default: break;
    }
}

void CBrushDrawCtrl::ShowMenu(POINT screen)
{
    CMenu menu;
    if (!menu.LoadMenu(kMenuId)) return;
    CMenu* popup = menu.GetSubMenu(0);
    if (!popup) return;
    // The control is the menu's owner, so the chosen command comes back through WM_COMMAND to
    // OnMenuCommand.
    popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, screen.x, screen.y, this);
}

LRESULT CBrushDrawCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE: {
        // The base class handles creation first; the button and tooltips are added afterwards.
        const LRESULT r = CWnd::WindowProc(message, wParam, lParam);
        OnCreated();
        return r;
    }
    case WM_LBUTTONDBLCLK:
        RequestEdit();
        return 0;
    case WM_LBUTTONDOWN:
        SetBrushLibraryWnd(GetParent());
        return 0;
    case WM_RBUTTONDOWN:
        if (!(GetStyle() & kStyleBare)) {
            // The casts to short keep the sign of negative coordinates. lParam holds client
            // coordinates, while the menu needs screen ones.
            POINT at{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
            ClientToScreen(&at);
            ShowMenu(at);
        }
        return 0;
    case WM_COMMAND:
        // A command from a control carries its handle in lParam and one from a menu carries 0,
        // which separates the button from the menu items.
        if (LOWORD(wParam) == kEditButtonId && lParam) {
            RequestEdit();
            return 0;
        }
        OnMenuCommand(LOWORD(wParam));
        return 0;
    case WM_DESTROY:
        // Clears the target if it is this control, so the library does not keep a pointer to a
        // destroyed window.
        if (GetBrushLibraryWnd() == this) SetBrushLibraryWnd(nullptr);
        break;
    case kBrushMessage: {
        auto* brush = reinterpret_cast<CPaintBrush*>(lParam);
        // 0 tells the sender that no brush was passed; 1 means that it was copied in or out.
        if (!brush) return 0;
        if (wParam == 1)
            SetBrush(*brush);
        else
            *brush = m_brush;
        return 1;
    }
    case WM_PAINT:
        Paint();
        return 0;
    case WM_ERASEBKGND:
        // Claims the background as erased, since Paint covers the whole client area and erasing
        // first would flicker.
        return 1;
    default:
        break;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}
