#pragma once

// The editable tables of a particle emitter. Curves give the values of newly born particles over
// the effect's cycle (x = percent of the cycle) and do nothing to a live particle; the over-life
// tracks change a live particle once per step by its age (x = percent of its life).

#include "fx3d/Particle.h"
#include "geometry/GraphTable.h"
#include "paint/Gradient.h"

#include <string>

class CRandomGenerator;

// The kinds double as the attribute tree's icons.
enum ParticleTrackKind : int { kParticleTrack = 0, kParticleValueCurve = 1, kParticleVariationCurve = 2 };

// A uniform draw in [0, 1], both ends included.
float ParticleRandom(CRandomGenerator& random);

class CParticleTrack {
public:
    explicit CParticleTrack(int kind = kParticleTrack) : kind(kind) {}
    virtual ~CParticleTrack() = default;
    CParticleTrack(const CParticleTrack&) = delete;
    CParticleTrack& operator=(const CParticleTrack&) = delete;

    virtual std::string GetName() const { return ""; }
    // One step of a particle; the random source serves the tracks that jitter.
    virtual void Apply(CParticle&, CRandomGenerator&) {}

    int kind;
    CGraphTable table;

protected:
    // x 0..100 and y in [yMin, yMax]; the single point (0, initial).
    void InitTable(int yMin, int yMax, float initial);
};

class CParticleCurve : public CParticleTrack {
public:
    CParticleCurve(const std::string& name, const RECT& range, float initial, int kind);
    std::string GetName() const override { return m_name; }

private:
    std::string m_name;
};

// A track of fixed name whose table is evaluated at the particle's age.
class CNamedParticleTrack : public CParticleTrack {
public:
    CNamedParticleTrack(const char* name, int yMin, int yMax, float initial);
    std::string GetName() const override { return m_name; }

protected:
    float AtAge(const CParticle& p) const { return table.Evaluate(p.age * 100.0f); }

private:
    const char* m_name;
};

class CZoomOverLifeTrack : public CNamedParticleTrack {
public:
    CZoomOverLifeTrack();
    void Apply(CParticle& p, CRandomGenerator&) override;
};

class CAlphaOverLifeTrack : public CNamedParticleTrack {
public:
    CAlphaOverLifeTrack() : CNamedParticleTrack("Alpha over life", 0, 100, 100.0f) {}
    void Apply(CParticle& p, CRandomGenerator&) override { p.alpha = AtAge(p) * 0.01f; }
};

class CVelocityOverLifeTrack : public CNamedParticleTrack {
public:
    CVelocityOverLifeTrack() : CNamedParticleTrack("Velocity over life", 0, 100, 50.0f) {}
    void Apply(CParticle& p, CRandomGenerator&) override;
};

class CWeightOverLifeTrack : public CNamedParticleTrack {
public:
    CWeightOverLifeTrack() : CNamedParticleTrack("Weight over life", 0, 100, 60.0f) {}
    void Apply(CParticle& p, CRandomGenerator&) override { p.position.y += AtAge(p) * p.weight * 0.01f; }
};

class CSpinOverLifeTrack : public CNamedParticleTrack {
public:
    CSpinOverLifeTrack();
    void Apply(CParticle& p, CRandomGenerator&) override { p.orbit += AtAge(p); }
};

class CMotionOverLifeTrack : public CNamedParticleTrack {
public:
    CMotionOverLifeTrack() : CNamedParticleTrack("Motion over life", 0, 100, 0.0f) {}
    void Apply(CParticle& p, CRandomGenerator& random) override;
};

// life -= 1 and the age from it.
class CLifeOverLifeTrack : public CParticleTrack {
public:
    std::string GetName() const override { return "Life over life"; }
    void Apply(CParticle& p, CRandomGenerator&) override;
};

// Moves by the velocity, except on the particle's first step.
class CParticleMover : public CParticleTrack {
public:
    void Apply(CParticle& p, CRandomGenerator&) override
    {
        if (p.life != p.life0) {
            p.position.x += p.velocity.x;
            p.position.y += p.velocity.y;
        }
    }
};

// The colour from the gradient at the particle's age, blended with the system's tint colour.
class CColorOverLifeTrack : public CParticleTrack {
public:
    CColorOverLifeTrack();
    std::string GetName() const override { return "Color over life"; }
    void Apply(CParticle& p, CRandomGenerator&) override;

    CGradient gradient;
    DWORD tint = 0;
};

// The ramp's colour at a position: the end colours beyond the end stops, else the two stops
// around it blended.
DWORD SampleGradient(const CGradient& gradient, float position);
