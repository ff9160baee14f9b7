// The rows' geometry and drawing: the left half in the object list, the right half (bars and
// key marks) in the timeline window, and the searches that follow the shown rows.

#include "panels/TCItem.h"

#include "geometry/ArgbImage.h"
#include "model/GraphObj.h"
#include "model/KeyTrack.h"
#include "model/Scene.h"
#include "model/TweenMarks.h"
#include "paint/BitmapConvert.h"
#include "panels/TimeLineBrushes.h"
#include "panels/TimeScale.h"
#include "platform/Brush.h"
#include "platform/DC.h"
#include "platform/Font.h"
#include "platform/Pen.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <random>

std::int32_t CTCItem::NextRowId()
{
    // A random start keeps identities from one run from meeting rows of another run by chance.
    static std::atomic<std::uint32_t> next{std::random_device{}()};
    // The counter is unsigned, so it wraps round instead of overflowing, and the identity may come
    // out negative. The atomic step keeps two threads from drawing the same number.
    return static_cast<std::int32_t>(next.fetch_add(1));
}

// The caption starts at the right edge of the buttons before it. Buttons are 18 pixels wide and
// centred on x, x + 18 and so on, so three of them end at x + 45. A key row has only its first
// button on the left, hence x + 9. The y is the middle of the row, not its top.
POINT CTCItem::GetCaptionAnchor() const
{
    if (rowType == kKeyRow) return POINT{x + 9, y};
    return POINT{x + 18 * buttonCount - 9, y};
}

std::string CTCItem::GetCaptionText() const
{
    if (!object) return caption;
    char length[32];
    // The end frame is exclusive, so the difference is the length: frames 10 to 40 give "[30 ]".
    std::snprintf(length, sizeof(length), "%d", object->GetEndFrame() - object->GetStartFrame());
    return caption + " [" + length + " ]";
}

RECT CTCItem::GetCaptionRect(CDC* dc) const
{
    const POINT a = GetCaptionAnchor();
    // Without a DC the text can't be measured and the rectangle has no width.
    const CSize extent = dc ? dc->GetTextExtent(GetCaptionText()) : CSize(0, 0);
    return RECT{a.x, a.y - 9, a.x + extent.cx, a.y + 9};
}

int CTCItem::GetMaxCaptionRight(CDC* dc) const
{
    int right = GetCaptionRect(dc).right;
    // Collapsed rows are measured too, so the button column that GetButtonRect derives from this
    // stays in place when rows open or close.
    for (const CTCItem* c = firstChild; c; c = c->nextSibling) right = std::max(right, c->GetMaxCaptionRight(dc));
    return right;
}

RECT CTCItem::GetButtonRect(CDC* dc, int index) const
{
    POINT centre{x + 18 * index, y};
    if (rowType == kKeyRow && index > 0) {
        // The navigation buttons of every key row of one object share a column right of the
        // widest caption below that object.
        const CTCItem* owner = this;
        while (owner->parent && owner->rowType != kObjectRow) owner = owner->parent;
        // Button 1 is centred 18 pixels right of the widest caption, which leaves a gap of 9
        // before its left edge. Each call measures the owner's whole subtree. With no object row
        // above, the topmost row serves as the owner.
        centre.x = owner->GetMaxCaptionRight(dc) + 18 * index;
    } else if (rowType == kKeyRow) {
        centre.x = x;
    }
    return RECT{centre.x - 9, centre.y - 9, centre.x + 9, centre.y + 9};
}

RECT CTCItem::GetBounds(CDC* dc) const
{
    const POINT a = GetCaptionAnchor();
    const CSize extent = dc ? dc->GetTextExtent(GetCaptionText()) : CSize(0, 0);
    // Starts from the caption widened by 9 pixels on both sides and then grows to take in every
    // button, including the distant column of a key row.
    RECT r{a.x - 9, a.y - 9, a.x + 9 + extent.cx, a.y + 9};
    for (int i = 0; i < buttonCount; ++i) {
        const RECT b = GetButtonRect(dc, i);
        r.left = std::min(r.left, b.left);
        r.top = std::min(r.top, b.top);
        r.right = std::max(r.right, b.right);
        r.bottom = std::max(r.bottom, b.bottom);
    }
    return r;
}

