/*
 * Builds the masks and dabs that give brush styles their texture. One group splats soft points
 * into square byte masks, as grids, noise or spirals, and SplatBilinear is the shared way to place
 * a point between pixels. The other group rebuilds a dab from an unchanged base dab by random
 * picks, with an optional map that draws the picks towards the centre. COilParticles differs in
 * keeping state: its particles live across several dabs, and Process ages, replaces and draws them
 * each time. Randomness comes from a generator whose state advances with each draw.
 */
#include "paint/BrushStyles.h"

#include "geometry/ArgbImage.h"
#include "geometry/MaskImage.h"
#include "paint/Gradient.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Overlapping points add up and stop at 255, so crowded spots saturate instead of wrapping to
// dark.
inline void AddWeight(BYTE* mask, int w, int i, int j, int weight)
{
    // Pixels off the mask are dropped, never wrapped into the neighbouring row.
    if (i < 0 || j < 0 || i >= w || j >= w) return;
    BYTE& b = mask[static_cast<std::size_t>(j) * w + i];
    if (b == 0) {
        b = static_cast<BYTE>(weight);
        return;
    }
    const int sum = b + weight;
    b = static_cast<BYTE>(sum >= 256 ? 255 : sum);
}

}  // namespace

// Spreads one point of weight 255 over the four pixels around it, with whole coordinates falling
// on a single pixel. At (2.25, 3) pixel (2, 3) gets 191 and (3, 3) gets 63; the fractions are cut
// off.
void SplatBilinear(BYTE* mask, int w, float x, float y)
{
    // Checked before the casts below, since turning a NaN or a huge float into an int is
    // undefined.
    if (!mask || w <= 0 || !std::isfinite(x) || !std::isfinite(y)) return;
    if (x < -2.0f || y < -2.0f || x > static_cast<float>(w) + 1.0f || y > static_cast<float>(w) + 1.0f) return;
    int i = static_cast<int>(x), j = static_cast<int>(y);
    // The cast rounds towards zero, but the cell needs the floor: -0.3 must give cell -1 with fx
    // 0.7, so that column 0 gets 0.7 of the weight.
    if (x < 0.0f) --i;
    if (y < 0.0f) --j;
    // Cell -1 is let through because its right or lower neighbour still lies on the mask.
    if (i < -1 || i >= w || j < -1 || j >= w) return;
    const float fx = x - static_cast<float>(i), fy = y - static_cast<float>(j);
    AddWeight(mask, w, i, j, static_cast<int>((1.0f - fx) * (1.0f - fy) * 255.0f));
    AddWeight(mask, w, i + 1, j, static_cast<int>(fx * (1.0f - fy) * 255.0f));
    AddWeight(mask, w, i + 1, j + 1, static_cast<int>(fx * fy * 255.0f));
    AddWeight(mask, w, i, j + 1, static_cast<int>((1.0f - fx) * fy * 255.0f));
}

// Takes coordinates in which pixel centres lie at halves: (2.5, 2.5) puts the whole weight on
// pixel (2, 2).
void SplatPoint(BYTE* mask, int w, float x, float y)
{
    SplatBilinear(mask, w, x - 0.5f, y - 0.5f);
}

void MultiplyMask(CMaskImage& target, const CMaskImage& other)
{
    // Masks of different size leave the target unchanged.
    if (!target.bits || !other.bits || target.width != other.width || target.height != other.height) return;
    const std::size_t n = target.ByteCount();
    for (std::size_t k = 0; k < n; ++k) {
        const int o = other.bits[k];
        // The shift divides by 256, not 255, so a full factor would turn 255 into 254; skipping it
        // keeps the value exact. Elsewhere 200 times 128 gives 100.
        if (o == 255) continue;
        target.bits[k] = static_cast<BYTE>((target.bits[k] * o) >> 8);
    }
}

// Scales each byte by its own random factor between 0 and density. With density 0.5 and a draw of
// 0.5 the factor is 63, and a byte of 255 becomes 62. Empty bytes use up a draw too, so the random
// sequence depends on the mask's size and not on its content.
void BristleNoise(CMaskImage& mask, float density, CRandomGenerator& rng)
{
    const std::size_t n = mask.bits ? mask.ByteCount() : 0;
    for (std::size_t k = 0; k < n; ++k) {
        const BYTE v = static_cast<BYTE>(static_cast<int>(density * Rand01(rng) * 255.0f));
        if (v == 0)
            mask.bits[k] = 0;
        else if (v != 255)
            mask.bits[k] = static_cast<BYTE>((mask.bits[k] * v) >> 8);
    }
}

