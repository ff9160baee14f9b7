/*
 * Adds a cell pattern to an image, built from each pixel's distance to the nearest feature point.
 * Apply turns pixel positions into texture coordinates, and Evaluate searches the 3 x 3 cells
 * around each one, for a single scale or for several octaves summed. GetCellPoints derives a
 * cell's points from its indices, the shape and the jitter alone, so neighbouring pixels agree on
 * them and CellCache may keep them. The cache does not notice a parameter change, so it must not
 * outlive one; Apply makes a new one per call.
 */
#include "imagefx/CellularTexture.h"

#include "geometry/ArgbImage.h"
#include "imagefx/TextureNoise.h"
#include "imagefx/TexturePages.h"
#include "imagefx/TexturePixels.h"
#include "platform/Archive.h"
#include "platform/RandomGenerator.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

// Beyond this a cell index no longer fits an int; such samples (from a tiny scale) give 0.
constexpr float kCellRange = 1.0e9f;
constexpr float kTwoPi = 2.0f * kTexturePi;
constexpr float kFourPi = 4.0f * kTexturePi;

}  // namespace

// The points of the cells met lately. Neighbouring pixels share most of their nine cells, and a
// cell's points are a pure function of the cell, so keeping them changes no result. The slot
// is the cell's low bits: the 3 x 3 cells around any sample never share one, and a row of up to
// 256 cells stays whole from one pixel row to the next.
class CCellularTexture::CellCache {
public:
    explicit CellCache(const CCellularTexture& texture) : m_texture(texture), m_entries(kSlots) {}

    // The reference holds only until another cell mapping to the same slot is fetched, so use the
    // points before the next call.
    const CellPoints& Get(int c, int d)
    {
        // Eight bits of c and two of d give the 1024 slots. The unsigned casts make negative
        // indices wrap, so cell -1 lands in column 255.
        Entry& e = m_entries[static_cast<std::size_t>((static_cast<unsigned>(c) & 255u) |
                                                      ((static_cast<unsigned>(d) & 3u) << 8))];
        if (!e.valid || e.c != c || e.d != d) {
            m_texture.GetCellPoints(c, d, e.points);
            e.c = c;
            e.d = d;
            e.valid = true;
        }
        return e.points;
    }

private:
    static constexpr int kSlots = 1024;
    struct Entry {
        int c = 0, d = 0;
        // Needed because a fresh entry's indices equal those of the real cell (0, 0).
        bool valid = false;
        CellPoints points;
    };
    const CCellularTexture& m_texture;
    std::vector<Entry> m_entries;
};

