#pragma once

// A key track: keys sorted by frame that drive one value of an object (the target). Evaluating
// at a frame writes the value the keys give there into the target; recording turns the target's
// present value into a key there, but only where it differs from what the track already gives.

#include "model/Key.h"

#include <cstddef>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

class CArchive;

class CKeyTrack {
public:
    CKeyTrack(const CKeyTrack&) = delete;
    CKeyTrack& operator=(const CKeyTrack&) = delete;
    virtual ~CKeyTrack();

    int GetKeyCount() const { return static_cast<int>(m_keys.size()); }
    // Null outside 0..count - 1.
    CKey* GetKey(int index) const;
    void SetEnabled(int flag) { m_enabled = flag; }
    int IsEnabled() const { return m_enabled; }
    int HasHandles() const { return m_handlesFlag; }
    int IndexOfKey(const CKey* key) const;

    // capture 0 applies the keys' value at the frame to the target; otherwise records the target
    // as a key there where it differs from the track's value. A disabled track does neither.
    // True when the recording changed the track's values (and so what the object shows).
    virtual bool Evaluate(int frame, int capture);
    // Inserts in frame order; a key already on that frame is destroyed and replaced.
    virtual void AddKey(std::unique_ptr<CKey> key);
    // Takes the selected keys out of the track and hands them to the caller, who frees them once
    // nothing refers to them any more. A single remaining key is applied to the target at once.
    virtual std::vector<std::unique_ptr<CKey>> RemoveSelectedKeys();
    // Shifts a key of this track and inserts it again (replacing a key on the new frame).
    virtual void MoveKey(CKey* key, int delta);
    virtual void ShiftKeys(int delta);
    virtual void ScaleKeys(float factor);
    // Mirrors the timing: frame f becomes (greatest frame - f) and the order is reversed.
    virtual void ReverseKeys();
    // A key recorded from the target at the frame, inserted and returned.
    virtual CKey* NewKey(int frame);
    virtual void DeleteAllKeys();
    // Key count, then the keys. A read checks the count against the bytes left and replaces the
    // keys only when every key was read.
    virtual void Serialize(CArchive& ar);
    // The key's value captures the target (its handles move by the same change), then its three
    // frames become the frame.
    virtual void CaptureKey(CKey* key, int frame, int unused);
    // The target's present value, kept to be put back by RestoreTarget once the track was
    // evaluated at another frame for a look; null for a disabled track or one without a target.
    std::unique_ptr<CKey> StashTarget();
    void RestoreTarget(CKey& stash);
    // A new value between two keys of this track at the frame, for the caller.
    virtual std::unique_ptr<CKeyValue> Interpolate(const CKey& a, const CKey& b, int frame) const = 0;
    // A new key of the track's kind with default values.
    virtual std::unique_ptr<CKey> CreateKey() const = 0;

protected:
    explicit CKeyTrack(int handlesFlag) : m_handlesFlag(handlesFlag) {}

    virtual bool HasTarget() const = 0;
    virtual void ApplyValue(CKeyValue& value) = 0;
    virtual void CaptureInto(CKey& key) = 0;
    virtual bool ValuesEqual(CKeyValue& a, CKeyValue& b) const = 0;
    // The fewest bytes one key record takes with the track's handles flag.
    virtual std::size_t MinKeyRecordSize() const = 0;

    // The value the keys give at the frame: a key's own value, or an interpolation kept in temp.
    CKeyValue* ValueAt(int frame, std::unique_ptr<CKeyValue>& temp);

    std::vector<std::unique_ptr<CKey>> m_keys;
    int m_handlesFlag;
    int m_enabled = 1;
};

// The target binding shared by the three kinds.
template <class KeyT>
class CKeyTrackOf : public CKeyTrack {
public:
    using Value = std::remove_reference_t<decltype(std::declval<KeyT&>().value)>;
    using Target = typename Value::Target;

    void SetTarget(Target* target) { m_target = target; }
    Target* GetTarget() const { return m_target; }

protected:
    CKeyTrackOf(Target* target, int handlesFlag) : CKeyTrack(handlesFlag), m_target(target) {}

    bool HasTarget() const override { return m_target != nullptr; }
    void ApplyValue(CKeyValue& value) override { static_cast<Value&>(value).ApplyTo(*m_target); }
    void CaptureInto(CKey& key) override
    {
        auto& k = static_cast<KeyT&>(key);
        k.value.CaptureFrom(*m_target, &k.inHandle, &k.outHandle);
    }
    bool ValuesEqual(CKeyValue& a, CKeyValue& b) const override
    {
        return static_cast<Value&>(a).Equals(static_cast<Value&>(b)) != 0;
    }

    Target* m_target;
};

class CVectorKeyTrack : public CKeyTrackOf<CVectorKey> {
public:
    CVectorKeyTrack(CFPoint* target, int handlesFlag) : CKeyTrackOf(target, handlesFlag) {}
    std::unique_ptr<CKeyValue> Interpolate(const CKey& a, const CKey& b, int frame) const override;
    std::unique_ptr<CKey> CreateKey() const override { return std::make_unique<CVectorKey>(); }

protected:
    std::size_t MinKeyRecordSize() const override { return m_handlesFlag ? 44 : 20; }
};

class CScalarKeyTrack : public CKeyTrackOf<CScalarKey> {
public:
    CScalarKeyTrack(float* target, int handlesFlag) : CKeyTrackOf(target, handlesFlag) {}
    std::unique_ptr<CKeyValue> Interpolate(const CKey& a, const CKey& b, int frame) const override;
    std::unique_ptr<CKey> CreateKey() const override { return std::make_unique<CScalarKey>(); }

protected:
    std::size_t MinKeyRecordSize() const override { return m_handlesFlag ? 32 : 16; }
};

// The parameters of the object's form or image effect. Each track reads stored effect ids from
// its own registry: the two registries use overlapping ids for different parameter records.
class CEffectKeyTrack : public CKeyTrackOf<CEffectKey> {
public:
    CEffectKeyTrack(CEffectParams* target, int handlesFlag, EffectParamsFactory factory)
        : CKeyTrackOf(target, handlesFlag), m_factory(factory)
    {
    }
    std::unique_ptr<CKeyValue> Interpolate(const CKey& a, const CKey& b, int frame) const override;
    std::unique_ptr<CKey> CreateKey() const override { return std::make_unique<CEffectKey>(m_factory); }

protected:
    std::size_t MinKeyRecordSize() const override { return m_handlesFlag ? 40 : 16; }

private:
    EffectParamsFactory m_factory;
};
