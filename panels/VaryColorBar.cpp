/*
 * Shows a colour ramp with draggable markers and reports edits to the parent. The stops vector is
 * the working copy that the handlers change, while gradient is the packed copy that painting and
 * notifications read, so a change to stops has to be followed by Rebuild before SendChange or a
 * repaint. Mouse, keyboard and menu input all end in the same few edits, with HitTest turning a
 * point into an index. That index is also what selected holds: -1 for nothing, i for a stop,
 * kMidpointBase + i for the midpoint between stops i - 1 and i.
 */
#include "panels/VaryColorBar.h"

#include "paint/BitmapConvert.h"
#include "panels/ColorIconCtrl.h"
#include "panels/CustomControls.h"
#include "platform/Bitmap.h"
#include "platform/Brush.h"
#include "platform/DC.h"
#include "platform/Menu.h"
#include "platform/Messages.h"
#include "platform/MessageKeys.h"
#include "platform/Pen.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr DWORD kCellDark = 0xFF040404;
constexpr DWORD kCellLight = 0xFFFAFAFA;

// COLORREF keeps red in its low byte and has no alpha, so the channels are swapped and the top
// byte dropped: 0xFFFF0000 becomes 0x000000FF.
COLORREF ToColorRef(DWORD argb) { return RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF); }

// A null lower or upper leaves that half unfilled, so whatever is behind it shows through. The
// outline is drawn last, over both halves.
void DrawDiamond(CDC& dc, CRect r, DWORD outline, const DWORD* lower, const DWORD* upper)
{
    r.DeflateRect(1, 1);
    const int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
    CPen pen(PS_SOLID, 1, ToColorRef(outline));
    CPen* oldPen = dc.SelectObject(&pen);
    if (lower) {
        CBrush brush(ToColorRef(*lower));
        CBrush* oldBrush = dc.SelectObject(&brush);
        const POINT half[3] = {{r.left, cy}, {cx, r.bottom}, {r.right, cy}};
        dc.Polygon(half, 3);
        // The brush is a local of this block, so it has to leave the DC before it is destroyed.
        dc.SelectObject(oldBrush);
    }
    if (upper) {
        CBrush brush(ToColorRef(*upper));
        CBrush* oldBrush = dc.SelectObject(&brush);
        const POINT half[3] = {{r.left, cy}, {cx, r.top}, {r.right, cy}};
        dc.Polygon(half, 3);
        dc.SelectObject(oldBrush);
    }
    const POINT outlinePts[5] = {{r.left, cy}, {cx, r.top}, {r.right, cy}, {cx, r.bottom}, {r.left, cy}};
    dc.Polyline(outlinePts, 5);
    dc.SelectObject(oldPen);
}
}  // namespace

BOOL RegisterVaryColorBar(HINSTANCE)
{
    WNDCLASS wc;
    wc.lpszClassName = "VaryColorBar";
    wc.style = CS_PARENTDC | CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
    wc.pfnCreateObject = []() -> CWnd* { return new CVaryColorBar; };
    return RegisterControlClass(wc);
}

BEGIN_MESSAGE_MAP(CVaryColorBar, CWnd)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_LBUTTONDOWN()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONUP()
    ON_WM_RBUTTONDOWN()
    ON_WM_KEYDOWN()
    ON_WM_SETCURSOR()
END_MESSAGE_MAP()

CVaryColorBar::CVaryColorBar() { SetGradient(CGradient()); }

BOOL CVaryColorBar::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    WNDCLASS wc;
    if (!GetClassInfo(nullptr, "VaryColorBar", &wc)) RegisterVaryColorBar(nullptr);
    return CWnd::CreateEx(0, "VaryColorBar", "", style | WS_CHILD, rect, parent, id);
}

// Unpacks a ramp into stops. Packed midpoints[i - 1] belongs to stop i, so n stops use n - 1
// midpoints; the first stop has none and just carries over the previous first stop's value. The
// count is clamped so that the fixed arrays are not read past their end. Nothing is redrawn here.
void CVaryColorBar::SetGradient(const CGradient& ramp)
{
    gradient = ramp;
    const float firstMid = stops.empty() ? 0.0f : stops.front().mid;
    stops.clear();
    const int count = std::clamp<int>(ramp.count, 0, CGradient::kMaxStops);
    for (int i = 0; i < count; ++i) stops.push_back({ramp.positions[i], ramp.colors[i], i > 0 ? ramp.midpoints[i - 1] : firstMid});
    // Only a stop index that no longer exists is cleared. A midpoint selection is kept, which is
    // why OnMouseMove checks its index against the count again.
    if (selected >= static_cast<int>(stops.size()) && selected < kMidpointBase) selected = -1;
}

