#include "model/ObjectComand.h"

#include <algorithm>

#include "geometry/ArgbImage.h"

#include "model/FrameList.h"
#include "model/GraphObj.h"
#include "model/ObjectEntry.h"
#include "platform/Archive.h"
#include "model/Scene.h"
#include "platform/Exceptions.h"

CObjectComand::~CObjectComand() = default;

std::size_t CObjectComand::RecordSizeHint() const
{
    // Pictures go into undo records unpacked; the rest of an object's record is small beside them.
    constexpr std::size_t kPerObject = 1024;
    std::size_t bytes = 0;
    auto add = [&](const CGraphObj* object) {
        if (!object) return;
        const CArgbImage* image = object->GetImage();
        bytes += kPerObject + (image && image->pixels ? image->PixelCount() * 4 : 0);
    };
    add(m_borrowed);
    for (const CGraphObj* object : m_borrowedObjects) add(object);
    return bytes;
}

void CObjectComand::Serialize(CArchive& ar)
{
    SerializeHeader(ar);
    SerializeObject(ar);
}

void CObjectComand::SerializeObject(CArchive& ar)
{
    if (ar.IsStoring()) {
        CGraphObj* object = GetObject();
        if (!object) throw CArchiveException(CArchiveException::genericException, "no object to record");
        if (m_borrowed) KeyForRecord(*m_borrowed);
        WriteObjectEntry(ar, *object);
        ar << (m_borrowed ? SceneFrame() : m_recordedAt);
        m_borrowed = nullptr;
        return;
    }
    m_owned = ReadObjectEntry(ar);
    ar >> m_recordedAt;
    ShowAtCurrentFrame(*m_owned, m_recordedAt, 0);
}

void CObjectComand::KeyForRecord(CGraphObj& object) const
{
    // A record of an object of the scene keys a track without keys (a new object's, an effect's
    // just chosen) at the frame shown first, inside the record's own step: the edits that record
    // the values shown later (a move, an align) then change only what they change, whichever
    // frame they are made at. An edit's after half keys every value it left un-keyed there too:
    // a value the keys do not give is gone at the next frame change, and a step that changed
    // only such a value changed nothing Save writes. A new object's keys are its own (a pasted
    // object's, shown as it was copied until a frame is shown), so its record keys only empty
    // tracks. Drawing the frames keys nothing. A record taken as it stands (an edit's before
    // half, objects about to go, the project as an Undo finds it) keys nothing either.
    if (m_keyed == Keyed::kNothing) return;
    object.KeyTracks(SceneFrame(), m_keyed == Keyed::kShownValues ? CKeySet::Keyed::kShownValues : CKeySet::Keyed::kEmptyTracks);
}

void CObjectComand::SerializeIndexedObjects(CArchive& ar, std::vector<int>& indices)
{
    if (ar.IsStoring()) {
        ar << static_cast<std::int32_t>(indices.size()) << (m_borrowedObjects.empty() ? m_recordedAt : SceneFrame());
        for (std::size_t i = 0; i < indices.size(); ++i) {
            ar << static_cast<std::int32_t>(indices[i]);
            // A command read back is written again with the objects it owns.
            CGraphObj* object = m_borrowedObjects.empty() ? m_objects[i].get() : m_borrowedObjects[i];
            if (!m_borrowedObjects.empty()) KeyForRecord(*object);
            WriteObjectEntry(ar, *object);
        }
        m_borrowedObjects.clear();
        return;
    }
    // Each object takes at least its index and the length byte of its type name.
    const std::size_t n = ar.ReadInt32Count(5);
    ar >> m_recordedAt;
    indices.assign(n, 0);
    m_objects.clear();
    for (std::size_t i = 0; i < n; ++i) {
        std::int32_t index;
        ar >> index;
        indices[i] = index;
        m_objects.push_back(ReadObjectEntry(ar));
        ShowAtCurrentFrame(*m_objects.back(), m_recordedAt, 0);
    }
}

namespace {

void ClampCurrentFrame(CFrameList& frames)
{
    if (frames.GetCurrentIndex() >= frames.GetCount()) frames.SetCurrent(frames.GetCount() - 1);
}

}  // namespace

void CObjectComand::RemoveAddedFrames(int n)
{
    CScene& scene = GetScene();
    CFrameList* frames = scene.GetFrameList();
    if (!frames || n <= 0 || n >= frames->GetCount()) return;
    int first = 0, count = 0;
    scene.GetFrameRange(first, count);
    scene.SetFrameRange(first, count - n);
    for (int i = 0; i < n; ++i) frames->RemoveFrameAt(frames->GetCount() - 1);
    ClampCurrentFrame(*frames);
}

void CObjectComand::AppendAddedFrames(int n) const
{
    CScene& scene = GetScene();
    CFrameList* frames = scene.GetFrameList();
    if (!frames || n <= 0) return;
    int first = 0, count = 0;
    scene.GetFrameRange(first, count);
    scene.SetFrameRange(first, count + n);
    for (int i = 0; i < n; ++i) {
        frames->InsertBlankFrame(-1);
        if (static_cast<std::size_t>(i) < m_addedInfos.size()) frames->GetAt(frames->GetCount() - 1)->SetInfo(m_addedInfos[static_cast<std::size_t>(i)]);
    }
    ClampCurrentFrame(*frames);
}

void CObjectComand::SerializeAddedFrames(CArchive& ar, int n)
{
    if (ar.IsStoring()) {
        const CFrameList* frames = GetScene().GetFrameList();
        const int k = frames && n > 0 ? std::min(n, frames->GetCount()) : 0;
        ar << static_cast<std::int32_t>(k);
        for (int i = frames ? frames->GetCount() - k : 0; k > 0 && i < frames->GetCount(); ++i) {
            CFrameInfo info = frames->GetAt(i)->GetInfo();
            info.Serialize(ar);
        }
        return;
    }
    // Each info takes more than one byte of the record.
    const std::size_t k = ar.ReadInt32Count(1);
    m_addedInfos.assign(k, CFrameInfo{});
    for (CFrameInfo& info : m_addedInfos) info.Serialize(ar);
}
