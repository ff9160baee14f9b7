#include "panels/KeyStepVisitor.h"

#include "model/KeyTrack.h"
#include "panels/TCItem.h"

bool CKeyStepVisitor::Accept(CTCItem*)
{
    return m_track == nullptr;
}

void CKeyStepVisitor::Apply(CTCItem* row)
{
    if (m_track || !row->track || !row->selected) return;
    m_track = row->track;
    const int count = m_track->GetKeyCount();
    if (count == 0) return;
    // Nearest by signed distance first: a key before the frame always counts as nearer than the
    // one taken so far, which is what makes "previous" step back from the nearest key behind.
    int index = -1;
    long distance = 1000000000L;
    for (int i = 0; i < count; ++i) {
        const long d = static_cast<long>(m_track->GetKey(i)->GetFrame()) - m_frame;
        if (d < distance) {
            index = i;
            distance = d < 0 ? -d : d;
        }
    }
    if (index < 0) return;
    if (m_direction == 1 && index < count - 1) ++index;
    if (m_direction == 0 && index > 0) --index;
    m_result = m_track->GetKey(index)->GetFrame();
}