// Cumulative Poisson distribution with mean 2.5, laid out so that a uniform index yields a random
// point count. P(0) is about 0.0821, so entries 0 to 671 hold 0; P(0) + P(1) is about 0.2873, so
// entries 672 to 2352 hold 1. The tail not reached by the loop keeps the 9 from the fill.
CCellularTexture::CountTable BuildCellCountTable()
{
    CCellularTexture::CountTable table;
    table.fill(9);
    double p = std::exp(-2.5);  // p(0)
    double before = 0.0;        // P(k - 1)
    for (int k = 0; k <= 9; ++k) {
        // Poisson recurrence: p(k) = p(k - 1) * 2.5 / k.
        if (k > 0) p *= 2.5 / k;
        const double upTo = before + p;
        const int first = static_cast<int>(8192.0 * before);
        const int end = std::min(static_cast<int>(8192.0 * upTo), CCellularTexture::kCountTableSize - 1);
        for (int i = first; i < end; ++i) table[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(k);
        before = upTo;
    }
    return table;
}

// Built on first use; call_once lets concurrent const callers share one build.
const CCellularTexture::CountTable& CCellularTexture::Counts() const
{
    std::call_once(m_countsOnce, [this] { m_counts = std::make_unique<CountTable>(BuildCellCountTable()); });
    return *m_counts;
}

// The order of the draws is part of the pattern: for random cells the count comes first, then m
// and n of each point. Moving or adding a draw changes every later point of the cell.
void CCellularTexture::GetCellPoints(int c, int d, CellPoints& points) const
{
    CRandomGenerator generator(static_cast<std::uint32_t>(c) * 571u + static_cast<std::uint32_t>(d) * 23u);
    auto draw = [&generator] { return static_cast<float>(generator.Next()) / 32767.0f; };
    const float jitter = random * 0.01f;
    const float fc = static_cast<float>(c), fd = static_cast<float>(d);
    // A point near (x0, y0), moved by noise of the cell when the jitter is on.
    auto place = [&](int k, float x0, float y0, float weight) {
        float m = x0, n = y0;
        if (jitter != 0.0f) {
            m = x0 + jitter * GradientNoise2((fc + x0) * 271.0f, (fd + y0) * 271.0f);
            // Uses the already moved m, so it must follow the line above.
            n = y0 + jitter * GradientNoise2((fc + m) * 271.0f + 89.0f, (fd + y0) * 271.0f + 137.0f);
        }
        points.m[k] = m;
        points.n[k] = n;
        points.w[k] = weight;
    };

    const CellShape kind = static_cast<CellShape>(shape);
    switch (kind) {
    case CellShape::Square:
    case CellShape::Hexagonal: points.count = 1; break;
    case CellShape::Octagonal:
    case CellShape::Triangular: points.count = 2; break;
    // The mask works as a modulo only while the table size is a power of two. A count of 0 is
    // possible here.
    default: points.count = Counts()[static_cast<std::size_t>(generator.Next() & (kCountTableSize - 1))]; break;
    }

    const bool oddColumn = (c & 1) != 0, oddRow = (d & 1) != 0;
    for (int k = 0; k < points.count; ++k) {
        switch (kind) {
        case CellShape::Random: {
            const float r1 = draw(), r2 = draw();
            points.m[k] = r1;
            points.n[k] = r2;
            points.w[k] = 1.0f;
            break;
        }
        case CellShape::Square:
            if (jitter == 0.0f) {
                points.m[k] = points.n[k] = 0.5f;
            } else {
                const float r1 = draw(), r2 = draw();
                // Keeps the point centred on 0.5: with jitter 0.5, a draw of 1 gives 0.75 and a
                // draw of 0 gives 0.25.
                points.m[k] = jitter * (r1 - 0.5f) + 0.5f;
                points.n[k] = jitter * (r2 - 0.5f) + 0.5f;
            }
            points.w[k] = 1.0f;
            break;
        // Odd columns sit half a cell lower, which staggers the grid.
        case CellShape::Hexagonal: place(k, 0.75f, oddColumn ? 0.5f : 0.0f, 1.0f); break;
        case CellShape::Octagonal: {
            const float t = k == 0 ? 0.207f : 0.707f;
            // The second point's distances count 1.6 times, so it claims a smaller region than the
            // first.
            place(k, t, t, k == 0 ? 1.0f : 1.6f);
            break;
        }
        case CellShape::Triangular:
            // Odd rows mirror the two points horizontally.
            if (k == 0) place(k, oddRow ? 0.75f : 0.25f, 0.35f, 1.0f);
            else place(k, oddRow ? 0.25f : 0.75f, 0.65f, 1.0f);
            break;
        default:
            points.m[k] = points.n[k] = 0.0f;
            points.w[k] = 1.0f;
            break;
        }
    }
}

float CCellularTexture::Evaluate(float x, float y, CellCache* cache) const
{
    // Written as a negated test so that NaN is rejected too, before the conversion to int.
    if (!(std::fabs(x) < kCellRange && std::fabs(y) < kCellRange)) return 0.0f;
    // Truncation equals the floor only for coordinates of 0 and up: 1000.25 gives cell 1000 and
    // fraction 0.25.
    const float wholeX = std::trunc(x), wholeY = std::trunc(y);
    const int cx = static_cast<int>(wholeX), cy = static_cast<int>(wholeY);
    const float fx = x - wholeX, fy = y - wholeY;

    float best = std::numeric_limits<float>::infinity();
    float nearX = 0.0f, nearY = 0.0f, nearWx = 0.0f, nearWy = 0.0f;
    bool found = false;
    CellPoints own;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            const CellPoints* points = &own;
            if (cache) points = &cache->Get(cx + dx, cy + dy);
            else GetCellPoints(cx + dx, cy + dy, own);
            // The sample as seen from the neighbour's origin: with fx 0.25 and dx 1, sx is -0.75,
            // so a point at 0.5 in that cell is 1.25 away.
            const float sx = fx - static_cast<float>(dx), sy = fy - static_cast<float>(dy);
            for (int k = 0; k < points->count; ++k) {
                const float wx = points->w[k] * std::fabs(sx - points->m[k]);
                const float wy = points->w[k] * std::fabs(sy - points->n[k]);
                const float distance = std::sqrt(wy * wy + wx * wx);
                // On a tie the point met first stays.
                if (distance < best) {
                    best = distance;
                    nearX = sx - points->m[k];
                    nearY = sy - points->n[k];
                    nearWx = wx;
                    nearWy = wy;
                    found = true;
                }
            }
        }
    // Happens when all nine random cells are empty.
    if (!found) return 0.0f;
    float angle = std::atan2(nearY, nearX);
    if (angle < 0.0f) angle += kTwoPi;
    // On a feature point the edge term is unbounded: the pixel saturates.
    const float edges = nearWx + nearWy;
    const float edge = edges > 0.0f ? edgeWeight * 0.01f / edges : std::numeric_limits<float>::infinity();
    // The angle lies in 0 to 2 pi, so dividing by 4 pi limits its share to half of angleWeight /
    // 100.
    return best + angleWeight * 0.01f * (angle / kFourPi) + edge;
}

