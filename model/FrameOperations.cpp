/*
 * Rewrites the frame ranges of scene objects and turns pixels into new painter objects. The
 * painter functions share one path: fill a pixel buffer, give it to a painter, set the painter's
 * frame range, then pass it through AddSelectedPainter, which hands ownership to the scene and
 * returns a plain pointer for the undo record. Two of them also lengthen the frame list when a
 * painter would end past it. A range's end is exclusive, so a painter on frame 4 alone has the
 * range 4 to 5.
 */
#include "model/FrameOperations.h"

#include "geometry/ArgbImage.h"
#include "geometry/ScaleArgbPixels.h"
#include "geometry/StatusProgress.h"
#include "model/AddObjectComand.h"
#include "model/Frame.h"
#include "model/FrameInfoEdit.h"
#include "model/FrameInfosComand.h"
#include "model/FrameList.h"
#include "model/GraphObj.h"
#include "model/InsertFramesComand.h"
#include "model/KeySetsComand.h"
#include "model/Scene.h"
#include "paint/Painter.h"
#include "platform/Bitmap.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// The last frame's delay becomes `delay`; a change marks the frame for rendering.
void SetLastFrameDelay(CFrameList& frames, int delay)
{
    // An empty list has no last frame, and the index below would be -1.
    if (frames.GetCount() == 0) return;
    CFrame* last = frames.GetAt(frames.GetCount() - 1);
    CFrameInfo info = last->GetInfo();
    info.delay = delay;
    last->SetInfo(info);
}

// The painter goes on top, selected alone.
CPainter* AddSelectedPainter(CScene& scene, std::unique_ptr<CPainter> painter)
{
    // Taken before the move, which leaves the unique_ptr empty.
    CPainter* raw = painter.get();
    raw->SetSelected(1);
    // Runs before the painter joins the scene, so it clears the other objects' selection and not
    // the flag just set.
    scene.SelectNone();
    scene.AddObject(std::move(painter));
    return raw;
}

} // namespace

// Range commands.

void CScene::CutDurationsToProject()
{
    const int count = m_frameList ? m_frameList->GetCount() : m_frameCount;
    // The start stays and the end becomes the project's length, so short objects grow too: in 10
    // frames, 2 to 5 becomes 2 to 10.
    for (const auto& o : m_objects) o->SetFrameRange(o->GetStartFrame(), count);
}

// Starting from 0 keeps the result from going negative: with 10 frames and objects ending at 8 and
// 13, it is 3.
int CScene::GetMaxOverrun() const
{
    const int count = m_frameList ? m_frameList->GetCount() : m_frameCount;
    int overrun = 0;
    for (const auto& o : m_objects) overrun = std::max(overrun, o->GetEndFrame() - count);
    return overrun;
}

void CScene::ScaleDurationsToProject()
{
    const int count = m_frameList ? m_frameList->GetCount() : m_frameCount;
    for (const auto& o : m_objects) {
        const int e = o->GetEndFrame();
        // The factor needs the old end, so keys are scaled before the loop below overwrites it: an
        // end of 20 in a 10-frame project gives 0.5. An end of 0 is skipped, as it would divide by
        // zero.
        if (e > 0) o->GetKeySet().ScaleKeys(static_cast<float>(count) / static_cast<float>(e));
    }
    for (const auto& o : m_objects) o->SetFrameRange(o->GetStartFrame(), count);
}

