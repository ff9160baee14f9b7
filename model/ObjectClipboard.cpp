#include "model/ObjectClipboard.h"

#include "geometry/StatusText.h"
#include "model/AddObjectComand.h"
#include "model/Compound.h"
#include "model/FrameOperations.h"
#include "model/GraphObj.h"
#include "model/ModifyObjectComand.h"
#include "model/ObjectEntry.h"
#include "model/ObjectReadScope.h"
#include "model/Scene.h"
#include "model/TweenMarks.h"
#include "paint/BitmapConvert.h"
#include "paint/Painter.h"
#include "paint/SelectionArea.h"
#include "platform/Archive.h"
#include "platform/Clipboard.h"
#include "platform/Exceptions.h"
#include "platform/GdiObject.h"
#include "platform/MemFile.h"
#include "platform/MessageBox.h"
#include "platform/Wnd.h"
#include "tools/ToolManager.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>
#include <stdexcept>

namespace {

// The selection-move tool, which places a floating paste.
constexpr int kSelectionMoveTool = 332;
// The least an object entry can take: a type name of four characters after its length byte.
constexpr std::uint64_t kMinEntryBytes = 5;

HWND HandleOf(CWnd* window) { return window ? window->GetSafeHwnd() : nullptr; }

bool IsPainter(const CGraphObj* o) { return o && o->GetTypeName() == "Painter"; }

CScene* CanvasScene()
{
    CScene* scene = FindScene();
    return scene && scene->GetCanvas() ? scene : nullptr;
}

// Empties the clipboard and leaves the block on it; false, with nothing changed, when the
// clipboard could not be opened.
bool PutOnClipboard(CWnd* owner, UINT format, const std::vector<BYTE>& bytes)
{
    if (!OpenClipboard(HandleOf(owner))) return false;
    EmptyClipboard();
    HGLOBAL memory = GlobalAlloc(GHND, bytes.size());
    if (!bytes.empty()) std::memcpy(GlobalLock(memory), bytes.data(), bytes.size());
    GlobalUnlock(memory);
    const bool set = SetClipboardData(format, memory) != nullptr;
    if (!set) GlobalFree(memory);
    CloseClipboard();
    return set;
}

std::vector<BYTE> StoreSelection(CSelectionArea& area)
{
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    area.Serialize(ar);
    ar.Close();
    return file.Detach();
}

// The scene's selection area as it was before a painter block was read: the painter's record
// brings a copy of the selection, so a block that fails after it must put the old one back.
class SelectionRollback {
public:
    explicit SelectionRollback(CSelectionArea* area) : m_area(area)
    {
        if (m_area) m_before = StoreSelection(*m_area);
    }
    ~SelectionRollback()
    {
        if (!m_area || m_committed || StoreSelection(*m_area) == m_before) return;
        try {
            CMemFile file(m_before);
            CArchive ar(&file, CArchive::load);
            m_area->Serialize(ar);
        } catch (const CException&) {
        }
    }
    void Commit() { m_committed = true; }

private:
    CSelectionArea* m_area;
    std::vector<BYTE> m_before;
    bool m_committed = false;
};

// A pasted object of fewer than two frames lands on the current frame, keeping its length; a
// longer one keeps its place in time. It goes on top, selected alone.
CGraphObj* AddPasted(CScene& scene, std::unique_ptr<CGraphObj> object)
{
    const int frame = scene.GetCurFrame();
    // The frames come from the clipboard's bytes: the span and the shift are worked out wide, and
    // a shift that would carry the end past what an int holds is not made.
    const long long start = object->GetStartFrame();
    const long long end = object->GetEndFrame();
    const long long delta = frame - start;
    if (end - start < 2 && delta != 0 && delta >= INT_MIN && delta <= INT_MAX && end + delta >= INT_MIN &&
        end + delta <= INT_MAX)
        object->ShiftFrames(static_cast<int>(delta));
    CGraphObj* raw = object.get();
    scene.SelectNone();
    scene.AddObject(std::move(object));
    // The copy kept the placement of the frame it was copied at: it stands where its keys put it
    // on this frame, as the frame's thumbnail and export draw it.
    raw->SetFrame(frame, 0);
    raw->SetSelected(1);
    raw->Invalidate(1);
    return raw;
}

bool HasTweenMark(CScene& scene, int index)
{
    CGraphObj* mark = GetTweenMark(index);
    return mark && scene.IndexOfObject(mark) >= 0;
}

void PasteObjects(CScene& scene, std::vector<std::unique_ptr<CGraphObj>>& objects)
{
    for (auto& o : objects) {
        CGraphObj* added = AddPasted(scene, std::move(o));
        if (!HasTweenMark(scene, 1)) {
            SetTweenMark(added, 1);
            scene.UpdateAllViews(nullptr, ChangeKind::ObjectAttributes);
        }
        CAddObjectComand record(added);
    }
}

void PastePainterSelection(CScene& scene, std::unique_ptr<CGraphObj> object)
{
    auto* pasted = static_cast<CPainter*>(object.get());
    CGraphObj* current = scene.GetCurrentObject();
    if (auto* target = IsPainter(current) ? dynamic_cast<CPainter*>(current) : nullptr) {
        // A floating layer over the current painter, for the selection-move tool to place.
        // A selection that missed the pasted pixels lifts nothing. The layer is part of the
        // painter the project keeps, so the paste is a step of its own: Undo takes the pasted
        // pixels away again, also before the selection-move tool has placed them.
        { CModifyObjectComand before(target, 0, 0); }
        const int lifted = target->LiftSelection(pasted);
        if (lifted) {
            target->ComposeLayers();
            target->Invalidate(1);
        }
        { CModifyObjectComand after(target, 1, 0); }
        if (!lifted) return;
        CToolManager& tools = scene.GetToolManager();
        if (const int code = tools.IndexOfTool(kSelectionMoveTool); code >= 0) tools.SelectTool(code);
        return;
    }
    auto painter = std::make_unique<CPainter>();
    painter->CopySelectionFrom(*pasted);
    const RECT r = painter->GetImageRect();
    // A selection that missed the painter's pixels leaves nothing to paste.
    if (r.right <= r.left || r.bottom <= r.top) return;
    CGraphObj* added = AddPasted(scene, std::move(painter));
    if (scene.GetObjectCount() == 1) {
        scene.Render(nullptr, 1, 0);
        scene.GetSelectionArea().Clear();
        AlignObjects({added}, 0);
        AlignObjects({added}, 2);
    }
    CAddObjectComand record(added);
}

// The pixel size of what pasting the block would make.
SIZE BlockContentSize(CObjectClipboardBlock& block)
{
    if (block.objects.empty()) return SIZE{0, 0};
    CGraphObj& first = *block.objects.front();
    RECT r{0, 0, 0, 0};
    if (block.painterSelection) {
        CPainter part;
        part.CopySelectionFrom(static_cast<CPainter&>(first));
        r = part.GetImageRect();
    } else {
        first.RebuildImage();
        if (const CArgbImage* image = first.GetImage()) r = image->rect;
    }
    return SIZE{std::max<LONG>(0, r.right - r.left), std::max<LONG>(0, r.bottom - r.top)};
}

bool ReadBlockFromClipboard(std::vector<BYTE>& bytes)
{
    return IsClipboardFormatAvailable(GetObjectClipboardFormat()) && GetClipboardBytes(GetObjectClipboardFormat(), bytes);
}

}  // namespace

