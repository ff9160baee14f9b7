/*
 * Draws a picture button and turns mouse messages into two notifications to its parent, one for a
 * click and one for a long press. SetButtonInfo loads the pictures, one per look, and DrawItem
 * picks among them from the enabled, checked and focus state, then composes everything off screen
 * before copying it out. The mouse handlers change the pressed and checked flags and redraw at
 * once. One shared pointer remembers the button last under the mouse, so that its raised edge can
 * be removed when the pointer moves to another button.
 */
#include "panels/BmpBtn.h"

#include "panels/CustomControls.h"
#include "media/ImageFile.h"
#include "media/ImagePaths.h"
#include "paint/BitmapConvert.h"
#include "platform/ControlStyles.h"
#include "platform/DC.h"
#include "platform/Folders.h"
#include "platform/MessageBox.h"
#include "platform/Messages.h"
#include "platform/UxTheme.h"
#include "geometry/StatusReport.h"

#include <algorithm>
#include <vector>

namespace {

// The button last moved over, or null. It is not owned; both OnDestroy and the destructor clear
// it, so it cannot outlive its button.
CBmpBtn* g_hotButton = nullptr;

constexpr DWORD kSelectedBackground = 0xFFEADD64;

// COLORREF keeps red in the low byte, while the pixels here keep blue there, so the channels are
// swapped and alpha is made opaque: RGB(240, 200, 100) becomes 0xFFF0C864.
DWORD ArgbOf(COLORREF c)
{
    return 0xFF000000u | (static_cast<DWORD>(GetRValue(c)) << 16) | (static_cast<DWORD>(GetGValue(c)) << 8) | GetBValue(c);
}

// The picture over the background, as a bitmap the button owns.
void LoadInto(CBitmap& bitmap, const std::string& file, DWORD background)
{
    // The old bitmap goes first, so a failed load leaves the button without a picture instead of
    // with a stale one. DrawItem tests the handle before using it.
    bitmap.DeleteObject();
    if (HBITMAP h = LoadBitmapFile(file, background, 1, 1)) bitmap.Attach(h);
}

// Face-coloured pixels stay; the others become shades between the shadow colour and white,
// lighter where the picture is brighter.
void GreyOut(CBitmap& bitmap)
{
    BITMAP info{};
    if (!bitmap.GetSafeHandle() || !bitmap.GetBitmap(&info) || info.bmWidth <= 0 || info.bmHeight <= 0) return;
    std::vector<DWORD> pixels(static_cast<std::size_t>(info.bmWidth) * static_cast<std::size_t>(info.bmHeight));
    const DWORD bytes = static_cast<DWORD>(pixels.size() * 4);
    // The buffer holds four bytes per pixel. A bitmap that does not deliver exactly that many is
    // left as it was.
    if (bitmap.GetBitmapBits(bytes, pixels.data()) != bytes) return;
    const DWORD face = ArgbOf(GetButtonFaceColor()) & 0xFFFFFF;
    const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
    const int sr = GetRValue(shadow), sg = GetGValue(shadow), sb = GetBValue(shadow);
    for (DWORD& p : pixels) {
        if ((p & 0xFFFFFF) == face) {
            p = 0xFF000000u | face;
            continue;
        }
        const int r = static_cast<int>((p >> 16) & 0xFF), g = static_cast<int>((p >> 8) & 0xFF), b = static_cast<int>(p & 0xFF);
        // With a shadow channel of 128, a pixel averaging 51 gives t = 0.2 and 128 + 0.2 * 127 =
        // 153. Black gives the shadow colour itself and white gives 255.
        const double t = ((r + g + b) / 3) / 255.0;
        const auto lighten = [t](int c) { return static_cast<DWORD>(c + t * (255 - c)) & 0xFF; };
        p = 0xFF000000u | (lighten(sr) << 16) | (lighten(sg) << 8) | lighten(sb);
    }
    bitmap.SetBitmapBits(bytes, pixels.data());
}

void DrawCornerMark(CDC* dc, int right, int bottom)
{
    CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
    CBrush brush(RGB(0, 0, 0));
    CPen* oldPen = dc->SelectObject(&pen);
    CBrush* oldBrush = dc->SelectObject(&brush);
    // A small filled triangle two pixels in from the bottom right corner, clear of the edge drawn
    // around the button.
    const POINT mark[3] = {{right - 4, bottom - 2}, {right - 2, bottom - 2}, {right - 2, bottom - 4}};
    dc->Polygon(mark, 3);
    // The old objects go back before the local pen and brush are destroyed, since a GDI object
    // must not be deleted while it is selected into a DC.
    dc->SelectObject(oldBrush);
    dc->SelectObject(oldPen);
}

}  // namespace

