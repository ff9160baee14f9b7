/*
 * Decides how many particles each emitter bears in a step, where they start and with what values.
 * Emit reads the curves at the cycle position and calls EmitParticles, which asks BirthPosition
 * for a point per particle and links the new ones into the caller's list. The emitters' live
 * counts limit the births; they are only raised here, so whoever removes a particle must lower
 * them.
 */
#include "fx3d/ParticleSystem.h"

#include "fx3d/ParticleEmitter.h"
#include "geometry/AffineMatrix.h"
#include "platform/Archive.h"
#include "platform/RandomGenerator.h"

#include <cmath>

namespace {

constexpr float kDegree = 0.017453292f;

} // namespace

float CParticleSystem::R()
{
    // The generator must be set before any emission. Adding, dropping or reordering draws changes
    // what a given seed produces, including the held simulation.
    return ParticleRandom(*random);
}

int CParticleSystem::Emit(CParticle*& head, CParticle*&, float t, float)
{
    if (!emitters) return 0;
    const float x = t * 100.0f;
    for (size_t i = 0; i < emitters->size(); ++i) {
        CParticleEmitter& e = *(*emitters)[i];
        int k = 0;
        if (e.single) {
            // Single mode bears one particle, and the next only once that one is gone.
            k = e.liveCount == 0 ? 1 : 0;
        } else {
            const float n = e.CurveAt(kCurveNumber, x);
            const float v = e.CurveAt(kCurveNumberVariation, x);
            float life = e.CurveAt(kCurveLife, x);
            // Avoids dividing by zero and keeps one step from bearing more than the target.
            if (life < 1.0f) life = 1.0f;
            const float target = n + R() * (-n * v * 0.01f);
            // Births per step that hold the target in balance: 10 particles living 20 steps need
            // 0.5 a step. The check below cuts this to the room left, so with 10 alive it becomes
            // 0.
            float per = target / life;
            if (static_cast<float>(e.liveCount) + per > target) {
                per = target - static_cast<float>(e.liveCount);
                if (per < 0.0f) per = 0.0f;
            }
            // Curves read from a file may lie far outside their range (or be NaN): no more than
            // the emitter can hold are born at once.
            if (!(per >= 0.0f))
                per = 0.0f;
            else if (per > static_cast<float>(kMostParticlesPerEmitter))
                per = static_cast<float>(kMostParticlesPerEmitter);
            k = static_cast<int>(per);
            // The fraction becomes a chance: 2.3 gives two particles, and a third when the draw is
            // below 0.3.
            if (per - static_cast<float>(k) > R()) ++k;
        }
        if (k != 0) e.liveCount += EmitParticles(k, head, static_cast<int>(i), e, t);
    }
    return 0;
}

CFPoint CParticleSystem::BirthPosition()
{
    const RECT& r = sourceRect;
    const float left = static_cast<float>(r.left), top = static_cast<float>(r.top);
    const float width = static_cast<float>(r.right - r.left), height = static_cast<float>(r.bottom - r.top);
    int which = shape;
    // An object without outline paths has nothing to walk: its particles start at the centre.
    if (which == kShapeFigure && (!segments || segments->empty())) which = kShapePoint;
    switch (which) {
    case kShapeFigure: {
        const std::vector<COutlineSegment>& segs = *segments;
        // Picks a distance along the whole outline, so long segments get more particles. The
        // search needs segments in ascending order without gaps. With segments 0 to 10 and 10 to
        // 40, a distance of 25 finds the second and gives u = 15 / 30 = 0.5, its middle.
        const float s = R() * segs.back().end;
        int lo = 0, hi = static_cast<int>(segs.size()), mid = 0;
        while (hi > lo) {
            mid = (lo + hi) / 2;
            const COutlineSegment& g = segs[static_cast<size_t>(mid)];
            if (g.start <= s && s <= g.end) break;
            if (s > g.end)
                lo = mid + 1;
            else
                hi = mid;
        }
        if (mid >= static_cast<int>(segs.size())) mid = static_cast<int>(segs.size()) - 1;
        const COutlineSegment& g = segs[static_cast<size_t>(mid)];
        const float span = g.end - g.start;
        // A segment of no length yields its first point instead of a division by zero.
        const float u = span > 0.0f ? (s - g.start) / span : 0.0f;
        return CFPoint(g.p0.x * (1.0f - u) + g.p1.x * u, g.p0.y * (1.0f - u) + g.p1.y * u);
    }
    case kShapeLine:
        return CFPoint(left + R() * width, static_cast<float>(r.top + r.bottom) * 0.5f);
    case kShapeRectangle: {
        // Separate variables fix the order of the draws, which the order of evaluating arguments
        // would not.
        const float r1 = R();
        const float r2 = R();
        return CFPoint(left + r1 * width, top + r2 * height);
    }
    case kShapeEllipse: {
        const float phi = R() * 6.2831855f;
        const float r2 = R();
        const float r3 = R();
        const float cx = static_cast<float>(r.left + r.right) * 0.5f, cy = static_cast<float>(r.top + r.bottom) * 0.5f;
        // The two axes are scaled by separate draws, so phi is not the final direction from the
        // centre; draws from 0 to 1 stay inside the ellipse.
        return CFPoint(cx + r2 * std::cos(phi) * width * 0.5f, cy + r3 * std::sin(phi) * height * 0.5f);
    }
    default:
        // Unknown shape values from a file end here too. The halves are whole numbers: edges 0 and
        // 5 give 2.
        return CFPoint(static_cast<float>((r.left + r.right) / 2), static_cast<float>((r.top + r.bottom) / 2));
    }
}

