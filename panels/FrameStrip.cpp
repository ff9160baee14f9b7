/*
 * Shows the scene's frames as a scrolling grid of captioned thumbnails and turns mouse, button and
 * menu input into frame edits. Cell positions are computed in content coordinates, and m_scrollPos
 * is subtracted wherever they meet the window, in painting as in hit testing. Edits run inside
 * WithForcedThumbnails together with their undo record, and then the strip repaints; those that
 * change the number of frames also refresh the scroll range first. A drag is armed by the button
 * press, gets its picture on the first real movement and moves the selection on release, with
 * m_dragArmed and m_dragImage telling these stages apart.
 */
#include "panels/FrameStrip.h"

#include "media/ImageObjectFromFile.h"
#include "model/Comandmanger.h"
#include "model/DeleteFramesComand.h"
#include "model/DuplicateFramesComand.h"
#include "model/Frame.h"
#include "model/FrameList.h"
#include "model/GraphObj.h"
#include "model/InsertFrameComand.h"
#include "model/InsertFramesComand.h"
#include "model/MoveFramesComand.h"
#include "model/ReverseFramesComand.h"
#include "model/Scene.h"
#include "panels/BmpBtn.h"
#include "panels/CanvasHooks.h"
#include "panels/EditorHost.h"
#include "panels/FrameBar.h"
#include "panels/PaneSplitterWnd.h"
#include "platform/Bitmap.h"
#include "platform/DC.h"
#include "platform/Menu.h"
#include "platform/MessageMap.h"
#include "platform/WinApp.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>

