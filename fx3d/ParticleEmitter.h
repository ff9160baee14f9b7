#pragma once

// One kind of particle inside a particle preset: its sprite, seventeen curves that give newly
// born particles their values over the effect's cycle, the over-life tracks that change them as
// they age, the colour gradient over life and the "Single" mode. Its stored form is the same in
// preset files, project files and on the clipboard.

#include "fx3d/ParticleTrack.h"
#include "geometry/GLTexture.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

class CArchive;

// The seventeen curves in the order of the emitter's members.
// The top of the Number curve: no emitter keeps more particles alive than this.
constexpr int kMostParticlesPerEmitter = 1000;

enum ParticleCurveIndex : int {
    kCurveNumber,
    kCurveLife,
    kCurveWeight,
    kCurveSize,
    kCurveVelocity,
    kCurveSpin,
    kCurveEmitionAngle,
    kCurveTintStrength,
    kCurveNumberVariation,
    kCurveLifeVariation,
    kCurveWeightVariation,
    kCurveSizeVariation,
    kCurveVelocityVariation,
    kCurveSpinVariation,
    kCurveEmitionAngleVariation,
    kCurveMotionRand,
    kCurveMotionVariation,
    kParticleCurveCount
};

class CParticleEmitter {
public:
    static constexpr int kAttributeCount = 23;
    static constexpr int kStoredTableCount = 29;

    CParticleEmitter();
    ~CParticleEmitter();
    CParticleEmitter(const CParticleEmitter&) = delete;
    CParticleEmitter& operator=(const CParticleEmitter&) = delete;

    // The seventeen curves anew with their defaults, the attribute list refilled, version 2.
    void ResetAttributes();
    // Version, single flag (version 2 only), the six tracks, the 23 attribute tables and the
    // gradient. Loading reads everything into temporaries first and changes the emitter only
    // when the whole record read; a damaged record raises the archive's error and leaves the
    // emitter as it was (its particles and live count are never touched).
    void Serialize(CArchive& ar);
    // The stored settings of another emitter (single flag, tables, gradient); name, texture,
    // particles and live count stay.
    void CopySettings(const CParticleEmitter& other);

    CParticleCurve& Curve(int index) { return *m_curves[static_cast<size_t>(index)]; }
    const CParticleCurve& Curve(int index) const { return *m_curves[static_cast<size_t>(index)]; }
    float CurveAt(int index, float x) const { return Curve(index).table.Evaluate(x); }
    const std::vector<CParticleTrack*>& Attributes() const { return m_attributes; }

    // The colour track, then the attribute list from the list's start up to the skipped ones,
    // each given the particle; the mover and the ager at their places.
    void UpdateParticle(CParticle& p, CRandomGenerator& random);

    std::string name = "Main Paticle";
    std::string textureFile;
    CGLTexture texture;
    CColorOverLifeTrack colorTrack;
    int single = 0;
    CZoomOverLifeTrack zoomTrack;
    CAlphaOverLifeTrack alphaTrack;
    CVelocityOverLifeTrack velocityTrack;
    CWeightOverLifeTrack weightTrack;
    CSpinOverLifeTrack spinTrack;
    CMotionOverLifeTrack motionTrack;
    CLifeOverLifeTrack ager;
    CParticleMover mover;
    int skipCount = 0;
    int liveCount = 0;
    int version = 2;

private:
    // The six tracks in the stored record's first order.
    std::array<CParticleTrack*, 6> StoredTracks();

    std::array<std::unique_ptr<CParticleCurve>, kParticleCurveCount> m_curves;
    std::vector<CParticleTrack*> m_attributes;
};