void CScene::AlignSelectedTime(int interval, int fromCurrentFrame)
{
    std::vector<int> selected;
    for (int i = 0; i < GetObjectCount(); ++i)
        if (GetObjectAt(i)->IsSelected()) selected.push_back(i);
    if (selected.empty()) return;
    {
        // The inner scope finishes the "before" record while the keys are still unmoved; its
        // partner at the end is made once they have all shifted.
        CKeySetsComand before(selected, 0);
    }
    int t = fromCurrentFrame ? m_currentFrame : GetObjectAt(selected.front())->GetStartFrame();
    const int firstStart = GetObjectAt(selected.front())->GetStartFrame();
    int lastEnd = firstStart;
    for (int i : selected) {
        CGraphObj* o = GetObjectAt(i);
        // Keys and range move by the same distance, so each object keeps its length. With interval
        // 5 and starts 3, 10 and 4, the shifts are 0, -2 and 9, giving starts 3, 8 and 13.
        const int d = t - o->GetStartFrame();
        o->GetKeySet().ShiftKeys(d);
        o->SetFrameRange(o->GetStartFrame() + d, o->GetEndFrame() + d);
        InvalidateObject(o);
        lastEnd = o->GetEndFrame();
        t += interval;
    }
    if (m_frameList) {
        const int n = m_frameList->GetCount();
        // Objects may run past the frame list, so both ends are held to its last index.
        m_frameList->InvalidateRange(std::min(firstStart, n - 1), std::min(lastEnd, n - 1));
    }
    UpdateAllViews(nullptr, ChangeKind::ObjectAttributes);
    CKeySetsComand after(selected, 1);
}

void SetAllFramesTransparency(int flag)
{
    SetFrameInfoField(FrameInfoField::Transparency, flag);
}

// Painters.

CGraphObj* CreatePainterFromBitmap(HBITMAP bitmap, int recordUndo, CGraphObj* previous, int delay)
{
    CBitmap* source = CBitmap::FromHandle(bitmap);
    BITMAP info{};
    if (!source || !source->GetBitmap(&info) || info.bmWidth <= 0 || info.bmHeight <= 0) return nullptr;
    const int w = info.bmWidth, h = info.bmHeight;
    const std::size_t n = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
    // A recording asks this of every picture, and most repeat the last frame: those are told
    // from the bitmap itself, with no copy of several megabytes made only to be thrown away.
    if (previous && info.bmBits && info.bmWidthBytes == w * 4)
        if (const CArgbImage* theirs = previous->GetImage(); theirs && theirs->pixels && theirs->Width() == w && theirs->Height() == h) {
            const auto* bits = static_cast<const DWORD*>(info.bmBits);
            DWORD differ = 0;
            for (std::size_t i = 0; i < n && !differ; i += 4096) {
                const std::size_t end = std::min(n, i + 4096);
                // Differences are gathered without a branch and tested once per block of 4096
                // pixels, so a changed picture stops the scan early. Alpha is forced to 0xFF here
                // because the painter's own pixels get the same treatment below.
                for (std::size_t j = i; j < end; ++j) differ |= (bits[j] | 0xFF000000u) ^ theirs->pixels[j];
            }
            if (!differ) return previous;
        }
    auto pixels = std::make_unique<DWORD[]>(n);
    std::memset(pixels.get(), 0, n * sizeof(DWORD));
    source->GetBitmapBits(static_cast<DWORD>(n * sizeof(DWORD)), pixels.get());
    for (std::size_t i = 0; i < n; ++i) pixels[i] |= 0xFF000000u;

    auto painter = std::make_unique<CPainter>();
    // After release() this function no longer frees the array; the painter has it.
    painter->SetPixels(pixels.release(), w, h);

    CScene& scene = GetScene();
    if (previous) {
        const CArgbImage* mine = painter->GetImage();
        const CArgbImage* theirs = previous->GetImage();
        // Images of another size are never equal, and neither is read past its end.
        if (mine && theirs && mine->EqualsBuffer(*theirs)) return previous;
        // Follows one frame behind: a previous range of 4 to 5 gives 5 to 6, which makes a 5-frame
        // list grow to 6. The delay is set only on such growth, so existing frames keep theirs.
        painter->SetFrameRange(previous->GetStartFrame() + 1, previous->GetEndFrame() + 1);
        if (CFrameList* frames = scene.GetFrameList()) {
            if (frames->GetCount() < painter->GetEndFrame()) {
                frames->SetFrameCount(painter->GetEndFrame(), 0, 0);
                SetLastFrameDelay(*frames, delay);
            }
        }
    }
    CPainter* added = AddSelectedPainter(scene, std::move(painter));
    // With recordUndo at 0 the views are not updated here either.
    if (recordUndo) {
        CAddObjectComand record(added);
        scene.UpdateAllViews(nullptr, ChangeKind::ObjectAttributes);
    }
    return added;
}

