// The scene's commands on the objects' time ranges: cut or scale every duration to the project's
// length, and line the selected objects up in time.

#include "model/FrameList.h"
#include "model/GraphObj.h"
#include "model/KeySetsComand.h"
#include "model/Scene.h"

#include <algorithm>

void CScene::CutDurationsToProject()
{
    for (auto& o : m_objects) o->SetFrameRange(o->GetStartFrame(), m_frameCount);
}

void CScene::ScaleDurationsToProject()
{
    for (auto& o : m_objects) {
        const int end = o->GetEndFrame();
        // Keys scale about frame 0, so the last key keeps its place relative to the end.
        if (end > 0) o->GetKeySet().ScaleKeys(static_cast<float>(m_frameCount) / static_cast<float>(end));
        o->SetFrameRange(o->GetStartFrame(), m_frameCount);
    }
}

void CScene::AlignSelectedTime(int interval, int fromCurrentFrame)
{
    std::vector<int> indices;
    for (int i = 0; i < GetObjectCount(); ++i)
        if (m_objects[static_cast<std::size_t>(i)]->IsSelected()) indices.push_back(i);
    CKeySetsComand before(indices, 0);
    if (!indices.empty()) {
        CGraphObj* head = GetObjectAt(indices.front());
        const int firstStart = head->GetStartFrame();
        int t = fromCurrentFrame ? m_currentFrame : firstStart;
        int lastEnd = head->GetEndFrame();
        for (int i : indices) {
            CGraphObj* o = GetObjectAt(i);
            const int d = t - o->GetStartFrame();
            o->GetKeySet().ShiftKeys(d);
            o->SetFrameRange(o->GetStartFrame() + d, o->GetEndFrame() + d);
            if (m_frameList) m_frameList->InvalidateObjectFrames(o);
            lastEnd = o->GetEndFrame();
            t += interval;
        }
        if (m_frameList) {
            const int n = m_frameList->GetCount();
            m_frameList->InvalidateRange(std::min(firstStart, n - 1), std::min(lastEnd, n - 1));
        }
        for (int i : indices) GetObjectAt(i)->SetFrame(m_currentFrame, 0);
    }
    UpdateAllViews(nullptr, 4);
    CKeySetsComand after(indices, 1);
}
