#pragma once

// The generators behind the seven brush styles. "Bristle" and "Chinese Brush" shape the stamp
// mask once per build; "Chalk", "CharCoal", "Crayon" and "Oil Paint" make every dab a new random
// picture from the base stamp. All randomness comes from the brush's own 15-bit generator, so a
// stroke repeats exactly for the same brush and start state.

#include "paint/PixelOps.h"
#include "platform/RandomGenerator.h"
#include "platform/WinTypes.h"

#include <cstdint>
#include <list>
#include <vector>

class CArgbImage;
class CMaskImage;

// rand() / 32767.
inline float Rand01(CRandomGenerator& rng) { return static_cast<float>(rng.Next()) / 32767.0f; }

// Adds the bilinear weights of the point (x, y) to the four pixels around it in a square w x w
// mask: a byte that is 0 takes the weight, any other saturates at 255. Pixels outside the mask
// are skipped.
void SplatBilinear(BYTE* mask, int w, float x, float y);
// The same for a point given by pixel centre (x and y lowered by 0.5 first).
void SplatPoint(BYTE* mask, int w, float x, float y);
// byte = byte x other >> 8, 255 keeping the byte; masks of equal size.
void MultiplyMask(CMaskImage& target, const CMaskImage& other);

// "Bristle": every byte scaled by a random share of the density.
void BristleNoise(CMaskImage& mask, float density, CRandomGenerator& rng);
// "Bristle": a symmetric grid of bristle tips 1 / density pixels apart in a w x w mask; all 255
// for a density above 0.99.
void BristleGrid(CMaskImage& grid, int w, float density);
// "Chinese Brush": splats around the centre of a w x w mask, denser towards it the larger the
// spread (1.0 .. 2.0). Returns the number of splats.
int ChineseSplatter(CMaskImage& out, int w, float spread, float density, CRandomGenerator& rng);

// "Chalk": density x pixels random picks of the base stamp, each with a random share of its alpha.
void ChalkScatter(CArgbImage& dab, const CArgbImage& base, float density, CRandomGenerator& rng);

struct CrayonPoint {
    std::int16_t x = 0;
    std::int16_t y = 0;
};
using CCrayonMap = std::vector<CrayonPoint>;
// "Crayon": every dab pixel moved towards the centre by its distance from it.
void BuildCrayonMap(CCrayonMap& map, int w, int h);
// "CharCoal": picks with half-transparent neighbours in one of 15 patterns; with a crayon map the
// picks go through it ("Crayon").
void CharcoalScatter(CArgbImage& dab, const CArgbImage& base, float density, CRandomGenerator& rng,
                     const CCrayonMap* map = nullptr);
inline void CrayonScatter(CArgbImage& dab, const CArgbImage& base, float density, const CCrayonMap& map,
                          CRandomGenerator& rng)
{
    CharcoalScatter(dab, base, density, rng, &map);
}

// "Oil Paint": particles that live for 50 to 100 dabs at fixed places in the dab and lay round
// dots of the canvas colour picked up under them, the whole set shaken a little every dab.
class COilParticles {
public:
    struct Particle {
        float x = 0.0f, y = 0.0f;
        BYTE colour = 0;  // 0 hides the particle
        float life = 0.0f;
        int size = 0;  // the dot is size + 1 pixels wide
    };

    explicit COilParticles(CRandomGenerator& rng) : m_rng(rng) {}
    virtual ~COilParticles() = default;

    virtual void Init(int width, int height);
    virtual void Spawn();
    virtual void Update();
    // One dab: dab = the base stamp where particles lie, blended towards the picked-up colour.
    void Process(CArgbImage& dab, const CArgbImage& base, const PickupCell* samples);

    const std::list<Particle>& Particles() const { return m_particles; }
    int Count() const { return m_count; }

    float density = 0.5f;

protected:
    void AddParticle(const Particle& p)
    {
        m_particles.push_front(p);
        ++m_count;
    }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    CRandomGenerator& Rng() { return m_rng; }

private:
    CRandomGenerator& m_rng;
    std::list<Particle> m_particles;
    int m_count = 0;
    int m_width = 0, m_height = 0;
    float m_lifeBase = 50.1f;
    std::vector<BYTE> m_dots;  // (flag, value) per dab pixel
};