void BristleGrid(CMaskImage& grid, int w, float density)
{
    if (w <= 0) {
        grid.Create(0, 0, 0);
        return;
    }
    if (density > 0.99f) {
        grid.Create(w, w, 255);
        return;
    }
    grid.Create(w, w, 0);
    // Written as a negation so that NaN also ends here, before the division.
    if (!(density > 0.0f)) return;
    const float r = static_cast<float>(w / 2);
    // With density 0.25 and w 40 the step is 4 and n is 10, so the tips reach 36 pixels out, past
    // the rim at 20.
    const float step = 1.0f / density;
    // Tips beyond the mask are dropped by the splat; the count only has to reach its rim.
    const int n = std::min(static_cast<int>(density * static_cast<float>(w) * 0.5f + 5.0f), w + 5);
    for (int a = 0; a < n; ++a)
        for (int b = 0; b < n; ++b) {
            const float da = static_cast<float>(a) * step, db = static_cast<float>(b) * step;
            SplatBilinear(grid.bits, w, r + da - 0.5f, r + db - 0.5f);
            // Tips off the axes are mirrored into all four quadrants. On an axis two of the
            // mirrors coincide, so one extra splat is enough, and the centre gets none; splatting
            // the same spot twice would double its weight.
            if (a > 0 && b > 0) {
                SplatBilinear(grid.bits, w, r - da - 0.5f, r + db - 0.5f);
                SplatBilinear(grid.bits, w, r - da - 0.5f, r - db - 0.5f);
                SplatBilinear(grid.bits, w, r + da - 0.5f, r - db - 0.5f);
            } else if ((a == 0) != (b == 0)) {
                SplatBilinear(grid.bits, w, r - da - 0.5f, r - db - 0.5f);
            }
        }
}

// Throws d * d points along one full turn, each at a random distance from the centre. It returns
// the number thrown, including those that fall off the mask.
int ChineseSplatter(CMaskImage& out, int w, float spread, float density, CRandomGenerator& rng)
{
    out.Create(std::max(w, 0), std::max(w, 0), 0);
    if (w <= 0) return 0;
    const float radius = static_cast<float>(w / 2);
    // At least 3, so n is at least 9 and the division by n - 1 below is defined.
    const int d = std::max(3, static_cast<int>(radius * density));
    const int n = d * d;
    const float f = static_cast<float>(d) * 0.25f;
    // With a spread of 1 the geometric sum 1 + r + r^2 ... degenerates to its limit f, and each
    // radius to the plain random share.
    const bool flat = std::fabs(1.0f - spread) < 1e-6f;
    const float sum = flat ? f : (1.0f - std::pow(spread, f)) / (1.0f - spread);
    // The half diagonal, so that points can reach the corners of the square.
    const float rmax = radius * 1.41421356f;
    for (int k = 0; k < n; ++k) {
        const float u = Rand01(rng);
        // Dividing by sum brings the distance to 0..1. A spread below 1 pushes points outwards:
        // with spread 0.25 and f 2, a draw of 0.5 gives 0.75 / 0.9375 = 0.8. A spread above 1
        // gathers them near the centre.
        const float m = flat ? u : (1.0f - std::pow(spread, u * f)) / (1.0f - spread) / sum;
        const float a = static_cast<float>(k) / static_cast<float>(n - 1) * 6.283185f;
        SplatBilinear(out.bits, w, radius + m * rmax * std::cos(a), radius + m * rmax * std::sin(a));
    }
    return n;
}

// Clears the dab and copies random base pixels back, each with a random share of its alpha. Pixels
// can be picked twice: 200 picks out of 400 fill fewer than 200 places as a rule. The later pick
// replaces the earlier one and reads from base, so repeats do not fade the colour.
void ChalkScatter(CArgbImage& dab, const CArgbImage& base, float density, CRandomGenerator& rng)
{
    // The smaller count keeps the index inside both images.
    const std::size_t c = std::min(dab.PixelCount(), base.PixelCount());
    if (!dab.pixels || !base.pixels) return;
    std::fill(dab.pixels, dab.pixels + dab.PixelCount(), 0u);
    if (c == 0) return;
    const int picks = static_cast<int>(static_cast<float>(c) * density);
    for (int k = 0; k < picks; ++k) {
        const std::size_t i = static_cast<std::size_t>(rng.Next()) % c;
        const DWORD p = base.pixels[i];
        const DWORD a = static_cast<DWORD>(Rand01(rng) * static_cast<float>(p >> 24));
        dab.pixels[i] = (p & 0x00FFFFFFu) | (a << 24);
    }
}