// Buttons are tested before the caption. The rectangles are stored along the way, but only up to
// the button that is hit.
int CTCItem::HitTestButtons(CDC* dc, POINT point, int& index)
{
    for (int i = 0; i < buttonCount; ++i) {
        RECT r = GetButtonRect(dc, i);
        buttons[i].rect = r;
        // A two-pixel margin keeps neighbouring buttons from both claiming a click on the seam.
        if (point.x >= r.left + 2 && point.x < r.right - 2 && point.y >= r.top + 2 && point.y < r.bottom - 2) {
            index = i;
            return buttons[i].kind;
        }
    }
    // Both the caption and a miss leave index at -1, so only the return value tells them apart.
    index = -1;
    const RECT c = GetCaptionRect(dc);
    if (point.x >= c.left && point.x < c.right && point.y >= c.top && point.y < c.bottom) return 8;
    return 9;
}

// Draws from the stored rectangle, so GetButtonRect's result has to be put there first, as
// DrawCaption does.
void CTCItem::DrawButton(CDC* dc, int index, int edged)
{
    if (index < 0 || index >= buttonCount) return;
    Button& b = buttons[index];
    const int flag = b.flag ? *b.flag : 0;
    RECT r = b.rect;
    // The 18 pixel cell shrinks to a 12 pixel picture, leaving room for the edge drawn one pixel
    // outside it.
    r.left += 3;
    r.top += 3;
    r.right -= 3;
    r.bottom -= 3;
    if (CBrush* brush = GetTimeLineBrush(b.kind, flag)) {
        // The pattern starts at the DC's origin: moving the origin to the button's corner puts
        // the picture's first pixel there.
        CBrush* old = dc->SelectObject(brush);
        // The call returns the former origin, which is set back below; otherwise everything drawn
        // later would be shifted.
        const CPoint origin = dc->OffsetViewportOrg(r.left, r.top);
        dc->PatBlt(0, 0, r.right - r.left, r.bottom - r.top, PATCOPY);
        dc->SetViewportOrg(origin);
        dc->SelectObject(old);
    }
    if (!edged) return;
    const RECT e{r.left - 1, r.top - 1, r.right + 1, r.bottom + 1};
    const COLORREF light = RGB(255, 255, 255), dark = RGB(0x80, 0x80, 0x80);
    // Raised while the flag is set; the key buttons clear it while they are held down.
    if (flag) dc->Draw3dRect(&e, light, dark);
    else dc->Draw3dRect(&e, dark, light);
}