UINT GetObjectClipboardFormat()
{
    static const UINT format = RegisterClipboardFormat("GRAPH2D_FMT");
    return format;
}

// ---- blocks -------------------------------------------------------------------------------------

std::vector<BYTE> WriteObjectClipboardBlock(const std::vector<CGraphObj*>& objects)
{
    CMemFile file;
    CArchive ar(&file, CArchive::store, 4096);
    ar << static_cast<std::int32_t>(objects.size());
    for (CGraphObj* o : objects) WriteObjectEntry(ar, *o);
    ar.Close();
    return file.Detach();
}

std::vector<BYTE> WritePainterClipboardBlock(CGraphObj& painter)
{
    CMemFile file;
    CArchive ar(&file, CArchive::store, 4096);
    ar << kPainterSelectionBlock;
    WriteObjectEntry(ar, painter);
    CSelectionArea scratch;
    CScene* scene = FindScene();
    (scene ? scene->GetSelectionArea() : scratch).Serialize(ar);
    ar.Close();
    return file.Detach();
}

bool ReadObjectClipboardBlock(const std::vector<BYTE>& bytes, CObjectClipboardBlock& block)
{
    block = CObjectClipboardBlock{};
    CObjectReadScope reading;
    CScene* scene = FindScene();
    SelectionRollback rollback(scene ? &scene->GetSelectionArea() : nullptr);
    CObjectClipboardBlock read;
    try {
        CMemFile file(bytes.data(), bytes.size());
        CArchive ar(&file, CArchive::load, 4096);
        std::int32_t first = 0;
        ar >> first;
        if (first == kPainterSelectionBlock) {
            read.painterSelection = true;
            std::unique_ptr<CGraphObj> painter = ReadObjectEntry(ar);
            if (!IsPainter(painter.get()) || !dynamic_cast<CPainter*>(painter.get())) return false;
            read.objects.push_back(std::move(painter));
            CSelectionArea scratch;
            (scene ? scene->GetSelectionArea() : scratch).Serialize(ar);
        } else {
            if (first < 0 || static_cast<std::uint64_t>(first) > ar.BytesLeft() / kMinEntryBytes) return false;
            read.objects.reserve(static_cast<std::size_t>(first));
            for (std::int32_t i = 0; i < first; ++i) read.objects.push_back(ReadObjectEntry(ar));
        }
    } catch (const CException&) {
        return false;
    } catch (const std::bad_alloc&) {
        return false;
    } catch (const std::length_error&) {
        return false;
    }
    rollback.Commit();
    block = std::move(read);
    return true;
}

