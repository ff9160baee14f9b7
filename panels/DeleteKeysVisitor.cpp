/*
 * Takes the selected keys out of each visited row's track and keeps them until the visitor is
 * destroyed.
 */
#include "panels/DeleteKeysVisitor.h"

#include "model/FrameList.h"
#include "model/GraphObj.h"
#include "model/KeyTrack.h"
#include "model/Scene.h"
#include "panels/TCItem.h"

// Defined here because the header only forward-declares CKey, which unique_ptr must know
// completely to delete.
CDeleteKeysVisitor::~CDeleteKeysVisitor() = default;

void CDeleteKeysVisitor::Apply(CTCItem* row)
{
    if (!row->track) return;
    auto removed = row->track->RemoveSelectedKeys();
    for (auto& key : removed) m_removed.push_back(std::move(key));
    CScene& scene = GetScene();
    CGraphObj* object = row->GetObject();
    if (!object) return;
    object->SetFrame(scene.GetCurFrame(), 0);
    scene.GetKeySelection().RemoveObject(object);
    if (CFrameList* frames = scene.GetFrameList()) frames->InvalidateObjectFrames(object);
}
