#include "model/ReverseFramesComand.h"

#include "model/Comandmanger.h"
#include "model/FrameList.h"
#include "model/Scene.h"
#include "platform/Archive.h"

void CReverseFramesComand::Record()
{
    if (CFrameList* frames = GetScene().GetFrameList()) frames->GetSelectedIndices(m_indices);
    GetComandManager().Push(this, 0);
}

bool CReverseFramesComand::ChangesNothing() const
{
    // One selected frame (or none), or frames all alike, reversed: the same project.
    const CFrameList* frames = GetScene().GetFrameList();
    return frames && frames->MovesChangeNothing(Moves());
}

std::vector<std::pair<int, int>> CReverseFramesComand::Moves() const
{
    // Exchanges the outermost pair, then the next one inwards: moving i up to j shifts the frames
    // between them down by one, so the frame that was at j is now at j - 1 and goes to i.
    const int n = static_cast<int>(m_indices.size());
    std::vector<std::pair<int, int>> moves;
    for (int i = 0, j = n - 1; i < n / 2; ++i, --j) {
        const int a = m_indices[static_cast<std::size_t>(i)];
        const int b = m_indices[static_cast<std::size_t>(j)];
        moves.emplace_back(a, b);
        moves.emplace_back(b - 1, a);
    }
    return moves;
}

void CReverseFramesComand::Serialize(CArchive& ar)
{
    SerializeHeader(ar);
    SerializeIndices(ar, m_indices);
}

void CReverseFramesComand::Reverse()
{
    CFrameList* frames = GetScene().GetFrameList();
    if (!frames) return;
    const int current = frames->GetCurrentIndex();
    frames->MoveFrames(Moves());
    frames->SetCurrent(current);
    frames->SetAllSelected(0);
    for (int c : m_indices)
        if (c >= 0 && c < frames->GetCount()) frames->GetAt(c)->SetSelected(1);
    GetScene().UpdateAllViews(nullptr, ChangeKind::ObjectAttributes);
}
