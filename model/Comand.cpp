#include "model/Comand.h"

#include "model/Scene.h"
#include "platform/Archive.h"
#include "platform/Exceptions.h"

bool CComand::IsChainedType(int type)
{
    switch (type) {
    case 0:
    case 7:
    case 10:
    case 11:
    case 16:
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
    case 22:
    case 23:
    case 24:
        return true;
    default:
        return false;
    }
}

void CComand::SerializeHeader(CArchive& ar)
{
    if (ar.IsStoring())
        ar << m_type << m_type;
    else
        ar >> m_type;
}

void CComand::SerializeIndices(CArchive& ar, std::vector<int>& indices)
{
    if (ar.IsStoring()) {
        ar << static_cast<std::int32_t>(indices.size());
        for (int i : indices) ar << static_cast<std::int32_t>(i);
        return;
    }
    const std::size_t n = ar.ReadInt32Count(4);
    indices.assign(n, 0);
    for (std::size_t i = 0; i < n; ++i) {
        std::int32_t v;
        ar >> v;
        indices[i] = v;
    }
}

void NotifySceneViews(ChangeKind kind)
{
    if (CScene* scene = FindScene()) scene->UpdateAllViews(nullptr, kind);
}

CGraphObj* CComand::RecordedObject(int index)
{
    CScene& scene = GetScene();
    if (index < 0 || index >= scene.GetObjectCount()) throw CArchiveException(CArchiveException::badIndex, "object index");
    return scene.GetObjectAt(index);
}