// Gives each pixel a target nearer the centre by scaling its offset with its distance over rmax.
// In a 20 by 20 map the pixel 5 to the right of the centre has l = 0.35 and lands at x = 11, while
// the corner (0, 0) stays in place.
void BuildCrayonMap(CCrayonMap& map, int w, int h)
{
    map.clear();
    if (w <= 0 || h <= 0) return;
    map.resize(static_cast<std::size_t>(w) * h);
    const int cx = w / 2, cy = h / 2;
    const float rmax = static_cast<float>(cx) * 1.41421356f;
    for (int i = 0; i < h; ++i)
        for (int j = 0; j < w; ++j) {
            const float dx = static_cast<float>(j - cx), dy = static_cast<float>(i - cy);
            float l = rmax > 0.0f ? std::sqrt(dx * dx + dy * dy) / rmax : 1.0f;
            if (l < 0.0001f) l = 1.0f;
            CrayonPoint& p = map[static_cast<std::size_t>(i) * w + j];
            // rmax comes from the width alone, so in a tall map l can exceed 1 and the clamp keeps
            // the target inside.
            p.x = static_cast<std::int16_t>(std::clamp(static_cast<int>(static_cast<float>(cx) + dx * l), 0, w - 1));
            p.y = static_cast<std::int16_t>(std::clamp(static_cast<int>(static_cast<float>(cy) + dy * l), 0, h - 1));
        }
}

// Copies random base pixels at full alpha and a random set of their direct neighbours at half
// alpha.
void CharcoalScatter(CArgbImage& dab, const CArgbImage& base, float density, CRandomGenerator& rng,
                     const CCrayonMap* map)
{
    if (!dab.pixels || !base.pixels) return;
    std::fill(dab.pixels, dab.pixels + dab.PixelCount(), 0u);
    const int w = base.Width(), h = base.Height();
    if (dab.Width() != w || dab.Height() != h || w <= 0 || h <= 0) return;
    const std::size_t c = static_cast<std::size_t>(w) * h;
    // A map built for another size would give wrong positions, so the picks then go unmapped.
    if (map && map->size() != c) map = nullptr;
    // Neighbour patterns over (left 1, right 2, above 4, below 8).
    static constexpr int kPatterns[15] = {1, 2, 4, 8, 1 | 2, 1 | 4, 1 | 8, 2 | 4, 2 | 8, 4 | 8,
                                          2 | 4 | 8, 1 | 4 | 8, 1 | 2 | 8, 1 | 2 | 4, 1 | 2 | 4 | 8};
    const int picks = static_cast<int>(density * 0.3f * static_cast<float>(c));
    auto half = [&](std::size_t k) {
        // Shifting by 25 drops the lowest alpha bit, which halves it: 200 becomes 100. The colour
        // bits stay.
        const DWORD p = base.pixels[k];
        dab.pixels[k] = (p & 0x00FFFFFFu) | ((p >> 25) << 24);
    };
    for (int n = 0; n < picks; ++n) {
        std::size_t i = static_cast<std::size_t>(rng.Next()) % c;
        if (map) {
            const CrayonPoint& p = (*map)[i];
            // The pick is even over the image, but the map moves it inwards, so grains crowd
            // around the centre.
            i = static_cast<std::size_t>(p.x) + static_cast<std::size_t>(w) * p.y;
        }
        dab.pixels[i] = base.pixels[i];
        const int pattern = kPatterns[rng.Next() % 15];
        const int x = static_cast<int>(i % w), y = static_cast<int>(i / w);
        // Border pixels get no neighbours, which keeps i - 1, i + 1, i - w and i + w inside the
        // image and in the right row or column.
        if (x < 1 || x > w - 2 || y < 1 || y > h - 2) continue;
        if (pattern & 1) half(i - 1);
        if (pattern & 2) half(i + 1);
        if (pattern & 4) half(i - w);
        if (pattern & 8) half(i + w);
        dab.pixels[i] = base.pixels[i];
    }
}

// Drops all particles and sizes m_dots at two bytes per pixel: the particle's colour, then the
// dot's strength.
void COilParticles::Init(int width, int height)
{
    m_particles.clear();
    m_count = 0;
    m_width = std::max(width, 0);
    m_height = std::max(height, 0);
    m_dots.assign(static_cast<std::size_t>(m_width) * m_height * 2, 0);
}

