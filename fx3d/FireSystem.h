#pragma once

// The flames of the "Fire" effect: a small particle system that finds where flames come from in
// the object's picture once, then on every update emits new flames there, moves, fades and
// re-stages the living ones, and draws them with 18 flame sprites (young, middle-aged and old).
// Two kinds of source exist: the contour of the picture's visible part, along whose normals the
// flames shoot outward, and clusters of edge pixels, from which they rise and drift with the wind.

#include "geometry/FPoint.h"
#include "geometry/GLTexture.h"
#include "platform/RandomGenerator.h"
#include "platform/WinTypes.h"

#include <array>
#include <cstdint>
#include <vector>

class CObjectTransform;

struct CFireParticle {
    CFPoint position{0.0f, 0.0f};
    CFPoint velocity{0.0f, 0.0f};
    float alpha = 1.0f;
    float angle = 0.0f;
    float size = 0.0f;
    float life = 0.0f;
    float life0 = 0.0f;
    float age = 0.0f;  // 0 at birth, 1 at the end of its life
    int sprite = 0;    // 0..5 young, 6..11 middle-aged, 12..17 old
};

class CFireSystem {
public:
    static constexpr int kSpriteCount = 18;
    static constexpr int kFirstSpriteResource = 1291;
    // How the flames are blended onto what is below them.
    enum MixMode : int { kAdditive = 0, kAlphaBlend = 1 };

    virtual ~CFireSystem() = default;
    CFireSystem(const CFireSystem&) = delete;
    CFireSystem& operator=(const CFireSystem&) = delete;

    // Finds the sources in the picture (0xAARRGGBB pixels, rows of `size.cx`), whose top-left
    // pixel sits at `origin` in the object's own coordinates, and makes the sprites when a
    // context is current.
    void Prepare(const DWORD* pixels, SIZE size, const CFPoint& origin);
    // Emission, then one step of every flame.
    void Update(const CObjectTransform& transform);
    // Emits this step's new flames at the sources, mapped through the object's transform;
    // returns how many were asked for.
    virtual int Emit(const CObjectTransform& transform) = 0;
    // Draws the flames grouped by sprite; the opacity is 0..255.
    void Draw(int mixMode, int opacity);
    // Makes the sprites anew when the renderer's contexts have changed since they were made.
    void RefreshTextures();

    // Every emission draws on from this generator, seeded from the clock when the system is made.
    void Seed(std::uint32_t seed) { m_random.Seed(seed); }
    // No flames, the generator seeded with `seed` and the emission back at its first source: the
    // next updates make the same flames as after a fresh Prepare with that seed.
    virtual void Restart(std::uint32_t seed);
    // Fills in the sprite's alpha from its brightness falling off towards the rim (cubed, or to
    // the fourth power with vapour, which also turns the colour into a light grey).
    static void ShadeSprite(DWORD* pixels, int width, int height, bool vapour);

    // Whether sprite i was read and made; the flames of a missing one draw untextured.
    bool HasSprite(int i) const { return i >= 0 && i < kSpriteCount && m_spriteLoaded[static_cast<size_t>(i)]; }
    const std::vector<CFireParticle>& GetParticles() const { return m_particles; }
    int GetLiveCount() const { return static_cast<int>(m_particles.size()); }
    SIZE GetPictureSize() const { return m_pictureSize; }

    int number = 256;
    float velocity = 2.1f;
    CFPoint wind{15.0f, 0.0f};
    float life = 20.0f;
    float size = 28.0f;
    float alpha = 0.12f;
    int vapour = 0;

protected:
    // The kind's defaults; the wind blows to the right and the opacity at mid-life is 0.12.
    CFireSystem(int number, float velocity, float life, float size, int vapour);

    virtual void Init(const DWORD* pixels, SIZE size) = 0;
    // A draw in 0..1.
    float Random() { return static_cast<float>(m_random.Next()) / static_cast<float>(CRandomGenerator::kMax); }
    // How many flames to emit this step: trunc(r x number / life + 1), kept within the room left
    // under number. A life of 0 or less emits nothing (a flame of no life dies at once).
    int NewFlameCount();
    // A new flame with the system's life and a young sprite at the head of the list; the caller
    // places it and gives it its velocity.
    CFireParticle& AddFlame();
    // The speed of one flame: 0.9 v less up to 0.2 v percent of that.
    float FlameSpeed();
    CFPoint Place(const CFPoint& picturePoint, const CObjectTransform& transform) const;

    CFPoint m_origin{0.0f, 0.0f};
    SIZE m_pictureSize{0, 0};

private:
    void StepFlames();

    // Oldest first, so the head of the list (the newest flame) is the back.
    std::vector<CFireParticle> m_particles;
    std::array<CGLTexture, kSpriteCount> m_sprites;
    std::array<bool, kSpriteCount> m_spriteLoaded{};
    int m_textureGeneration = -1;
    CRandomGenerator m_random;
};

struct CContourSample {
    CFPoint position{0.0f, 0.0f}; // picture pixels
    CFPoint normal{0.0f, 0.0f};   // unit, pointing away from the visible part
};

// Flames shot outward along the outline of the picture's visible part, one sample after the other.
class CContourFireSystem : public CFireSystem {
public:
    CContourFireSystem();

    int Emit(const CObjectTransform& transform) override;
    void Restart(std::uint32_t seed) override;

    // The outlines of the pixels with any byte above the threshold (of the whole picture when
    // none is), fitted with curves and sampled every pixel along them.
    static std::vector<CContourSample> FindSamples(const DWORD* pixels, SIZE size, int threshold);
    const std::vector<CContourSample>& GetSamples() const { return m_samples; }

    int step = 1;
    int alphaThreshold = 8;

protected:
    void Init(const DWORD* pixels, SIZE size) override;

private:
    std::vector<CContourSample> m_samples;
    int m_next = 0;
};

// Flames rising from clusters of edge pixels and drifting with the wind.
class CEdgeFireSystem : public CFireSystem {
public:
    // Fewer edge points than this, and the picture's border is walked for more.
    static constexpr int kMinEdgePoints = 80;

    CEdgeFireSystem();

    int Emit(const CObjectTransform& transform) override;

    // The pixels whose bytes differ from their four neighbours' by more than 80 in sum, or the
    // border walked clockwise when there are too few.
    static std::vector<POINT> FindEdgePoints(const DWORD* pixels, SIZE size);
    // The points split `splits` times, always the widest cluster at its middle across its longer
    // side; splits + 1 clusters, widest first.
    static std::vector<std::vector<POINT>> SplitClusters(std::vector<POINT> points, int splits);

    const std::vector<std::vector<POINT>>& GetClusters() const { return m_clusters; }

    // Given the page's "Emit Source Count", the number of cluster splits; the number of clusters
    // once the picture is analysed.
    int sourceCount = kMinEdgePoints;

protected:
    void Init(const DWORD* pixels, SIZE size) override;

private:
    std::vector<std::vector<POINT>> m_clusters;
};