void CTCItem::DrawCaption(CDC* dc)
{
    // Drawing also updates the row: an object row takes its selected mark from the object, so a
    // change made in the scene shows at the next paint.
    if (rowType == kObjectRow && object) selected = object->IsSelected();
    const POINT a = GetCaptionAnchor();
    const std::string text = GetCaptionText();
    if (selected) {
        // In opaque mode TextOut fills the text's background, and that fill is the selection bar.
        dc->SetBkMode(OPAQUE);
        dc->SetTextColor(RGB(255, 255, 255));
        dc->SetBkColor(RGB(0x46, 0x46, 0xFF));
    } else {
        dc->SetBkMode(TRANSPARENT);
        dc->SetTextColor(RGB(0, 0, 0));
    }
    dc->TextOut(a.x, a.y - 9, text);
    dc->SetBkMode(TRANSPARENT);
    if (object) {
        const CArgbImage* image = object->GetImage();
        if (image && image->pixels && image->Width() > 0 && image->Height() > 0) {
            // Scales the width to a height of 18 and rounds it down to an even number: a 70 by 40
            // image gives 31 and then 30. A very narrow image comes out as 0 and gets no
            // thumbnail.
            const int width = 2 * ((18 * image->Width() / image->Height()) / 2);
            const int left = a.x + dc->GetTextExtent(text).cx, top = a.y - 9;
            if (width > 0) {
                CArgbImage thumb;
                thumb.Create(RECT{0, 0, width, 18});
                // The background colour is the pixel one step in from the corner, at column 1 of
                // row 1. An image only one pixel wide or high has no such pixel and uses its first
                // one.
                const DWORD corner = image->Width() > 1 && image->Height() > 1
                                         ? image->pixels[image->Width() + 1]
                                         : image->pixels[0];
                image->ScaleInto(thumb, corner | 0xFF000000u);
                // Every pixel is made fully opaque before the thumbnail is drawn.
                for (std::size_t i = 0; i < thumb.PixelCount(); ++i) thumb.pixels[i] |= 0xFF000000u;
                DrawArgbToDC(thumb, dc->GetSafeHdc(), POINT{left, top});
                // A start mark is a triangle pointing right, an end mark one pointing left. When
                // both are set, only the start mark is drawn.
                const int start = IsTweenMark(object, 0), end = IsTweenMark(object, 1);
                if (start || end) {
                    const int cx = left + width / 2, cy = top + 9;
                    POINT tri[3];
                    if (start) tri[0] = {cx - 3, cy - 3}, tri[1] = {cx + 3, cy}, tri[2] = {cx - 3, cy + 3};
                    else tri[0] = {cx + 3, cy - 3}, tri[1] = {cx - 3, cy}, tri[2] = {cx + 3, cy + 3};
                    // R2_NOT inverts the pixels below, so the triangle shows on dark and light
                    // pictures alike, whatever the brush colour.
                    const int oldRop = dc->SetROP2(R2_NOT);
                    CBrush fill(RGB(0, 0, 0));
                    CBrush* oldBrush = dc->SelectObject(&fill);
                    dc->Polygon(tri, 3);
                    dc->SelectObject(oldBrush);
                    dc->SetROP2(oldRop);
                }
            }
        }
    }
    for (int i = 0; i < buttonCount; ++i) {
        // The rectangle is stored just before DrawButton reads it. On key rows buttons 1 to 4 get
        // an edge; button 0 stays flat.
        buttons[i].rect = GetButtonRect(dc, i);
        DrawButton(dc, i, rowType == kKeyRow && i >= 1 && i <= 4);
    }
}

// ---- the timeline side ------------------------------------------------------------------------

namespace {

// The font is made on first use and never deleted, so the reference stays valid for the rest of
// the process.
CFont& BarFont()
{
    static CFont* font = [] {
        auto* f = new CFont;
        f->CreateFont(12, 6, 0, 0, 500, 0, 0, 0, DEFAULT_CHARSET, kOutlinePrecision, kDefaultClipPrecision,
                      kAntialiasedQuality, kDefaultPitch, "Arial");
        return f;
    }();
    return *font;
}

// LineTo leaves out its end point, so callers pass one more than the last pixel they want: y + 7
// draws down to y + 6.
void Line(CDC* dc, int x0, int y0, int x1, int y1)
{
    dc->MoveTo(x0, y0);
    dc->LineTo(x1, y1);
}

}  // namespace