// Starting from the stored gradient keeps the settings that stops do not hold, such as kind,
// direction and repeat. Rebuild passes gradient itself as out, which makes that first assignment a
// harmless self-copy.
void CVaryColorBar::GetGradient(CGradient& out) const
{
    out = gradient;
    out.count = static_cast<WORD>(stops.size());
    for (std::size_t i = 0; i < stops.size(); ++i) {
        out.colors[i] = stops[i].colour;
        out.positions[i] = stops[i].pos;
        if (i > 0) out.midpoints[i - 1] = stops[i].mid;
    }
}

void CVaryColorBar::Rebuild() { GetGradient(gradient); }

// The margins make room for the markers: 8 at each side is half a stop marker, 12 above fits a
// midpoint marker and 16 below a stop marker. A client area of 200 x 50 gives a ramp from (8, 12)
// to (192, 34), 184 wide.
CRect CVaryColorBar::RampRect() const
{
    CRect c;
    if (m_hWnd) GetClientRect(&c);
    return CRect(c.left + 8, c.top + 12, c.right - 8, c.bottom - 16);
}

int CVaryColorBar::StopX(int i) const
{
    const CRect ramp = RampRect();
    return ramp.left + static_cast<int>(ramp.Width() * stops[i].pos);
}

// Needs i of at least 1, since mid is a fraction of the gap from the previous stop. With stops at
// 0.2 and 0.6 and mid 0.5 the marker is at 0.4 of the ramp; on a ramp 184 wide starting at 8 that
// is 8 + 73 = 81.
int CVaryColorBar::MidX(int i) const
{
    const CRect ramp = RampRect();
    const float a = stops[i - 1].pos, b = stops[i].pos;
    return ramp.left + static_cast<int>(ramp.Width() * (a + (b - a) * stops[i].mid));
}

CRect CVaryColorBar::StopMarker(int i) const
{
    const CRect ramp = RampRect();
    const int x = StopX(i);
    return CRect(x - 8, ramp.bottom, x + 8, ramp.bottom + 16);
}

CRect CVaryColorBar::MidMarker(int i) const
{
    const CRect ramp = RampRect();
    const int x = MidX(i);
    return CRect(x - 6, ramp.top - 12, x + 6, ramp.top);
}

// This strip is the upper half of the band the stop markers occupy, so the two overlap. Mouse
// handling therefore tries HitTest first and adds a stop only where no marker was hit.
CRect CVaryColorBar::AddStrip() const
{
    const CRect ramp = RampRect();
    return CRect(ramp.left, ramp.bottom, ramp.right, ramp.bottom + 8);
}

// Where markers overlap, the lower index wins. The midpoint between stops 0 and 1 is returned as
// 1025.
int CVaryColorBar::HitTest(CPoint p) const
{
    for (int i = 0; i < static_cast<int>(stops.size()); ++i) {
        if (StopMarker(i).PtInRect(p)) return i;
        if (i > 0 && MidMarker(i).PtInRect(p)) return kMidpointBase + i;
    }
    return -1;
}

DWORD CVaryColorBar::SelectedStopColour() const
{
    return selected >= 0 && selected < static_cast<int>(stops.size()) ? stops[selected].colour : 0;
}

// Sends the packed gradient as it stands, so Rebuild has to come first after an edit. Finished
// edits pass -1 as the index, the other changes the stop concerned.
void CVaryColorBar::SendChange(int subCode, DWORD colour, int index)
{
    FillNotify record;
    record.type = 1;
    record.gradient = gradient;
    record.stopColour = colour;
    record.stopIndex = index;
    record.subCode = subCode;
    SendControlNotify(this, &record.hdr, NM_FILLCHANGE);
}

void CVaryColorBar::AddStop(int x)
{
    const int count = static_cast<int>(stops.size());
    const CRect ramp = RampRect();
    // A ramp with no width has no place to add at.
    if (count >= CGradient::kMaxStops || count == 0 || ramp.Width() <= 0) return;
    const float t = static_cast<float>(x - ramp.left) / static_cast<float>(ramp.Width());
    // i is the stop the new one goes after, with -1 meaning ahead of the first. For stops at 0,
    // 0.5 and 1, a t of 0.25 gives i = 0.
    int i = count - 1;
    if (t < stops[0].pos) {
        i = -1;
    } else {
        for (int k = 0; k + 1 < count; ++k)
            if (stops[k].pos < t && t < stops[k + 1].pos) {
                i = k;
                break;
            }
    }
    DWORD colour = 0;
    if (i == -1) colour = stops[0].colour;
    else if (i == count - 1) colour = stops[count - 1].colour;
    else LerpColor(stops[i].colour, stops[i + 1].colour, colour, (t - stops[i].pos) / (stops[i + 1].pos - stops[i].pos));
    stops.insert(stops.begin() + (i + 1), GradientStop{t, colour, 0.5f});
    selected = i + 1;
    Rebuild();
    SendChange(kRampStopAdded, colour, i + 1);
}

