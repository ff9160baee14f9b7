/*
 * Moves values between animated targets, key frames and the archive, and works out the value
 * between two keys. Points and floats share one scheme: a segment is given as key, out handle, in
 * handle, key, and a segment with both handles exactly on their keys takes a plain blend instead
 * of the curve. Effect values own a polymorphic parameter object instead, so they are duplicated
 * by creating an object of the same type and copying into it, and a missing object or a differing
 * type decides which path an operation takes.
 */
#include "model/KeyValue.h"

#include "formfx/FormEffectRegistry.h"
#include "geometry/CurveSampling.h"
#include "geometry/PathSample.h"
#include "imagefx/ImageEffectRegistry.h"
#include "platform/Archive.h"
#include "platform/Exceptions.h"

#include <cstdint>
#include <string>

namespace {
// How far frame f lies from key frame a towards key frame b. The differences are taken in 64
// bits: a damaged record can hold key frames at both ends of the int range.
float FrameFraction(int f, int a, int b)
{
    // Frame a gives 0 and frame b gives 1; from 10 to 20, frame 13 gives 3 / 10 = 0.3. Nothing is
    // clamped, so a frame outside the span gives a fraction outside 0 to 1.
    return static_cast<float>(std::int64_t{f} - a) / static_cast<float>(std::int64_t{b} - a);
}
}  // namespace

std::unique_ptr<CEffectParams> CreateFormEffectParams(int id)
{
    return CFormEffectRegistry::Instance().CreateParams(id);
}

std::unique_ptr<CEffectParams> CreateImageEffectParams(int id)
{
    return CImageEffectRegistry::Instance().CreateParams(id);
}

// Vector values.

void CVectorKeyValue::CaptureFrom(const CFPoint& target, CVectorKeyValue* in, CVectorKeyValue* out)
{
    // The change has to be measured before point is overwritten. With point (200, 200) and target
    // (210, 190), a handle at (220, 200) moves to (230, 190). Either handle may be null.
    const CFPoint d(target.x - point.x, target.y - point.y);
    if (in) in->point += d;
    if (out) out->point += d;
    point = target;
}

void CVectorKeyValue::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
        ar << frame << point.x << point.y;
    else
        ar >> frame >> point.x >> point.y;
}

std::unique_ptr<CVectorKeyValue> CVectorKeyValue::Interpolate(const CVectorKeyValue& a, const CVectorKeyValue& aOut,
                                                              const CVectorKeyValue& bIn, const CVectorKeyValue& b,
                                                              int f)
{
    auto result = std::make_unique<CVectorKeyValue>();
    // With both keys on this frame the fraction would be 0 / 0, so a's point is taken.
    if (f == a.frame && f == b.frame) {
        result->point = a.point;
        return result;
    }
    const float u = FrameFraction(f, a.frame, b.frame);
    // The comparison is exact, and one handle off its key is enough to choose the curve.
    if (a.point == aOut.point && bIn.point == b.point) {
        result->point = CFPoint((1.0f - u) * a.point.x + u * b.point.x, (1.0f - u) * a.point.y + u * b.point.y);
        return result;
    }
    // The segment is walked at constant speed: the arc length grows linearly with the frame.
    const CFPoint seg[4] = {a.point, aOut.point, bIn.point, b.point};
    CPathPointArray lengths;
    SampleCurveToArray(seg, lengths);
    const float total = lengths.GetSize() > 0 ? lengths[lengths.GetSize() - 1].length : 0.0f;
    // The y of these control points is total times their x, so the curve is a straight line from
    // frame share to travelled length: with a total of 80, a share of 0.25 gives 20.
    const CFPoint timing[4] = {CFPoint(0.0f, 0.0f), CFPoint(0.5f, total * 0.5f), CFPoint(0.5f, total * 0.5f),
                               CFPoint(1.0f, total)};
    const float s = EvaluateCurveAt(timing, u);
    // Turns the length back into a curve parameter. The two differ because equal parameter steps
    // cover unequal distances on a bent segment.
    const float t = FindSampleInterval(lengths, s);
    CubicPointAt(result->point, seg, t);
    return result;
}

// Scalar values.

void CScalarKeyValue::CaptureFrom(const float& target, CScalarKeyValue* in, CScalarKeyValue* out)
{
    const float d = target - value;
    if (in) in->value += d;
    if (out) out->value += d;
    value = target;
}

void CScalarKeyValue::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
        ar << frame << value;
    else
        ar >> frame >> value;
}