// Draws the bar from a to b around the row's y. The root gets a plain rectangle; any other row
// gets a foot on each side, slanting out to 12 pixels at the bottom, which matches the end areas
// HitTestTimeline tests.
void CTCItem::DrawDurationBar(CDC* dc, int a, int b, int root)
{
    if (b == a + 1) b = a + 2;
    const COLORREF face = GetButtonFaceColor(), highlight = RGB(0xC0, 0xC0, 0x00);
    CPen black(PS_SOLID, 1, RGB(0, 0, 0)), white(PS_SOLID, 1, RGB(255, 255, 255)),
        grey(PS_SOLID, 1, RGB(0x80, 0x80, 0x80));
    // dragPart uses the part numbers of HitTestTimeline: 0 lights the left foot, 2 the right one,
    // and 1 the body with both feet. The initial 3 lights nothing.
    CPen left(PS_SOLID, 1, dragPart == 0 || dragPart == 1 ? highlight : face);
    CPen right(PS_SOLID, 1, dragPart == 2 || dragPart == 1 ? highlight : face);
    CPen* old = dc->SelectObject(&black);
    dc->MoveTo(a, y - 6);
    dc->LineTo(b, y - 6);
    if (!root) {
        dc->LineTo(b + 12, y + 6);
        dc->LineTo(a - 12, y + 6);
        dc->LineTo(a, y - 6);
    } else {
        dc->LineTo(b, y + 6);
        dc->LineTo(a, y + 6);
    }
    dc->SelectObject(&white);
    Line(dc, a + 1, y - 5, b, y - 5);
    dc->SelectObject(&grey);
    if (root) Line(dc, a + 1, y + 5, b - 1, y + 5);
    else Line(dc, a - 10, y + 5, b + 11, y + 5);
    dc->SelectObject(&black);
    Line(dc, a, y - 6, a, y + 7);
    Line(dc, b, y - 6, b, y + 6);
    if (!root) {
        dc->SelectObject(&left);
        // Fills the left foot row by row, each line one pixel longer than the one above: 0 pixels
        // at y - 4 and 8 at y + 4.
        for (int row = y - 4; row <= y + 4; ++row) Line(dc, a - 1 - (row - (y - 4)), row, a - 1, row);
    }
    const RECT body{a + 1, y - 4, b - 1, y + 5};
    dc->FillSolidRect(&body, dragPart == 1 ? highlight : face);
    {
        const int first = object ? object->GetStartFrame() : 0;
        const int last = object ? object->GetEndFrame() : 0;
        char text[64];
        std::snprintf(text, sizeof(text), "%d - %d", first, last);
        CFont* oldFont = dc->SelectObject(&BarFont());
        dc->SetTextColor(RGB(0, 0, 0));
        const int oldMode = dc->SetBkMode(TRANSPARENT);
        // The state is saved so that the clip can be taken off again. The clip keeps the frame
        // numbers of a short bar from running over its right foot and beyond.
        const int saved = dc->SaveDC();
        dc->IntersectClipRect(&body);
        dc->TextOut(a + 1, y - 4, text);
        dc->RestoreDC(saved);
        dc->SetBkMode(oldMode);
        dc->SelectObject(oldFont);
    }
    if (!root) {
        dc->SelectObject(&right);
        for (int row = y - 4; row <= y + 4; ++row) Line(dc, b + 1, row, b + 2 + (row - (y - 4)), row);
    }
    // The local pens are destroyed on return, and a pen must not be deleted while a DC still has
    // it selected.
    dc->SelectObject(old);
}

void CTCItem::DrawTimeline(CDC* dc, int scrollX, int scale)
{
    if (rowType == kKeyRow) {
        if (!track || !keysShown) return;
        CPen dotted(PS_DOT, 1, RGB(0x82, 0x82, 0x82));
        CPen black(PS_SOLID, 1, RGB(0, 0, 0));
        CBrush red(RGB(255, 0, 0));
        CBrush frame(RGB(0, 0, 0));
        int previousX = 0;
        for (int i = 0; i < track->GetKeyCount(); ++i) {
            const CKey* key = track->GetKey(i);
            const int kx = FrameToX(key->GetFrame(), scale) - scrollX;
            const RECT box{kx - 3, y - 3, kx + 3, y + 3};
            if (key->selected) dc->FillRect(&box, &red);
            else dc->FrameRect(&box, &frame);
            if (i > 0) {
                CPen* old = dc->SelectObject(&dotted);
                // XOR drawing cancels itself when repeated, so a repaint has to start from a
                // cleared background or the dotted lines would vanish.
                const int rop = dc->SetROP2(R2_XORPEN);
                // Joins the right edge of the previous key's mark to the left edge of this one, 3
                // pixels from each centre, so the line stays out of both boxes.
                Line(dc, previousX + 3, y, kx - 3, y);
                dc->SetROP2(rop);
                dc->SelectObject(old);
            }
            previousX = kx;
        }
        return;
    }
    if (rowType == kGroupRow || !object) return;
    // The end frame is exclusive, so an object from 0 to 30 gets a bar from frame 0 to frame 29.
    // Only a row without a parent is drawn in the root's shape.
    DrawDurationBar(dc, FrameToX(object->GetStartFrame(), scale) - scrollX,
                    FrameToX(object->GetEndFrame() - 1, scale) - scrollX, parent ? 0 : 1);
}