namespace {

constexpr UINT kThumbnailMenu = 1206;
constexpr UINT kFrameContextMenu = 1210;
constexpr UINT kDropCursor = 123;
constexpr UINT kNoDropCursor = 1538;
// The caption font's request: outline precision, default clipping, antialiased, default pitch.
constexpr BYTE kOutlinePrecision = 8;
constexpr BYTE kDefaultClip = 0;
constexpr BYTE kAntialiased = 4;
constexpr BYTE kDefaultPitch = 0;

// Strict comparisons: rectangles that only share an edge do not intersect, so a cell ending
// exactly where the area starts counts as out of view.
bool IntersectsArea(const RECT& a, const RECT& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

bool IsEditMode()
{
    // Without a host the strip counts as being in edit mode.
    CEditorHost* host = GetEditorHost();
    return !host || host->GetEditorMode() == kEditMode;
}

}  // namespace

// ---- geometry ---------------------------------------------------------------------------------

int FrameStripLayout::Columns() const { return std::max(1, width / std::max(1, thumbnail)); }

// The width left over by whole columns is shared among them: width 200 with thumbnail 64 gives 3
// columns of 66. A strip narrower than one thumbnail gets one column of its own width, and the
// lower bound of 1 keeps the size positive at width 0.
int FrameStripLayout::CellSize() const { return std::max(1, width / Columns()); }

// Gives the thumbnail square in content coordinates, without the caption below it; callers that
// need the caption add kStripCaptionBand to the bottom. With 3 columns of 66, index 4 is column 1
// of row 1: left 66, top 66 plus one band.
RECT FrameStripLayout::Cell(int index) const
{
    const int c = Columns();
    const int s = CellSize();
    RECT r;
    r.left = s * (index % c);
    r.top = (index / c) * (s + kStripCaptionBand);
    r.right = r.left + s;
    r.bottom = r.top + s;
    return r;
}

int FrameStripLayout::ScrollRange(int frameCount) const
{
    // The last cell has the lowest bottom, so it alone decides the height; its caption band is
    // added because Cell leaves it out.
    return frameCount > 0 ? Cell(frameCount - 1).bottom + kStripCaptionBand : 0;
}

std::string FrameCaption(int index, int delay)
{
    char text[64];
    // The index counts from 0 and the delay is in hundredths of a second: index 0 with delay 10
    // reads "[1] 0.10s".
    std::snprintf(text, sizeof(text), "[%d] %1.2fs", index + 1, delay * 0.01);
    return text;
}

// ---- the window -------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CFrameStrip, CWnd)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_SIZE()
    ON_WM_VSCROLL()
    ON_WM_MOUSEWHEEL()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_MOUSEMOVE()
    ON_WM_RBUTTONDOWN()
    ON_WM_TIMER()
    ON_COMMAND_RANGE(ID_THUMB_SMALL, ID_THUMB_LARGE, OnThumbnailSize)
    ON_COMMAND(ID_STRIP_CLOSE, OnClose)
    ON_COMMAND(ID_EDIT_UNDO, OnUndo)
    ON_COMMAND(ID_EDIT_REDO, OnRedo)
END_MESSAGE_MAP()

CFrameStrip::CFrameStrip() : m_observer(*this) {}

CFrameStrip::~CFrameStrip()
{
    // Only its own registration is cleared, so a strip created later stays registered.
    if (GetThumbnailStripWindow() == this) SetThumbnailStripWindow(nullptr);
    m_dragImage.reset();
    // The window goes before the button objects: destroying it also destroys the child windows,
    // whose objects must still exist then.
    if (GetSafeHwnd()) DestroyWindow();
    delete m_closeButton;
    delete m_sizeButton;
}

BOOL CFrameStrip::Create(const char* title, const RECT& rect, CWnd* parent, UINT id)
{
    // WS_CLIPCHILDREN keeps the strip's painting off the buttons and the scroll bar.
    return CWnd::Create("AfxWnd", title, WS_CHILD | WS_VISIBLE | WS_BORDER | WS_CLIPCHILDREN, rect, parent, id);
}

int CFrameStrip::OnCreate(LPCREATESTRUCT)
{
    // The rectangles given to the three controls are provisional; LayoutRightColumn below moves
    // them to the right edge.
    m_scrollBar.Create(SBS_VERT | WS_VISIBLE, RECT{0, 40, kStripRightColumn, 60}, this, IDC_STRIP_SCROLLBAR);
    auto makeButton = [this](const char* image, UINT id, int y) {
        auto* button = new CBmpBtn;
        button->Create("", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW | BS_PUSHLIKE, RECT{0, y, kStripRightColumn, y + 20}, this, id);
        // Without its shipped picture the button stays a plain one rather than asking the user
        // about a file that is not theirs at every start.
        std::error_code ec;
        // With the error code argument a failed lookup gives false instead of throwing.
        if (std::filesystem::exists(GetDataImagePath(image), ec)) {
            ButtonInfo info;
            info.imageFile = GetDataImagePath(image);
            button->SetButtonInfo(info);
        }
        button->SetCheckStyle(0);
        button->SetCheck(0);
        return button;
    };
    m_closeButton = makeButton("IDB_EDIT_BTN_CLOSE", ID_STRIP_CLOSE, 0);
    m_sizeButton = makeButton("IDB_EDIT_BTN_U", IDC_STRIP_SIZE_BUTTON, 20);
    m_dropCursor = ::LoadCursor(AfxGetInstanceHandle(), kDropCursor);
    m_noDropCursor = ::LoadCursor(AfxGetInstanceHandle(), kNoDropCursor);
    // A missing cursor resource falls back to a system cursor, so the drag code can set either one
    // without testing it.
    if (!m_dropCursor) m_dropCursor = ::LoadCursor(nullptr, IDC_ARROW);
    if (!m_noDropCursor) m_noDropCursor = ::LoadCursor(nullptr, IDC_NO);
    m_font.CreateFont(14, 7, 0, 0, FW_MEDIUM, 0, 0, 0, DEFAULT_CHARSET, kOutlinePrecision, kDefaultClip, kAntialiased,
                      kDefaultPitch, "Arial");
    SetThumbnailStripWindow(this);
    LayoutRightColumn();
    UpdateScrollRange();
    return 0;
}

void CFrameStrip::OnDestroy()
{
    // The drag is ended while the window still exists, because the capture and the timer belong to
    // it.
    if (m_dragArmed) EndDrag();
    if (GetThumbnailStripWindow() == this) SetThumbnailStripWindow(nullptr);
    CWnd::OnDestroy();
}

CFrameList* CFrameStrip::Frames() const
{
    // Asked of the scene each time: the scene makes its frame list once the canvas exists, and
    // a scene made again has a new one.
    CScene* scene = FindScene();
    // Null when there is no scene or it has no list yet, so callers test the result.
    return scene ? scene->GetFrameList() : nullptr;
}

int CFrameStrip::FrameCount() const
{
    CFrameList* frames = Frames();
    return frames ? frames->GetCount() : 0;
}

RECT CFrameStrip::GetItemArea() const
{
    CRect rc;
    GetClientRect(&rc);
    // The column for the buttons and scroll bar is cut off; the bound keeps the area's width from
    // going negative in a narrow window.
    rc.right = std::max(rc.left, rc.right - kStripRightColumn);
    return rc;
}

FrameStripLayout CFrameStrip::GetLayout() const
{
    FrameStripLayout layout;
    const RECT area = GetItemArea();
    layout.width = area.right - area.left;
    // Without a scene the layout keeps its initial thumbnail size.
    if (CScene* scene = FindScene()) layout.thumbnail = scene->GetSystemSet().thumbnailSize;
    return layout;
}

int CFrameStrip::PageSize() const
{
    const RECT area = GetItemArea();
    return area.bottom - area.top;
}

// Returns the index of the frame under a client point, or -1 over empty space. The caption counts
// as part of its cell, so clicking the text picks the frame too.
int CFrameStrip::HitTest(POINT point) const
{
    const FrameStripLayout layout = GetLayout();
    const int n = FrameCount();
    for (int i = 0; i < n; ++i) {
        CRect r(layout.Cell(i));
        r.OffsetRect(0, -m_scrollPos);
        r.bottom += kStripCaptionBand;
        if (r.PtInRect(point)) return i;
    }
    return -1;
}

// Has to run after each change of the frame count, the strip's size or the thumbnail size, since
// all three enter the range. The new range comes first because the position is clamped against it.
void CFrameStrip::UpdateScrollRange()
{
    m_scrollRange = GetLayout().ScrollRange(FrameCount());
    // Never further than the last cell's bottom at the page's: a position past it shows an empty
    // strip that nothing scrolls back, since every cell then counts as out of reach.
    m_scrollPos = std::clamp(m_scrollPos, 0, std::max(0, m_scrollRange - PageSize()));
    // The range and position above are kept valid even while there is no scroll bar to show them.
    if (!m_scrollBar.GetSafeHwnd()) return;
    SCROLLINFO info{};
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    info.nMin = 0;
    info.nMax = m_scrollRange;
    info.nPage = static_cast<UINT>(std::max(0, PageSize()));
    info.nPos = m_scrollPos;
    m_scrollBar.SetScrollInfo(&info, TRUE);
    // Content that fits on one page leaves nothing to scroll, so the bar is disabled.
    m_scrollBar.EnableWindow(PageSize() < m_scrollRange);
}

void CFrameStrip::ScrollTo(int position)
{
    // Takes any position and limits it, so callers need no bounds checks of their own: range 500
    // and page 200 allow 0 to 300. It relies on m_scrollRange being current.
    m_scrollPos = std::clamp(position, 0, std::max(0, m_scrollRange - PageSize()));
    if (m_scrollBar.GetSafeHwnd()) m_scrollBar.SetScrollPos(m_scrollPos, TRUE);
    Repaint();
}

// Changes m_scrollPos only if the cell is entirely out of view; a partly visible one stays where
// it is. The result may lie outside the valid range and the bar is not moved, so each caller runs
// UpdateScrollRange afterwards. limit is the content height, and a page at least that high needs
// no scrolling.
void CFrameStrip::ShowCell(int index, int limit)
{
    const RECT area = GetItemArea();
    // A strip not laid out yet has no page to bring the cell into: it is shown once it has one.
    if (area.bottom <= area.top || area.right <= area.left) return;
    if (index < 0 || index >= FrameCount() || area.bottom - area.top >= limit) return;
    CRect cell(GetLayout().Cell(index));
    cell.OffsetRect(0, -m_scrollPos);
    // The cell's bottom is put at the page's bottom. With page 200 and position 0, a cell from 260
    // to 326 moves the position to 126. From position 400, a cell from 0 to 66 gives -134, which
    // UpdateScrollRange turns into 0.
    if (!IntersectsArea(cell, area)) m_scrollPos += cell.bottom - area.bottom;
}

void CFrameStrip::OnSceneChanged()
{
    CFrameList* frames = Frames();
    if (frames && GetSafeHwnd()) {
        const int n = frames->GetCount();
        // An empty list gives limit 0, and ShowCell then returns without scrolling.
        ShowCell(frames->GetCurrentIndex(), n > 0 ? GetLayout().Cell(n - 1).bottom : 0);
    }
    UpdateScrollRange();
    Repaint();
}

void CFrameStrip::SetCurrentAndShow(int index)
{
    CFrameList* frames = Frames();
    if (!frames) return;
    frames->SetCurrent(index);
    // The index is read back from the list, so the cell brought into view is the one the list
    // holds as current.
    ShowCell(frames->GetCurrentIndex(), GetLayout().ScrollRange(frames->GetCount()));
    UpdateScrollRange();
    Repaint();
    // Also while the strip is hidden and does not paint.
    RefreshNavigator();
}

void CFrameStrip::RefreshNavigator()
{
    // The hook is optional; an empty one is skipped.
    if (const auto& refresh = GetCanvasHooks().refreshNavigator) refresh();
}

void CFrameStrip::SelectAllFrames()
{
    CFrameList* frames = Frames();
    if (!frames) return;
    frames->SelectRange(0, frames->GetCount() - 1);
    Repaint();
}

void CFrameStrip::Repaint()
{
    if (!GetSafeHwnd()) return;
    // No erase is asked for, because OnPaint covers the whole item area from a finished picture.
    // UpdateWindow then paints at once instead of waiting for the message queue, so the caller's
    // change is visible on return.
    Invalidate(FALSE);
    UpdateWindow();
}

// Runs the edit with the list's forceThumbnails raised, and does not run it at all without a list.
// Calls must not be nested: the inner one would set the flag back to 0 before the outer edit is
// done.
template <class F>
void CFrameStrip::WithForcedThumbnails(F&& edit)
{
    CFrameList* frames = Frames();
    if (!frames) return;
    frames->forceThumbnails = 1;
    edit(*frames);
    frames->forceThumbnails = 0;
}

// ---- frame edits ------------------------------------------------------------------------------

void CFrameStrip::InsertFrames(int index, int count, int recordUndo)
{
    if (count < 1) return;
    WithForcedThumbnails([&](CFrameList& frames) {
        // The current frame's info is copied before anything is inserted, because insertion can
        // shift the indexes. Without a valid current frame the new frames keep their default info.
        const int current = frames.GetCurrentIndex();
        const bool hasCurrent = current >= 0 && current < frames.GetCount();
        const CFrameInfo info = hasCurrent ? frames.GetAt(current)->GetInfo() : CFrameInfo();
        auto makeFrame = [&] {
            auto frame = std::make_unique<CFrame>();
            if (hasCurrent) frame->SetInfo(info);
            return frame;
        };
        if (count == 1) {
            frames.InsertFrame(index, makeFrame(), 1);
            // Recorded once the frame is in: the record keeps the new frame's info.
            if (recordUndo) CInsertFrameComand record(index, nullptr);
        } else {
            // Recorded before the frames exist, so the record is handed the info they will share.
            if (recordUndo) CInsertFramesComand record(index, count, &info, nullptr);
            // Each frame goes in at the same index and pushes the earlier ones back; they are all
            // alike, so their order does not matter. Rendering follows once for the whole batch.
            for (int i = 0; i < count; ++i) frames.InsertFrame(index, makeFrame(), 0);
            frames.RenderStaleFrames();
        }
        frames.SetCurrent(index);
        // The added frames lengthen the content, so the range must be renewed before the test
        // below uses it.
        UpdateScrollRange();
        if (GetSafeHwnd() && PageSize() < m_scrollRange) {
            RECT cell = GetLayout().Cell(frames.GetCurrentIndex());
            // Moves only as far as needed to show the whole square: with page 200 and position 0,
            // a cell from 140 to 206 gives position 6. ShowCell would leave such a partly visible
            // cell alone.
            if (cell.top < m_scrollPos) m_scrollPos = cell.top;
            else if (cell.bottom > m_scrollPos + PageSize()) m_scrollPos = cell.bottom - PageSize();
            // The position was set directly, so this limits it and passes it to the scroll bar.
            UpdateScrollRange();
        }
    });
    m_observer.UpdateOthers(ChangeKind::ObjectAttributes);
    Repaint();
}

void CFrameStrip::InsertImageFrames(int index, const std::string& path, const RECT& clip)
{
    WithForcedThumbnails([&](CFrameList& frames) {
        std::string ext = std::filesystem::path(path).extension().string();
        // Lower case makes ".GIF" match as well. The unsigned char parameter matters because
        // tolower is undefined for negative values, which a plain char can hold.
        std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        // A GIF animation brings all its frames along; a single picture (or a file the importer
        // rejects) comes in as one image frame.
        if (ext == ".gif" && GetScene().ImportGifFile(path, false)) return;
        const int current = frames.GetCurrentIndex();
        auto frame = std::make_unique<CFrame>();
        // The picture's frame takes over the current frame's info, as in InsertFrames.
        if (current >= 0 && current < frames.GetCount()) frame->SetInfo(frames.GetAt(current)->GetInfo());
        frames.InsertFrame(index, std::move(frame), 1);
        CGraphObj* object = CreateImageObjectFromFile(path, index, index + 1, clip);
        // If no object could be made, the new frame stays in the list without one and the record
        // below receives null.
        if (object) frames.InvalidateObjectFrames(object);
        frames.SetCurrent(index);
        CInsertFrameComand record(index, object);
        // The new frame's thumbnail is drawn now, whether or not the strip is shown: drawing it
        // takes the picture into the object while one decoded ahead for it (a many-file drop,
        // which leaves the canvas undrawn until its end) waits in the cache; a first drawing
        // after that would decode the file again.
        frames.RenderStaleFrames();
    });
    // Also reached after a GIF import, since the return above leaves only the lambda.
    UpdateScrollRange();
    m_observer.UpdateOthers(ChangeKind::ObjectAttributes);
    Repaint();
}

void CFrameStrip::DuplicateSelectedFrames()
{
    CFrameList* frames = Frames();
    // Duplication needs a current frame; with none, nothing is recorded.
    if (!frames || frames->GetCurrentIndex() < 0) return;
    WithForcedThumbnails([&](CFrameList&) {
        // The record takes the current and selected frames; its Redo is the duplication itself:
        // copies after the last of them, in their order, the copy of the first one current.
        CDuplicateFramesComand record;
        record.Record();
        record.Redo();
    });
    UpdateScrollRange();
    Repaint();
}

void CFrameStrip::RemoveSelectedFrames()
{
    CFrameList* frames = Frames();
    if (!frames) return;
    std::vector<int> selected;
    frames->GetSelectedIndices(selected);
    // At least one frame must remain: with 5 frames, 4 selected ones can be removed, but 5
    // selected ones leave the list untouched.
    if (frames->GetCount() < 2 || static_cast<int>(selected.size()) >= frames->GetCount()) return;
    WithForcedThumbnails([&](CFrameList& list) {
        CDeleteFramesComand record;
        // Recorded while the selected frames are still in the list.
        record.Record();
        list.DeleteSelectedFrames();
    });
    UpdateScrollRange();
    Repaint();
    if (GetSafeHwnd()) SetFocus();
}

// Shifts the selection by offset places, shortened so that it stays inside the list. The indexes
// must be in ascending order, because the first and last entries serve as the selection's ends.
void CFrameStrip::MoveSelectedFrames(int offset)
{
    CFrameList* frames = Frames();
    if (!frames) return;
    std::vector<int> s;
    frames->GetSelectedIndices(s);
    if (s.empty()) return;
    const int n = frames->GetCount();
    // With 10 frames and 2 to 4 selected, offset 8 is cut to 5, which puts the last one at index
    // 9, and offset -5 is cut to -2, which puts the first one at 0.
    if (offset + s.back() < n - 1) {
        if (offset + s.front() < 0) offset = -s.front();
    } else {
        offset = n - s.back() - 1;
    }
    // A move that the limits reduce to nothing leaves no undo record.
    if (offset == 0) return;
    WithForcedThumbnails([&](CFrameList& list) {
        CMoveFramesComand record(offset);
        list.MoveSelectedFrames(offset);
    });
    m_observer.UpdateOthers(ChangeKind::ObjectAttributes);
    Repaint();
}

void CFrameStrip::ReverseSelectedFrames()
{
    if (!Frames()) return;
    WithForcedThumbnails([&](CFrameList&) {
        // Reversing is its own inverse: the record's Redo is the operation.
        CReverseFramesComand record;
        record.Record();
        record.Redo();
    });
    // The number of frames is unchanged, so the scroll range still holds.
    Repaint();
}

// ---- painting ---------------------------------------------------------------------------------

void CFrameStrip::DrawThumbnail(CDC* dc, int index, const RECT& cell)
{
    CFrameList* frames = Frames();
    HBITMAP thumb = frames ? frames->GetAt(index)->GetThumbnail() : nullptr;
    int w = 0, h = 0;
    // The target's proportions come from the canvas, not from the thumbnail bitmap.
    if (CScene* scene = FindScene()) scene->GetCanvasSize(w, h);
    if (w <= 0 || h <= 0) return;
    const int s = cell.right - cell.left;
    RECT target = cell;
    // A canvas smaller than the cell in both directions is shown at its own size, centred, and not
    // enlarged.
    if (h < s && w < s) {
        target.left = cell.left + (s - w) / 2;
        target.top = cell.top + (s - h) / 2;
        target.right = target.left + w;
        target.bottom = target.top + h;
    } else if (h < w) {
        // A wide canvas fills the cell's width and is centred in height. For a cell of 66 and a
        // canvas of 400 by 200 the scaled height is 33, so 16 pixels are taken off the top and the
        // bottom.
        const int d = (s - s * h / w) / 2;
        target.top += d;
        target.bottom -= d;
    } else {
        // Tall canvases fill the height instead. A square one also comes here and gets d = 0, the
        // full cell.
        const int d = (s - s * w / h) / 2;
        target.left += d;
        target.right -= d;
    }
    if (!thumb) return;
    BITMAP bm{};
    CBitmap* bitmap = CBitmap::FromHandle(thumb);
    if (!bitmap || !bitmap->GetBitmap(&bm) || bm.bmWidth <= 0 || bm.bmHeight <= 0) return;
    CDC mem;
    mem.CreateCompatibleDC(dc);
    CBitmap* old = mem.SelectObject(bitmap);
    const int tw = target.right - target.left;
    const int th = target.bottom - target.top;
    // A bitmap that reaches the target's width or exceeds its height is scaled to the target; a
    // smaller one is centred without scaling.
    if (bm.bmWidth >= tw || bm.bmHeight > th) {
        dc->SetStretchBltMode(HALFTONE);
        dc->StretchBlt(target.left, target.top, tw, th, &mem, 0, 0, bm.bmWidth, bm.bmHeight, SRCCOPY);
    } else {
        dc->BitBlt(target.left + (tw - bm.bmWidth) / 2, target.top + (th - bm.bmHeight) / 2, bm.bmWidth, bm.bmHeight, &mem, 0,
                   0, SRCCOPY);
    }
    // A bitmap can be selected into only one device context at a time, so the thumbnail is
    // released here for its next drawing.
    mem.SelectObject(old);
}

// Draws the highlight, the thumbnail and the caption of one frame; index picks the frame and
// number is what the caption shows. With fillBand the highlight also covers the caption, without
// it only the square. The font and the transparent text background must be set by the caller.
void CFrameStrip::DrawCell(CDC* dc, int index, const RECT& cell, int number, bool fillBand)
{
    CFrameList* frames = Frames();
    const CFrame* frame = frames->GetAt(index);
    RECT label = cell;
    label.bottom += kStripCaptionBand;
    const RECT fill = fillBand ? label : cell;
    // Tested before the selection, so the current frame gets the brighter blue even when it is
    // selected as well.
    if (index == frames->GetCurrentIndex()) {
        dc->FillSolidRect(&fill, RGB(0, 0, 255));
        dc->SetTextColor(RGB(255, 255, 255));
    } else if (frame->IsSelected(index)) {
        dc->FillSolidRect(&fill, RGB(0, 0, 200));
        dc->SetTextColor(RGB(255, 255, 255));
    } else {
        // Other frames get no fill and show whatever background the caller has drawn.
        dc->SetTextColor(RGB(0, 0, 0));
    }
    DrawThumbnail(dc, index, cell);
    const std::string caption = FrameCaption(number, frame->GetInfo().delay);
    const CSize size = dc->GetTextExtent(caption);
    dc->TextOut((cell.left + cell.right - size.cx) / 2, (kStripCaptionBand - size.cy) / 2 + cell.bottom - 1, caption);
}

void CFrameStrip::DrawItems(CDC* dc, const RECT& area)
{
    dc->FillSolidRect(0, 0, area.right - area.left, area.bottom - area.top, kStripBackground);
    CFrameList* frames = Frames();
    if (!frames) return;
    const FrameStripLayout layout = GetLayout();
    CFont* oldFont = dc->SelectObject(&m_font);
    dc->SetBkMode(TRANSPARENT);
    // The target's origin is the area's corner, so visibility is tested against a rectangle
    // starting at 0,0 and not against the area itself.
    const RECT local{0, 0, area.right - area.left, area.bottom - area.top};
    for (int i = 0; i < frames->GetCount(); ++i) {
        CRect cell(layout.Cell(i));
        cell.OffsetRect(0, -m_scrollPos);
        if (!IntersectsArea(cell, local)) continue;
        DrawCell(dc, i, cell, i, true);
    }
    dc->SelectObject(oldFont);
    // The drag picture follows the cursor over the strip.
    if (m_dragImage) {
        CDC mem;
        mem.CreateCompatibleDC(dc);
        CBitmap* old = mem.SelectObject(m_dragImage.get());
        BITMAP bm{};
        m_dragImage->GetBitmap(&bm);
        // The picture keeps its place relative to the cursor: its starting position plus the
        // movement since the press. Start 66, press at 80 and cursor at 100 give x = 86 for an
        // area starting at 0.
        const int x = m_dragImagePos.x + m_dragCursorPoint.x - m_pressPoint.x - area.left;
        const int y = m_dragImagePos.y + m_dragCursorPoint.y - m_pressPoint.y - area.top;
        // White is left out in the copy, so the background that BuildDragImage fills in does not
        // cover the strip.
        dc->TransparentBlt(x, y, bm.bmWidth, bm.bmHeight, &mem, 0, 0, bm.bmWidth, bm.bmHeight, RGB(255, 255, 255));
        mem.SelectObject(old);
    }
}

void CFrameStrip::OnPaint()
{
    // Must be created even if nothing is drawn: it marks the window as painted, and without that
    // Windows would keep sending WM_PAINT.
    CPaintDC dc(this);
    // Stale thumbnails are rendered before they are drawn; the strip never renders one itself.
    if (CFrameList* frames = Frames()) frames->RenderStaleFrames();
    RefreshNavigator();
    const RECT area = GetItemArea();
    const int w = area.right - area.left;
    const int h = area.bottom - area.top;
    if (w <= 0 || h <= 0) return;
    CDC mem;
    mem.CreateCompatibleDC(&dc);
    CBitmap picture;
    // Made compatible with the window's context, not the memory one, which starts out with a
    // monochrome bitmap and would give a black and white picture.
    picture.CreateCompatibleBitmap(&dc, w, h);
    CBitmap* old = mem.SelectObject(&picture);
    DrawItems(&mem, area);
    // The finished picture is copied in one step, so the strip does not flicker during a drag or
    // while scrolling.
    dc.BitBlt(area.left, area.top, w, h, &mem, 0, 0, SRCCOPY);
    mem.SelectObject(old);
}

BOOL CFrameStrip::OnEraseBkgnd(CDC* dc)
{
    CRect rc;
    GetClientRect(&rc);
    // Only the right column is erased here. OnPaint covers the item area itself, and erasing that
    // first would make it flicker.
    rc.left = std::max(rc.left, rc.right - kStripRightColumn);
    dc->FillSolidRect(&rc, kStripBackground);
    return TRUE;
}

void CFrameStrip::LayoutRightColumn()
{
    CRect rc;
    GetClientRect(&rc);
    const int x = std::max(0, static_cast<int>(rc.right) - kStripRightColumn);
    // The buttons take 20 pixels each from the top and the scroll bar gets the rest below 40. A
    // control without a window is skipped.
    if (m_closeButton && m_closeButton->GetSafeHwnd()) m_closeButton->MoveWindow(x, 0, kStripRightColumn, 20);
    if (m_sizeButton && m_sizeButton->GetSafeHwnd()) m_sizeButton->MoveWindow(x, 20, kStripRightColumn, 20);
    if (m_scrollBar.GetSafeHwnd())
        m_scrollBar.MoveWindow(x, 40, kStripRightColumn, std::max(0, static_cast<int>(rc.bottom) - 40));
}

void CFrameStrip::OnSize(UINT, int, int)
{
    LayoutRightColumn();
    // A new width can change the number of columns and so the whole range, which must be current
    // before the cell is looked for. The second call below limits the position ShowCell has set
    // and updates the bar.
    UpdateScrollRange();
    if (CFrameList* frames = Frames()) ShowCell(frames->GetCurrentIndex(), GetLayout().ScrollRange(frames->GetCount()));
    UpdateScrollRange();
}

void CFrameStrip::ShowFromTop()
{
    // Starting from 0 makes the result independent of the earlier position: the strip stays at the
    // top unless the current cell is out of view there.
    m_scrollPos = 0;
    if (CFrameList* frames = Frames(); frames && GetSafeHwnd())
        ShowCell(frames->GetCurrentIndex(), GetLayout().ScrollRange(frames->GetCount()));
    UpdateScrollRange();
    Repaint();
}

// ---- scrolling --------------------------------------------------------------------------------

void CFrameStrip::OnVScroll(UINT code, UINT position, CScrollBar*)
{
    // The cases below may leave the valid range, as SB_BOTTOM does by asking for the full content
    // height; ScrollTo limits the result.
    const int page = PageSize();
    int pos = m_scrollPos;
    switch (code) {
    case SB_LINEUP: pos -= 1; break;
    case SB_LINEDOWN: pos += 1; break;
    case SB_PAGEUP: pos -= page; break;
    case SB_PAGEDOWN: pos += page; break;
    case SB_TOP: pos = 0; break;
    case SB_BOTTOM: pos = m_scrollRange; break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: pos = static_cast<int>(position); break;
    // Other codes, such as the end of scrolling, change nothing and cause no repaint.
    default: return;
    }
    ScrollTo(pos);
}

BOOL CFrameStrip::OnMouseWheel(UINT, short delta, CPoint)
{
    if (PageSize() < m_scrollRange) {
        const int s = GetLayout().CellSize();
        // Each wheel message moves by one cell size, whatever the amount of delta; only its sign
        // counts.
        ScrollTo(delta <= 0 ? m_scrollPos + s : m_scrollPos - s);
    }
    return TRUE;
}

void CFrameStrip::OnTimer(UINT_PTR id)
{
    // Timers with other ids are left to the base class.
    if (id != kStripScrollTimer) {
        CWnd::OnTimer(id);
        return;
    }
    // Scrolls during a drag when the cursor is near the upper or lower edge. The cursor is asked
    // for on each tick, so scrolling goes on while the mouse is held still and sends no messages.
    if (!m_dragArmed || PageSize() >= m_scrollRange) return;
    POINT cursor;
    GetCursorPos(&cursor);
    ScreenToClient(&cursor);
    const RECT area = GetItemArea();
    const int s = GetLayout().CellSize();
    int pos = m_scrollPos;
    // The zone is under 5 pixels from the edge and also includes positions beyond it, which are
    // possible while the mouse is captured.
    if (cursor.y - area.top < 5 && pos > 0) pos -= s;
    else if (area.bottom - cursor.y < 5 && pos < m_scrollRange) pos += s;
    else return;
    m_scrollPos = std::clamp(pos, 0, m_scrollRange);
    if (m_scrollBar.GetSafeHwnd()) m_scrollBar.SetScrollPos(m_scrollPos, TRUE);
    Repaint();
}

// ---- mouse ------------------------------------------------------------------------------------

void CFrameStrip::EndDrag()
{
    m_dragArmed = false;
    // The capture is released only if the strip holds it, so another window's capture is left
    // alone.
    if (GetCapture() == this) ReleaseCapture();
    KillTimer(kStripScrollTimer);
    // Only BuildDragImage saves a cursor, so after a press without a drag there is none to
    // restore.
    if (m_savedCursor) SetCursor(m_savedCursor);
    m_savedCursor = nullptr;
    m_dragImage.reset();
}

void CFrameStrip::OnLButtonDown(UINT flags, CPoint point)
{
    auto* bar = dynamic_cast<CFrameBar*>(GetOwner());
    // While the bar is playing, a press neither changes the selection nor starts a drag.
    if (bar && bar->IsPlaying()) return;
    CFrameList* frames = Frames();
    if (!frames) return;
    // A drag whose button release never arrived is cleared before a new one starts.
    if (m_dragArmed || m_dragImage) EndDrag();
    const int b = HitTest(point);
    // Read before the click changes it, since the cases below need the former current frame.
    const int current = frames->GetCurrentIndex();
    const bool ctrl = (flags & MK_CONTROL) != 0;
    if (b >= 0 && b == current) {
        // A plain click on the current frame clears the selection flags; with Ctrl they stay, so
        // the whole selection can be dragged.
        if (!ctrl) frames->SetAllSelected(0);
    } else if (b >= 0) {
        if (ctrl) {
            // The former current frame is marked as selected before the click moves on, so that it
            // stays in the selection.
            if (current >= 0 && current < frames->GetCount()) frames->GetAt(current)->SetSelected(1);
        } else {
            frames->SetAllSelected(0);
            // Shift selects from the clicked frame to the former current one, after the old
            // selection has been cleared.
            if (flags & MK_SHIFT) frames->SelectRange(b, current);
        }
        GetScene().SetCurrentFrame(b, 1);
        NotifyParent(GetOwner(), this, 0, b);
    }
    m_observer.UpdateOthers(ChangeKind::ObjectAttributes);
    Repaint();
    if (b >= 0) {
        // Read again because the click may have changed the current frame; dropping on this one
        // does nothing.
        m_dragSource = frames->GetCurrentIndex();
        // With the capture, moves and the release reach the strip even outside its window.
        SetCapture();
        m_dragArmed = true;
        SetTimer(kStripScrollTimer, 100);
        m_pressPoint = point;
        m_dragCursorPoint = point;
    }
    if (CWnd* owner = GetOwner()) owner->SetFocus();
}

void CFrameStrip::BuildDragImage()
{
    CFrameList* frames = Frames();
    std::vector<int> s;
    frames->GetSelectedIndices(s);
    // No picture is made then, and OnLButtonUp moves nothing without one.
    if (s.empty()) return;
    const FrameStripLayout layout = GetLayout();
    CRect u(layout.Cell(s.front()));
    // The union spans all selected cells, including the gaps between them, in content coordinates.
    for (int i : s) u.UnionRect(u, layout.Cell(i));
    u.bottom += kStripCaptionBand;
    const int w = u.right - u.left;
    const int h = u.bottom - u.top;
    CClientDC dc(this);
    CDC mem;
    mem.CreateCompatibleDC(&dc);
    m_dragImage = std::make_unique<CBitmap>();
    m_dragImage->CreateCompatibleBitmap(&dc, w, h);
    CBitmap* old = mem.SelectObject(m_dragImage.get());
    // White is the colour DrawItems treats as transparent, so gaps between selected cells stay
    // see-through.
    mem.FillSolidRect(0, 0, w, h, RGB(255, 255, 255));
    CFont* oldFont = mem.SelectObject(&m_font);
    mem.SetBkMode(TRANSPARENT);
    for (int i : s) {
        CRect cell(layout.Cell(i));
        cell.OffsetRect(-u.left, -u.top);
        DrawCell(&mem, i, cell, i, false);
    }
    mem.SelectObject(oldFont);
    mem.SelectObject(old);
    const RECT first = layout.Cell(s.front());
    // Turned into client coordinates with the present scroll position. With 3 columns of 66 and
    // frames 2 and 3 selected, the first cell starts at x = 132 but the union at 0, so the
    // correction below brings x back to 0.
    m_dragImagePos = POINT{first.left, first.top - m_scrollPos};
    // The picture is drawn from the union's corner; keep its offset to the first cell.
    m_dragImagePos.x += u.left - first.left;
    m_dragImagePos.y += u.top - first.top;
    m_savedCursor = GetCursor();
    SetCursor(m_dropCursor);
}

void CFrameStrip::OnMouseMove(UINT, CPoint point)
{
    if (!m_dragArmed) return;
    m_dragCursorPoint = point;
    if (!m_dragImage) {
        const int dx = point.x - m_pressPoint.x;
        const int dy = point.y - m_pressPoint.y;
        // A shift of one pixel along one axis still counts as a click; one pixel on both axes
        // gives 2 and starts the drag.
        if (dx * dx + dy * dy <= 1) return;
        BuildDragImage();
    }
    const int t = HitTest(point);
    // Empty space and the frame the drag began on show the no-drop cursor, matching the targets
    // OnLButtonUp refuses.
    SetCursor(t < 0 || t == m_dragSource ? m_noDropCursor : m_dropCursor);
    Repaint();
}

void CFrameStrip::OnLButtonUp(UINT, CPoint point)
{
    if (!m_dragArmed) return;
    // The same steps as EndDrag except that the picture is kept, because the test below uses it to
    // tell a drag from a plain click.
    m_dragArmed = false;
    if (GetCapture() == this) ReleaseCapture();
    KillTimer(kStripScrollTimer);
    if (m_savedCursor) SetCursor(m_savedCursor);
    m_savedCursor = nullptr;
    const int t = HitTest(point);
    CFrameList* frames = Frames();
    if (frames && t >= 0 && t != m_dragSource && m_dragImage) {
        std::vector<int> s;
        frames->GetSelectedIndices(s);
        // With frames 2 to 4 selected and 2 current, a drop on 7 gives offset 3, so frame 4 lands
        // on 7; a drop on 0 gives -2, so frame 2 lands on 0.
        const int c = frames->GetCurrentIndex();
        // Dropped behind the current frame, the selection's last frame lands on the target;
        // dropped before it, the current frame does.
        const int offset = (s.empty() || t <= c) ? t - c : t - s.back();
        // Dropped before the move, because MoveSelectedFrames repaints and would draw the picture
        // once more.
        m_dragImage.reset();
        MoveSelectedFrames(offset);
    }
    m_dragImage.reset();
    Repaint();
}

void CFrameStrip::OnRButtonDown(UINT, CPoint point)
{
    if (!IsEditMode() || HitTest(point) < 0) return;
    CMenu menu;
    if (!menu.LoadMenu(kFrameContextMenu)) return;
    CMenu* popup = menu.GetSubMenu(1);
    if (!popup) return;
    // Deleting is greyed out for a single frame, in line with RemoveSelectedFrames, which never
    // empties the list.
    if (FrameCount() <= 1) popup->EnableMenuItem(ID_FRAME_DELETE, MF_BYCOMMAND | MF_GRAYED);
    POINT screen = point;
    ClientToScreen(&screen);
    // The chosen command goes to the owner, or to the strip itself if it has none.
    popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, screen.x, screen.y, GetOwner() ? GetOwner() : this);
}

