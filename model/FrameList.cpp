#include "model/FrameList.h"

#include "platform/Sync.h"

#include "geometry/FileVersion.h"
#include "geometry/StatusText.h"
#include "model/FrameOperations.h"
#include "model/FrameRenderBatch.h"
#include "model/GraphObj.h"
#include "model/InsertFramesComand.h"
#include "model/Scene.h"
#include "platform/Archive.h"
#include "platform/Exceptions.h"
#include "platform/MemFile.h"
#include "platform/SystemMemory.h"

#include <algorithm>

namespace {

// Frames from the index on moved to another position. A frame's picture is made by the objects
// whose range holds its position, not by the frame: an object that spans the edit keeps its
// range, so every frame that changed its position now shows something else, and its rendering,
// thumbnail and reduction are all out of date.
void FramesShiftedFrom(CFrameList& frames, int index)
{
    frames.InvalidateRange(index, frames.GetCount());
}

}  // namespace

CFrameList::CFrameList(CScene& scene) : m_scene(scene)
{
    globalPalette.Reset();
    m_frames.push_back(std::make_unique<CFrame>());
}

CFrameList::~CFrameList() = default;

void CFrameList::Reset(int createPainter)
{
    m_frames.clear();
    m_frames.push_back(std::make_unique<CFrame>());
    // A new project starts with a blank painter to paint on.
    if (createPainter) CreateEmptyPainter(0, 0);
    paletteStyle = 0;
    paletteMode = 1;
    // How often the last project played and what it said of itself are that project's: a new
    // one kept them and exported the old loop block and comment.
    loopCount = 1;
    comment.clear();
}

int CFrameList::GetCurrentIndex() const
{
    return m_scene.GetCurFrame();
}

void CFrameList::SetCurrent(int index)
{
    m_scene.SetCurrentFrame(index, 1);
}

void CFrameList::SetAllSelected(int flag)
{
    for (auto& f : m_frames) f->SetSelected(flag);
}

void CFrameList::SelectRange(int a, int b)
{
    for (int i = std::max(0, std::min(a, b)); i <= std::max(a, b) && i < GetCount(); ++i) GetAt(i)->SetSelected(1);
}

void CFrameList::GetSelectedIndices(std::vector<int>& indices) const
{
    indices.clear();
    for (int i = 0; i < GetCount(); ++i)
        if (GetAt(i)->IsSelected(i)) indices.push_back(i);
}

int CFrameList::GetAverageRate() const
{
    long long sum = 0;
    for (const auto& f : m_frames) sum += f->GetInfo().delay;
    if (sum == 0) {
        const int delay = std::max(1, m_scene.GetSystemSet().defaultFrameDelay);
        return 100 / delay;
    }
    return static_cast<int>(static_cast<long long>(GetCount()) * 100 / sum);
}

CPaletteData& CFrameList::GetPalette()
{
    if (paletteMode == 0) return globalPalette;
    const int current = std::clamp(GetCurrentIndex(), 0, GetCount() - 1);
    return GetAt(current)->GetPalette();
}

void CFrameList::WarnWhenMemoryRunsShort() const
{
    int w = 0, h = 0;
    m_scene.GetOutputSize(w, h);
    const unsigned long long need = static_cast<unsigned long long>(GetCount()) * static_cast<unsigned>(std::max(w, 0)) *
                                    static_cast<unsigned>(std::max(h, 0)) * 4ull;
    if (need > GetAvailablePhysicalMemory()) SetStatusText("Too many frames,system will run too slow!");
}

void CFrameList::InsertBlankFrame(int index)
{
    WarnWhenMemoryRunsShort();
    auto frame = std::make_unique<CFrame>();
    CFrame* raw = frame.get();
    if (index < 0 || index >= GetCount()) {
        m_frames.push_back(std::move(frame));
    } else {
        m_frames.insert(m_frames.begin() + index, std::move(frame));
        FramesShiftedFrom(*this, index);
    }
    const int current = GetCurrentIndex();
    if (current >= 0 && current < GetCount()) raw->SetInfo(GetAt(current)->GetInfo());
}

