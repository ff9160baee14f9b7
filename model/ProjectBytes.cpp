#include "model/ProjectBytes.h"

#include "model/Compound.h"
#include "model/Frame.h"
#include "model/FrameList.h"
#include "model/GraphObj.h"
#include "model/Key.h"
#include "model/KeySet.h"
#include "model/KeyTrack.h"
#include "model/Scene.h"
#include "geometry/FileVersion.h"
#include "geometry/Fingerprint.h"
#include "platform/Archive.h"
#include "platform/MemFile.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>

// Sets the user's stand aside for the time of one write and puts every value back however the
// write ends. Only plain values change hands: nothing is selected through the tools, no frame is
// visited, no view is told.
class CNeutralStand {
public:
    // The whole project's stand, or that of one of its objects (null: every object).
    explicit CNeutralStand(CScene& scene, CGraphObj* only = nullptr) : m_scene(scene), m_currentFrame(scene.m_currentFrame)
    {
        m_scene.m_currentFrame = scene.m_firstFrame;
        if (CFrameList* frames = scene.GetFrameList())
            for (int i = 0; i < frames->GetCount(); ++i) {
                CFrame* frame = frames->GetAt(i);
                if (const int flag = frame->GetSelectedFlag()) {
                    m_frames.emplace_back(frame, flag);
                    frame->SetSelected(0);
                }
            }
        if (only) {
            SetAside(only, true);
            return;
        }
        for (int i = 0; i < scene.GetObjectCount(); ++i) SetAside(scene.GetObjectAt(i), true);
    }

    ~CNeutralStand()
    {
        // In the reverse order of setting aside, so that a value changed twice ends as it began.
        for (auto it = m_values.rbegin(); it != m_values.rend(); ++it) it->first->RestoreTarget(*it->second);
        for (auto& [key, flag] : m_keys) key->selected = flag;
        for (auto& [object, flag] : m_objects) object->SetSelectedFlag(flag);
        for (auto& [frame, flag] : m_frames) frame->SetSelected(flag);
        m_scene.m_currentFrame = m_currentFrame;
    }

    CNeutralStand(const CNeutralStand&) = delete;
    CNeutralStand& operator=(const CNeutralStand&) = delete;

private:
    // The tracks a visit to a frame evaluates; the anchor is not among them.
    static bool FollowsFrame(int index) { return index != CKeySet::kAnchor; }

    // A compound's children are not visited with the frames: their values stay as they are.
    void SetAside(CGraphObj* object, bool topLevel)
    {
        if (const int flag = object->IsSelected()) {
            m_objects.emplace_back(object, flag);
            object->SetSelectedFlag(0);
        }
        CKeySet& keys = object->GetKeySet();
        for (int t = 0; t < keys.GetTrackCount(); ++t) {
            CKeyTrack* track = keys.GetTrack(t);
            if (!track) continue;
            for (int k = 0; k < track->GetKeyCount(); ++k) {
                CKey* key = track->GetKey(k);
                if (key && key->selected) {
                    m_keys.emplace_back(key, key->selected);
                    key->selected = 0;
                }
            }
            if (!topLevel || !FollowsFrame(t) || track->GetKeyCount() == 0) continue;
            if (std::unique_ptr<CKey> stash = track->StashTarget()) {
                m_values.emplace_back(track, std::move(stash));
                track->Evaluate(object->GetStartFrame(), 0);
            }
        }
        if (auto* compound = dynamic_cast<CCompound*>(object)) {
            std::vector<CGraphObj*> children;
            compound->GetChildren(children);
            for (CGraphObj* child : children) SetAside(child, false);
        }
    }

    CScene& m_scene;
    int m_currentFrame;
    std::vector<std::pair<CFrame*, int>> m_frames;
    std::vector<std::pair<CGraphObj*, int>> m_objects;
    std::vector<std::pair<CKey*, int>> m_keys;
    std::vector<std::pair<CKeyTrack*, std::unique_ptr<CKey>>> m_values;
};

namespace {

// A file that keeps nothing but a fingerprint of what was written, block by block, so that the
// value depends on the bytes alone and not on how the writes fell.
class CFingerprintFile : public CFile {
public:
    void Close() override {}
    void Abort() override {}
    bool IsOpen() const override { return true; }
    void Write(const void* buffer, UINT count) override
    {
        const auto* p = static_cast<const BYTE*>(buffer);
        m_length += count;
        while (count > 0) {
            const std::size_t take = std::min<std::size_t>(count, kBlock - m_used);
            std::memcpy(m_block + m_used, p, take);
            m_used += take;
            p += take;
            count -= static_cast<UINT>(take);
            if (m_used == kBlock) Fold();
        }
    }
    std::uint64_t GetPosition() const override { return m_length; }
    std::uint64_t GetLength() const override { return m_length; }
    void Flush() override {}

    std::uint64_t Value()
    {
        Fold();
        return m_value ^ m_length;
    }

private:
    static constexpr std::size_t kBlock = 1 << 16;
    void Fold()
    {
        if (m_used) m_value = FingerprintBytes(m_block, m_used, m_value);
        m_used = 0;
    }
    BYTE m_block[kBlock];
    std::size_t m_used = 0;
    std::uint64_t m_length = 0;
    std::uint64_t m_value = 0;
};

// Sets the fingerprinting flag for one write and clears it however the write ends.
class CFingerprintScope {
public:
    CFingerprintScope() { g_FingerprintingProject = 1; }
    ~CFingerprintScope() { g_FingerprintingProject = 0; }
    CFingerprintScope(const CFingerprintScope&) = delete;
    CFingerprintScope& operator=(const CFingerprintScope&) = delete;
};

}  // namespace

std::uint64_t ProjectFingerprint(CScene& scene)
{
    auto file = std::make_unique<CFingerprintFile>();
    {
        CNeutralStand stand(scene);
        CFingerprintScope fingerprinting;
        CArchive ar(file.get(), CArchive::store, 1 << 16);
        scene.Serialize(ar);
        ar.Close();
    }
    return file->Value();
}

std::uint64_t SavedObjectFingerprint(CScene& scene, int index)
{
    if (index < 0 || index >= scene.GetObjectCount()) return 0;
    auto file = std::make_unique<CFingerprintFile>();
    {
        CGraphObj* object = scene.GetObjectAt(index);
        // Judged as the project's bytes judge it: a value the keys do not give is what the next
        // frame shown puts back, and neither Save nor Open keeps it.
        CNeutralStand stand(scene, object);
        CFingerprintScope fingerprinting;
        // As the project file writes it, not as an undo record does (which keeps what the user
        // is in the middle of: a painter's lifted pixels, the selection outline).
        struct ProjectScope {
            ProjectScope() { g_SerializingProject = 1; }
            ~ProjectScope() { g_SerializingProject = 0; }
        } project;
        CArchive ar(file.get(), CArchive::store, 1 << 16);
        ar << object->GetTypeName();
        object->Serialize(ar);
        ar.Close();
    }
    return file->Value();
}

std::vector<BYTE> ProjectBytes(CScene& scene)
{
    CMemFile file;
    {
        CNeutralStand stand(scene);
        CComparingProjectScope comparing;
        CArchive ar(&file, CArchive::store, 1 << 16);
        scene.Serialize(ar);
        ar.Close();
    }
    return file.Detach();
}

std::vector<BYTE> ProjectBytes()
{
    return ProjectBytes(GetScene());
}