// Sums octaves at doubling frequency and halving weight: limit 5 runs f = 1, 2 and 4 with weights
// 1, 1/2 and 1/4. A limit below 1 runs none and gives 0.
float CCellularTexture::EvaluateOctaves(float x, float y, float limit, CellCache* cache) const
{
    float sum = 0.0f;
    for (float f = 1.0f; f <= limit; f *= 2.0f) sum += Evaluate(f * x, f * y, cache) / f;
    return sum;
}

void CCellularTexture::Apply(CArgbImage& image)
{
    const int w = image.Width(), h = image.Height();
    if (!image.pixels || w <= 0 || h <= 0) return;
    const float s = scale, k = stretch * 0.1f, limit = turbulence * 0.1f, gain = strength * 0.02f;
    const CTextureAxes axes(direction, s, k * s);
    if (!axes.Usable() || gain == 0.0f) return;
    // Builds the table before the pixel loop; the later calls from GetCellPoints find it ready.
    Counts();
    CellCache cache(*this);
    DWORD* px = image.pixels;
    for (int i = 0; i < h; ++i)
        for (int j = 0; j < w; ++j, ++px) {
            // The shift by 1000 moves moderately negative coordinates above zero, where the
            // truncation in Evaluate acts as a floor.
            const float x = axes.U(static_cast<float>(j), static_cast<float>(i)) + 1000.0f;
            const float y = axes.V(static_cast<float>(j), static_cast<float>(i)) + 1000.0f;
            // At limit 1 the octave sum would hold just its first term, so one Evaluate gives the
            // same value.
            const float value = limit != 1.0f ? EvaluateOctaves(x, y, limit, &cache) : Evaluate(x, y, &cache);
            *px = AddToColour(*px, 2.0f * value * gain * 40.0f);
        }
}

// The order of the fields is the stored format, with the shape after the six numbers.
void CCellularTexture::Serialize(CArchive& ar)
{
    SerializeTextureParams(ar, {{&scale, 0, 100, 4.0f},
                                {&stretch, 0, 100, 50.0f},
                                {&direction, 0, 360, 0.0f},
                                {&turbulence, 0, 100, 10.0f},
                                {&random, 0, 100, 50.0f},
                                {&strength, 0, 100, 50.0f}});
    if (ar.IsStoring()) {
        ar << shape;
    } else {
        std::int32_t stored = 0;
        ar >> stored;
        // An out-of-range stored shape is pulled to the nearest end, so 9 loads as Triangular.
        shape = std::clamp<std::int32_t>(stored, 0, static_cast<std::int32_t>(CellShape::Triangular));
    }
}

// Copies field by field, as the once flag cannot be copied; the count table does not depend on the
// parameters. Another effect type leaves this one unchanged.
void CCellularTexture::CopyFrom(const CTextureEffect& other)
{
    const auto* o = dynamic_cast<const CCellularTexture*>(&other);
    if (!o || o == this) return;
    scale = o->scale;
    stretch = o->stretch;
    direction = o->direction;
    turbulence = o->turbulence;
    random = o->random;
    strength = o->strength;
    shape = o->shape;
}

// Compares the same seven fields that CopyFrom copies; a new parameter belongs in both and in
// Serialize.
bool CCellularTexture::IsEqual(const CTextureEffect& other) const
{
    const auto* o = dynamic_cast<const CCellularTexture*>(&other);
    return o && scale == o->scale && stretch == o->stretch && direction == o->direction &&
           turbulence == o->turbulence && random == o->random && strength == o->strength && shape == o->shape;
}

std::unique_ptr<CTextureSetupPage> CCellularTexture::CreateSetupPage(CWnd* parent)
{
    return CreateTexturePage(TexturePage::Cellular, *this, parent);
}