bool PasteObjectClipboardBlock(const std::vector<BYTE>& bytes)
{
    CObjectClipboardBlock block;
    if (!ReadObjectClipboardBlock(bytes, block)) {
        SetStatusText("The clipboard data cannot be read.");
        return false;
    }
    CScene& scene = GetScene();
    if (block.painterSelection)
        PastePainterSelection(scene, std::move(block.objects.front()));
    else
        PasteObjects(scene, block.objects);
    scene.UpdateAllViews(nullptr, ChangeKind::ObjectAttributes);
    return true;
}

// ---- the Edit commands --------------------------------------------------------------------------

int CopySelectionToClipboard(CWnd* owner, int cut, int asBitmap, int graphicObjectsOnly)
{
    CScene& scene = GetScene();
    if (!scene.GetCurrentObject()) {
        AfxMessageBox("Please at least select one object!", MB_OK);
        return 0;
    }
    CSelectionArea& area = scene.GetSelectionArea();
    CPainter* painter = nullptr;
    if (!graphicObjectsOnly && !area.IsEmpty())
        for (int i = 0; i < scene.GetObjectCount() && !painter; ++i) {
            CGraphObj* o = scene.GetObjectAt(i);
            if (o->IsSelected() && scene.IsObjectInFrame(o) && IsPainter(o)) painter = dynamic_cast<CPainter*>(o);
        }

    if (painter && asBitmap) {
        // The selected pixels as a plain bitmap, alpha kept; a cut does not apply here.
        if (!OpenClipboard(HandleOf(owner))) return 0;
        CPainter part;
        part.CopySelectionFrom(*painter);
        HBITMAP bitmap = part.GetImage() ? CreateBitmapFromPixels(*part.GetImage(), nullptr, 1, 0) : nullptr;
        bool set = false;
        if (bitmap) {
            EmptyClipboard();
            set = SetClipboardData(CF_BITMAP, bitmap) != nullptr;
            if (!set) DeleteObject(bitmap);
        }
        CloseClipboard();
        return set ? 1 : 0;
    }

    if (painter) {
        if (!PutOnClipboard(owner, GetObjectClipboardFormat(), WritePainterClipboardBlock(*painter))) return 0;
        if (cut) {
            ErasePainterSelection(painter, 1);
            scene.UpdateAllViews(nullptr, ChangeKind::ObjectAttributes);
        }
        return 1;
    }

    std::vector<CGraphObj*> objects;
    for (int i = 0; i < scene.GetObjectCount(); ++i) {
        CGraphObj* o = scene.GetObjectAt(i);
        if (o->IsSelected() && scene.IsObjectInFrame(o)) objects.push_back(o);
    }
    if (!PutOnClipboard(owner, GetObjectClipboardFormat(), WriteObjectClipboardBlock(objects))) return 0;
    if (cut) {
        scene.DeleteSelectedInFrame();
        scene.UpdateAllViews(nullptr, ChangeKind::ObjectAttributes);
    } else if (!objects.empty() && !HasTweenMark(scene, 0)) {
        // The lowest copied object offers itself as the start of a tween.
        SetTweenMark(objects.front(), 0);
        scene.UpdateAllViews(nullptr, ChangeKind::ObjectAttributes);
    }
    return 1;
}

