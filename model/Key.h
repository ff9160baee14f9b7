#pragma once

// One key of a key track: its value and the two handle values that shape the curve towards the
// previous and the next key. The handles' frames follow the key's frame; their values move with
// the key's value whenever it is captured, so only an edited motion path makes them differ.

#include "model/KeyValue.h"

#include <cstdint>
#include <memory>

class CArchive;

class CKey {
public:
    virtual ~CKey() = default;
    CKey(const CKey&) = delete;
    CKey& operator=(const CKey&) = delete;

    virtual int GetFrame() const = 0;
    // Sets the frame of the value and of both handles.
    virtual void SetFrame(int frame) = 0;
    // Adds delta to the three frames; a frame that would become negative becomes 0, one past
    // int's range stays at its largest value. The delta is 64-bit: a frame read from the
    // clipboard may be anywhere in int's range, and moving it to a given frame must not wrap.
    virtual void Shift(std::int64_t delta) = 0;
    // Each frame becomes frame x factor, truncated toward zero.
    virtual void Scale(float factor) = 0;
    // The value record, the handles' records only when handlesFlag is set, smooth, selected.
    virtual void Serialize(CArchive& ar) = 0;
    // Same kind, frame, value, handlesFlag and selected; the handles only when handlesFlag is set
    // (otherwise new values at the key's frame); smooth starts at 0.
    virtual std::unique_ptr<CKey> Clone() const = 0;
    virtual CKeyValue& GetValue() = 0;

    std::int32_t selected = 0;
    std::int32_t handlesFlag = 0;
    // The smooth flag of the key's node on the motion path.
    std::int32_t smooth = 0;

protected:
    CKey() = default;
    static int ShiftFrame(int frame, std::int64_t delta)
    {
        const std::int64_t f = frame + delta;
        return f < 0 ? 0 : f > INT32_MAX ? INT32_MAX : static_cast<int>(f);
    }
    static int ScaleFrame(int frame, float factor) { return static_cast<int>(static_cast<float>(frame) * factor); }
};

// What the three kinds share, by value type.
template <class Value>
class CKeyOf : public CKey {
public:
    Value value;
    Value inHandle;
    Value outHandle;

    int GetFrame() const override { return value.frame; }
    CKeyValue& GetValue() override { return value; }
    void SetFrame(int frame) override { value.frame = inHandle.frame = outHandle.frame = frame; }
    void Shift(std::int64_t delta) override
    {
        value.frame = ShiftFrame(value.frame, delta);
        inHandle.frame = ShiftFrame(inHandle.frame, delta);
        outHandle.frame = ShiftFrame(outHandle.frame, delta);
    }
    void Scale(float factor) override
    {
        value.frame = ScaleFrame(value.frame, factor);
        inHandle.frame = ScaleFrame(inHandle.frame, factor);
        outHandle.frame = ScaleFrame(outHandle.frame, factor);
    }

protected:
    // The clone's fields, for the kinds' Clone.
    void CopyInto(CKeyOf& copy) const
    {
        copy.value = value;
        copy.handlesFlag = handlesFlag;
        copy.selected = selected;
        if (handlesFlag) {
            copy.inHandle = inHandle;
            copy.outHandle = outHandle;
        } else {
            copy.inHandle.frame = copy.outHandle.frame = value.frame;
        }
    }
};

class CVectorKey : public CKeyOf<CVectorKeyValue> {
public:
    CVectorKey() = default;
    void Serialize(CArchive& ar) override;
    std::unique_ptr<CKey> Clone() const override;
};

class CScalarKey : public CKeyOf<CScalarKeyValue> {
public:
    CScalarKey() = default;
    void Serialize(CArchive& ar) override;
    std::unique_ptr<CKey> Clone() const override;
};

class CEffectKey : public CKeyOf<CEffectKeyValue> {
public:
    // The factory reads stored type ids: the registry of the track the key belongs to.
    explicit CEffectKey(EffectParamsFactory factory = &CreateFormEffectParams) : m_factory(factory) {}
    void Serialize(CArchive& ar) override;
    std::unique_ptr<CKey> Clone() const override;
    EffectParamsFactory GetFactory() const { return m_factory; }

private:
    EffectParamsFactory m_factory;
};