// Does nothing unless a stop is selected and more than two exist, so at least two remain. A
// midpoint selection fails the range test because its index starts at 1024.
void CVaryColorBar::RemoveSelected()
{
    const int count = static_cast<int>(stops.size());
    if (selected < 0 || selected >= count || count <= 2) return;
    const int removed = selected;
    // The colour is saved before the erase because the notification still has to report it.
    const DWORD colour = stops[removed].colour;
    stops.erase(stops.begin() + removed);
    Rebuild();
    SendChange(kRampStopRemoved, colour, removed);
    // The index otherwise stays and now means the stop that followed. Removing the last of four
    // moves the selection from 3 to 2.
    if (removed == count - 1) selected = count - 2;
    if (m_hWnd) Invalidate(FALSE);
}

bool CVaryColorBar::CanAddAt(CPoint p) const
{
    return stops.size() < static_cast<std::size_t>(CGradient::kMaxStops) && HitTest(p) < 0 && AddStrip().PtInRect(p);
}

bool CVaryColorBar::CanRemove() const
{
    return selected >= 0 && selected < static_cast<int>(stops.size()) && stops.size() > 2;
}

void CVaryColorBar::EndDrag()
{
    dragging = false;
    if (GetCapture() == this) ReleaseCapture();
    ::ClipCursor(nullptr);
}

void CVaryColorBar::OnLButtonDown(UINT, CPoint point)
{
    // A press while a drag is still open only closes that drag; it selects nothing and sends
    // nothing.
    if (dragging) {
        EndDrag();
        return;
    }
    const int hit = HitTest(point);
    if (hit < 0) {
        if (!AddStrip().PtInRect(point)) return;
        AddStop(point.x);
        // AddStop has already reported the new stop; this second message marks the edit as
        // finished. No drag starts from such a press.
        SendChange(kRampEdited, SelectedStopColour(), -1);
        Invalidate(FALSE);
        return;
    }
    selected = hit;
    if (hit < kMidpointBase) SendChange(kRampStopSelected, stops[hit].colour, hit);
    Invalidate(FALSE);
    // Capture keeps the moves coming when the pointer leaves the bar, and focus lets the Delete
    // key reach OnKeyDown.
    SetCapture();
    SetFocus();
    dragging = true;
    lastPoint = point;
}

void CVaryColorBar::OnMouseMove(UINT, CPoint point)
{
    if (!dragging) return;
    lastPoint = point;
    const CRect ramp = RampRect();
    const float W = static_cast<float>(ramp.Width());
    if (W <= 0) return;
    // Clamping to the ramp keeps every dragged position within 0 to 1.
    const int x = std::clamp<int>(point.x, ramp.left, ramp.right);
    const int count = static_cast<int>(stops.size());
    if (selected >= kMidpointBase) {
        const int i = selected - kMidpointBase;
        if (i <= 0 || i >= count) return;
        const float a = stops[i - 1].pos, b = stops[i].pos;
        // Coinciding stops leave the midpoint no room to move.
        if (std::fabs(b - a) <= 1e-6f) return;
        // The inverse of MidX: between stops at 0.2 and 0.6, a pointer at 0.3 of the ramp gives
        // mid 0.25.
        float mid = ((x - ramp.left) / W - a) / (b - a);
        if (std::isnan(mid)) mid = 0;
        stops[i].mid = std::clamp(mid, 0.0f, 1.0f);
    } else if (selected >= 0 && selected < count) {
        // With stops at 0, 0.4, 0.5 and 1, dragging the second to 0.7 takes the third to 0.7 too,
        // and it stays there if the drag turns back. This keeps the positions ascending, which
        // lets each loop end at the first neighbour not overtaken.
        const float pos = (x - ramp.left) / W;
        stops[selected].pos = pos;
        // Stops push their neighbours and never pass them.
        for (int k = selected - 1; k >= 0 && stops[k].pos > pos; --k) stops[k].pos = pos;
        for (int k = selected + 1; k < count && stops[k].pos < pos; ++k) stops[k].pos = pos;
    } else {
        return;
    }
    // The parent hears nothing during the drag; OnLButtonUp sends the result once.
    Rebuild();
    Invalidate(FALSE);
}

