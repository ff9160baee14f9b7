/*
 * Computes repeatable gradient noise and the curves that shape it. The tables are filled once
 * under a once_flag and only read afterwards, so threads can share them without a lock.
 * GradientNoise2 hashes the four corners of a lattice cell through the permutation and blends
 * their gradients; TurbulenceSum calls it once per octave.
 */
#include "imagefx/TextureNoise.h"

#include "platform/RandomGenerator.h"

#include <cmath>
#include <mutex>
#include <utility>

namespace {

constexpr int B = 256;
constexpr int kMask = 255;

// The first 256 entries are repeated behind themselves, so a sum such as p[bx0] + by0, at most
// 510, can index the tables without wrapping.
struct NoiseTables {
    int p[B + B + 2];
    float g1[B + B + 2];
    float g2[B + B + 2][2];
    float g3[B + B + 2][3];
};

NoiseTables g_tables;
std::once_flag g_tablesOnce;

void Normalize(float* v, int n)
{
    float s = 0.0f;
    for (int k = 0; k < n; ++k) s += v[k] * v[k];
    s = std::sqrt(s);
    // A zero vector stays zero, which avoids a division by 0.
    if (s == 0.0f) return;
    for (int k = 0; k < n; ++k) v[k] /= s;
}

void BuildTables()
{
    CRandomGenerator random(1);
    // Maps the low nine bits to steps of 1/256 from -1 to 255/256.
    auto draw = [&random] { return static_cast<float>((random.Next() & 511) - 256) / 256.0f; };
    NoiseTables& t = g_tables;
    for (int i = 0; i < B; ++i) {
        t.p[i] = i;
        // All tables and the shuffle draw from one generator, so leaving out or reordering a draw,
        // even for g1 or g3, changes the noise pattern.
        t.g1[i] = draw();
        for (float& c : t.g2[i]) c = draw();
        Normalize(t.g2[i], 2);
        for (float& c : t.g3[i]) c = draw();
        Normalize(t.g3[i], 3);
    }
    // Swapping keeps p a permutation of 0..255.
    for (int i = B - 1; i >= 0; --i) std::swap(t.p[i], t.p[random.Next() & kMask]);
    for (int i = 0; i < B + 2; ++i) {
        t.p[B + i] = t.p[i];
        t.g1[B + i] = t.g1[i];
        t.g2[B + i][0] = t.g2[i][0];
        t.g2[B + i][1] = t.g2[i][1];
        for (int k = 0; k < 3; ++k) t.g3[B + i][k] = t.g3[i][k];
    }
}

// A whole float's lattice index (the value modulo 256, as its int's low byte would be).
inline int LatticeIndex(float whole)
{
    // Converting a float outside int's range is undefined, so larger values are reduced with fmod
    // first.
    constexpr float kIntRange = 2147483520.0f;  // the largest float below 2^31
    if (std::fabs(whole) <= kIntRange) return static_cast<int>(whole) & kMask;
    return static_cast<int>(std::fmod(whole, 256.0f)) & kMask;
}

// The slope is 0 at t = 0 and t = 1, so neighbouring cells join without a crease.
inline float SCurve(float t) { return t * t * (3.0f - 2.0f * t); }
inline float Lerp(float t, float a, float b) { return a + t * (b - a); }

}  // namespace

void InitNoiseTables() { std::call_once(g_tablesOnce, BuildTables); }

float GradientNoise2(float x, float y)
{
    InitNoiseTables();
    const NoiseTables& t = g_tables;
    // 4096 is a multiple of 256, so the offset leaves the lattice index alone while truncation
    // rounds down for x >= -4096: -0.25 becomes 4095.75, cell 255, fraction 0.75.
    const float tx = x + 4096.0f, ty = y + 4096.0f;
    // Far from the origin (a tiny texture scale) the lattice coordinate no longer fits an int:
    // it is reduced modulo 256 while still a float, which is exact, so any finite input works.
    if (!std::isfinite(tx) || !std::isfinite(ty)) return 0.0f;
    const float cellX = std::trunc(tx), cellY = std::trunc(ty);
    const int bx0 = LatticeIndex(cellX), bx1 = (bx0 + 1) & kMask;
    const float rx0 = tx - cellX, rx1 = rx0 - 1.0f;
    const int by0 = LatticeIndex(cellY), by1 = (by0 + 1) & kMask;
    const float ry0 = ty - cellY, ry1 = ry0 - 1.0f;

    const int i = t.p[bx0], j = t.p[bx1];
    const int b00 = t.p[i + by0], b10 = t.p[j + by0], b01 = t.p[i + by1], b11 = t.p[j + by1];
    const float sx = SCurve(rx0), sy = SCurve(ry0);

    // Each corner contributes its gradient's dot product with the offset from that corner; the
    // digits in b10 and b01 give the x and y side.
    float u = t.g2[b00][0] * rx0 + t.g2[b00][1] * ry0;
    float v = t.g2[b10][0] * rx1 + t.g2[b10][1] * ry0;
    const float a = Lerp(sx, u, v);
    u = t.g2[b01][0] * rx0 + t.g2[b01][1] * ry1;
    v = t.g2[b11][0] * rx1 + t.g2[b11][1] * ry1;
    const float b = Lerp(sx, u, v);
    return Lerp(sy, a, b) * 1.5f;
}

// Moves the midpoint to b: x = 0.5 with b = 0.25 gives 0.5 / (2 * 0.5 + 1) = 0.25. At b = 0.5 the
// curve returns x.
float BiasCurve(float x, float b) { return x / ((1.0f / b - 2.0f) * (1.0f - x) + 1.0f); }

float GainCurve(float x, float g)
{
    // The two branches mirror each other about 0.5: with g = 0.25, x = 0.25 gives 0.125 and x =
    // 0.75 gives 0.875. At g = 0.5 x comes back unchanged.
    const float d = (1.0f - 2.0f * x) * (1.0f / g - 2.0f);
    return x < 0.5f ? x / (d + 1.0f) : (d - x) / (d - 1.0f);
}

float TurbulenceSum(float x, float y, float limit)
{
    float sum = 0.0f;
    // A limit of 5 sums f = 1, 2 and 4 with weights 1, 1/2 and 1/4.
    for (float f = 1.0f; f <= limit; f *= 2.0f) sum += std::fabs(GradientNoise2(f * x, f * y)) / f;
    return sum;
}
