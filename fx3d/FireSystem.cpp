/*
 * Simulates flames as a list of particles and draws them as textured squares. Prepare lets the
 * derived system find its birth places in the picture, either evenly spaced samples along fitted
 * outlines or clusters of edge pixels, and loads the sprites. Each Update then emits new flames at
 * those places and ages the whole list, and Draw groups the list by sprite. All chance comes from
 * one generator, so the order of the random draws is part of the result: a given seed repeats a
 * picture only while that order stays the same.
 */
#include "fx3d/FireSystem.h"

#include "geometry/AffineMatrix.h"
#include "geometry/CurveFit.h"
#include "geometry/CurveSampling.h"
#include "geometry/GLRenderer.h"
#include "geometry/ObjectTransform.h"
#include "geometry/PathNode.h"
#include "geometry/RenderFlags.h"
#include "geometry/SpanFiller.h"
#include "geometry/StatusReport.h"
#include "geometry/ViewTransform.h"
#include "platform/Bitmap.h"
#include "platform/TimerClock.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

// A zero vector stays zero, so opposite normals that cancel out do not cause a division by zero.
CFPoint Normalized(const CFPoint& v)
{
    const float length = std::sqrt(v.x * v.x + v.y * v.y);
    return length > 0.0f ? CFPoint(v.x / length, v.y / length) : CFPoint(0.0f, 0.0f);
}

// Byte 0 is blue, 1 green, 2 red and 3 alpha, as ShadeSprite packs them.
int Byte(DWORD pixel, int k)
{
    return static_cast<int>((pixel >> (8 * k)) & 0xFF);
}

// Twice the signed area of a closed polyline: its sign tells which way it runs.
double SignedArea(const std::vector<CFPoint>& line)
{
    // The square (0,0), (1,0), (1,1), (0,1) sums to +2, and to -2 when run backwards. A repeated
    // closing point adds nothing.
    double sum = 0.0;
    for (size_t i = 0; i < line.size(); ++i) {
        const CFPoint& a = line[i];
        const CFPoint& b = line[(i + 1) % line.size()];
        sum += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
    }
    return sum;
}

// The polyline through the fitted curve of one outline: each node's anchor followed by the inner
// points of its segment, and the first anchor again at the end.
std::vector<CFPoint> FittedPolyline(const CPointArray& outline)
{
    CFPointArray points;
    for (int i = 0; i < outline.GetSize(); ++i)
        points.Add(CFPoint(static_cast<float>(outline[i].x), static_cast<float>(outline[i].y)));
    CBezierNodeArray nodes;
    FitBezierToPoints(points, nodes, 1.0f);
    std::vector<CFPoint> line;
    const int n = nodes.GetSize();
    // The empty line is harmless to SampleAlong, which ignores anything under two points.
    if (n == 0) return line;
    CFPointArray inner;
    for (int i = 0; i < n; ++i) {
        const CPathNode& a = nodes[i];
        const CPathNode& b = nodes[(i + 1) % n];
        line.push_back(a.point);
        const CFPoint segment[4] = {a.point, a.control2, b.control1, b.point};
        // The flattening appends, so the points of the segment before must go first.
        inner.RemoveAll();
        AppendFlattenedSegment(segment, inner);
        for (int k = 0; k < inner.GetSize(); ++k) line.push_back(inner[k]);
    }
    // SampleAlong walks from each point to the next without wrapping round; without this repeated
    // anchor the last segment would get no samples.
    line.push_back(nodes[0].point);
    return line;
}

