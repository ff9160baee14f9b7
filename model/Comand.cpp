/*
 * Gives the undo commands their common ground: how headers, index lists and keys are laid out in a
 * record, how a recorded index becomes an object again, and how work is done or shown at a
 * recorded frame. Each layout is read back in the order it was written.
 */
#include "model/Comand.h"

#include "model/GraphObj.h"
#include "model/Scene.h"
#include "platform/Archive.h"
#include "platform/Exceptions.h"

// Has to agree with the single flag that each class passes to its constructor: CAudioFileComand
// passes 0 and is listed, CAddObjectComand passes 1 and is not.
bool CComand::IsChainedType(ComandType type)
{
    switch (type) {
    case ComandType::Object:
    case ComandType::ProjectSet:
    case ComandType::ModifyObject:
    case ComandType::Paint:
    case ComandType::FormEffect:
    case ComandType::Transforms:
    case ComandType::ObjectRefresh:
    case ComandType::KeySet:
    case ComandType::KeySets:
    case ComandType::SelectionArea:
    case ComandType::ReplaceObjects:
    case ComandType::ToolState:
    case ComandType::FrameInfos:
    case ComandType::AudioFile:
    case ComandType::Palette:
        return true;
    default:
        return false;
    }
}

void CComand::SerializeHeader(CArchive& ar)
{
    // Two copies are stored because two readers each take one: the factory, to choose the class,
    // and then this method.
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
    // The 4 is the stored size of one index: with 12 bytes left, a count of 4 does not pass.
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

std::int32_t CComand::SceneFrame()
{
    CScene* scene = FindScene();
    return scene ? static_cast<std::int32_t>(scene->GetCurFrame()) : 0;
}

void CComand::SerializeKeysAndRange(CArchive& ar, CGraphObj& object)
{
    object.GetKeySet().Serialize(ar);
    if (ar.IsStoring()) {
        ar << static_cast<std::int32_t>(object.GetStartFrame()) << static_cast<std::int32_t>(object.GetEndFrame());
        return;
    }
    std::int32_t start, end;
    ar >> start >> end;
    object.SetFrameRange(start, end);
}

void CComand::ShowAtCurrentFrame(CGraphObj& object, std::int32_t recordedAt, int follow)
{
    CScene* scene = FindScene();
    if (!scene) return;
    const int frame = scene->GetCurFrame();
    if (frame != recordedAt) object.SetFrame(frame, 0);
    if (follow) object.FollowPutBackValues();
}

void CComand::AtFrame(std::int32_t frame, const std::function<void()>& work)
{
    CScene* scene = FindScene();
    const int shown = scene ? scene->GetCurFrame() : 0;
    // Without a scene, with a negative frame or at the frame already shown, work runs once where
    // things stand.
    if (!scene || frame < 0 || frame == shown) {
        work();
        return;
    }
    // With frame 3 recorded and 7 shown, the objects are brought to 3 before work reads them, then
    // back to 7.
    scene->SetCurrentFrame(frame, 0);
    scene->UpdateObjectsAtFrame();
    work();
    scene->SetCurrentFrame(shown, 0);
    scene->UpdateObjectsAtFrame();
}