std::string GetDataImagePath(const std::string& name)
{
    // Button pictures are shipped with the program, never taken from the user's data folder.
    return GetModuleFolder() + "/Data/" + name + ".tga";
}

int IsButtonThemed(CWnd* wnd)
{
    CUxTheme& theme = GetUxTheme();
    // Opening the theme class is the test itself; the handle is closed at once, and no handle
    // means unthemed.
    HTHEME h = theme.OpenThemeData(wnd ? wnd->GetSafeHwnd() : nullptr, L"button");
    if (!h) return 0;
    theme.CloseThemeData(h);
    return 1;
}

BOOL RegisterBmpBtnCtrl(HINSTANCE)
{
    return RegisterControlClass(SystemButtonControlClass("BmpBtnClass", []() -> CWnd* { return new CBmpBtn; }));
}

CBmpBtn* CBmpBtn::GetHotButton() { return g_hotButton; }

BEGIN_MESSAGE_MAP(CBmpBtn, CButton)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_TIMER()
END_MESSAGE_MAP()

CBmpBtn::~CBmpBtn()
{
    if (g_hotButton == this) g_hotButton = nullptr;
}

BOOL CBmpBtn::Create(const char* caption, DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    // Must come before the window is made: PreCreateWindow reads this flag, and here it keeps the
    // caller's style unchanged. The caller keeps ownership of the object.
    SetAutoDelete(false);
    return CWnd::CreateEx(0, WC_BUTTON, caption ? caption : "", style | WS_CHILD, rect, parent, id);
}

BOOL CBmpBtn::PreCreateWindow(CREATESTRUCT& cs)
{
    // A window the class made itself draws itself, whatever button style its template gave.
    if (IsAutoDelete()) cs.style |= static_cast<LONG>(BS_OWNERDRAW);
    return CButton::PreCreateWindow(cs);
}

int CBmpBtn::OnCreate(LPCREATESTRUCT)
{
    AfxRouteControlInput(this);
    AfxSetWindowToolTip(this, GetWindowText());
    return 0;
}

void CBmpBtn::OnDestroy()
{
    KillTimer(kHoldTimer);
    if (g_hotButton == this) g_hotButton = nullptr;
    Default();
}

void CBmpBtn::SetButtonInfo(const ButtonInfo& info)
{
    const DWORD background = ArgbOf(GetButtonFaceColor());
    // The themed look needs the picture with its own alpha, to lay over the style's face; the
    // bitmaps loaded below are already blended with a background colour. A failure here is
    // reported, and the bitmaps are still loaded.
    if (m_themed && !info.imageFile.empty()) {
        std::string path = ResolveImagePath(info.imageFile);
        if (path.empty()) path = info.imageFile;
        m_picture.Free();
        CImageFile file;
        int left = 0, top = 0, width = 0, height = 0;
        if (!file.Open(path) || !file.GetRect(left, top, width, height) || width < 1 || height < 1) {
            AfxMessageBox(CouldNotReadText(path));
        } else {
            m_picture.Create(RECT{0, 0, width, height});
            if (!file.ReadPixels(m_picture.pixels, width, height)) {
                AfxMessageBox(path + " cound not load!");
                m_picture.Free();
            }
        }
    }
    LoadInto(m_bitmap, info.imageFile, background);
    LoadInto(m_bitmapFocus, info.imageFile, background);
    LoadInto(m_bitmapDisabled, info.imageFile, background);
    // The checked picture may get its own background colour; the other three use the button face,
    // which GreyOut then recognises and leaves alone.
    LoadInto(m_bitmapSel, info.imageFile, info.highlight ? kSelectedBackground : background);
    GreyOut(m_bitmapDisabled);
    m_hover = 1;
    // Without a tooltip text the caption serves, but it can only be read once the window exists.
    m_tooltip = info.tooltip.empty() ? (m_hWnd ? GetWindowText() : std::string()) : info.tooltip;
    if (m_hWnd) AfxSetWindowToolTip(this, m_tooltip);
}