std::unique_ptr<CScalarKeyValue> CScalarKeyValue::Interpolate(const CScalarKeyValue& a, const CScalarKeyValue& aOut,
                                                              const CScalarKeyValue& bIn, const CScalarKeyValue& b,
                                                              int f)
{
    auto result = std::make_unique<CScalarKeyValue>();
    if (f == a.frame && f == b.frame) {
        result->value = a.value;
        return result;
    }
    // Value 10 at frame 0 and 20 at frame 10 give 10 + 0.4 * 10 = 14 at frame 4.
    if (a.value == aOut.value && bIn.value == b.value) {
        result->value = a.value + FrameFraction(f, a.frame, b.frame) * (b.value - a.value);
        return result;
    }
    // Unlike for points, the handles' own frames count here: they are the x of the control points,
    // so moving a handle in time changes the curve.
    const CFPoint seg[4] = {CFPoint(static_cast<float>(a.frame), a.value),
                            CFPoint(static_cast<float>(aOut.frame), aOut.value),
                            CFPoint(static_cast<float>(bIn.frame), bIn.value),
                            CFPoint(static_cast<float>(b.frame), b.value)};
    result->value = EvaluateValueCurve(seg, f);
    return result;
}

// Effect values.

CEffectKeyValue::CEffectKeyValue(const CEffectKeyValue& other) : CKeyValue(other)
{
    // The copy gets its own parameter object; a source without one leaves params null.
    if (other.params) {
        params = other.params->Create();
        params->Copy(*other.params);
    }
}

CEffectKeyValue& CEffectKeyValue::operator=(const CEffectKeyValue& other)
{
    // Without this test, assigning a value to itself would destroy the parameters in reset before
    // they could be copied.
    if (this != &other) {
        frame = other.frame;
        params.reset();
        if (other.params) {
            params = other.params->Create();
            params->Copy(*other.params);
        }
    }
    return *this;
}

void CEffectKeyValue::ApplyTo(CEffectParams& target)
{
    // An empty key first gets parameters of the target's type and keeps them, which is why this
    // method is not const.
    if (!params) params = target.Create();
    // A key of another effect type (left from an effect that was replaced) has nothing to give.
    if (params->GetType() != target.GetType()) return;
    target.Copy(*params);
}

void CEffectKeyValue::CaptureFrom(const CEffectParams& target, CEffectKeyValue*, CEffectKeyValue*)
{
    // Here the target decides the type: parameters of another effect are replaced, where ApplyTo
    // would leave the target alone.
    if (!params || params->GetType() != target.GetType()) params = target.Create();
    params->Copy(target);
}

int CEffectKeyValue::Equals(const CEffectKeyValue& other)
{
    // Two empty values are equal. If only this one is empty, it is filled with newly created
    // parameters of the other's type before comparing, so a comparison can change this value.
    if (!other.params) return params ? 0 : 1;
    if (!params) params = other.params->Create();
    return params->IsEqual(*other.params);
}

void CEffectKeyValue::Serialize(CArchive& ar, EffectParamsFactory factory)
{
    if (ar.IsStoring()) {
        const std::int32_t id = params ? params->GetType() : -1;
        ar << frame << id;
        if (params) params->Serialize(ar);
        return;
    }
    // Everything is read into locals, and the members are set after the last check, so a read that
    // throws leaves this value as it was.
    std::int32_t f, id;
    ar >> f >> id;
    std::unique_ptr<CEffectParams> read = factory ? factory(id) : nullptr;
    if (!read) throw CArchiveException(CArchiveException::badClass, "effect id " + std::to_string(id));
    read->Serialize(ar);
    // Some values carry their effect's id in their own record as well. One naming another effect
    // would be stored under that id and read back as that effect's values, which they are not:
    // the project would save but never open again.
    if (read->GetType() != id)
        throw CArchiveException(CArchiveException::badClass,
                                "effect id " + std::to_string(id) + " holds values of effect " + std::to_string(read->GetType()));
    frame = f;
    params = std::move(read);
}

std::unique_ptr<CEffectKeyValue> CEffectKeyValue::Interpolate(const CEffectKeyValue& a, const CEffectKeyValue& b,
                                                              int f)
{
    auto result = std::make_unique<CEffectKeyValue>();
    const float t = a.frame == b.frame
                        ? 0.0f
                        : FrameFraction(f, a.frame, b.frame);
    // Different effect types cannot be blended, so a's parameters hold unchanged over the whole
    // span. If a has none, the result has none either.
    if (a.params && b.params && a.params->GetType() == b.params->GetType()) {
        result->params = a.params->Create();
        result->params->Tween(*a.params, *b.params, t);
    } else if (a.params) {
        result->params = a.params->Create();
        result->params->Copy(*a.params);
    }
    return result;
}