void COilParticles::Spawn()
{
    // Tops the population up to one particle per 32 pixels at density 1, plus one: 64 by 64 gives
    // 129. With enough alive, k is zero or less and nothing is added.
    const int k = static_cast<int>(static_cast<float>(m_width) * static_cast<float>(m_height) * density * 0.03125f + 1.0f) -
                  m_count;
    for (int n = 0; n < k; ++n) {
        Particle p;
        p.life = m_lifeBase + Rand01(m_rng) * m_lifeBase;
        p.x = Rand01(m_rng) * static_cast<float>(m_width);
        p.y = Rand01(m_rng) * static_cast<float>(m_height);
        p.colour = static_cast<BYTE>(m_rng.Next() % 256);
        // 0..7, drawn as a dot of side 1..8.
        p.size = m_rng.Next() % 8;
        AddParticle(p);
    }
}

void COilParticles::Update()
{
    Spawn();
    const float right = static_cast<float>(m_width - 2), bottom = static_cast<float>(m_height - 2);
    for (auto it = m_particles.begin(); it != m_particles.end();) {
        // Particles that are used up or outside the inner area are removed, and the next Spawn
        // makes up for them. This also catches new ones that were born at the edge.
        if (it->life > 0.0f && it->x >= 1.0f && it->x < right && it->y >= 1.0f && it->y < bottom) {
            it->life -= 1.0f;
            ++it;
        } else {
            it = m_particles.erase(it);
            --m_count;
        }
    }
}

void COilParticles::Process(CArgbImage& dab, const CArgbImage& base, const PickupCell* samples)
{
    const int w = base.Width(), h = base.Height();
    if (!dab.pixels || !base.pixels || dab.Width() != w || dab.Height() != h || w <= 0 || h <= 0) return;
    // The particles' positions belong to the old size, so a new dab size starts over.
    if (w != m_width || h != m_height) Init(w, h);
    Update();
    std::fill(m_dots.begin(), m_dots.end(), 0);

    // Round dot patterns of side 1..8, made afresh every dab.
    BYTE patterns[8][64];
    patterns[0][0] = static_cast<BYTE>(255 - m_rng.Next() % 60);
    for (int s = 2; s <= 8; ++s) {
        const float c = static_cast<float>(s) * 0.5f - 0.5f;
        // The extra 0.01 keeps rim pixels from being lost to rounding. At side 4, r2 is 4.01: the
        // corners at 4.5 are cut and the edge pixels at 2.5 stay.
        const float r2 = static_cast<float>(s * s) * 0.25f + 0.01f;
        for (int y = 0; y < s; ++y)
            for (int x = 0; x < s; ++x) {
                const float dx = static_cast<float>(x) - c, dy = static_cast<float>(y) - c;
                patterns[s - 1][y * s + x] = dx * dx + dy * dy > r2 ? 0 : static_cast<BYTE>(255 - m_rng.Next() % 60);
            }
    }
    const int mx = std::max(4, w / 4), my = std::max(4, h / 4);
    // One shift for the whole dab, so particles that stay alive do not print in the same place
    // each time. With w 64 it is -8..7.
    const int ox = m_rng.Next() % mx - mx / 2;
    const int oy = m_rng.Next() % my - my / 2;

    for (const Particle& p : m_particles) {
        const int side = p.size + 1;
        const int left = static_cast<int>(p.x) + ox, top = static_cast<int>(p.y) + oy;
        for (int y = 0; y < side; ++y) {
            const int row = top + y;
            if (row < 0 || row >= h) continue;
            for (int x = 0; x < side; ++x) {
                const int col = left + x;
                if (col < 0 || col >= w) continue;
                const std::size_t k = static_cast<std::size_t>(row) * w + col;
                if (base.pixels[k] == 0) continue;
                // Later particles overwrite earlier ones, both bytes together.
                m_dots[2 * k] = p.colour;
                m_dots[2 * k + 1] = patterns[side - 1][y * side + x];
            }
        }
    }

    const std::size_t n = static_cast<std::size_t>(w) * h;
    for (std::size_t j = 0; j < n; ++j) {
        const BYTE flag = m_dots[2 * j], value = m_dots[2 * j + 1];
        const DWORD b = base.pixels[j];
        // The colour byte acts here as a flag: 0 means no dot, and the pixel stays clear.
        if (flag == 0 || value == 0 || (b >> 24) == 0) {
            dab.pixels[j] = 0;
            continue;
        }
        const DWORD sample = samples ? samples[j].color : 0u;
        // 65025 is 255 * 255, so t lies in 0..1: a sample alpha of 128 under a strength of 255
        // gives 0.5. Without samples t is 0.
        const float t = static_cast<float>((sample >> 24) * value) / 65025.0f;
        DWORD out = b;
        LerpColor(b, sample, out, t);
        dab.pixels[j] = out;
    }
}