// Samples 1.0 apart along a closed polyline, with normals blended between its vertices'.
void SampleAlong(const std::vector<CFPoint>& line, std::vector<CContourSample>& out)
{
    const size_t n = line.size();
    if (n < 2) return;
    // The outlines run one way round their regions and the other way round holes; the normal is
    // turned so that it leaves the region whichever way that is.
    const float turn = SignedArea(line) > 0.0 ? 1.0f : -1.0f;
    std::vector<CFPoint> edgeNormals(n);
    for (size_t i = 0; i < n; ++i) {
        const CFPoint& p0 = line[i];
        const CFPoint& p1 = line[(i + 1) % n];
        const float dx = p1.x - p0.x, dy = p1.y - p0.y;
        const float length = std::sqrt(dx * dx + dy * dy);
        // In a loop with positive area, an edge running right along the top of a square (dx 1, dy
        // 0) gets (0, -1), away from the square's inside.
        edgeNormals[i] = length > 0.0f ? CFPoint(turn * dy / length, -turn * dx / length) : CFPoint(0.0f, 0.0f);
    }
    std::vector<CFPoint> normals(n);
    for (size_t i = 0; i < n; ++i) {
        const CFPoint& before = edgeNormals[(i + n - 1) % n];
        // The normal at a vertex is the direction halfway between its two edges. The repeated
        // closing point makes a zero edge, which adds nothing to the sum.
        normals[i] = Normalized(CFPoint(before.x + edgeNormals[i].x, before.y + edgeNormals[i].y));
    }
    // Distance walked since the last sample. It is kept across segments so that the spacing does
    // not start afresh at each vertex, and it is at most 1 when a segment ends.
    float carried = 0.0f;
    for (size_t i = 0; i + 1 < n; ++i) {
        const CFPoint &p0 = line[i], &p1 = line[i + 1];
        const CFPoint &n0 = normals[i], &n1 = normals[i + 1];
        const CFPoint d(p1.x - p0.x, p1.y - p0.y);
        const float length = std::sqrt(d.x * d.x + d.y * d.y);
        if (length <= 0.0f) continue;
        // Where the next sample falls within this segment. With nothing carried, a segment 2.5
        // long gets samples at 1 and 2 and carries 0.5, so the next segment has its first sample
        // at 0.5.
        float s = 1.0f - carried;
        carried += length;
        while (carried > 1.0f) {
            const float f = s / length;
            out.push_back({CFPoint(p0.x + d.x * f, p0.y + d.y * f),
                           Normalized(CFPoint(n0.x + (n1.x - n0.x) * f, n0.y + (n1.y - n0.y) * f))});
            carried -= 1.0f;
            s += 1.0f;
        }
    }
}

struct Bounds {
    int axis = 0; // 0 split across x, 1 across y
    POINT centre{0, 0};
    int extent = 0;
};

// The longer side decides how a cluster is cut, and a tie goes to y. No points give extent 0,
// which sorts such a cluster to the back.
Bounds BoundsOf(const std::vector<POINT>& points)
{
    Bounds b;
    if (points.empty()) return b;
    LONG minX = points[0].x, maxX = minX, minY = points[0].y, maxY = minY;
    for (const POINT& p : points) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    const int width = static_cast<int>(maxX - minX), height = static_cast<int>(maxY - minY);
    b.extent = std::max(width, height);
    b.axis = height >= width ? 1 : 0;
    b.centre = {(minX + maxX) / 2, (minY + maxY) / 2};
    return b;
}

} // namespace

// ---------------------------------------------------------------------------------------------

CFireSystem::CFireSystem(int number_, float velocity_, float life_, float size_, int vapour_)
    : number(number_), velocity(velocity_), life(life_), size(size_), vapour(vapour_), m_random(ClockSeed())
{
}

// Init comes first in the derived system. The sprites load here only if the GL context generation
// has changed since they were last loaded, so vapour must already be set.
void CFireSystem::Prepare(const DWORD* pixels, SIZE size, const CFPoint& origin)
{
    m_origin = origin;
    m_pictureSize = size;
    Init(pixels, size);
    RefreshTextures();
}

// Birth places and textures stay; only the living flames and the random sequence begin again.
void CFireSystem::Restart(std::uint32_t seed)
{
    m_particles.clear();
    m_random.Seed(seed);
}

void CFireSystem::Update(const CObjectTransform& transform)
{
    // New flames are emitted before the step, so they are aged once and given their size before
    // they are first drawn.
    Emit(transform);
    StepFlames();
}

int CFireSystem::NewFlameCount()
{
    // Drawn before the checks, so the random sequence moves on by one even when no flame can be
    // born.
    const float r = Random();
    // Written as a negation so that a NaN life is refused too.
    if (!(life > 0.0f)) return 0;
    const int room = number - GetLiveCount();
    if (room <= 0) return 0;
    // With 1024 flames, a life of 20 and a draw of 0.5 this is 25.6 + 1, truncated to 26: about
    // enough to replace those that die.
    const double wanted = std::trunc(static_cast<double>(r) * number / life + 1.0);
    // Compared as a double before the cast, because a tiny life gives a number too large for an
    // int.
    return wanted >= room ? room : static_cast<int>(wanted);
}