int CParticleSystem::EmitParticles(int count, CParticle*& head, int emitterIndex, CParticleEmitter& e, float t)
{
    if (count < 0) count = 0;
    const float x = t * 100.0f;
    const auto range = [&](int base, int variation, float scale) {
        return std::pair<float, float>(e.CurveAt(base, x) * scale, e.CurveAt(variation, x) * scale);
    };
    const float angleVariation = e.CurveAt(kCurveEmitionAngleVariation, x);
    // The angle's variation is in degrees, centred on the curve's value, unlike the percentages
    // below. The defaults, 360 and 360, give 180 to 540, a full circle.
    const float angleBase = e.CurveAt(kCurveEmitionAngle, x) - angleVariation * 0.5f;
    const auto velocity = range(kCurveVelocity, kCurveVelocityVariation, 1.0f);
    const auto size = range(kCurveSize, kCurveSizeVariation, 1.0f);
    const auto life = range(kCurveLife, kCurveLifeVariation, 1.0f);
    const auto motion = range(kCurveMotionRand, kCurveMotionVariation, 1.0f);
    const auto spin = range(kCurveSpin, kCurveSpinVariation, 1.0f);
    const auto weight = range(kCurveWeight, kCurveWeightVariation, 0.1f);
    const float tintStrength = e.CurveAt(kCurveTintStrength, x);
    // A value between base (1 - variation %) and base.
    const auto draw = [&](const std::pair<float, float>& v) { return v.first + R() * (-v.first * v.second * 0.01f); };
    CAffineMatrix local;
    transform.GetLocalMatrix(local);
    const int textureFlag = emitters && !emitters->empty() ? static_cast<int>(emitters->size()) - 1 : 0;

    for (int i = 0; i < count; ++i) {
        auto* p = new CParticle;
        p->emitter = &e;
        p->emitterIndex = emitterIndex;
        p->textureFlag = textureFlag;
        p->angle = angleBase + R() * angleVariation;
        // Velocity 30 with variation 50 and a draw of 0.4 gives 30 - 0.4 * 15 = 24. A negative
        // speed would reverse the direction, hence the clamp.
        float speed = draw(velocity);
        if (speed < 0.0f) speed = 0.0f;
        p->life = draw(life);
        if (p->life < 0.0f) p->life = 0.0f;
        const float a = p->angle * kDegree;
        p->velocity.Set(std::cos(a) * speed, std::sin(a) * speed);
        p->direction0 = p->velocity;
        local.MapPoint(BirthPosition(), p->emissionPoint);
        p->position = p->emissionPoint;
        p->life0 = p->life;
        const float s = draw(size);
        p->size.Set(s, s);
        p->size0 = s;
        p->weight = draw(weight);
        p->motion = draw(motion);
        // Added after the velocity was computed, so the birth spin turns the particle's angle but
        // not its direction of travel.
        p->angle += draw(spin);
        p->tintStrength = tintStrength;
        // The newest particle goes to the front. The list's owner has to delete it, and its
        // emitter must outlive it.
        p->next = head;
        if (head) head->previous = p;
        head = p;
    }
    return count;
}

void CParticleSystem::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << static_cast<std::int32_t>(reserved) << static_cast<std::int32_t>(tint) << static_cast<std::int32_t>(shape);
        return;
    }
    // All three words are read before any is assigned, so an archive error leaves the system
    // unchanged.
    std::int32_t storedReserved = 0, storedTint = 0, storedShape = 0;
    ar >> storedReserved >> storedTint >> storedShape;
    reserved = storedReserved;
    tint = static_cast<DWORD>(storedTint);
    shape = storedShape;
}
