/*
 * Keeps keys in frame order and moves values between them and the target. Showing a frame goes
 * from ValueAt to ApplyValue; recording captures the target into a key, compares it with what the
 * track already gives and passes a differing one to AddKey. Lookup relies on the frame order, so
 * whatever changes frames must preserve it.
 */
#include "model/KeyTrack.h"

#include "platform/Archive.h"

#include <algorithm>

CKeyTrack::~CKeyTrack() = default;

CKey* CKeyTrack::GetKey(int index) const
{
    if (index < 0 || index >= GetKeyCount()) return nullptr;
    return m_keys[static_cast<std::size_t>(index)].get();
}

int CKeyTrack::IndexOfKey(const CKey* key) const
{
    for (std::size_t i = 0; i < m_keys.size(); ++i)
        if (m_keys[i].get() == key) return static_cast<int>(i);
    return -1;
}

CKeyValue* CKeyTrack::ValueAt(int frame, std::unique_ptr<CKeyValue>& temp)
{
    const int count = GetKeyCount();
    if (count == 0) return nullptr;
    // Frames before the first key and after the last hold that key's value. The result points into
    // the key itself, so writing through it would change the key.
    if (count == 1 || frame < m_keys.front()->GetFrame()) return &m_keys.front()->GetValue();
    if (frame > m_keys.back()->GetFrame()) return &m_keys.back()->GetValue();
    // The first key at or after the frame; keys brought onto one frame by shifting give the first.
    std::size_t i = 0;
    while (i < m_keys.size() && m_keys[i]->GetFrame() < frame) ++i;
    // The frame is at most the last key's here, so the loop stopped inside the vector. Past this
    // line i is at least 1: with keys on 10, 20 and 30, frame 24 gives i = 2 and interpolates
    // between 20 and 30.
    if (m_keys[i]->GetFrame() == frame) return &m_keys[i]->GetValue();
    temp = Interpolate(*m_keys[i - 1], *m_keys[i], frame);
    return temp.get();
}

std::unique_ptr<CKey> CKeyTrack::StashTarget()
{
    if (!m_enabled || !HasTarget()) return nullptr;
    std::unique_ptr<CKey> stash = CreateKey();
    CaptureInto(*stash);
    return stash;
}

void CKeyTrack::RestoreTarget(CKey& stash)
{
    if (HasTarget()) ApplyValue(stash.GetValue());
}

bool CKeyTrack::Evaluate(int frame, int capture)
{
    if (!m_enabled || !HasTarget()) return false;
    if (!capture) {
        std::unique_ptr<CKeyValue> temp;
        if (CKeyValue* value = ValueAt(frame, temp)) ApplyValue(*value);
        return false;
    }
    std::unique_ptr<CKey> key = CreateKey();
    key->handlesFlag = m_handlesFlag;
    for (auto& existing : m_keys) {
        if (existing->GetFrame() == frame) {
            CaptureInto(*key);
            // Compared before CaptureKey overwrites the existing key, after which the two would no
            // longer differ.
            const bool changed = !ValuesEqual(key->GetValue(), existing->GetValue());
            CaptureKey(existing.get(), frame, 1);
            return changed;
        }
    }
    CaptureKey(key.get(), frame, 0);
    std::unique_ptr<CKeyValue> temp;
    // The new key is not in the track yet, so this is what the others give. With a single key of
    // value 5, recording 5 adds nothing and 7 adds a key; an empty track gives null and takes its
    // first key.
    CKeyValue* current = ValueAt(frame, temp);
    if (current && ValuesEqual(key->GetValue(), *current)) return false;
    AddKey(std::move(key));
    return true;
}

void CKeyTrack::AddKey(std::unique_ptr<CKey> key)
{
    if (!key) return;
    const int frame = key->GetFrame();
    for (auto it = m_keys.begin(); it != m_keys.end(); ++it) {
        if ((*it)->GetFrame() < frame) continue;
        if ((*it)->GetFrame() == frame)
            *it = std::move(key);
        else
            m_keys.insert(it, std::move(key));
        return;
    }
    m_keys.push_back(std::move(key));
}

