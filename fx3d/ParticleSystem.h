#pragma once

// The emission source of the particle effect: where the object lies and in what shape particles
// are born, the tint colour, and the emitters of the current preset, asked each step how many
// particles to make.

#include "fx3d/Particle.h"
#include "geometry/ObjectTransform.h"
#include "platform/WinTypes.h"

#include <memory>
#include <vector>

class CArchive;
class CParticleEmitter;
class CRandomGenerator;

// One straight piece of the object's outline with its arc length from the outline's start.
struct COutlineSegment {
    float start = 0.0f;
    float end = 0.0f;
    CFPoint p0;
    CFPoint p1;
};

enum ParticleShape : int { kShapePoint = 0, kShapeFigure = 1, kShapeLine = 2, kShapeRectangle = 3, kShapeEllipse = 4 };

using CParticleEmitterArray = std::vector<std::unique_ptr<CParticleEmitter>>;

class CParticleSystem {
public:
    CParticleSystem() = default;
    virtual ~CParticleSystem() = default;

    // For every emitter in order: the count for this step (t is the cycle position 0..1), born
    // at the head of the list. The tail and the cycle length are not used. Returns 0.
    virtual int Emit(CParticle*& head, CParticle*& tail, float t, float cycleLength);
    // count particles of the emitter (a negative count is taken as 0); returns the count.
    int EmitParticles(int count, CParticle*& head, int emitterIndex, CParticleEmitter& emitter, float t);
    // reserved, tint, shape.
    void Serialize(CArchive& ar);

    // Where a particle is born before the object's matrix, by the shape.
    CFPoint BirthPosition();

    int shape = kShapePoint;
    DWORD tint = 0;
    RECT sourceRect{};
    CParticleEmitterArray* emitters = nullptr;
    const std::vector<COutlineSegment>* segments = nullptr;
    CObjectTransform transform;
    int reserved = 1;
    // Every r the system draws; the owner's generator.
    CRandomGenerator* random = nullptr;

private:
    float R();
};
