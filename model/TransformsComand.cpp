#include "model/TransformsComand.h"

#include "geometry/ObjectTransform.h"
#include "model/Comandmanger.h"
#include "model/GraphObj.h"
#include "model/Scene.h"
#include "platform/Archive.h"
#include "platform/Exceptions.h"

CTransformsComand::CTransformsComand(const std::vector<int>& indices, int keepRedo)
    : CComand(ComandType::Transforms, 0), m_indices(indices)
{
    GetComandManager().Push(this, keepRedo);
}

void CTransformsComand::Serialize(CArchive& ar)
{
    SerializeHeader(ar);
    SerializeIndices(ar, m_indices);
    CScene& scene = GetScene();
    for (int i : m_indices) {
        CGraphObj* object = RecordedObject(i);
        CObjectTransform* transform = object->GetTransform();
        // Every object of the program has a transform; one without could not have been moved.
        CObjectTransform scratch;
        (transform ? *transform : scratch).Serialize(ar);
        if (ar.IsLoading()) object->SetFrame(scene.GetCurFrame(), 1);
    }
}

void CTransformsComand::Redo()
{
    GetScene().UpdateAllViews(nullptr, ChangeKind::Objects);
    GetScene().SetModifiedFlag(1);
}

void CTransformsComand::Undo()
{
    GetScene().UpdateAllViews(nullptr, ChangeKind::Objects);
}