int PasteFromClipboard(CWnd* owner)
{
    if (!OpenClipboard(HandleOf(owner))) return 0;
    std::vector<BYTE> bytes;
    if (ReadBlockFromClipboard(bytes)) {
        // The block is copied out first: pasting may reach code that uses the clipboard itself.
        CloseClipboard();
        PasteObjectClipboardBlock(bytes);
        return 1;
    }
    if (IsClipboardFormatAvailable(CF_BITMAP))
        if (HANDLE bitmap = GetClipboardData(CF_BITMAP))
            CreatePainterFromBitmap(static_cast<HBITMAP>(bitmap), 1, nullptr, 0);
    return CloseClipboard();
}

int IsClipboardDataPresent(CWnd* window, UINT format)
{
    if (!OpenClipboard(HandleOf(window))) return 0;
    const BOOL present = IsClipboardFormatAvailable(format);
    CloseClipboard();
    return present ? 1 : 0;
}

int CanPasteFromClipboard()
{
    CScene* scene = FindScene();
    CWnd* canvas = scene ? scene->GetCanvas() : nullptr;
    return IsClipboardDataPresent(canvas, GetObjectClipboardFormat()) || IsClipboardDataPresent(canvas, CF_BITMAP);
}

void GetClipboardContentSize(int& width, int& height)
{
    width = height = 0;
    CScene* scene = CanvasScene();
    if (!scene || !OpenClipboard(HandleOf(scene->GetCanvas()))) return;
    std::vector<BYTE> bytes;
    if (ReadBlockFromClipboard(bytes)) {
        CloseClipboard();
        // A painter block is measured through its own selection area; asking for the size (the
        // menu does, each time it opens) leaves the user's selection as it was, and the project
        // unmodified: the objects read from the block mark the scene changed as they load.
        SelectionRollback keep(&scene->GetSelectionArea());
        const int modified = scene->GetModifiedFlag();
        CObjectClipboardBlock block;
        const bool read = ReadObjectClipboardBlock(bytes, block);
        if (!modified && scene->GetModifiedFlag()) scene->SetModifiedFlag(FALSE);
        if (!read) return;
        const SIZE size = BlockContentSize(block);
        width = static_cast<int>(size.cx);
        height = static_cast<int>(size.cy);
        return;
    }
    if (IsClipboardFormatAvailable(CF_BITMAP))
        if (HANDLE handle = GetClipboardData(CF_BITMAP)) {
            BITMAP info{};
            if (CBitmap* bitmap = CBitmap::FromHandle(static_cast<HBITMAP>(handle)); bitmap && bitmap->GetBitmap(&info)) {
                width = std::max(0, static_cast<int>(info.bmWidth));
                height = std::max(0, static_cast<int>(info.bmHeight));
            }
        }
    CloseClipboard();
}