void CFrameList::InsertFrame(int index, std::unique_ptr<CFrame> frame, int render)
{
    WarnWhenMemoryRunsShort();
    if (index < 0 || index >= GetCount()) {
        m_frames.push_back(std::move(frame));
    } else {
        m_frames.insert(m_frames.begin() + index, std::move(frame));
        FramesShiftedFrom(*this, index);
    }
    m_scene.ShiftObjectsFrom(index);
    const int current = GetCurrentIndex();
    if (current >= index) SetCurrent(current + 1);
    m_scene.SetFrameRange(0, GetCount());
    if (render) RenderStaleFrames();
}

void CFrameList::SetFrameCount(int n, int render, int recordUndo)
{
    WarnWhenMemoryRunsShort();
    if (recordUndo && n > GetCount()) {
        // Making the record pushes it; the command itself is not needed afterwards.
        CInsertFramesComand record(GetCount(), n - GetCount(), nullptr, nullptr);
    }
    while (GetCount() < n) m_frames.push_back(std::make_unique<CFrame>());
    m_scene.SetFrameRange(0, GetCount());
    if (render) RenderStaleFrames();
}

void CFrameList::DeleteFrame(int index)
{
    if (GetCount() < 2) return;
    if (index >= GetCount()) index = GetCount() - 1;
    if (index < 0) return;
    RemoveFrameAt(index);
    m_scene.RemoveFrameObjects(index);
    m_scene.SetFrameRange(0, GetCount());
    ShowCurrentAfterDeletion();
    RenderStaleFrames();
}

void CFrameList::RemoveFrameAt(int index)
{
    if (index < 0 || index >= GetCount()) return;
    m_frames.erase(m_frames.begin() + index);
    FramesShiftedFrom(*this, index);
}

bool CFrameList::IsObjectInSelectedFrames(const CGraphObj* object) const
{
    int s = object->GetStartFrame();
    int e = object->GetEndFrame();
    for (int i = 0; i < GetCount(); ++i) {
        if (!GetAt(i)->IsSelected(i)) continue;
        if (i == s)
            ++s;
        else if (s < i && i < e)
            --e;
        if (s >= e) return true;
    }
    return false;
}

void CFrameList::DeleteSelectedFrames()
{
    if (GetCount() < 2) return;
    std::vector<int> selected;
    GetSelectedIndices(selected);
    std::vector<int> after;
    for (int a : selected) m_scene.CollectObjectsAfterFrame(a, after);
    std::vector<int> vanishing;
    m_scene.CollectVanishingObjects(vanishing);

    for (int i : after) {
        CGraphObj* o = m_scene.GetObjectAt(i);
        o->ShiftFrames(-1);
        InvalidateObjectFrames(o);
    }
    std::vector<CGraphObj*> doomed;
    for (int i : vanishing) doomed.push_back(m_scene.GetObjectAt(i));
    for (CGraphObj* o : doomed) m_scene.DeleteObjectAt(m_scene.IndexOfObject(o));

    int first = 0, count = 0;
    m_scene.GetFrameRange(first, count);
    m_scene.SetFrameRange(first, count - static_cast<int>(selected.size()));
    for (std::size_t j = 0; j < selected.size(); ++j) RemoveFrameAt(selected[j] - static_cast<int>(j));
    ShowCurrentAfterDeletion();
    RenderStaleFrames();
}

void CFrameList::ShowCurrentAfterDeletion() { SetCurrent(std::min(GetCurrentIndex(), GetCount() - 1)); }

void CFrameList::MoveFrame(int from, int to)
{
    if (from < 0 || to < 0 || from >= GetCount() || to >= GetCount()) return;
    // Only the positions between the two ends change what they show.
    InvalidateRange(std::min(from, to), std::max(from, to) + 1);
    std::unique_ptr<CFrame> frame = std::move(m_frames[static_cast<std::size_t>(from)]);
    m_frames.erase(m_frames.begin() + from);
    m_frames.insert(m_frames.begin() + to, std::move(frame));
    m_scene.MoveFrameObjects(from, to);
    int current = GetCurrentIndex();
    if (current == from)
        current = to;
    else if (from < to && from < current && current <= to)
        --current;
    else if (to < from && to <= current && current < from)
        ++current;
    SetCurrent(current);
    RenderStaleFrames();
}

void CFrameList::MoveFrames(const std::vector<std::pair<int, int>>& moves)
{
    const CFrameRenderBatch batch(this);
    for (const auto& [from, to] : moves) MoveFrame(from, to);
}