void CVaryColorBar::OnLButtonUp(UINT, CPoint)
{
    if (!dragging) return;
    EndDrag();
    SendChange(kRampEdited, selected < kMidpointBase ? SelectedStopColour() : 0, -1);
}

void CVaryColorBar::OnRButtonDown(UINT, CPoint point)
{
    // Kept in client pixels for RunCommand, so it must be stored before ClientToScreen changes
    // point.
    menuPoint = point;
    CMenu menu;
    if (!menu.LoadMenu(kMenuId)) return;
    CMenu* popup = menu.GetSubMenu(0);
    if (!popup) return;
    const bool canEdit = CanRemove();
    popup->EnableMenuItem(kRemoveColorCmd, MF_BYCOMMAND | (canEdit ? 0 : MF_GRAYED));
    popup->EnableMenuItem(kEditColorCmd, MF_BYCOMMAND | (canEdit ? 0 : MF_GRAYED));
    popup->EnableMenuItem(kAddColorCmd, MF_BYCOMMAND | (CanAddAt(point) ? 0 : MF_GRAYED));
    ClientToScreen(&point);
    // TPM_RETURNCMD makes the menu return the chosen command instead of posting WM_COMMAND, hence
    // the direct call to RunCommand; 0 means nothing was chosen.
    const UINT chosen = popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RETURNCMD, point.x, point.y, this);
    if (chosen) RunCommand(chosen);
}

void CVaryColorBar::RunCommand(UINT id)
{
    switch (id) {
    case kAddColorCmd:
        if (!AddStrip().PtInRect(menuPoint)) return;
        AddStop(menuPoint.x);
        SendChange(kRampEdited, SelectedStopColour(), -1);
        Invalidate(FALSE);
        break;
    case kRemoveColorCmd: RemoveSelected(); break;
    case kEditColorCmd:
        // The bar has no colour editor of its own and opens the one belonging to the swatch on the
        // parent page.
        if (CWnd* parent = GetParent())
            if (auto* swatch = dynamic_cast<CColorIconCtrl*>(parent->GetDlgItem(kPageSwatchId))) swatch->OpenEditor(0);
        break;
    default: break;
    }
}

BOOL CVaryColorBar::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    if (id == kAddColorCmd || id == kRemoveColorCmd || id == kEditColorCmd) {
        RunCommand(id);
        return TRUE;
    }
    return CWnd::OnCommand(wParam, lParam);
}

void CVaryColorBar::OnKeyDown(UINT key, UINT, UINT)
{
    if (key == VK_DELETE) RemoveSelected();
}

BOOL CVaryColorBar::OnSetCursor(CWnd*, UINT, UINT)
{
    POINT p;
    ::GetCursorPos(&p);
    ScreenToClient(&p);
    const int hit = HitTest(p);
    HCURSOR cursor = ::LoadCursor(nullptr, IDC_ARROW);
    // A midpoint hit is 1024 or more and matches neither branch, so it keeps the arrow.
    if (hit >= 0 && hit < kMidpointBase) cursor = LoadControlCursor(kStopCursor, IDC_HAND);
    else if (hit < 0 && AddStrip().PtInRect(p) && stops.size() < static_cast<std::size_t>(CGradient::kMaxStops))
        cursor = LoadControlCursor(kAddCursor, IDC_CROSS);
    ::SetCursor(cursor);
    // TRUE stops further processing, which could replace the cursor just set.
    return TRUE;
}

// Recolours the selected stop. With a midpoint or nothing selected the message counts as handled
// but changes nothing, and no FillNotify is sent in reply.
BOOL CVaryColorBar::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header && header->code == NM_SETSTOPCOLOR) {
        const auto* record = reinterpret_cast<const NMCOLORVALUE*>(lParam);
        if (selected >= 0 && selected < static_cast<int>(stops.size())) {
            stops[selected].colour = record->colour;
            Rebuild();
            Invalidate(FALSE);
        }
        return TRUE;
    }
    return CWnd::OnNotify(wParam, lParam, result);
}

void CVaryColorBar::RenderRamp(CArgbImage& out) const
{
    const CRect ramp = RampRect();
    RenderRampPixels(gradient, std::max<LONG>(0, ramp.Width()), std::max<LONG>(0, ramp.Height()), out);
}