// ---- buttons and menus ------------------------------------------------------------------------

BOOL CFrameStrip::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    // The picture buttons report clicks as notifications, so they are handled here and not in the
    // message map; anything else goes to the base class.
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header && header->code == BBN_CLICK) {
        if (header->idFrom == IDC_STRIP_SIZE_BUTTON) {
            ShowThumbnailSizeMenu();
            return TRUE;
        }
        if (header->idFrom == ID_STRIP_CLOSE) {
            OnClose();
            return TRUE;
        }
    }
    return CWnd::OnNotify(wParam, lParam, result);
}

void CFrameStrip::ShowThumbnailSizeMenu()
{
    CMenu menu;
    if (!menu.LoadMenu(kThumbnailMenu)) return;
    CMenu* popup = menu.GetSubMenu(1);
    if (!popup) return;
    const int size = GetLayout().thumbnail;
    // Sizes other than the three offered still get a mark: anything below 80 counts as small and
    // anything above as large.
    const UINT checked = size < 80 ? ID_THUMB_SMALL : size == 80 ? ID_THUMB_MEDIUM : ID_THUMB_LARGE;
    popup->CheckMenuItem(checked, MF_BYCOMMAND | MF_CHECKED);
    POINT cursor;
    GetCursorPos(&cursor);
    // The strip is the menu's owner, so the choice returns to it as a command and reaches
    // OnThumbnailSize.
    popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, cursor.x, cursor.y, this);
}

