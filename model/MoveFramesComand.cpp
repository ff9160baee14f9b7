#include "model/MoveFramesComand.h"

#include "model/Comandmanger.h"
#include "model/FrameList.h"
#include "model/Scene.h"
#include "platform/Archive.h"

#include <algorithm>

CMoveFramesComand::CMoveFramesComand(int offset) : CObjectComand(ComandType::MoveFrames, 1)
{
    m_offset = offset;
    if (CFrameList* frames = GetScene().GetFrameList()) frames->GetSelectedIndices(m_indices);
    GetComandManager().Push(this, 0);
}

void CMoveFramesComand::Serialize(CArchive& ar)
{
    SerializeHeader(ar);
    SerializeIndices(ar, m_indices);
    if (ar.IsStoring())
        ar << m_offset;
    else
        ar >> m_offset;
}

namespace {

// Makes the first of the positions current unless the current frame is one of them, and selects
// exactly those positions.
void SelectMoved(CFrameList& frames, const std::vector<int>& positions)
{
    if (positions.empty()) return;
    if (std::find(positions.begin(), positions.end(), frames.GetCurrentIndex()) == positions.end())
        frames.SetCurrent(positions.front());
    frames.SetAllSelected(0);
    for (int p : positions)
        if (p >= 0 && p < frames.GetCount()) frames.GetAt(p)->SetSelected(1);
}

}  // namespace

std::vector<std::pair<int, int>> CMoveFramesComand::Moves() const
{
    const int n = static_cast<int>(m_indices.size());
    std::vector<std::pair<int, int>> moves;
    for (int k = 0; k < n; ++k) {
        const int i = m_offset >= 0 ? n - 1 - k : k;
        const int from = m_indices[static_cast<std::size_t>(i)];
        moves.emplace_back(from, from + m_offset);
    }
    return moves;
}

bool CMoveFramesComand::ChangesNothing() const
{
    const CFrameList* frames = GetScene().GetFrameList();
    return frames && frames->MovesChangeNothing(Moves());
}

void CMoveFramesComand::Redo()
{
    CFrameList* frames = GetScene().GetFrameList();
    if (!frames) return;
    frames->MoveFrames(Moves());
    std::vector<int> moved;
    for (int from : m_indices) moved.push_back(from + m_offset);
    // The new places of the moved frames; the current one is kept when it is among them.
    SelectMoved(*frames, moved);
    GetScene().UpdateAllViews(nullptr, ChangeKind::ObjectAttributes);
}

void CMoveFramesComand::Undo()
{
    CFrameList* frames = GetScene().GetFrameList();
    if (!frames) return;
    // The moves of Redo taken back, the last one first.
    std::vector<std::pair<int, int>> back;
    const std::vector<std::pair<int, int>> moves = Moves();
    for (auto it = moves.rbegin(); it != moves.rend(); ++it) back.emplace_back(it->second, it->first);
    frames->MoveFrames(back);
    SelectMoved(*frames, m_indices);
    GetScene().UpdateAllViews(nullptr, ChangeKind::ObjectAttributes);
}