namespace {

// What tells one frame from another in the project: its info, and its own palette where the
// project keeps one per frame as the user set it. An optimised palette is worked out from the
// frame's picture and not saved: two frames can hold different ones and still be alike.
std::vector<BYTE> FrameContent(CFrame& frame, bool ownPalette)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        CFrameInfo info = frame.GetInfo();
        info.Serialize(ar);
        if (ownPalette) frame.GetPalette().Serialize(ar);
        ar.Close();
    }
    return file.Detach();
}

}  // namespace

bool CFrameList::MovesChangeNothing(const std::vector<std::pair<int, int>>& moves) const
{
    // As CFrame::Serialize writes a frame's palette.
    const bool ownPalette = paletteMode == 1 && paletteStyle == 1;
    // At each place, the place of the frame that would stand there.
    std::vector<int> order(m_frames.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
    for (const auto& [from, to] : moves) {
        if (from < 0 || to < 0 || from >= GetCount() || to >= GetCount()) continue;
        const int frame = order[static_cast<std::size_t>(from)];
        order.erase(order.begin() + from);
        order.insert(order.begin() + to, frame);
    }
    for (int i = 0; i < GetCount(); ++i) {
        const int from = order[static_cast<std::size_t>(i)];
        if (from == i) continue;
        if (FrameContent(*GetAt(from), ownPalette) != FrameContent(*GetAt(i), ownPalette)) return false;
    }
    for (int i = 0; i < m_scene.GetObjectCount(); ++i) {
        const CGraphObj* object = m_scene.GetObjectAt(i);
        const int start = object->GetStartFrame();
        if (object->GetEndFrame() == start + 1 && start >= 0 && start < GetCount() &&
            order[static_cast<std::size_t>(start)] != start)
            return false;
    }
    return true;
}

void CFrameList::MoveSelectedFrames(int offset)
{
    std::vector<int> selected;
    GetSelectedIndices(selected);
    // The frame nearest the side it moves to goes first, so none passes over another.
    if (offset >= 0) std::reverse(selected.begin(), selected.end());
    std::vector<std::pair<int, int>> moves;
    for (int i : selected) moves.emplace_back(i, i + offset);
    MoveFrames(moves);
}

void CFrameList::InvalidateObjectFrames(const CGraphObj* object)
{
    if (!object) return;
    for (int i = std::max(0, object->GetStartFrame()); i < object->GetEndFrame() && i < GetCount(); ++i)
        GetAt(i)->InvalidateAll();
}

void CFrameList::InvalidateRange(int first, int last)
{
    for (int i = std::max(0, first); i < last && i < GetCount(); ++i) GetAt(i)->InvalidateAll();
}

void CFrameList::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << static_cast<std::int32_t>(GetCount()) << paletteMode << paletteStyle;
        if (paletteMode == 0) globalPalette.Serialize(ar);
        for (auto& f : m_frames) f->Serialize(ar, paletteMode, paletteStyle);
        ar << loopCount;
        return;
    }
    // Read into new values, so that a damaged record leaves the list as it was.
    const int build = GetFileBuild();
    std::int32_t n;
    ar >> n;
    // Every frame record holds at least its four values, a reserved word and (from build 9) the
    // rectangle.
    const std::uint64_t minFrameBytes = build >= 9 ? 36 : 20;
    if (n < 1 || static_cast<std::uint64_t>(n) * minFrameBytes > ar.BytesLeft())
        throw CArchiveException(CArchiveException::badIndex, "frame count");
    std::int32_t mode = paletteMode, style = paletteStyle;
    CPaletteData global = globalPalette;
    if (build >= 3) {
        ar >> mode >> style;
        if (mode == 0) global.Serialize(ar);
    }
    std::vector<std::unique_ptr<CFrame>> frames;
    frames.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        auto f = std::make_unique<CFrame>();
        f->Serialize(ar, mode, style);
        frames.push_back(std::move(f));
    }
    std::int32_t loops = loopCount;
    if (build >= 5) ar >> loops;
    m_frames = std::move(frames);
    paletteMode = mode;
    paletteStyle = style;
    globalPalette = global;
    loopCount = loops;
}
