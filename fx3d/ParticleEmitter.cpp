/*
 * Builds an emitter's curves and over-life tracks into one attribute list, then uses that list for
 * storing, copying and stepping a particle alike. The list holds plain pointers: the emitter owns
 * the curves through unique_ptr, and the tracks are its members. Tables are matched purely by
 * their position, so the list order is part of the stored record and cannot change without
 * breaking existing files. The constructor fills the list, so the other methods can rely on it.
 */
#include "fx3d/ParticleEmitter.h"

#include "platform/Archive.h"

namespace {

struct CurveDefault {
    const char* name;
    int kind;
    int yMin, yMax;
    float initial;
};

// In the order of ParticleCurveIndex.
constexpr CurveDefault kCurves[kParticleCurveCount] = {
    {"Number", kParticleValueCurve, 0, kMostParticlesPerEmitter, 10.0f},
    {"Life", kParticleValueCurve, 0, 100, 20.0f},
    {"Weight", kParticleValueCurve, 0, 100, 0.0f},
    {"Size", kParticleValueCurve, 0, 100, 5.0f},
    {"Velocity", kParticleValueCurve, 0, 100, 30.0f},
    {"Spin", kParticleValueCurve, -360, 360, 0.0f},
    {"Emition Angle", kParticleValueCurve, 0, 360, 360.0f},
    {"Tint Strength", kParticleValueCurve, 0, 100, 0.0f},
    {"Number Variation", kParticleVariationCurve, 0, 100, 0.0f},
    {"Life Variation", kParticleVariationCurve, 0, 100, 0.0f},
    {"Weight Variation", kParticleVariationCurve, 0, 100, 0.0f},
    {"Size Variation", kParticleVariationCurve, 0, 100, 0.0f},
    {"Velocity Variation", kParticleVariationCurve, 0, 100, 0.0f},
    {"Spin Variation", kParticleVariationCurve, 0, 100, 0.0f},
    {"Emition Angle Variation", kParticleVariationCurve, 0, 360, 360.0f},
    {"Motion Rand", kParticleValueCurve, 0, 100, 0.0f},
    {"Motion Variation", kParticleVariationCurve, 0, 100, 0.0f},
};

// The curves' order in the attribute list (the tracks follow).
constexpr int kListCurves[kParticleCurveCount] = {
    kCurveNumber,          kCurveEmitionAngle,          kCurveVelocity,          kCurveLife,
    kCurveSize,            kCurveSpin,                  kCurveWeight,            kCurveMotionRand,
    kCurveTintStrength,    kCurveNumberVariation,       kCurveEmitionAngleVariation,
    kCurveVelocityVariation, kCurveLifeVariation,       kCurveSizeVariation,     kCurveSpinVariation,
    kCurveWeightVariation, kCurveMotionVariation,
};

} // namespace

CParticleEmitter::CParticleEmitter() { ResetAttributes(); }

CParticleEmitter::~CParticleEmitter() = default;

void CParticleEmitter::ResetAttributes()
{
    for (int i = 0; i < kParticleCurveCount; ++i) {
        const CurveDefault& d = kCurves[i];
        // The x range of 0 to 100 matches the cycle position times 100 at which births read the
        // curves; top and bottom carry the lowest and highest value.
        m_curves[static_cast<size_t>(i)] =
            std::make_unique<CParticleCurve>(d.name, RECT{0, d.yMin, 100, d.yMax}, d.initial, d.kind);
    }
    // Reassigning the slots above destroyed any earlier curves, so pointers still in the list
    // dangle until it is cleared and refilled. The tracks are only listed again; their tables keep
    // their points.
    m_attributes.clear();
    for (int index : kListCurves) m_attributes.push_back(m_curves[static_cast<size_t>(index)].get());
    for (CParticleTrack* track : std::initializer_list<CParticleTrack*>{&zoomTrack, &velocityTrack, &spinTrack,
                                                                        &alphaTrack, &weightTrack, &motionTrack})
        m_attributes.push_back(track);
    version = 2;
}

std::array<CParticleTrack*, 6> CParticleEmitter::StoredTracks()
{
    return {&alphaTrack, &zoomTrack, &velocityTrack, &spinTrack, &weightTrack, &motionTrack};
}

void CParticleEmitter::Serialize(CArchive& ar)
{
    const std::array<CParticleTrack*, 6> tracks = StoredTracks();
    if (ar.IsStoring()) {
        version = 2;
        ar << static_cast<std::int32_t>(version) << static_cast<std::int32_t>(single);
        for (CParticleTrack* t : tracks) t->table.Serialize(ar);
        // The list includes the six tracks, so their tables are written a second time, in the
        // list's order: 6 + 23 = 29 tables.
        for (CParticleTrack* t : m_attributes) t->table.Serialize(ar);
        colorTrack.gradient.Serialize(ar);
        return;
    }
    std::int32_t storedVersion = 0;
    ar >> storedVersion;
    // A record of another version has no such word, and the emitter then keeps its present flag.
    std::int32_t storedSingle = single;
    if (storedVersion == 2) ar >> storedSingle;
    // Tables read into copies: the six tracks first, then the list, where a table read twice
    // keeps its second read.
    std::vector<CGraphTable> first(tracks.size());
    for (size_t i = 0; i < tracks.size(); ++i) {
        first[i].CopyPoints(tracks[i]->table);
        first[i].Serialize(ar);
    }
    std::vector<CGraphTable> list(m_attributes.size());
    for (size_t i = 0; i < m_attributes.size(); ++i) list[i].Serialize(ar);
    CGradient gradient = colorTrack.gradient;
    gradient.Serialize(ar);

    single = storedSingle;
    for (size_t i = 0; i < tracks.size(); ++i) tracks[i]->table.CopyPoints(first[i]);
    // Must follow the loop above: it sets the six tracks again, which is how their second reading
    // wins.
    for (size_t i = 0; i < m_attributes.size(); ++i) m_attributes[i]->table.CopyPoints(list[i]);
    colorTrack.gradient = gradient;
    version = 2;
}

void CParticleEmitter::CopySettings(const CParticleEmitter& other)
{
    single = other.single;
    // Equal positions mean equal attributes because ResetAttributes fills both lists in the same
    // order. The six tracks are covered here too.
    for (size_t i = 0; i < m_attributes.size(); ++i) m_attributes[i]->table.CopyPoints(other.m_attributes[i]->table);
    colorTrack.gradient = other.colorTrack.gradient;
    version = 2;
}

void CParticleEmitter::UpdateParticle(CParticle& p, CRandomGenerator& random)
{
    colorTrack.Apply(p, random);
    mover.Apply(p, random);
    // Skipping cuts from the end of the list: with skipCount 2, 21 of the 23 entries run, and the
    // weight and motion tracks are left out.
    const int applied = static_cast<int>(m_attributes.size()) - skipCount;
    for (int i = 0; i < applied; ++i) m_attributes[static_cast<size_t>(i)]->Apply(p, random);
    // Stays last, so every call before it sees the particle as it was before this step's ageing.
    ager.Apply(p, random);
}
