#pragma once

// A value stamped with a frame, the unit of every key: a point (position, anchor, scale), a float
// (rotation, transparency) or a copy of an effect's parameters. The operations that make keys
// stamp the frames; an interpolation result or a captured comparison value carries none that
// anybody reads.

#include "formfx/EffectParams.h"
#include "geometry/FPoint.h"

#include <cstdint>
#include <memory>

class CArchive;

class CKeyValue {
public:
    virtual ~CKeyValue() = default;
    std::int32_t frame = 0;

protected:
    CKeyValue() = default;
    CKeyValue(const CKeyValue&) = default;
    CKeyValue& operator=(const CKeyValue&) = default;
};

class CVectorKeyValue : public CKeyValue {
public:
    using Target = CFPoint;
    CFPoint point{200.0f, 200.0f};

    void ApplyTo(CFPoint& target) const { target = point; }
    // The change from the old value to the target moves both handles along, so handles that
    // were never edited stay on their key.
    void CaptureFrom(const CFPoint& target, CVectorKeyValue* in, CVectorKeyValue* out);
    int Equals(const CVectorKeyValue& other) const { return point.x == other.point.x && point.y == other.point.y; }
    // Frame, x, y.
    void Serialize(CArchive& ar);
    // The point between the key values a and b at frame f: a straight blend while the handles lie
    // on their keys, else along the segment a, aOut, bIn, b at constant speed.
    static std::unique_ptr<CVectorKeyValue> Interpolate(const CVectorKeyValue& a, const CVectorKeyValue& aOut,
                                                        const CVectorKeyValue& bIn, const CVectorKeyValue& b, int f);
};

class CScalarKeyValue : public CKeyValue {
public:
    using Target = float;
    float value = 0.0f;

    void ApplyTo(float& target) const { target = value; }
    void CaptureFrom(const float& target, CScalarKeyValue* in, CScalarKeyValue* out);
    int Equals(const CScalarKeyValue& other) const { return value == other.value; }
    // Frame, value.
    void Serialize(CArchive& ar);
    // A straight line while the handles lie on their keys, else the (frame, value) cubic read at f.
    static std::unique_ptr<CScalarKeyValue> Interpolate(const CScalarKeyValue& a, const CScalarKeyValue& aOut,
                                                        const CScalarKeyValue& bIn, const CScalarKeyValue& b, int f);
};

// Where an effect key finds the parameter class of a stored type id: the track's own registry.
using EffectParamsFactory = std::unique_ptr<CEffectParams> (*)(int id);

class CEffectKeyValue : public CKeyValue {
public:
    using Target = CEffectParams;
    CEffectKeyValue() = default;
    CEffectKeyValue(const CEffectKeyValue& other);
    CEffectKeyValue& operator=(const CEffectKeyValue& other);

    std::unique_ptr<CEffectParams> params;  // null in a new value

    void ApplyTo(CEffectParams& target);
    // Handles play no part for effects.
    void CaptureFrom(const CEffectParams& target, CEffectKeyValue* in, CEffectKeyValue* out);
    int Equals(const CEffectKeyValue& other);
    // Frame, the parameters' type id, their own record. Reading looks the id up through the
    // factory; an id it does not know fails the read, since the record that follows has no
    // length by which it could be skipped.
    void Serialize(CArchive& ar, EffectParamsFactory factory);
    // Parameters of a's type, tweened between a's and b's at the frame's share of the span.
    static std::unique_ptr<CEffectKeyValue> Interpolate(const CEffectKeyValue& a, const CEffectKeyValue& b, int f);
};

// The parameter factories of the two registries.
std::unique_ptr<CEffectParams> CreateFormEffectParams(int id);
std::unique_ptr<CEffectParams> CreateImageEffectParams(int id);
