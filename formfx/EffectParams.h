#pragma once

// The key-frameable values of one effect. The object's key tracks keep copies of them as key
// values, interpolate between them and write the value of the current frame into the effect's
// own object (the effect's GetParams). Form and image effects share the interface.

#include <cstdint>
#include <memory>

class CArchive;

class CEffectParams {
public:
    virtual ~CEffectParams() = default;

    // The id of the effect type whose values these are.
    virtual int32_t GetType() const = 0;
    // A new object of the same class holding the class's defaults.
    virtual std::unique_ptr<CEffectParams> Create() const = 0;
    // Copies the values of another object of the same class.
    virtual void Copy(const CEffectParams& other) = 0;
    // 1 when the values are equal within the class's tolerance, else 0.
    virtual int IsEqual(const CEffectParams& other) const = 0;
    // This = a blended with b at t.
    virtual void Tween(const CEffectParams& a, const CEffectParams& b, float t) = 0;
    // The value's own stored form, never the interface.
    virtual void Serialize(CArchive& ar) = 0;
    // 0 the state before the effect, 2 fully applied, 1 after it; other kinds change nothing.
    virtual int SetPreset(int kind) { return kind; }

protected:
    CEffectParams() = default;
    CEffectParams(const CEffectParams&) = default;
    CEffectParams& operator=(const CEffectParams&) = default;
};