// The velocity enters twice, so the spread grows with its square. At 2.1 the base is 1.89 and a
// draw of 0.5 takes only about 0.004 off it.
float CFireSystem::FlameSpeed()
{
    const float base = 0.9f * velocity;
    return base - Random() * base * 0.2f * velocity * 0.01f;
}

// The caller fills in position and velocity. The reference points into the vector and holds only
// until the next flame is added.
CFireParticle& CFireSystem::AddFlame()
{
    CFireParticle flame;
    flame.alpha = 1.0f;
    flame.angle = 0.0f;
    // The two must start out equal: StepFlames knows a newborn flame by that.
    flame.life = flame.life0 = life;
    flame.age = 0.0f;
    flame.sprite = std::min(5, static_cast<int>(6.0f * Random()));
    m_particles.push_back(flame);
    return m_particles.back();
}

// Moves a picture pixel by the picture's origin and then through the object's matrix. This happens
// once, at birth, so living flames do not follow an object that moves later.
CFPoint CFireSystem::Place(const CFPoint& picturePoint, const CObjectTransform& transform) const
{
    CAffineMatrix local;
    transform.GetLocalMatrix(local);
    return local.MapPointValue(CFPoint(picturePoint.x + m_origin.x, picturePoint.y + m_origin.y));
}

void CFireSystem::StepFlames()
{
    // From the head (the newest flame) to the tail, so that the sprite draws come in list order.
    for (auto it = m_particles.rbegin(); it != m_particles.rend(); ++it) {
        CFireParticle& f = *it;
        // A flame whose life runs out in one step is still drawn after it, at age 1, and goes in
        // the next. With a life of 20 it is therefore seen for 20 steps.
        if (f.life <= 0.0f) {
            f.life = -10000.0f; // marked; removed below
            continue;
        }
        // A newborn flame spends its first step at its birth place.
        if (f.life != f.life0) {
            f.position.x += f.velocity.x;
            f.position.y += f.velocity.y;
        }
        f.life -= 1.0f;
        // The cap matters for a fractional life: 2.5 has used 3 steps when it ends, which would
        // give 1.2.
        f.age = std::min(1.0f, (f.life0 - f.life) / f.life0);
        // This is 1 at mid-life and 1.25 at the very end, so a flame swells and then shrinks: size
        // 28 falls to 22.4 and alpha 0.15 to 0.12. Both start from the system's current values, so
        // key-frame changes reach living flames, while speed and wind are fixed at birth.
        const float k = (f.age - 0.5f) * (f.age - 0.5f) + 1.0f;
        f.alpha = alpha / k;
        f.size = size / k;
        // Sprites 0 to 5 serve the first third of a life, 6 to 11 the second and the ones from 12
        // the last. Testing the present sprite makes the choice once per stage; otherwise the
        // picture would flicker at every step.
        if (f.age >= 1.0f / 3.0f && f.age < 2.0f / 3.0f && f.sprite < 6)
            f.sprite = 6 + static_cast<int>(6.0f * Random());
        else if (f.age > 2.0f / 3.0f && f.sprite < 12)
            f.sprite = 12 + static_cast<int>(6.0f * Random());
        f.sprite = std::min(f.sprite, kSpriteCount - 1);
    }
    // Removed after the walk, since erasing within it would invalidate the iterator. The exact
    // comparison works because the mark was assigned, not computed, and the order of the others is
    // kept.
    m_particles.erase(std::remove_if(m_particles.begin(), m_particles.end(),
                                     [](const CFireParticle& f) { return f.life == -10000.0f; }),
                      m_particles.end());
}