void CFrameStrip::OnThumbnailSize(UINT id)
{
    SetThumbnailSize(id == ID_THUMB_SMALL ? 64 : id == ID_THUMB_MEDIUM ? 80 : 96);
}

void CFrameStrip::SetThumbnailSize(int size)
{
    CSystemSet& settings = GetScene().GetSystemSet();
    // An unchanged size returns early and saves rendering every frame again.
    if (settings.thumbnailSize == size) return;
    settings.thumbnailSize = size;
    if (CFrameList* frames = Frames()) frames->RenderAll();
    // The thumbnail size decides the columns and cell size, so the content height changes with it.
    UpdateScrollRange();
    if (GetSafeHwnd()) RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
}

void CFrameStrip::OnClose()
{
    auto* bar = dynamic_cast<CFrameBar*>(GetOwner());
    CPaneSplitterWnd* splitter = bar ? bar->GetSplitter() : nullptr;
    if (!splitter) return;
    // Pane 0 is hidden only while pane 1 is visible, so the splitter is not left with both hidden.
    if (splitter->IsHidden(1)) {
        // Only the strip is shown: the whole lower pane goes.
        if (CEditorHost* host = GetEditorHost()) host->ToggleSecondPane();
        return;
    }
    splitter->ToggleHidden(0);
    bar->OnSceneChanged();
}

void CFrameStrip::OnUndo()
{
    // SendMessage returns only after the main window has handled ID_STOP, so the undo starts after
    // that.
    if (CWnd* main = AfxGetMainWnd()) main->SendMessage(WM_COMMAND, ID_STOP, 0);
    GetComandManager().Undo();
}

void CFrameStrip::OnRedo()
{
    // As in OnUndo, the stop command is handled before the frames change.
    if (CWnd* main = AfxGetMainWnd()) main->SendMessage(WM_COMMAND, ID_STOP, 0);
    GetComandManager().Redo();
}