void CBmpBtn::SetCheck(int check)
{
    m_checked = check;
    if (m_hWnd) RedrawWindow();
}

// Tests the real cursor position in screen coordinates, so it works outside mouse messages too.
// The inset shrinks every side: a 24 by 24 button with inset 2 accepts a 20 by 20 area.
bool CBmpBtn::PointerInside(int inset) const
{
    if (!m_hWnd) return false;
    POINT p{};
    ::GetCursorPos(&p);
    CRect wr;
    GetWindowRect(&wr);
    wr.DeflateRect(inset, inset);
    return wr.PtInRect(p);
}

void CBmpBtn::Notify(UINT code)
{
    NMHDR header{};
    SendControlNotify(this, &header, code, GetParent());
}

// Chooses a picture and a theme state, composes them in a memory DC and copies the result out. It
// also records what it drew: m_drawnBitmap is 0 normal, 1 checked, 2 focus, 3 disabled, and
// m_drawnEdge is 0 none, 1 raised, 2 sunken.
void CBmpBtn::DrawItem(LPDRAWITEMSTRUCT item)
{
    if (!item) return;
    CDC* dc = CDC::FromHandle(item->hDC);
    if (!dc) return;
    CRect rc(item->rcItem);
    BITMAP bm{};
    const bool hasBitmap = m_bitmap.GetSafeHandle() && m_bitmap.GetBitmap(&bm);
    if (hasBitmap && (rc.Width() > bm.bmWidth || rc.Height() > bm.bmHeight)) {
        // Never larger than the picture.
        const int w = std::min<int>(rc.Width(), bm.bmWidth), h = std::min<int>(rc.Height(), bm.bmHeight);
        // The window itself shrinks and keeps its position. A 30 by 20 button with a 24 by 24
        // picture becomes 24 by 20, as each side is limited on its own.
        SetWindowPos(nullptr, 0, 0, w, h, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        rc.right = rc.left + w;
        rc.bottom = rc.top + h;
    }
    // At least one pixel each way, so the canvas below can be created even for an empty rectangle.
    const int w = std::max<LONG>(1, rc.Width()), h = std::max<LONG>(1, rc.Height());

    CUxTheme& ux = GetUxTheme();
    HTHEME theme = nullptr;
    if (m_themed) {
        theme = ux.OpenThemeData(m_hWnd, L"button");
        // A theme that cannot be opened turns the themed look off for later draws as well.
        if (!theme) m_themed = 0;
    }
    const bool enabled = IsWindowEnabled() && !(item->itemState & ODS_DISABLED);
    int state = PBS_NORMAL;
    if (theme) {
        POINT p{};
        ::GetCursorPos(&p);
        CWnd* capture = GetCapture();
        // Hot needs more than the pointer being inside the rectangle: no other window may hold the
        // capture or cover the button at that point.
        if ((!capture || capture == this) && PointerInside(0) && CWnd::WindowFromPoint(p) == this && enabled) state = PBS_HOT;
    }

    const bool checked = m_checked || (item->itemState & ODS_CHECKED);
    CBitmap* picture = &m_bitmap;
    m_drawnBitmap = 0;
    // Disabled wins over checked, and checked over focus. Where the special picture is missing,
    // the normal one stays chosen and m_drawnBitmap stays 0.
    if (!enabled) {
        if (theme) state = PBS_DISABLED;
        if (m_bitmapDisabled.GetSafeHandle()) {
            picture = &m_bitmapDisabled;
            m_drawnBitmap = 3;
        }
    } else if (checked) {
        if (m_bitmapSel.GetSafeHandle()) {
            picture = &m_bitmapSel;
            m_drawnBitmap = 1;
        }
    } else if (item->itemState & ODS_FOCUS) {
        if (m_bitmapFocus.GetSafeHandle()) {
            picture = &m_bitmapFocus;
            m_drawnBitmap = 2;
        }
    }

    CDC mem;
    mem.CreateCompatibleDC(dc);
    CBitmap canvas;
    canvas.CreateCompatibleBitmap(dc, w, h);
    CBitmap* oldCanvas = mem.SelectObject(&canvas);
    const CRect area(0, 0, w, h);
    const COLORREF face = GetButtonFaceColor();
    mem.FillSolidRect(&area, face);
    if (picture->GetSafeHandle()) {
        CDC src;
        src.CreateCompatibleDC(dc);
        CBitmap* oldSrc = src.SelectObject(picture);
        mem.BitBlt(0, 0, w, h, &src, 0, 0, SRCCOPY);
        src.SelectObject(oldSrc);
    }

    m_drawnEdge = 0;
    if (m_hover) {
        CRect frame(area);
        // Two rings of face colour clear the outer two pixels of the picture, leaving room for the
        // edge. This matches the inset of 2 in the pointer test below.
        mem.Draw3dRect(&frame, face, face);
        frame.DeflateRect(1, 1);
        mem.Draw3dRect(&frame, face, face);
        if (!checked) {
            if (PointerInside(2)) {
                DrawControlEdge(&mem, area, kEdgeRaised);
                m_drawnEdge = 1;
                // Remembered so that OnMouseMove and CheckHover know there may be an edge to take
                // away.
                m_hoverEdgeDrawn = 1;
            } else {
                m_hoverEdgeDrawn = 0;
            }
        }
    }
    // Without m_checkLook the edge follows the press, and one is drawn every time. With it, the
    // edge follows the checked state and an unchecked button gets none here.
    if (!m_checkLook) {
        if (m_pressed) {
            DrawControlEdge(&mem, area, kEdgeSunken);
            m_drawnEdge = 2;
            if (theme) state = PBS_PRESSED;
        } else {
            DrawControlEdge(&mem, area, kEdgeRaised);
            m_drawnEdge = 1;
        }
    } else if (checked) {
        DrawControlEdge(&mem, area, kEdgeSunken);
        m_drawnEdge = 2;
        if (theme) state = PBS_PRESSED;
    }
    if (m_cornerMark) DrawCornerMark(&mem, area.right, area.bottom);

    // The unthemed path ends here, with the composed canvas copied as it is. There is no theme
    // handle to close on this path.
    if (!theme) {
        dc->BitBlt(0, 0, w, h, &mem, 0, 0, SRCCOPY);
        mem.SelectObject(oldCanvas);
        return;
    }
    // Themed: the style's button face with the picture laid over it.
    mem.FillSolidRect(&area, face);
    if (ux.IsThemeBackgroundPartiallyTransparent(theme, BP_PUSHBUTTON, state)) ux.DrawThemeParentBackground(m_hWnd, mem.m_hDC, &area);
    ux.DrawThemeBackground(theme, mem.m_hDC, BP_PUSHBUTTON, state, &area, nullptr);
    RECT content = area;
    ux.GetThemeBackgroundContentRect(theme, mem.m_hDC, BP_PUSHBUTTON, state, &area, &content);
    // The canvas leaves the DC before its bits are read, as GDI does not allow GetBitmapBits to be
    // relied on for a bitmap still selected.
    mem.SelectObject(oldCanvas);
    CArgbImage image;
    image.Create(area);
    canvas.GetBitmapBits(static_cast<DWORD>(image.PixelCount() * 4), image.pixels);
    if (m_picture.pixels) image.DrawOver(m_picture);
    DrawArgbToDC(image, dc->m_hDC, POINT{0, 0});
    if (m_cornerMark) DrawCornerMark(dc, content.right, content.bottom);
    ux.CloseThemeData(theme);
}

void CBmpBtn::OnMouseMove(UINT, CPoint)
{
    // The previous button gets no mouse message once the pointer is here, so it is redrawn from
    // this one; its DrawItem finds the pointer gone and drops the edge.
    if (m_hover) {
        if (g_hotButton && g_hotButton != this && g_hotButton->m_hoverEdgeDrawn && g_hotButton->m_hWnd)
            g_hotButton->RedrawWindow();
        g_hotButton = this;
        RedrawWindow();
    }
    Default();
}

void CBmpBtn::CheckHover()
{
    // Costs nothing for a button that neither hovers nor shows an edge. Otherwise a pointer
    // outside the inner area brings a redraw without the raised edge.
    if (!m_hover && !m_hoverEdgeDrawn) return;
    if (!PointerInside(2) && m_hWnd) RedrawWindow();
}

void CBmpBtn::OnLButtonDown(UINT, CPoint)
{
    m_pressed = 1;
    // Kept from the message, not the clock, so that OnLButtonUp can measure the press however late
    // either message is handled.
    m_pressTime = static_cast<DWORD>(GetMessageTime());
    RedrawWindow();
    if (GetStyle() & BBS_HOLD) SetTimer(kHoldTimer, kHoldMs);
    Default();
}

void CBmpBtn::OnTimer(UINT_PTR id)
{
    if (id != kHoldTimer) {
        Default();
        return;
    }
    // Makes the timer fire once per press. If the pointer is outside at that moment no hold is
    // told here, though a release back inside may still tell it.
    KillTimer(kHoldTimer);
    // A tick queued before the release that ended the press is stale.
    if (m_pressed && PointerInside(0)) TellHold();
}

void CBmpBtn::TellHold()
{
    // A hold leaves the button checked, whatever it was before.
    m_checked = 1;
    RedrawWindow();
    // Cleared before the parent is told, and this is also the sign by which OnLButtonUp knows that
    // the hold was already reported.
    m_pressed = 0;
    Notify(BBN_HOLD);
}

// Ends a press in one of three ways: a hold already told or told now, a click when released
// inside, or nothing when released outside. Only the last two go on to the default handling.
void CBmpBtn::OnLButtonUp(UINT, CPoint point)
{
    CRect client;
    GetClientRect(&client);
    if (GetStyle() & BBS_HOLD) {
        KillTimer(kHoldTimer);
        // A program busy while the button was held may read the release before its timer has
        // ticked: the user held it all the same, for as long as the two messages' times say.
        if (m_pressed && static_cast<DWORD>(GetMessageTime()) - m_pressTime >= kHoldMs && client.PtInRect(point)) TellHold();
        if (!m_pressed) {
            // The hold has been told; the release ends the press without a click.
            if (GetCapture() == this) ::ReleaseCapture();
            SendMessage(BM_SETSTATE, FALSE);
            return;
        }
    }
    m_pressed = 0;
    RedrawWindow();
    if (client.PtInRect(point)) {
        // Toggled before the notification so the parent's handler reads the new state; the redraw
        // after it shows any change the handler made.
        m_checked = !m_checked;
        Notify(BBN_CLICK);
        RedrawWindow();
    }
    Default();
}

void DDX_BmpBtnCheck(CDataExchange* dx, int id, int& value)
{
    // A missing control or one of another class leaves both the value and the dialog as they are.
    auto* button = dynamic_cast<CBmpBtn*>(dx && dx->m_pDlgWnd ? dx->m_pDlgWnd->GetDlgItem(id) : nullptr);
    if (!button) return;
    if (dx->m_bSaveAndValidate) value = button->GetCheck();
    else button->SetCheck(value);
}