// Gives a sprite its alpha from its brightest channel, so black becomes transparent, and fades it
// outward from the middle. The alpha already in the pixels is not used.
void CFireSystem::ShadeSprite(DWORD* pixels, int width, int height, bool vapour)
{
    const double half = std::sqrt(static_cast<double>(width) * width + static_cast<double>(height) * height) / 2.0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            DWORD& p = pixels[static_cast<size_t>(y) * width + x];
            const double dx = x - width / 2.0, dy = y - height / 2.0;
            // Scaled to reach about 0.71 in the corners, not 1. A full-bright corner pixel thus
            // keeps an alpha of 6 as fire and 1 as vapour, while the middle keeps 255.
            double m = std::sqrt(dx * dx + dy * dy) / half / std::sqrt(2.0);
            if (m > 1.0) m = 1.0;
            const double c = 1.0 - m;
            int b = Byte(p, 0), g = Byte(p, 1), r = Byte(p, 2);
            const double falloff = vapour ? c * c * c * c : c * c * c;
            const int a = static_cast<int>(std::max({b, g, r}) * falloff);
            // Done after the alpha, which comes from the original colours. Channels 90, 120 and
            // 150 average 120 and become a grey of 180.
            if (vapour) b = g = r = std::min(255, static_cast<int>(((b + g + r) / 3) * 1.5));
            p = (static_cast<DWORD>(a) << 24) | (static_cast<DWORD>(r) << 16) | (static_cast<DWORD>(g) << 8) |
                static_cast<DWORD>(b);
        }
    }
}

// Texture names belong to a GL context, so the sprites are loaded again when its generation
// changes and the call costs little otherwise. The vapour look is baked in here: switching vapour
// on a living system does not show until the next load.
void CFireSystem::RefreshTextures()
{
    const int generation = GetGLContextGeneration();
    if (generation == m_textureGeneration) return;
    // Noted before loading, so that a sprite that fails is not tried again at every draw.
    m_textureGeneration = generation;
    for (int i = 0; i < kSpriteCount; ++i) {
        m_sprites[static_cast<size_t>(i)].Release();
        m_spriteLoaded[static_cast<size_t>(i)] = false;
        const UINT id = static_cast<UINT>(kFirstSpriteResource + i);
        CBitmap bitmap;
        const CSize dims = bitmap.LoadBitmap(id) ? bitmap.GetBitmapDimension() : CSize();
        if (dims.cx <= 0 || dims.cy <= 0) {
            // The sprites ship with the program: a missing one is a packaging fault, reported once;
            // its flames draw untextured.
            ReportFileErrorOnce("bitmaps/" + std::to_string(id) + ".png", "The flame sprite cannot be read.");
            continue;
        }
        std::vector<DWORD> pixels(static_cast<size_t>(dims.cx) * static_cast<size_t>(dims.cy));
        bitmap.GetBitmapBits(static_cast<DWORD>(pixels.size() * 4), pixels.data());
        // Shaded at full size, before the crop, so the fade is centred on the whole bitmap.
        ShadeSprite(pixels.data(), dims.cx, dims.cy, vapour != 0);
        CGLTexture& sprite = m_sprites[static_cast<size_t>(i)];
        sprite.SetMipmaps(0);
        // Square sprites, their rows bottom-up: the quads put texture row 0 at their bottom edge,
        // so that the flames stand upright.
        const int side = std::min(dims.cx, dims.cy);
        std::vector<DWORD> square(static_cast<size_t>(side) * static_cast<size_t>(side));
        // Row 0 of the square takes bitmap row side - 1; with a side of 64 that is row 63. A
        // bitmap that is not square loses what lies beyond the side in its longer direction.
        for (int y = 0; y < side; ++y)
            std::copy_n(pixels.begin() + static_cast<std::ptrdiff_t>(side - 1 - y) * dims.cx, side,
                        square.begin() + static_cast<std::ptrdiff_t>(y) * side);
        sprite.Upload(square.data(), 0, 0, side, side, false);
        m_spriteLoaded[static_cast<size_t>(i)] = sprite.GetName() > 0;
    }
}

