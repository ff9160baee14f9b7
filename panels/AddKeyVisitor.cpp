/*
 * Handles one row per call: a row that has no track or is not selected is passed over, and frames
 * are invalidated only when both a frame list and an object exist.
 */
#include "panels/AddKeyVisitor.h"

#include "model/FrameList.h"
#include "model/GraphObj.h"
#include "model/KeyTrack.h"
#include "model/Scene.h"
#include "panels/TCItem.h"

void CAddKeyVisitor::Apply(CTCItem* row)
{
    if (!row->track || !row->selected) return;
    row->track->NewKey(m_frame);
    CScene& scene = GetScene();
    CGraphObj* object = row->GetObject();
    scene.GetKeySelection().RemoveObject(object);
    if (CFrameList* frames = scene.GetFrameList(); frames && object) frames->InvalidateObjectFrames(object);
}