std::vector<std::unique_ptr<CKey>> CKeyTrack::RemoveSelectedKeys()
{
    std::vector<std::unique_ptr<CKey>> removed;
    std::vector<std::unique_ptr<CKey>> kept;
    for (auto& key : m_keys) (key->selected ? removed : kept).push_back(std::move(key));
    m_keys = std::move(kept);
    if (m_keys.size() == 1 && HasTarget()) ApplyValue(m_keys.front()->GetValue());
    return removed;
}

void CKeyTrack::MoveKey(CKey* key, int delta)
{
    const int index = IndexOfKey(key);
    if (index < 0) return;
    std::unique_ptr<CKey> owned = std::move(m_keys[static_cast<std::size_t>(index)]);
    // The moved-from slot is null and must go before AddKey runs, which dereferences the keys it
    // passes.
    m_keys.erase(m_keys.begin() + index);
    owned->Shift(delta);
    AddKey(std::move(owned));
}

void CKeyTrack::ShiftKeys(int delta)
{
    // Clamping at 0 keeps the order but can bring keys together: 3, 8 and 20 shifted by -10 become
    // 0, 0 and 10, and none is replaced as AddKey would do.
    for (auto& key : m_keys) key->Shift(delta);
}

void CKeyTrack::ScaleKeys(float factor)
{
    // Only a factor of 0 or more keeps the frame order; frames 4 and 5 scaled by 0.5 both become
    // 2.
    for (auto& key : m_keys) key->Scale(factor);
}

void CKeyTrack::ReverseKeys()
{
    if (m_keys.empty()) return;
    int last = 0;
    for (const auto& key : m_keys) last = std::max(last, key->GetFrame());
    // Keys on 10 and 30 become 20 and 0; reversing the vector then restores ascending order.
    for (auto& key : m_keys) key->SetFrame(last - key->GetFrame());
    std::reverse(m_keys.begin(), m_keys.end());
}

CKey* CKeyTrack::NewKey(int frame)
{
    std::unique_ptr<CKey> key = CreateKey();
    CKey* raw = key.get();
    CaptureKey(raw, frame, 0);
    AddKey(std::move(key));
    return IndexOfKey(raw) >= 0 ? raw : nullptr;
}

void CKeyTrack::DeleteAllKeys()
{
    m_keys.clear();
}

void CKeyTrack::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << static_cast<std::int32_t>(m_keys.size());
        for (auto& key : m_keys) {
            // The record does not hold the flag and NewKey leaves it at 0, so the track's own
            // value is set here.
            key->handlesFlag = m_handlesFlag;
            key->Serialize(ar);
        }
        return;
    }
    const std::size_t n = ar.ReadInt32Count(MinKeyRecordSize());
    std::vector<std::unique_ptr<CKey>> read;
    read.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        std::unique_ptr<CKey> key = CreateKey();
        key->handlesFlag = m_handlesFlag;
        key->Serialize(ar);
        read.push_back(std::move(key));
    }
    m_keys = std::move(read);
}

void CKeyTrack::CaptureKey(CKey* key, int frame, int)
{
    if (!key) return;
    if (HasTarget()) CaptureInto(*key);
    key->SetFrame(frame);
}

// Interpolation by kind.

std::unique_ptr<CKeyValue> CVectorKeyTrack::Interpolate(const CKey& a, const CKey& b, int frame) const
{
    // The casts are unchecked, so a track must only be given keys of its own kind.
    const auto& ka = static_cast<const CVectorKey&>(a);
    const auto& kb = static_cast<const CVectorKey&>(b);
    return CVectorKeyValue::Interpolate(ka.value, ka.outHandle, kb.inHandle, kb.value, frame);
}

std::unique_ptr<CKeyValue> CScalarKeyTrack::Interpolate(const CKey& a, const CKey& b, int frame) const
{
    const auto& ka = static_cast<const CScalarKey&>(a);
    const auto& kb = static_cast<const CScalarKey&>(b);
    return CScalarKeyValue::Interpolate(ka.value, ka.outHandle, kb.inHandle, kb.value, frame);
}

std::unique_ptr<CKeyValue> CEffectKeyTrack::Interpolate(const CKey& a, const CKey& b, int frame) const
{
    return CEffectKeyValue::Interpolate(static_cast<const CEffectKey&>(a).value,
                                        static_cast<const CEffectKey&>(b).value, frame);
}