// Overwrites the modelview matrix without saving it and leaves it at identity, with ordinary alpha
// blending set. Code that draws afterwards must set up its own matrix.
void CFireSystem::Draw(int mixMode, int opacity)
{
    if (m_particles.empty()) return;
    RefreshTextures();
    // Grouped by sprite, in list order from the head, so that each sprite is bound once.
    std::array<std::vector<const CFireParticle*>, kSpriteCount> groups;
    // The groups point into the particle list, which must not change until the drawing is done.
    for (auto it = m_particles.rbegin(); it != m_particles.rend(); ++it)
        groups[static_cast<size_t>(std::clamp(it->sprite, 0, kSpriteCount - 1))].push_back(&*it);

    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    if (!GetRenderFlags()[1]) {
        const CViewTransform& view = GetViewTransform();
        const float zoom = view.GetZoom();
        const CFPoint offset = view.GetOffset(), origin = view.GetOrigin();
        // Together these map p to offset + origin * (1 - zoom) + zoom * p, so the origin is the
        // fixed point of the zoom. With no offset, zoom 2 and origin 100, 100 stays at 100 and 110
        // goes to 120.
        glTranslatef(offset.x, offset.y, 0.0f);
        glTranslatef(origin.x * (1.0f - zoom), origin.y * (1.0f - zoom), 0.0f);
        glScalef(zoom, zoom, 1.0f);
    }
    // Additive flames brighten what lies beneath and each other; otherwise they cover it by their
    // alpha.
    glBlendFunc(GL_SRC_ALPHA, mixMode == kAdditive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
    // Kept because the loop switches texturing on and off by sprite.
    const GLboolean textured = glIsEnabled(GL_TEXTURE_2D);
    std::vector<float> vertices, texCoords, colours;
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    for (int i = 0; i < kSpriteCount; ++i) {
        const auto& group = groups[static_cast<size_t>(i)];
        if (group.empty()) continue;
        if (m_spriteLoaded[static_cast<size_t>(i)]) {
            glEnable(GL_TEXTURE_2D);
            glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(m_sprites[static_cast<size_t>(i)].GetName()));
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            // The scene sets its edge mode on whatever texture is bound when an object's turn
            // comes, and the last sprite stays bound after a drawing: left to that, a sprite's rim
            // was sampled one way the first time and another way ever after, so one frame gave the
            // strip and the canvas different pictures.
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
        } else {
            glDisable(GL_TEXTURE_2D);
        }
        vertices.clear();
        texCoords.clear();
        colours.clear();
        for (const CFireParticle* f : group) {
            // The size is half the side of the square, centred on the position.
            const float s = f->size, x = f->position.x, y = f->position.y;
            const float a = static_cast<float>(opacity) * f->alpha / 255.0f;
            vertices.insert(vertices.end(), {x - s, y - s, x + s, y - s, x + s, y + s, x - s, y + s});
            texCoords.insert(texCoords.end(), {0.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f});
            for (int corner = 0; corner < 4; ++corner) colours.insert(colours.end(), {1.0f, 1.0f, 1.0f, a});
        }
        // GL reads these arrays only at glDrawArrays, so they must stay untouched until then.
        glVertexPointer(2, GL_FLOAT, 0, vertices.data());
        glTexCoordPointer(2, GL_FLOAT, 0, texCoords.data());
        glColorPointer(4, GL_FLOAT, 0, colours.data());
        glDrawArrays(GL_QUADS, 0, static_cast<GLsizei>(group.size() * 4));
    }
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    if (textured) glEnable(GL_TEXTURE_2D);
    else glDisable(GL_TEXTURE_2D);
    glLoadIdentity();
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

// ---------------------------------------------------------------------------------------------

CContourFireSystem::CContourFireSystem() : CFireSystem(1600, 0.4f, 80.0f, 30.0f, 1) {}

// Marks the pixels in which any channel, colour or alpha, exceeds the threshold, traces the marked
// regions and samples each outline. Without a picture there are no samples, and Emit then makes no
// flames.
std::vector<CContourSample> CContourFireSystem::FindSamples(const DWORD* pixels, SIZE size, int threshold)
{
    std::vector<CContourSample> samples;
    const int w = size.cx, h = size.cy;
    if (!pixels || w <= 0 || h <= 0) return samples;
    std::vector<BYTE> mask(static_cast<size_t>(w) * static_cast<size_t>(h));
    bool any = false;
    for (size_t k = 0; k < mask.size(); ++k) {
        const DWORD p = pixels[k];
        const bool set = Byte(p, 0) > threshold || Byte(p, 1) > threshold || Byte(p, 2) > threshold ||
                         Byte(p, 3) > threshold;
        mask[k] = set ? 1 : 0;
        any = any || set;
    }
    // A picture with nothing above the threshold counts as one full rectangle, so the flames run
    // along its border.
    if (!any) std::fill(mask.begin(), mask.end(), BYTE{1});
    std::vector<std::unique_ptr<CPointArray>> outlines;
    TraceMaskOutlines(mask.data(), w, h, outlines);
    const auto leftTop = [](const CPointArray& a) {
        LONG left = a.GetSize() ? a[0].x : 0, top = a.GetSize() ? a[0].y : 0;
        for (int i = 0; i < a.GetSize(); ++i) {
            left = std::min(left, a[i].x);
            top = std::min(top, a[i].y);
        }
        return std::make_pair(left, top);
    };
    // Ordered by left edge, then by top, because Emit walks the samples in sequence and their
    // order decides where the flames appear.
    std::stable_sort(outlines.begin(), outlines.end(),
                     [&](const auto& a, const auto& b) { return leftTop(*a) < leftTop(*b); });
    for (const auto& outline : outlines) SampleAlong(FittedPolyline(*outline), samples);
    return samples;
}

void CContourFireSystem::Init(const DWORD* pixels, SIZE size)
{
    m_samples = FindSamples(pixels, size, alphaThreshold);
    m_next = 0;
}

void CContourFireSystem::Restart(std::uint32_t seed)
{
    CFireSystem::Restart(seed);
    // The place in the walk is state as well; without this a restart from the same seed would
    // begin elsewhere on the contour.
    m_next = 0;
}

int CContourFireSystem::Emit(const CObjectTransform& transform)
{
    if (m_samples.empty()) return 0;
    const int n = NewFlameCount();
    for (int i = 0; i < n; ++i) {
        // Speed is drawn before AddFlame draws the sprite; swapping them would change the picture
        // a seed gives.
        const float speed = FlameSpeed();
        CFireParticle& flame = AddFlame();
        const CContourSample& sample = m_samples[static_cast<size_t>(m_next)];
        // The place is kept between calls, so births go on round the contour. With 10 samples and
        // a step of 3 it visits 0, 3, 6 and 9, then returns to 0. The lower bound of 1 keeps it
        // moving.
        m_next += std::max(1, step);
        if (m_next >= static_cast<int>(m_samples.size())) m_next = 0;
        flame.position = Place(sample.position, transform);
        flame.velocity = CFPoint(sample.normal.x * speed, sample.normal.y * speed);
    }
    return std::max(n, 0);
}

// ---------------------------------------------------------------------------------------------

CEdgeFireSystem::CEdgeFireSystem() : CFireSystem(1024, 2.1f, 20.0f, 28.0f, 0) {}

// Collects pixels that differ from their four neighbours, leaving out the outermost ring, where a
// neighbour would lie outside the picture. If few are found, border points are added.
std::vector<POINT> CEdgeFireSystem::FindEdgePoints(const DWORD* pixels, SIZE size)
{
    std::vector<POINT> points;
    const int w = size.cx, h = size.cy;
    if (!pixels || w <= 0 || h <= 0) return points;
    for (int y = 1; y <= h - 2; ++y) {
        const DWORD* row = pixels + static_cast<size_t>(y) * w;
        for (int x = 1; x <= w - 2; ++x) {
            const DWORD c = row[x], l = row[x - 1], r = row[x + 1], u = row[x - w], d = row[x + w];
            for (int k = 0; k < 4; ++k) {
                const int v = Byte(c, k);
                const int sum = std::abs(v - Byte(l, k)) + std::abs(v - Byte(r, k)) + std::abs(v - Byte(u, k)) +
                                std::abs(v - Byte(d, k));
                // The differences are summed per channel: one neighbour off by 100 is enough, four
                // off by 20 each give exactly 80 and are not. One channel suffices, and the break
                // keeps a pixel from being listed twice.
                if (sum > 80) {
                    points.push_back({x, y});
                    break;
                }
            }
        }
    }
    const size_t border = 2 * (static_cast<size_t>(w) + static_cast<size_t>(h));
    if (points.size() < static_cast<size_t>(kMinEdgePoints) && points.size() < border) {
        // Clockwise round the border from the top-left corner, going on round while points are wanted.
        static constexpr int kDx[4] = {1, 0, -1, 0};
        static constexpr int kDy[4] = {0, 1, 0, -1};
        int x = 0, y = 0, direction = 0;
        // The step comes before the point, so the walk starts beside the corner. Its length
        // exceeds the ring by a few points, so some repeat. In a 1 by 1 picture no direction fits,
        // and the same point is added until four are there.
        while (points.size() < border) {
            for (int turns = 0; turns < 4; ++turns) {
                const int nx = x + kDx[direction], ny = y + kDy[direction];
                if (nx >= 0 && ny >= 0 && nx < w && ny < h) {
                    x = nx;
                    y = ny;
                    break;
                }
                direction = (direction + 1) % 4;
            }
            points.push_back({x, y});
        }
    }
    return points;
}

// Cuts the cluster with the largest extent in two, again and again, which gives splits + 1
// clusters. Some may be empty, for instance when all points coincide.
std::vector<std::vector<POINT>> CEdgeFireSystem::SplitClusters(std::vector<POINT> points, int splits)
{
    struct Cluster {
        Bounds bounds;
        std::vector<POINT> points;
    };
    std::vector<Cluster> clusters;
    // Braces evaluate from left to right, so the bounds are taken before the points are moved
    // away.
    clusters.push_back({BoundsOf(points), std::move(points)});
    for (int i = 0; i < splits; ++i) {
        Cluster& front = clusters.front();
        std::vector<POINT> a, b;
        for (const POINT& p : front.points) {
            // Points at x 0, 1, 9 and 10 in one row have centre 5 and part into 0, 1 and 9, 10. A
            // point on the centre goes to the second half.
            const bool before = front.bounds.axis == 0 ? p.x < front.bounds.centre.x : p.y < front.bounds.centre.y;
            (before ? a : b).push_back(p);
        }
        // The front is finished with before the push_back below, which may move the vector and
        // leave the reference dangling.
        front.bounds = BoundsOf(a);
        front.points = std::move(a);
        Bounds bb = BoundsOf(b);
        clusters.push_back({bb, std::move(b)});
        // Brings the next cluster to cut to the front; equal extents keep their order, so the same
        // points give the same clusters.
        std::stable_sort(clusters.begin(), clusters.end(),
                         [](const Cluster& l, const Cluster& r) { return l.bounds.extent > r.bounds.extent; });
    }
    std::vector<std::vector<POINT>> out;
    out.reserve(clusters.size());
    for (Cluster& c : clusters) out.push_back(std::move(c.points));
    return out;
}

void CEdgeFireSystem::Init(const DWORD* pixels, SIZE size)
{
    const int splits = std::clamp(sourceCount, 0, 512);
    m_clusters = SplitClusters(FindEdgePoints(pixels, size), splits);
    // Holds clusters from here on, not cuts: 80 cuts make 81, and Emit chooses among all of them.
    sourceCount = static_cast<int>(m_clusters.size());
}

// Picks a cluster first and a point in it second, so a sparse stretch of edge burns as strongly as
// a dense one.
int CEdgeFireSystem::Emit(const CObjectTransform& transform)
{
    if (m_clusters.empty() || sourceCount <= 0) return 0;
    const int n = NewFlameCount();
    const int count = std::min(sourceCount, static_cast<int>(m_clusters.size()));
    for (int i = 0; i < n; ++i) {
        const float speed = FlameSpeed();
        // The clamp keeps the index valid even for a draw of exactly 1.
        const int c = std::clamp(static_cast<int>(Random() * static_cast<float>(count)), 0, count - 1);
        const std::vector<POINT>& cluster = m_clusters[static_cast<size_t>(c)];
        if (cluster.empty()) continue;
        const int points = static_cast<int>(cluster.size());
        const POINT& p = cluster[static_cast<size_t>(
            std::clamp(static_cast<int>(Random() * static_cast<float>(points)), 0, points - 1))];
        // Separate draws let the flames fan out between no wind and full wind, each axis for
        // itself.
        const float r1 = Random(), r2 = Random();
        CFireParticle& flame = AddFlame();
        flame.position = Place(CFPoint(static_cast<float>(p.x), static_cast<float>(p.y)), transform);
        // Minus y is up, so without wind a flame rises at its full speed. Wind x 15 with a draw of
        // 0.5 adds 0.75 of the speed sideways; wind y 20 with a draw of 0.75 gives 1.5 - 1 and
        // drives the flame down at half speed.
        flame.velocity = CFPoint(r1 * wind.x * 0.1f * speed, (r2 * wind.y * 0.1f - 1.0f) * speed);
    }
    return std::max(n, 0);
}