void CVaryColorBar::RenderRampPixels(const CGradient& gradient, int w, int h, CArgbImage& out)
{
    // An empty image is how OnPaint learns, through PixelCount, that there is no ramp to draw.
    if (w <= 0 || h <= 0) {
        out.Free();
        return;
    }
    out.Create(RECT{0, 0, w, h});
    CGradient flat = gradient;
    flat.repeat = 1;
    flat.direction = 0;
    flat.kind = 0;
    auto ramp32 = RenderGradient(w, h, flat);
    for (int y = 0; y < h; ++y) {
        const int row = y * 8 / h;
        for (int x = 0; x < w; ++x) {
            // The board is always 24 x 8 cells, stretched to the size asked for: at w = 240 a cell
            // is 10 pixels wide, so x = 25 falls in column 2.
            const int col = x * 24 / w;
            const int grey = ((row + col) % 2 == 0) ? (kCellDark & 0xFF) : (kCellLight & 0xFF);
            // Without a rendered ramp each pixel counts as fully transparent and the bare
            // checkerboard is shown.
            const DWORD f = ramp32 ? ramp32[y * w + x] : 0;
            const int a = static_cast<int>(f >> 24);
            DWORD px;
            if (a == 0) px = 0xFF000000u | (grey << 16) | (grey << 8) | grey;
            else if (a == 255) px = f | 0xFF000000u;
            else {
                px = 0xFF000000u;
                for (int shift = 0; shift <= 16; shift += 8) {
                    const int c = static_cast<int>((f >> shift) & 0xFF);
                    // The shift divides by 256, not 255: alpha 128 with c = 255 over grey 4 gives
                    // 4 + 125 = 129. Alpha 255 would give only 254 here, which is why opaque
                    // pixels are copied in their own branch.
                    px |= static_cast<DWORD>((grey + ((a * (c - grey)) >> 8)) & 0xFF) << shift;
                }
            }
            out.pixels[y * w + x] = px;
        }
    }
}

void CVaryColorBar::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    if (client.IsRectEmpty()) return;
    // Everything is composed off screen and copied in one step; with OnEraseBkgnd doing nothing,
    // the bar does not flicker while dragging.
    CDC mem;
    mem.CreateCompatibleDC(&dc);
    CBitmap canvas;
    canvas.CreateCompatibleBitmap(&dc, client.Width(), client.Height());
    CBitmap* old = mem.SelectObject(&canvas);
    mem.FillSolidRect(&client, GetButtonFaceColor());
    CArgbImage ramp;
    RenderRamp(ramp);
    if (ramp.PixelCount()) {
        CDC rampDc;
        rampDc.CreateCompatibleDC(&dc);
        CBitmap rampBitmap;
        rampBitmap.Attach(CreateBitmapFromPixels(ramp, dc.m_hDC, 1, 0));
        CBitmap* oldRamp = rampDc.SelectObject(&rampBitmap);
        const CRect r = RampRect();
        mem.BitBlt(r.left, r.top, ramp.Width(), ramp.Height(), &rampDc, 0, 0, SRCCOPY);
        // GDI does not delete a bitmap that is still selected, and rampBitmap is destroyed before
        // rampDc, so the old one goes back first. The same holds for canvas and mem below.
        rampDc.SelectObject(oldRamp);
    }
    const DWORD red = 0xFFFF0000;
    for (int i = 0; i < static_cast<int>(stops.size()); ++i) {
        const DWORD c = stops[i].colour;
        // A stop's lower half shows its own colour, and its upper half turns red when selected. A
        // midpoint is an outline until selected, then filled with the blend at its mid.
        DrawDiamond(mem, StopMarker(i), c, &c, selected == i ? &red : nullptr);
        if (i > 0) {
            DWORD mix = stops[i - 1].colour;
            LerpColor(stops[i - 1].colour, c, mix, stops[i].mid);
            DrawDiamond(mem, MidMarker(i), mix, selected == kMidpointBase + i ? &mix : nullptr,
                        selected == kMidpointBase + i ? &mix : nullptr);
        }
    }
    dc.BitBlt(0, 0, client.Width(), client.Height(), &mem, 0, 0, SRCCOPY);
    mem.SelectObject(old);
}

// If the control is missing or is not a CVaryColorBar, gradient is left untouched.
void DDX_VaryColorBar(CDataExchange* dx, int id, CGradient& gradient)
{
    auto* bar = dx && dx->m_pDlgWnd ? dynamic_cast<CVaryColorBar*>(dx->m_pDlgWnd->GetDlgItem(id)) : nullptr;
    if (!bar) return;
    if (dx->m_bSaveAndValidate) {
        bar->GetGradient(gradient);
    } else {
        bar->SetGradient(gradient);
        // SetGradient does not repaint, so loading a ramp has to ask for it here.
        bar->Invalidate(FALSE);
    }
}
