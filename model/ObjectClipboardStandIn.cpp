// The least object clipboard: the selected objects of the current frame travel as "GRAPH2D_FMT"
// (a count, then each object's entry) and come back as copies, selected. Painter areas and
// bitmaps wait for the clipboard proper, which replaces this file.

#include "model/ObjectClipboard.h"

#include "model/AddObjectComand.h"
#include "model/GraphObj.h"
#include "model/ObjectEntry.h"
#include "model/Scene.h"
#include "paint/Painter.h"
#include "paint/SelectionArea.h"
#include "platform/Archive.h"
#include "platform/Clipboard.h"
#include "platform/Exceptions.h"
#include "platform/MemFile.h"
#include "platform/MessageBox.h"
#include "platform/Wnd.h"

#include <algorithm>
#include <climits>

namespace {

// Copying turns the selected in-frame objects into an archive in memory and puts its bytes on the
// clipboard; a cut then deletes them from the scene. Pasting and measuring both fetch those bytes,
// check the leading count and rebuild the objects through ReadObjectEntry, but measuring drops
// them after taking their bounds. The system gives one id per registered format name, so looking
// it up again on each call yields the same format.
UINT ObjectFormat() { return RegisterClipboardFormat("GRAPH2D_FMT"); }

}  // namespace

int CopySelectionToClipboard(CWnd* owner, int cut, int asBitmap, int /*graphicObjectsOnly*/)
{
    CScene& scene = GetScene();
    if (!scene.GetCurrentObject()) {
        AfxMessageBox("Please at least select one object!", MB_OK);
        return 0;
    }
    // Refused before the clipboard is opened, so what it holds stays.
    if (asBitmap) return 0;
    std::vector<CGraphObj*> objects;
    for (int i = 0; i < scene.GetObjectCount(); ++i) {
        CGraphObj* o = scene.GetObjectAt(i);
        if (o->IsSelected() && scene.IsObjectInFrame(o)) objects.push_back(o);
    }
    if (objects.empty()) return 0;
    CMemFile file;
    try {
        CArchive ar(&file, CArchive::store, 4096);
        ar << static_cast<std::int32_t>(objects.size());
        for (CGraphObj* o : objects) {
            // The object is written unselected and then gets its flag back, because the cut
            // further down works on the selection.
            const int selected = o->IsSelected();
            o->SetSelected(0);
            WriteObjectEntry(ar, *o);
            o->SetSelected(selected);
        }
        ar.Close();
    } catch (const CException&) {
        return 0;
    }
    if (!OpenClipboard(owner ? owner->GetSafeHwnd() : nullptr)) return 0;
    EmptyClipboard();
    CloseClipboard();
    if (!SetClipboardBytes(ObjectFormat(), file.Detach())) return 0;
    // Reached only once the bytes are on the clipboard, so a failed copy deletes nothing.
    if (cut) {
        scene.DeleteSelectedInFrame();
        scene.UpdateAllViews(nullptr, 4);
    }
    return 1;
}

// A bitmap does not count here, although GetClipboardContentSize does report a size for one.
int CanPasteFromClipboard() { return IsClipboardFormatAvailable(ObjectFormat()) ? 1 : 0; }

int PasteFromClipboard(CWnd* /*canvas*/)
{
    std::vector<BYTE> bytes;
    if (!GetClipboardBytes(ObjectFormat(), bytes) || bytes.size() < 4) return 0;
    std::vector<std::unique_ptr<CGraphObj>> objects;
    try {
        CMemFile file(std::move(bytes));
        CArchive ar(&file, CArchive::load, 4096);
        std::int32_t count = 0;
        ar >> count;
        // Each entry takes at least a byte, so a count above the block's length is damage: 5000 in
        // a 100-byte block is refused before the loop.
        if (count <= 0 || static_cast<std::uint64_t>(count) > file.GetLength()) return 0;
        // All entries are read before the scene is touched; one that throws leaves nothing half
        // pasted.
        for (int i = 0; i < count; ++i) objects.push_back(ReadObjectEntry(ar));
    } catch (const CException&) {
        return 0;
    }
    CScene& scene = GetScene();
    scene.SelectNone();
    const int frame = scene.GetCurFrame();
    // With the current frame at 3, an object starting at 12 is shifted by -9.
    for (auto& o : objects) {
        // The copy lands on the current frame, its length kept.
        o->ShiftFrames(frame - o->GetStartFrame());
        // Taken before the move, which leaves o empty.
        CGraphObj* raw = o.get();
        scene.AddObject(std::move(o));
        raw->SetSelected(1);
        raw->Invalidate(1);
        CAddObjectComand record(raw);
    }
    scene.UpdateAllViews(nullptr, 4);
    return 1;
}

void GetClipboardContentSize(int& width, int& height)
{
    width = height = 0;
    std::vector<BYTE> bytes;
    if (GetClipboardBytes(ObjectFormat(), bytes) && bytes.size() >= 4) {
        // The objects' bounds decide, as their copies will be placed.
        try {
            CMemFile file(std::move(bytes));
            CArchive ar(&file, CArchive::load, 4096);
            std::int32_t count = 0;
            ar >> count;
            if (count <= 0 || static_cast<std::uint64_t>(count) > file.GetLength()) return;
            // Starts inside out so that the first object's bounds replace it. Bounds of (10, 10,
            // 50, 40) and (30, 0, 90, 20) join to (10, 0, 90, 40), giving 80 x 40.
            RECT all{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
            for (int i = 0; i < count; ++i) {
                std::unique_ptr<CGraphObj> o = ReadObjectEntry(ar);
                const RECT r = GetObjectSceneBounds(o.get());
                all.left = std::min(all.left, r.left);
                all.top = std::min(all.top, r.top);
                all.right = std::max(all.right, r.right);
                all.bottom = std::max(all.bottom, r.bottom);
            }
            width = static_cast<int>(std::max<LONG>(0, all.right - all.left));
            height = static_cast<int>(std::max<LONG>(0, all.bottom - all.top));
        } catch (const CException&) {
        }
        return;
    }
    if (IsClipboardFormatAvailable(CF_DIB) && OpenClipboard(nullptr)) {
        if (HANDLE data = GetClipboardData(CF_DIB)) {
            const auto* p = static_cast<const BYTE*>(GlobalLock(static_cast<HGLOBAL>(data)));
            const std::size_t size = GlobalSize(static_cast<HGLOBAL>(data));
            // Twelve bytes reach just past the header's height field, at offsets 8 to 11; the
            // width is at 4.
            if (p && size >= 12) {
                auto rd = [p](int at) { return static_cast<std::int32_t>(p[at] | p[at + 1] << 8 | p[at + 2] << 16 | std::uint32_t(p[at + 3]) << 24); };
                width = std::max(0, rd(4));
                // A top-down DIB stores its height negative: -480 means 480 rows.
                height = std::abs(rd(8));
            }
            GlobalUnlock(static_cast<HGLOBAL>(data));
        }
        CloseClipboard();
    }
}