void CreateEmptyPainter(int frame, DWORD colour)
{
    CScene& scene = GetScene();
    int w = 0, h = 0;
    scene.GetCanvasSize(w, h);
    auto image = std::make_unique<CArgbImage>();
    // Centred on the origin, with the odd pixel on the far side: a width of 5 spans -2 to 3. The
    // position added below is the same rounded half, 2, which brings the left edge back to 0.
    image->Create(RECT{-(w / 2), -(h / 2), w - w / 2, h - h / 2});
    image->Fill(colour);
    auto painter = std::make_unique<CPainter>();
    painter->SetImage(std::move(image));
    painter->TransformField().position += CFPoint(static_cast<float>(w / 2), static_cast<float>(h / 2));
    painter->SetFrameRange(frame, frame + 1);
    CPainter* added = AddSelectedPainter(scene, std::move(painter));
    CAddObjectComand record(added);
}

void CScene::AddFramePainters(DWORD* const* pictures, SIZE size, int count, float scale, int delay)
{
    SetStatusProgressRange(std::max(count, 0), "Extract Process");
    const int c = m_frameList ? m_frameList->GetCurrentIndex() : m_currentFrame;
    const int w = size.cx, h = size.cy;
    int oldLength = -1;
    int added = 0;
    std::vector<CGraphObj*> painters;
    for (int i = 0; pictures && i < count; ++i) {
        SetStatusProgressPos(i);
        const DWORD* picture = pictures[i];
        // A null picture ends the whole run, whereas an unusable size only skips its picture and
        // leaves that frame number unfilled.
        if (!picture) break;
        const int sw = static_cast<int>(static_cast<float>(w) * scale);
        const int sh = static_cast<int>(static_cast<float>(h) * scale);
        // A scale that leaves nothing to show skips the picture: there is no empty image.
        if (scale <= 0.0f || sw < 1 || sh < 1 || w < 1 || h < 1) continue;
        const std::size_t n = static_cast<std::size_t>(sw) * static_cast<std::size_t>(sh);
        auto buffer = std::make_unique<DWORD[]>(n);
        if (scale != 1.0f) {
            ScaleArgbPixels(picture, SIZE{w, h}, buffer.get(), SIZE{sw, sh});
        } else {
            std::memcpy(buffer.get(), picture, n * sizeof(DWORD));
        }
        auto painter = std::make_unique<CPainter>();
        painter->SetPixels(buffer.release(), sw, sh);
        painter->SetFrameRange(c + i, c + i + 1);
        if (m_frameList && m_frameList->GetCount() < c + i + 1) {
            // Kept from the first growth only, and still -1 if the list never grows. With 5
            // frames, current frame 4 and three pictures, the first fits, the next two add one
            // frame each, and the record gets length 5 and 2 added.
            if (oldLength < 0) oldLength = m_frameList->GetCount();
            added += c + i + 1 - m_frameList->GetCount();
            m_frameList->SetFrameCount(c + i + 1, 0, 0);
            if (delay != 0) SetLastFrameDelay(*m_frameList, delay);
        }
        // The scene owns the painters; this vector only lists them for the undo record. Each
        // addition deselects the one before, so the last painter ends up selected.
        painters.push_back(AddSelectedPainter(*this, std::move(painter)));
    }
    // Nothing made is nothing to undo.
    if (!painters.empty() || added > 0) {
        // One record covers the added frames and the painters together.
        CInsertFramesComand record(oldLength, added, nullptr, &painters);
    }
    EndStatusProgress();
    UpdateAllViews(nullptr, ChangeKind::ObjectAttributes);
}
