/*
 * Moves live particles on by one step: each over-life track shown here looks up a table or
 * gradient at the particle's age, or jitters or ages it, and writes the result back into the
 * particle. Tables start as a single point at x 0, so a fresh track gives its initial value at
 * every age. The velocity track only fills in the velocity; a separate mover adds it to the
 * position. Age itself changes in the life track, so its place among the others decides which age
 * they see.
 */
#include "fx3d/ParticleTrack.h"

#include "platform/RandomGenerator.h"

#include <cmath>

float ParticleRandom(CRandomGenerator& random)
{
    // Both values become floats before the division; integers would give 0 for every draw below
    // the maximum.
    return static_cast<float>(random.Next()) / static_cast<float>(CRandomGenerator::kMax);
}

void CParticleTrack::InitTable(int yMin, int yMax, float initial)
{
    table.SetRange(RECT{0, yMin, 100, yMax});
    table.Points().RemoveAll();
    table.Points().Add(CFPoint(0.0f, initial));
}

CParticleCurve::CParticleCurve(const std::string& name, const RECT& range, float initial, int kind)
    : CParticleTrack(kind), m_name(name)
{
    // Only top and bottom of the range count; x runs 0..100 whatever its left and right say.
    InitTable(range.top, range.bottom, initial);
}

CNamedParticleTrack::CNamedParticleTrack(const char* name, int yMin, int yMax, float initial) : m_name(name)
{
    InitTable(yMin, yMax, initial);
}

CZoomOverLifeTrack::CZoomOverLifeTrack() : CNamedParticleTrack("Zoom over life", 0, 10, 1.0f)
{
    table.SetGridSteps(20, 1);
}

void CZoomOverLifeTrack::Apply(CParticle& p, CRandomGenerator&)
{
    // Scaled from the birth size, not the current one, so steps don't compound: 2 on the table
    // keeps a size of 8 at 16.
    const float s = AtAge(p) * p.size0;
    p.size.Set(s, s);
}

void CVelocityOverLifeTrack::Apply(CParticle& p, CRandomGenerator&)
{
    const float y = AtAge(p) * 0.001f;
    p.velocity.Set(p.direction0.x * y, p.direction0.y * y);
}

CSpinOverLifeTrack::CSpinOverLifeTrack() : CNamedParticleTrack("spin over life", -360, 360, 0.0f)
{
    table.SetGridSteps(20, 1);
    table.SetExtent(CFPoint(37.0f, 20.0f));
}

void CMotionOverLifeTrack::Apply(CParticle& p, CRandomGenerator& random)
{
    const float y = AtAge(p);
    const float r1 = ParticleRandom(random);
    const float r2 = ParticleRandom(random);
    // A random offset from the middle of a unit square, scaled to length 1 so only its direction
    // counts. A draw of exactly (0.5, 0.5) has no direction; it stays 0 and the particle keeps its
    // place.
    float dx = r2 - 0.5f, dy = r1 - 0.5f;
    const float length = std::sqrt(dx * dx + dy * dy);
    if (length > 0.0f) {
        dx /= length;
        dy /= length;
    }
    const float k = y * p.motion * 0.01f;
    p.position.x += dx * k;
    p.position.y += dy * k;
}

void CLifeOverLifeTrack::Apply(CParticle& p, CRandomGenerator&)
{
    p.life -= 1.0f;
    // With a life of 10 the first step leaves 9 and gives age 0.1. A zero lifetime counts as fully
    // aged, which avoids dividing by it.
    p.age = p.life0 != 0.0f ? (p.life0 - p.life) / p.life0 : 1.0f;
}

CColorOverLifeTrack::CColorOverLifeTrack()
{
    gradient.direction = 0.0f;
    gradient.kind = CGradient::kLine;
}

void CColorOverLifeTrack::Apply(CParticle& p, CRandomGenerator&)
{
    gradient.kind = CGradient::kLine;
    const DWORD c = SampleGradient(gradient, p.age);
    // Strength 100 shows the tint alone, 0 the gradient alone. At 25, tint 255 over gradient 0
    // gives 63.75 / 255 = 0.25.
    const float s = p.tintStrength / 100.0f;
    const auto channel = [&](int shift) {
        const float t = static_cast<float>((tint >> shift) & 0xFF);
        const float g = static_cast<float>((c >> shift) & 0xFF);
        return (t * s + g * (1.0f - s)) / 255.0f;
    };
    p.red = channel(16);
    p.green = channel(8);
    p.blue = channel(0);
}

DWORD SampleGradient(const CGradient& gradient, float position)
{
    const int n = gradient.count;
    if (n <= 0) return 0;
    if (position <= gradient.positions[0]) return gradient.colors[0];
    if (position >= gradient.positions[n - 1]) return gradient.colors[n - 1];
    for (int i = 0; i + 1 < n; ++i) {
        const float a = gradient.positions[i], b = gradient.positions[i + 1];
        if (position >= a && position <= b) {
            DWORD out = gradient.colors[i];
            // Stops at 0.2 and 0.6 with position 0.3 blend by 0.25. Two stops at one position
            // would divide by zero, so the first one's colour stands.
            if (b > a) LerpColor(gradient.colors[i], gradient.colors[i + 1], out, (position - a) / (b - a));
            return out;
        }
    }
    return gradient.colors[n - 1];
}