// A hit on a bar also returns -1 and shows only in part, so the caller must set part to a value of
// its own before the call to tell such a hit from a miss.
int CTCItem::HitTestTimeline(POINT p, int& part, int scrollX, int scale) const
{
    auto inside = [&p](int l, int t, int r, int b) { return p.x >= l && p.x < r && p.y >= t && p.y < b; };
    if (rowType == kKeyRow) {
        if (!track) return -1;
        // Hidden keys are hit all the same: the row only chooses not to draw them.
        for (int i = 0; i < track->GetKeyCount(); ++i) {
            const int kx = FrameToX(track->GetKey(i)->GetFrame(), scale) - scrollX;
            if (inside(kx - 3, y - 3, kx + 3, y + 3)) {
                part = 3;
                return i;
            }
        }
        return -1;
    }
    // The root's bar is drawn but never hit, since a parent is required here.
    if (rowType != kObjectRow || !parent || !object) return -1;
    const int x0 = FrameToX(object->GetStartFrame(), scale) - scrollX;
    const int x1 = FrameToX(object->GetEndFrame() - 1, scale) - scrollX;
    // The areas are half open and don't overlap: x0 belongs to the body and x1 to the right foot.
    // The feet count as full 12 pixel rectangles, although they are drawn slanted.
    if (inside(x0 - 12, y - 6, x0, y + 6)) part = 0;
    else if (inside(x0, y - 6, x1, y + 6)) part = 1;
    else if (inside(x1, y - 6, x1 + 12, y + 6)) part = 2;
    return -1;
}

CTCItem* CTCItem::FindRowOfKey(const CKey* key)
{
    for (CTCItem* c = firstChild; c; c = c->nextSibling) {
        // A direct child is tested whatever this row's own state; expanded only decides whether
        // the search goes below that child. Rows that hide their keys are found as well.
        if (c->track && c->track->IndexOfKey(key) >= 0) return c;
        if (c->expanded)
            if (CTCItem* found = c->FindRowOfKey(key)) return found;
    }
    return nullptr;
}

CTCItem* CTCItem::FindRow(std::int32_t rowId, const std::string& text)
{
    for (CTCItem* c = firstChild; c; c = c->nextSibling) {
        // Identity and caption must both match, so a recorded identity that happens to belong to a
        // different row is turned down unless the captions agree too.
        if (c->id == rowId && c->track && c->caption == text) return c;
        if (c->expanded)
            if (CTCItem* found = c->FindRow(rowId, text)) return found;
    }
    return nullptr;
}

// Adds to the selection: keys outside the rectangle keep their mark. A row with a track handles
// its own keys and stops there, while other rows pass the call on to their children if expanded.
void CTCItem::SelectKeysInRect(const RECT& r, int scrollX, int scale, CTimeLineSelection& selection)
{
    if (track) {
        CScene& scene = GetScene();
        for (int i = 0; i < track->GetKeyCount(); ++i) {
            CKey* key = track->GetKey(i);
            const int kx = FrameToX(key->GetFrame(), scale) - scrollX;
            // A key counts by its centre, not by its 6 pixel box, and the right and bottom edges
            // are excluded. With the rectangle from 10 to 20, a key at 10 is taken and one at 20
            // is not.
            if (kx < r.left || kx >= r.right || y < r.top || y >= r.bottom) continue;
            key->selected = 1;
            // This local hides the row's own x inside the loop, and its value isn't read after the
            // call.
            int x = 0;
            selection.AddKey(this, i, x, scale);
            CGraphObj* owner = GetObject();
            // Selecting a key also selects its object in the scene. SelectNone comes first, so
            // that the previous object doesn't stay selected beside it, and the switch is skipped
            // when the owner is already current.
            if (owner && scene.GetCurrentObject() != owner) {
                scene.SelectNone();
                owner->SetSelected(1);
            }
        }
        return;
    }
    if (!expanded) return;
    for (CTCItem* c = firstChild; c; c = c->nextSibling) c->SelectKeysInRect(r, scrollX, scale, selection);
}
