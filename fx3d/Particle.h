#pragma once

// One live sprite of the particle effect: a plain heap record in the effect's doubly linked
// list, made by the particle system and stepped by its emitter's tracks until its life runs out.

#include "geometry/FPoint.h"

class CParticleEmitter;

struct CParticle {
    CFPoint position{0.0f, 0.0f};
    CFPoint velocity{0.0f, 0.0f}; // displacement per step
    float red = 0.0f, green = 0.0f, blue = 0.0f;
    float spare = 0.0f;
    float alpha = 1.0f;
    CFPoint size{0.0f, 0.0f}; // half width and half height
    float angle = 0.0f;       // degrees: emission angle plus spin
    float orbit = 0.0f;       // degrees about the emission point
    float life = 0.0f;        // steps left; -10000 once removed
    float motion = 0.0f;
    float weight = 0.0f;
    int textureFlag = 0;
    int emitterIndex = 0;
    float tintStrength = 0.0f; // percent
    float life0 = 0.0f;
    float age = 0.0f; // 0 at birth, 1 at death
    float size0 = 0.0f;
    CFPoint direction0{0.0f, 0.0f};
    CFPoint emissionPoint{0.0f, 0.0f};
    CParticleEmitter* emitter = nullptr;
    CParticle* previous = nullptr;
    CParticle* next = nullptr;
};
